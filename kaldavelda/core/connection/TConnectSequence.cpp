/*
 * Drives the main connection through its life. Settings reads the settings once and shows the
 * password-exposure warning. ConnectAtStartUp and OpenOtherDatabase each build a TDBConnector on
 * the current path; when it connects, TakeOver adopts the connector's path, stores it in the user
 * registry in local mode and asks the first-access question, closing the connection when the user
 * declines or the question fails. The connection is never held as a member; each call looks it up
 * by m_connectionName with open=false. RunDirectoryOf turns a database path into the run folder
 * and creates that folder when it is missing.
 */
#include "connection/TConnectSequence.h"

#include "Errors.h"
#include "Format.h"
#include "connection/TDBConnector.h"
#include "VersionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>

namespace {

// User-scope registry value with the last local database file; ConnectAtStartUp reads it and
// TakeOver writes it.
const QString kTheDatabaseValue = QStringLiteral("theDatabase");
const QString kNotConnected = QStringLiteral("You are not connected to a database, exiting Kalda-VELDA !");

// The last path component, whichever separator the path was written with.
QString FileNameOf(const QString& path)
{
    // lastIndexOf gives -1 for a missing separator, so with neither present cut is -1 and mid(0)
    // returns the whole path. Example: "C:\data/run.fdb" has '/' at 7 and '\' at 2, so cut is 7
    // and the result is "run.fdb".
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Position of the extension's dot in a file name; -1 when there is none (a leading dot
// starts a hidden name, not an extension).
int ExtensionDot(const QString& fileName)
{
    // Examples: "a.b.fdb" gives 3; ".hidden" gives 0, reported as -1; "Model" gives -1.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

} // namespace

QString ProductNameText() { return QStringLiteral("Kalda-VELDA"); }

QString ProductVersionText() { return ProductNameText() + QStringLiteral(" " KV_VERSION_TEXT); }

// Example: "srv:/db/Model.FDB" gives "Model". A name without a dot, or with only a leading dot, is
// returned whole.
QString DatabaseBaseName(const QString& databasePath)
{
    const QString name = FileNameOf(databasePath);
    const int dot = ExtensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

// Local example: "/d/Model.fdb" has name "Model.fdb" (size 9, dot 5), so 4 characters are cut,
// giving "/d/Model". "/d/Model" gives "/d/Model_runs". Network example: temp "/tmp/" plus base
// "Model".
QString RunDirectoryOf(bool isLocal, const QString& databaseFilePath, const QString& tempDirectory)
{
    QString folder;
    if (isLocal) {
        const QString name = FileNameOf(databaseFilePath);
        const int dot = ExtensionDot(name);
        folder = dot < 0 ? databaseFilePath + QStringLiteral("_runs")
                         : databaseFilePath.left(databaseFilePath.size() - (name.size() - dot));
    } else {
        const QString base = DatabaseBaseName(databaseFilePath);
        // An empty base comes from an empty path or one ending in a separator; without a temp
        // directory there is nowhere to put the folder.
        if (base.isEmpty() || tempDirectory.isEmpty())
            throw EInOutError(Format(QStringLiteral("No run directory can be derived from the database \"%s\"."),
                                     {databaseFilePath}));
        folder = WithTrailingSeparator(tempDirectory) + base;
    }
    if (FileNameOf(folder).isEmpty())
        throw EInOutError(Format(QStringLiteral("No run directory can be derived from the database \"%s\"."),
                                 {databaseFilePath}));
    // A relative folder is resolved against the process's current directory. QDir().mkdir makes
    // only the last level, so a missing parent makes it fail and raise.
    folder = QFileInfo(folder).absoluteFilePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw EInOutError(Format(QStringLiteral("Cannot create the run directory \"%s\"."), {folder}));
    return folder;
}

// In local mode the settings hold no database path, and DatabaseFilePath and TempDirectory would
// fail their Check. The caller's local path is used instead.
QString RunDirectoryOf(const TVeldaIniFile& settings, const QString& localDatabasePath)
{
    if (settings.IsLocal())
        return RunDirectoryOf(true, localDatabasePath, QString());
    return RunDirectoryOf(false, settings.DatabaseFilePath(), settings.TempDirectory());
}

bool FirstAccessCheck(const QSqlDatabase& db, const QString& databasePath, IUserInterface& ui)
{
    const QVariant accessed = SingleValue(db, QStringLiteral("SELECT ACCESSED FROM DBINFO"));
    // Only a value reading "NO" after trimming and upper-casing raises the question, so "No" and "
    // no " do. An invalid result and any other text, "Yes" included, let the database be used
    // without asking.
    if (!accessed.isValid() || UpperAscii(accessed.toString().trimmed()) != QLatin1String("NO"))
        return true;
    const QString n = ProductNameText();
    const QString v = ProductVersionText();
    const QStringList lines{
        QStringLiteral("The database \"") + databasePath + QLatin1Char('"'),
        QStringLiteral("has never been accessed before by ") + v,
        QStringLiteral("The ") + n + QStringLiteral(" team offers the possibility to upgrade a ") + n +
            QStringLiteral(" 1 database to ") + v,
        QStringLiteral("Accessing this ") + v + QStringLiteral(" database now will invalidate this database as a valid"),
        QStringLiteral("target when upgrading a ") + n + QStringLiteral(" 1 database to a ") + v +
            QStringLiteral(" database."),
        QString(),
        QStringLiteral("Do you want to continue ?"),
    };
    // The lines are joined with '\r'. Any answer but Yes declines and leaves DBINFO untouched, so
    // the same question comes back on the next connection.
    if (ui.Message(TMsgKind::Warning, lines.join(QLatin1Char('\r')), TButtons::YesNo) != TAnswer::Yes)
        return false;
    // Stored before returning true, so the question is asked once per database.
    ExecSQL(db, QStringLiteral("UPDATE DBINFO SET ACCESSED='Yes'"));
    return true;
}

// Settings are not read here; the first call to Settings does that, so a broken settings file
// cannot stop construction.
TConnectSequence::TConnectSequence(IUserInterface& ui, ISleeper& sleeper, const QString& programDir,
                                   const QString& programName, const QString& connectionName)
    : m_ui(ui), m_sleeper(sleeper), m_programDir(programDir), m_programName(programName),
      m_connectionName(connectionName), m_registry(ui, programDir)
{
}

TConnectSequence::~TConnectSequence() { CloseScenarioDatabase(m_connectionName); }

const TVeldaIniFile& TConnectSequence::Settings()
{
    // m_settings is set only when the constructor succeeds. After an exception it stays null and
    // the next call tries again. The exposure warning therefore appears once, with the successful
    // read.
    if (!m_settings) {
        m_settings = std::make_unique<TVeldaIniFile>(TVeldaIniFile::SettingsFileOf(m_programDir, m_programName),
                                                     m_registry);
        const QString warning = m_settings->PasswordExposureWarning();
        if (!warning.isEmpty())
            m_ui.ShowWarning(warning);
    }
    return *m_settings;
}

const TVeldaIniFile* TConnectSequence::SettingsOrReport()
{
    try {
        // Turns a settings error into a shown message and a null result for the connect paths,
        // which must not raise.
        return &Settings();
    } catch (const EKaldaError& e) {
        m_ui.ShowError(e.Message());
        return nullptr;
    }
}

bool TConnectSequence::IsConnected() const
{
    // The contains test keeps a name that was never added from being looked up. open=false checks
    // the state without trying to reopen.
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

// open=false returns the connection as it is; a closed one is not reopened as a side effect.
QSqlDatabase TConnectSequence::Database() const { return QSqlDatabase::database(m_connectionName, false); }

void TConnectSequence::CloseDatabase()
{
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

// May raise the settings error or EInOutError. m_databasePath matters only in local mode.
QString TConnectSequence::RunDirectory() { return RunDirectoryOf(Settings(), m_databasePath); }

bool TConnectSequence::ConnectAtStartUp()
{
    // Cleared first, so a failed start leaves no stale path in captions.
    m_databasePath.clear();
    const TVeldaIniFile* settings = SettingsOrReport();
    if (!settings)
        return false;
    if (settings->IsLocal()) {
        if (!FirebirdReadinessCheck(*settings, m_registry, m_ui, m_sleeper)) {
            m_ui.ShowError(QStringLiteral("Firebird installation not finished, exiting Kalda-VELDA !"));
            return false;
        }
        // A missing registry value leaves the path empty; with choice allowed, the connector then
        // asks for a file.
        m_databasePath = m_registry.ReadQuietly(TRegistryScope::User, kTheDatabaseValue).value_or(QString());
    } else {
        m_databasePath = settings->ServerPath();
    }
    TDBConnector connector(m_databasePath, *settings, m_registry, m_ui, m_sleeper);
    // File choice is offered only in local mode. force is false, so an already open main
    // connection is reported rather than replaced.
    if (!connector.Connect(settings->IsLocal(), false, m_connectionName)) {
        m_ui.ShowError(kNotConnected);
        return false;
    }
    TakeOver(connector);
    // TakeOver may have closed the connection after a declined first-access question, so the state
    // is read again rather than assumed true.
    return IsConnected();
}

bool TConnectSequence::OpenOtherDatabase()
{
    const TVeldaIniFile* settings = SettingsOrReport();
    // Settings errors and network mode both leave the current connection as it was, and the result
    // reports that state.
    if (!settings)
        return IsConnected();
    if (!settings->IsLocal()) {
        m_ui.ShowInformation(Format(QStringLiteral("The database is set by the settings file \"%s\" and cannot be "
                                                   "changed from the program."),
                                    {settings->AccountSource()}));
        return IsConnected();
    }
    TDBConnector connector(m_databasePath, *settings, m_registry, m_ui, m_sleeper);
    // force=true shows the dialog even with a known file and lets an open connection be replaced.
    // On failure neither m_databasePath nor the registry changes.
    if (connector.Connect(true, true, m_connectionName))
        TakeOver(connector);
    return IsConnected();
}

void TConnectSequence::TakeOver(const TDBConnector& connector)
{
    // The path is adopted first, so the registry entry and the first-access message both name the
    // new file. Settings() is already loaded on every path here, so it returns without raising.
    m_databasePath = connector.DatabasePath();
    if (Settings().IsLocal()) {
        try {
            m_registry.RegWriteValue(TRegistryScope::User, kTheDatabaseValue, m_databasePath);
        } catch (const EKaldaError& e) {
            // Not remembering the file costs the user a file dialog next time, no more.
            m_ui.ShowError(e.Message());
        }
    }
    // Starts false, so an exception inside FirstAccessCheck also closes the connection.
    bool accepted = false;
    try {
        accepted = FirstAccessCheck(Database(), m_databasePath, m_ui);
    } catch (const EKaldaError& e) {
        m_ui.ShowError(e.Message());
    }
    if (!accepted)
        CloseDatabase();
}
