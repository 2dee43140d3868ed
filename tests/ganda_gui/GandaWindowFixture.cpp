/*
 * Prepares each window test and tears it down. SetUp skips the test when the ODBC pieces are
 * missing, installs the library and the demonstration into scratch folders, and gives this process
 * a private runtime folder. TearDown closes the window and drops the registry singleton before the
 * store fixture's own teardown. The helpers build on that installation: OpenWindow passes the
 * settings file, models folder and shell opener to the window, ProcessEnvironment hands the same
 * setup to child Ganda processes, and Column and MenuItem read the store and the window's menus.
 */
#include "GandaWindowFixture.h"

#include "CommonKIMOConstants.h"
#include "Format.h"
#include "GandaDemonstration.h"
#include "GandaInstall.h"
#include "RegistryStore.h"
#include "TKIMORegistry.h"
#include "TfrmAssessments.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

void GandaWindowTest::SetUp()
{
    if (!GandaStoreDriverAvailable())
        GTEST_SKIP() << "SQLite ODBC driver or Qt ODBC plug-in not installed (scripts/install-deps.sh)";
    Install(QStringLiteral(KIMO_LIBRARY));
    TGandaInstallation installation;
    installation.programDir = ProgramDir();
    installation.shippedData = DataDir();
    installation.dataPath = DataPath();
    ASSERT_EQ(InstallGandaDemonstration(installation), 0);
    const QString runtime = scratch.Path(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // Owner-only permissions, as the XDG base directory rules require for a runtime folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set in this process, so the window made here and every child started with
    // ProcessEnvironment, which copies the system environment, use the same folder.
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

void GandaWindowTest::TearDown()
{
    // The window goes first, then the registry singleton if one was made, and the store fixture
    // last.
    CloseWindow();
    if (TKIMORegistry::IsCreated())
        TKIMORegistry::DestroySingleton();
    GandaStoreTest::TearDown();
}

TfrmAssessments& GandaWindowTest::OpenWindow()
{
    window = std::make_unique<TfrmAssessments>(ui, TGandaStartOptions{SettingsFile(), ModelsDir(), shellOpener});
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
}

void GandaWindowTest::CloseWindow()
{
    window.reset();
}

QString GandaWindowTest::ModelsDir() const { return BinDir() + QStringLiteral("/models/"); }

QProcessEnvironment GandaWindowTest::ProcessEnvironment() const
{
    // The scratch registry (XDG folders) and runtime folder included.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen, so a Ganda started by a test needs no display and shows nothing.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString GandaWindowTest::Column(qint32 assessmentId, const char* column) const
{
    return Scalar(Format(QStringLiteral("SELECT %s FROM ASSESSMENTS WHERE ASSESSMENTID=%d"), {column, assessmentId}));
}

QAction* GandaWindowTest::MenuItem(const QString& text) const
{
    // Searches each top-level menu's direct items, and the first item whose text matches wins.
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->text() == text)
                return item;
    ADD_FAILURE() << "no menu item " << text;
    return nullptr;
}
