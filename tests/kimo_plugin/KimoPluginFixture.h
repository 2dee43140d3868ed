#pragma once
// Scratch folders for the plug-in: redirected registry scopes with the machine
// values an installation writes, database copies, and direct access to a
// database file while the plug-in does not hold it.
#include "TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

// The plug-in's registry key in the store.
QString KimoStoreKey();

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

// Statements and single values on a database file over a connection of its own,
// closed again before returning.
void ExecOn(const QString& path, const QStringList& statements);
QVariant ValueOn(const QString& path, const QString& sql);
// The upgrade of the substances database at `version` takes it back to where the
// last step leaves it: version 31, before "Changes for Ganda".
void MakeVersion31(const QString& path);

// Files in the folder whose names match the pattern.
QStringList FilesLike(const QString& folder, const QString& pattern);
