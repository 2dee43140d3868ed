/*
 * Connect runs fixed steps. It refuses when the named connection is open and not forced, lets the
 * user pick a file, and tests that file on the separate "TestConnection", including the schema
 * check and optional upgrade. Only then does it close the main connection, pause and reopen it on
 * the new path. ConfigureConnection is the one place that sets up a QIBASE connection from the
 * settings account; the main, test and readiness connections all share it. FirebirdReadinessCheck
 * opens the installation's test database at most twice, with a pause between. Each helper
 * connection is removed by TTemporaryConnection when its scope ends.
 */
#include "connection/TDBConnector.h"

#include "connection/DatabaseUpgrade.h"
#include "Errors.h"
#include "Format.h"
#include "connection/TVeldaIniFile.h"
#include "connection/VeldaRegistry.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

// Qt's Firebird/InterBase driver name, checked before any connection is configured.
const QString kDriver = QStringLiteral("QIBASE");
// Helper connection names differ from the main one, so testing a file never touches the connection
// in use.
const QString kTestConnection = QStringLiteral("TestConnection");
const QString kReadinessConnection = QStringLiteral("ConnectionTest");

// Closes and forgets a helper connection on every way out of the scope that made it.
// Declared before any handle on the connection, so those are gone when it runs.
class TTemporaryConnection {
public:
    // Holds only the name; removal is left to CloseScenarioDatabase in the destructor.
    explicit TTemporaryConnection(const QString& name) : m_name(name) {}
    ~TTemporaryConnection() { CloseScenarioDatabase(m_name); }
    TTemporaryConnection(const TTemporaryConnection&) = delete;
    TTemporaryConnection& operator=(const TTemporaryConnection&) = delete;

private:
    QString m_name;
};

bool IsOpen(const QString& connectionName)
{
    // The contains test avoids looking up a name that was never added; open=false only inspects
    // the state.
    return QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
}

EDatabaseError OpenError(const QSqlDatabase& db, const QString& path)
{
    const QSqlError error = db.lastError();
    // The driver's database text is more specific and is preferred; the generic text is the
    // fallback when the driver gave none. Both the database text and the native code go into the
    // exception for callers.
    const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return EDatabaseError(Format(QStringLiteral("Cannot open the database \"%s\".\r%s"), {path, reason}),
                          error.databaseText(), error.nativeErrorCode());
}

QSqlDatabase ConfigureConnection(const QString& aliasName, const QString& path, const TVeldaIniFile& settings)
{
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        throw EDatabaseError(QStringLiteral("The Firebird database driver (QIBASE) is not installed."));
    // The engine reads "name:rest" as a server address; in local mode that would send the
    // account to whatever host the file name happens to spell.
    if (settings.IsLocal() && path.contains(QLatin1Char(':')))
        throw EDatabaseError(Format(QStringLiteral("The database file \"%s\" cannot be opened: a local database path "
                                                   "may not contain a colon (\":\")."),
                                    {path}));
    if (settings.IsLocal())
        EnsureFirebirdLockFolder();
    // An existing connection of that name is reused, otherwise one is added. Either way it is
    // closed first, because new parameters take effect only when a connection is opened.
    QSqlDatabase db = QSqlDatabase::contains(aliasName) ? QSqlDatabase::database(aliasName, false)
                                                        : QSqlDatabase::addDatabase(kDriver, aliasName);
    if (db.isOpen())
        db.close();
    // The driver's defaults already give what the program relies on: every statement
    // commits on its own, and the account is the settings' one.
    db.setDatabaseName(path);
    db.setUserName(settings.UserName());
    db.setPassword(settings.Password());
    // Called without an argument, it clears options left from an earlier use of the same
    // connection name.
    db.setConnectOptions();
    return db;
}

} // namespace

TDBConnector::TDBConnector(const QString& databasePath, const TVeldaIniFile& settings, const TVeldaRegistry& registry,
                           IUserInterface& ui, ISleeper& sleeper)
    : m_path(databasePath), m_settings(settings), m_registry(registry), m_ui(ui), m_sleeper(sleeper)
{
}

QSqlDatabase TDBConnector::SetConnectionParams(const QString& aliasName) const
{
    return ConfigureConnection(aliasName, m_path, m_settings);
}

bool TDBConnector::Connect(bool choiceAllowed, bool force, const QString& connectionName)
{
    // The busy cursor lasts for the whole call, dialogs and upgrade included, and is released on
    // every return.
    TBusyCursor busy(m_ui);
    // Without force, an already open connection is left alone and counts as failure.
    if (!force && IsOpen(connectionName)) {
        m_ui.ShowWarning(QStringLiteral("TDBConnector.Connect: nothing to do !"));
        return false;
    }
    if (choiceAllowed && !ChooseDatabaseFile(force))
        return false;
    // The file is tested before the main connection is touched, so a rejected or declined file
    // leaves the old connection open.
    if (!CheckConnection())
        return false;
    try {
        if (IsOpen(connectionName)) {
            // The old connection is closed, then the program waits 2000 ms before reopening on the
            // new path.
            QSqlDatabase::database(connectionName, false).close();
            m_sleeper.Sleep(2000);
        }
        QSqlDatabase db = SetConnectionParams(connectionName);
        if (!db.open())
            throw OpenError(db, m_path);
        // The outcome is whether the connection is open after the call; a failed open has already
        // raised.
        return db.isOpen();
    } catch (const EKaldaError& e) {
        m_ui.ShowError(e.Message());
        return false;
    }
}

