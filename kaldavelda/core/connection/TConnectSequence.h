#pragma once
// How the scenario manager's data module comes by its database: the settings, the
// local engine's readiness, the connector, remembering the file, the first-access
// question; "Open database" later on; and where the database's run files go.
//
// The data module owns one TConnectSequence for its whole life, calls ConnectAtStartUp
// when it is created and OpenOtherDatabase for the main window's "Open database"; when
// either leaves the main connection open it switches its prompts on and seeds its
// random generator. Table objects and queries use the connection named ConnectionName().
#include "database/ScenarioDatabase.h"
#include "Sleeper.h"
#include "connection/TVeldaIniFile.h"
#include "UserInterface.h"
#include "connection/VeldaRegistry.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

class TDBConnector;

// The product name and version text shown in the connection messages.
QString ProductNameText();    // "Kalda-VELDA"
QString ProductVersionText(); // "Kalda-VELDA 1.1.1"

class TConnectSequence {
public:
    TConnectSequence(IUserInterface& ui, ISleeper& sleeper, const QString& programDir,
                     const QString& programName = QStringLiteral("KaldaVeldaGUI"),
                     const QString& connectionName = QString::fromLatin1(kTheDatabase));
    // Closes the main connection and forgets it.
    ~TConnectSequence();
    TConnectSequence(const TConnectSequence&) = delete;
    TConnectSequence& operator=(const TConnectSequence&) = delete;

    // The connection made when the data module is created. Every failure is reported
    // through the user interface; the result is whether the main connection is open.
    bool ConnectAtStartUp();
    // "Open database" (local mode): the user picks another file. The result is whether
    // the main connection is open afterwards (the old one stays open when the user
    // cancels, picks the same file, or the new one fails its check).
    bool OpenOtherDatabase();

    // The database as shown in captions and messages: a file path, or "server:path".
    const QString& DatabasePathText() const { return m_databasePath; }
    // The folder of the run files, created (one level) when missing. Raises EInOutError
    // when it cannot be made, EKaldaError when the settings are unusable.
    QString RunDirectory();

    bool IsConnected() const;
    QSqlDatabase Database() const;
    const QString& ConnectionName() const { return m_connectionName; }
    void CloseDatabase();

    // The settings, read on first use; raises the settings file's error.
    const TVeldaIniFile& Settings();
    const TVeldaRegistry& Registry() const { return m_registry; }
    const QString& ProgramDir() const { return m_programDir; }

private:
    const TVeldaIniFile* SettingsOrReport();
    void TakeOver(const TDBConnector& connector);

    IUserInterface& m_ui;
    ISleeper& m_sleeper;
    QString m_programDir;
    QString m_programName;
    QString m_connectionName;
    TVeldaRegistry m_registry;
    std::unique_ptr<TVeldaIniFile> m_settings;
    QString m_databasePath;
};

// The run directory of a database: in local mode the database file's path without its
// extension (a file without one gets "_runs" appended, so the folder never takes the
// file's own name); in network mode the temporary directory plus the database file's
// base name. `databaseFilePath` is the local file or the path on the server. Created
// (one level) when missing; raises EInOutError when that fails.
QString RunDirectoryOf(bool isLocal, const QString& databaseFilePath, const QString& tempDirectory);
QString RunDirectoryOf(const TVeldaIniFile& settings, const QString& localDatabasePath);

// The file name of a database path (local or server, "/" or "\" separated) without its
// last extension.
QString DatabaseBaseName(const QString& databasePath);

// The first-access question of a database whose dbInfo.ACCESSED is "No": true when the
// database may be used (the answer Yes is stored), false when the user declined.
// Database errors raise EDatabaseError.
bool FirstAccessCheck(const QSqlDatabase& db, const QString& databasePath, IUserInterface& ui);
