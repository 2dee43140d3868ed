// The plug-in's substance editor opened from Ganda's menu, in this process, and
// closed by its script hook; afterwards Ganda checks its assessments' substances
// again.
#include "ResultsFixture.h"

#include "GandaDemonstration.h"
#include "TKIMOInterface.h"
#include "TSubstanceCheck.h"
#include "TfrmAssessments.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

class SubstanceEditorTest : public GandaResultsTest {
protected:
    void TearDown() override
    {
        qunsetenv("KIMO_EDITOR_SCRIPT");
        qunsetenv("KIMO_EDITOR_SCRIPT_LOG");
        GandaResultsTest::TearDown();
    }
};

TEST_F(SubstanceEditorTest, TheEditorOpensFromTheMenuAndGandaRevalidatesAfterwards)
{
    const QString script = scratch.Path(QStringLiteral("editor.script"));
    const QString log = scratch.Path(QStringLiteral("editor.log"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The plug-in's notes for the host's models come first, over the editor.
        file.write("wait 100\nclose\nwait 100\ngrab " + QFile::encodeName(scratch.Path(QStringLiteral("editor.png")))
                   + "\nclose\n");
    }
    qputenv("KIMO_EDITOR_SCRIPT", QFile::encodeName(script));
    qputenv("KIMO_EDITOR_SCRIPT_LOG", QFile::encodeName(log));
    StoreBeforeOpening(0, QStringLiteral("VALIDRESULTS='True', SUBSTANCECHECKSUM='stale'"));
    OpenWindow();
    // Opening checked the substances already; the checksum stored since is stale.
    ASSERT_EQ(ui.Transcript(), QStringList{"Information: " + kChangedSubstancesText + Column(0, "CAPTION")})
        << ui.Transcript().join('\n');
    ui.ClearTranscript();
    Db().ExecSQL(QStringLiteral("UPDATE ASSESSMENTS SET VALIDRESULTS='True', SUBSTANCECHECKSUM='stale' "
                                "WHERE ASSESSMENTID=1"));

    // Should the script not close every window, the test fails instead of waiting for ever.
    int leftOpen = 0;
    QTimer watchdog;
    watchdog.setInterval(30000);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            ++leftOpen;
            modal->close();
        }
    });
    watchdog.start();
    MenuItem(QStringLiteral("&Substances..."))->trigger();
    watchdog.stop();
    EXPECT_EQ(leftOpen, 0);

    EXPECT_TRUE(QFileInfo(scratch.Path(QStringLiteral("editor.png"))).size() > 0) << "the editor did not show";
    EXPECT_FALSE(QFile(log).open(QIODevice::ReadOnly) && QString::fromUtf8(QFile(log).readAll()).contains("fail"));
    EXPECT_EQ(ui.Transcript(), QStringList{"Information: " + kChangedSubstancesText + Column(1, "CAPTION")})
        << ui.Transcript().join('\n');
    const QString checksum = TKIMOInterface::GetSingleton().GetSubstanceChecksumByGUID(kPaddySubstanceGuid);
    EXPECT_EQ(Column(1, "VALIDRESULTS"), QStringLiteral("False"));
    EXPECT_EQ(Column(1, "SUBSTANCECHECKSUM"), checksum);
    EXPECT_EQ(Column(0, "VALIDRESULTS"), QStringLiteral("False"));
}

} // namespace
