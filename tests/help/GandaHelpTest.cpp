// Help in Ganda's assessments window, as a user asks for it: F1, the Help button and
// Help, "GANDA User Manual" open the guide's Ganda section in the desktop's browser
// (here a recorder).
#include "../ganda_gui/GandaWindowFixture.h"
#include "HelpGuide.h"
#include "RecordingOpener.h"
#include "ShellOpener.h"
#include "TfrmAssessments.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

class GandaHelpTest : public GandaWindowTest {};

TEST_F(GandaHelpTest, F1TheHelpButtonAndTheManualItemOpenTheAssessmentsSection)
{
    TRecordingShellOpener browser;
    THelpGuide guide(HelpBook::Ganda, QStringLiteral(KV_GUIDE_DIR), browser, ui);
    TfrmAssessments& window = OpenWindow();
    QApplication::processEvents();

    ASSERT_NE(window.windowHandle(), nullptr);
    QTest::keyClick(window.windowHandle(), Qt::Key_F1);
    auto* help = window.findChild<QPushButton*>(QStringLiteral("btnHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    QTest::mouseClick(help, Qt::LeftButton);
    MenuItem(QStringLiteral("GANDA User Manual"))->trigger();

    const QString section = QStringLiteral(KV_GUIDE_DIR "/ganda.html#assessments");
    EXPECT_EQ(browser.opened, (QStringList{section, section, section}));
    EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join('|');
    CloseWindow();
}

} // namespace
