#pragma once
// A Ganda installation in a scratch folder (program folder with Ganda.ini and
// odbc.ini, a data path with a copy of the shipped store, registry values in the
// scratch registry), connected the way the program connects.
#include "TestSupport.h"

#include "GandaFamilies.h"
#include "Sleeper.h"
#include "TDACDatabase.h"

#include <QStringList>

#include <memory>

bool GandaStoreDriverAvailable();

// How every failed connection's message begins.
inline const QString kGandaConnectFailure = QStringLiteral(
    "Could not connect to database.\rPlease verify the database settings in the .ini file.\r\r(ErrorMessage = ");

class GandaStoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs without connecting (tests of the connection itself); a plug-in
    // library path is registered when given.
    void Install(const QString& kimoLibrary = {});
    // Settings, connection and saver, as the program makes them.
    void Connect();
    void Disconnect();
    // The store's clock stands at `now` until the test ends or it is set again.
    void SetNow(const QDateTime& now);

    TDACDatabase& Db() const;
    QString Scalar(const QString& sql) const;
    qint32 Count(const QString& table, const QString& condition = {}) const;
    // Every statement sent since the last call.
    QStringList TakeSQL();

    QString ProgramDir() const { return scratch.Path("program"); }
    QString DataPath() const { return scratch.Path("data"); }
    QString SettingsFile() const { return scratch.Path("program/Ganda.ini"); }
    QString StoreFile() const { return scratch.Path("data/ganda.db"); }

    TScratch scratch;
    QStringList sqlLog;
    TFixedClock clock{QDateTime()};
};

// A project with its assessments stored through the item classes.
struct TStoredProject {
    qint32 projectId;
    QList<qint32> assessmentIds;
};
TStoredProject StoreProject(const QString& caption, int assessments, qint32 scenarioId = 1, qint32 schemeId = 1);
