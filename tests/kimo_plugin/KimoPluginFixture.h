#pragma once
// Scratch folders for the plug-in: redirected registry scopes with the machine
// values an installation writes, database copies, and direct access to a
// database file while the plug-in does not hold it.
#include "KimoInstall.h"

#include "Sleeper.h"
#include "TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

class TPluginScratch : public TScratch {
public:
    // Installs the template copy and the library in the machine scope.
    TPluginScratch();
    QString TemplateCopy() const { return Path(QStringLiteral("template/kimo_db_template.fdb")); }
    void SetUserDatabase(const QString& path) const;
    void SetTemplate(const QString& path) const;
    // A copy of the template at `name`, ready to be the user's database.
    QString UserDatabase(const QString& name = QStringLiteral("kimo_db.fdb")) const;
};

// The plug-in started inside the test process: its questions answered by the
// script `ui`, its pauses skipped; whatever a test started is stopped again, and
// every scripted answer must have been asked for.
class TInProcessPluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TPluginScratch scratch;
    TTestUserInterface ui;
    TNoSleeper sleeper;
    QString failure;
};

// Statements and single values on a database file over a connection of its own,
// closed again before returning.
void ExecOn(const QString& path, const QStringList& statements);
QVariant ValueOn(const QString& path, const QString& sql);
// The upgrade of the substances database at `version` takes it back to where the
// last step leaves it: version 31, before "Changes for Ganda".
void MakeVersion31(const QString& path);

// Files in the folder whose names match the pattern.
QStringList FilesLike(const QString& folder, const QString& pattern);