bool TDBConnector::ChooseDatabaseFile(bool force)
{
    const QString missingText =
        QStringLiteral("The file \"%s\" does not exist, please select an alternative database file.");
    // The dialog is needed when forced or when no path is known. A known path that is not a file
    // is reported first and then also leads to the dialog.
    bool choose = force || m_path.isEmpty();
    if (!choose && !QFileInfo(m_path).isFile()) {
        m_ui.ShowError(Format(missingText, {m_path}));
        choose = true;
    }
    if (!choose)
        return true;

    // The dialog starts in the current file's folder; with no path the empty string leaves the
    // start folder to the dialog.
    QString folder = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    QString chosen;
    for (;;) {
        chosen = m_ui.OpenFileName(QStringLiteral("Open Kalda-VELDA database"), folder,
                                   QStringLiteral("Firebird databases (*.fdb *.FDB *.ib *.IB);;All files (*)"));
        // An empty result means the user cancelled, and m_path is left as it was.
        if (chosen.isEmpty())
            return false;
        const QFileInfo info(chosen);
        // Updated before the checks, so a refused pick reopens the dialog where the user just was.
        folder = info.absolutePath();
        // The dialog only offers existing files; one that vanished, a folder or a file the
        // user may not change is refused and the dialog comes back.
        if (!info.isFile())
            m_ui.ShowError(Format(missingText, {chosen}));
        else if (!info.isWritable())
            m_ui.ShowError(Format(QStringLiteral("The file \"%s\" is read-only, please select a database file you "
                                                 "may change."),
                                  {chosen}));
        else
            break;
    }
    // The comparison is textual, so the same file written another way counts as different.
    if (chosen == m_path) {
        m_ui.ShowWarning(QStringLiteral("Old and new database file are identical, cancelling opening."));
        return false;
    }
    m_path = chosen;
    return true;
}

bool TDBConnector::CheckConnection()
{
    // Declared before db, so the handle is gone before the guard removes the connection.
    const TTemporaryConnection guard(kTestConnection);
    try {
        // Set inside the block and used after it, because the upgrade needs the version that was
        // read.
        int version = 0;
        {
            QSqlDatabase db = SetConnectionParams(kTestConnection);
            if (!db.open())
                throw OpenError(db, m_path);
            version = ReadSchemaVersion(db, m_ui);
            // A current schema returns at once; the guard then closes the test connection.
            if (version == kCurrentSchemaVersion)
                return true;
            // Closed before the question, so the database is not held open while the user decides;
            // the upgrade is handed the connection name, not this handle.
            db.close();
        }
        const TAnswer answer = m_ui.Message(
            TMsgKind::Confirmation,
            Format(QStringLiteral("The database \"%s\" needs updating.\rPerforming this update could invalidate all "
                                  "output !\r\rDo you want to continue updating this database ?"),
                   {m_path}),
            TButtons::OKCancel);
        // Only OK goes on; Cancel or closing the box leaves the database unchanged.
        if (answer != TAnswer::OK)
            return false;
        m_ui.ProcessEvents();
        UpgradeDatabase(
            TUpgradeContext{kTestConnection, m_path, version, m_registry, m_ui, m_sleeper, m_settings.IsLocal()});
        // The upgrade works on the test connection, and the result is whether that connection is
        // still open afterwards.
        return IsOpen(kTestConnection);
    } catch (const EKaldaError& e) {
        m_ui.ShowError(e.Message());
        return false;
    }
}

QString ConnectionTestFile(const QString& installationDir)
{
    // installationDir must end with a separator. Example: "/opt/kv/" gives
    // "/opt/kv/Bin/ConnectionTest.ib".
    return installationDir + QStringLiteral("Bin/ConnectionTest.ib");
}

bool FirebirdReadinessCheck(const TVeldaIniFile& settings, const TVeldaRegistry& registry, IUserInterface& ui,
                            ISleeper& sleeper)
{
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        ui.ShowError(QStringLiteral("Firebird is not installed on this computer (its database driver is missing).\r"
                                    "Please contact technical support."));
        return false;
    }
    const QString installation = registry.InstallationDir();
    const QString testFile = ConnectionTestFile(installation);
    QString lastReason;
    auto attempt = [&]() {
        // A missing installation folder or test file is reported inside the attempt. lastReason is
        // cleared, so the final message adds no stale open error.
        if (installation.isEmpty() || !QFileInfo(testFile).isFile()) {
            ui.ShowError(QStringLiteral("Internal error, connection test file ") + testFile +
                         QStringLiteral(" does not exist."));
            lastReason.clear();
            return false;
        }
        // A fresh guard for each attempt, so the second attempt starts without the first one's
        // connection.
        const TTemporaryConnection guard(kReadinessConnection);
        try {
            QSqlDatabase db = ConfigureConnection(kReadinessConnection, testFile, settings);
            if (!db.open())
                throw OpenError(db, testFile);
            db.close();
            return true;
        } catch (const EKaldaError& e) {
            // Only the last open error is kept; it is appended to the final message after a blank
            // line.
            lastReason = e.Message();
            return false;
        }
    };
    if (attempt())
        return true;
    // The engine may still be busy releasing the file (another instance just closed it).
    sleeper.Sleep(5000);
    if (attempt())
        return true;
    QString text = QStringLiteral("The connection with the Firebird database engine cannot be established.\r"
                                  "Please try again, and contact technical support if the problem persists.");
    if (!lastReason.isEmpty())
        text += QStringLiteral("\r\r") + lastReason;
    ui.ShowError(text);
    return false;
}
