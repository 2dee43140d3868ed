// The main window's multiple-run options as a user fills them in: the parallel
// runs choice reaches the calculation.
#include "../mainwindow/MainWindowSession.h"
#include "TfrmMain.h"
#include "TestSupport.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

class ParallelWindowTest : public TMainWindowTest {};

TEST_F(ParallelWindowTest, ParallelRunsChosenInTheOptionsDialog)
{
    int offered = 0;
    // The dialog is modal: the user answers it once it shows.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "frmMultipleRunOptions");
        auto* parallel = dialog->findChild<QSpinBox*>("edtParallelRuns");
        ASSERT_NE(parallel, nullptr);
        offered = parallel->value();
        parallel->setFocus();
        QTest::keyClick(parallel, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(parallel, "3");
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    session.window->findChild<QAction*>("CalculateSelectedRuns1")->trigger();

    EXPECT_EQ(offered, std::max(1, QThread::idealThreadCount())) << "one engine per core unless the user says otherwise";
    EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join('|');
    // Engines that ran side by side each had a command file of their own.
    const QDir runs(session.connection->RunDirectory());
    EXPECT_FALSE(runs.exists("run.sh"));
    for (const char* run : {"1", "2", "3", "4"}) {
        EXPECT_TRUE(runs.exists(QStringLiteral("%1.sh").arg(run))) << run;
        EXPECT_TRUE(runs.exists(QStringLiteral("%1.sum").arg(run))) << run;
    }
    EXPECT_FALSE(session.window->Calculating());
    session.Close();
}

} // namespace
