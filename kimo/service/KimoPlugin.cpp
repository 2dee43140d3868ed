/*
 * Starts and stops the plug-in for the exports and for kimo-install. KimoCreate builds
 * process-wide singletons in a fixed order: registry, file lock, database connection, then version
 * info, database version, saver and server. KimoDestroy frees them in the reverse order, skipping
 * any that do not exist. The replaceable services (user interface, sleeper, upgrade log factory,
 * editor opener, errors viewer) live in file-level globals, and the first two fall back to a
 * console interface and a real sleeper.
 */
#include "KimoPlugin.h"

#include "ApplicationStartup.h"
#include "KimoConstants.h"
#include "TFileLock.h"
#include "TKIMOServer.h"
#include "TVersionInfo.h"

#include "CommonKIMOConstants.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"
#include "TKIMORegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

#include <cstdlib>

namespace {

// Null selects the built-in fallback; the pointer set through SetKimoUserInterface is not owned or
// deleted here.
IUserInterface* g_ui = nullptr;
ISleeper* g_sleeper = nullptr;
TUpgradeLogFactory g_logFactory;
TKimoEditorOpener g_editorOpener;
TKimoErrorsViewer g_errorsViewer;

// Qt's SQL drivers are plug-ins and need an application object; a host written
// in C has none.
void EnsureApplicationObject()
{
    // Created at most once and never deleted here.
    if (!QCoreApplication::instance())
        new QCoreApplication(KimoApplicationArgc(), KimoApplicationArgv());
}

// Frees the singleton when it exists. Its destructor releases what it holds (the
// connection disconnects, the lock file goes); a failure never keeps the later
// singletons from being freed.
template <class T>
void DestroyQuietly() noexcept
{
    try {
        if (T::SingletonExists())
            T::DestroySingleton();
    } catch (...) {
    }
}

} // namespace

int& KimoApplicationArgc()
{
    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    return argc;
}

char** KimoApplicationArgv()
{
    // A writable array, because argv must hold non-const char pointers.
    static char name[] = "KIMO_DLL";
    static char* argv[] = {name, nullptr};
    return argv;
}

IUserInterface& KimoUserInterface()
{
    static TConsoleUserInterface console;
    return g_ui ? *g_ui : console;
}
void SetKimoUserInterface(IUserInterface* ui) { g_ui = ui; }

ISleeper& KimoSleeper()
{
    static TRealSleeper real;
    return g_sleeper ? *g_sleeper : real;
}
void SetKimoSleeper(ISleeper* sleeper) { g_sleeper = sleeper; }

void SetKimoUpgradeLogFactory(TUpgradeLogFactory factory) { g_logFactory = std::move(factory); }
const TUpgradeLogFactory& KimoUpgradeLogFactory() { return g_logFactory; }
void SetKimoEditorOpener(TKimoEditorOpener opener) { g_editorOpener = std::move(opener); }
const TKimoEditorOpener& KimoEditorOpener() { return g_editorOpener; }
void SetKimoErrorsViewer(TKimoErrorsViewer viewer) { g_errorsViewer = std::move(viewer); }
const TKimoErrorsViewer& KimoErrorsViewer() { return g_errorsViewer; }

void KimoConnectDatabase(TDACDatabaseConnection& connection, const QString& path, TfrmDBUpdate& upgrade,
                         bool autoUpgrade)
{
    TDACDatabase& database = connection.GetDatabase();
    IUserInterface& ui = KimoUserInterface();
    database.SetTrueString(KIMO_TRUE_TEXT);
    database.SetFalseString(KIMO_FALSE_TEXT);
    database.SetUserInterface(&ui);
    database.SetSleeper(&KimoSleeper());
    // The callback captures `upgrade` by reference, so it is valid only during Connect; the guard
    // below clears it.
    database.OnCheckVersion = [&upgrade](TDACDatabase& db, qint32 version, bool autoUpgrade) {
        return upgrade.CheckVersion(db, version, autoUpgrade);
    };
    // Runs whether Connect returns or throws, so the database never keeps a callback to the
    // caller's stack.
    const auto release = qScopeGuard([&] {
        database.OnCheckVersion = nullptr;
        ui.ProcessEvents();
    });
    connection.Connect(DAC_DBTYPE_FIREBIRD, path, KIMO_EMBEDDED_USER, QString(), autoUpgrade);
}

bool KimoCreate(const QString& decimalSeparator, QString& failure)
{
    failure.clear();
    EnsureApplicationObject();
    PrepareFirebirdLockFolder();
    IUserInterface& ui = KimoUserInterface();

    // Created before ApplicationStartup, which reads and writes through it.
    TKIMORegistry::CreateSingleton(KIMO_REGISTRY_KEY_NAME);
    QString installedFrom;
    const QString path = ApplicationStartup(ui, &installedFrom);
    if (path.isEmpty()) {
        failure = Format(QStringLiteral("User cancelled startup of %s."), {KIMO_PRODUCT_TITLE});
        return false;
    }

    // The lock is taken on a path derived from the database path, not on the database itself.
    TFileLock& lock = TFileLock::CreateSingleton(TFileLock::LockPathFor(path));
    // A refused lock returns false but leaves the registry and lock singletons behind; KimoDestroy
    // is what frees them.
    if (!lock.Lock()) {
        failure = lock.Failure().isEmpty()
                      ? Format(QStringLiteral("%s cannot be started because another instance is already running."),
                               {KIMO_PRODUCT_TITLE})
                      : lock.Failure();
        return false;
    }

    TDACDatabaseConnection& connection = TDACDatabaseConnection::CreateSingleton(KIMO_CONNECTION_NAME);
    try {
        TfrmDBUpdate upgrade(ui, KimoUpgradeLogFactory());
        KimoConnectDatabase(connection, path, upgrade, true);
    } catch (const EKaldaError& error) {
        // Only a database copied during this very start is removed; a database that was already
        // there is never deleted after a failed connect.
        if (installedFrom.isEmpty())
            throw;
        // A copy of a broken template would be taken for the user's database at
        // every later start; without it the next start copies the template again.
        QFile::remove(path);
        throw EKaldaError(Format(QStringLiteral("The template %s did not give a usable database.\r%s"),
                                 {installedFrom, error.Message()}));
    }
    // Connect can return without connecting; the singletons below are then not created.
    if (!connection.GetDatabase().IsConnected())
        return false; // the user has been told why

    // These depend on the open connection, so they come after it; KimoDestroy frees them before
    // it.
    TVersionInfo::CreateSingleton();
    TDBVersion::CreateSingleton();
    TDACSaver::CreateSingleton();
    TKIMOServer::CreateSingleton(decimalSeparator);
    return true;
}

void KimoDestroy()
{
    // Reverse of the creation order: the server first and the registry last.
    DestroyQuietly<TKIMOServer>();
    DestroyQuietly<TDACSaver>();
    DestroyQuietly<TDBVersion>();
    DestroyQuietly<TVersionInfo>();
    DestroyQuietly<TDACDatabaseConnection>();
    DestroyQuietly<TFileLock>();
    DestroyQuietly<TKIMORegistry>();
}
