/*
 * Prepares the results tests: SetUp points TMPDIR into the scratch folder and sends every shell
 * open to the recording opener, and TearDown puts TMPDIR back. The helpers change stored
 * assessments through a short connection of their own, run a calculation, act on the next modal
 * window by polling, and read text files with LF line ends.
 */
#include "ResultsFixture.h"

#include "DacGrid.h"
#include "Format.h"
#include "TModelManager.h"
#include "TfrmAssessments.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void GandaResultsTest::SetUp()
{
    GandaWindowTest::SetUp();
    // An unset TMPDIR and an empty one both read as empty here, so either one is unset again in
    // TearDown.
    m_oldTmp = qgetenv("TMPDIR");
    QDir().mkpath(scratch.Path(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(scratch.Path(QStringLiteral("tmp"))));
    shellOpener = &opener;
}

void GandaResultsTest::TearDown()
{
    GandaWindowTest::TearDown();
    if (m_oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmp);
}

void GandaResultsTest::StoreBeforeOpening(qint32 assessmentId, const QString& assignments)
{
    // The connection is closed again so the window opens with its own connection; the assignments
    // go into the SQL verbatim.
    Connect();
    Db().ExecSQL(Format(QStringLiteral("UPDATE ASSESSMENTS SET %s WHERE ASSESSMENTID=%d"), {assignments, assessmentId}));
    Disconnect();
}

void GandaResultsTest::Calculate()
{
    QTest::mouseClick(window->btnCalculate, Qt::LeftButton);
    // A calculation must yield exactly the one "Finished" message, which is then cleared so tests
    // start from an empty transcript.
    ASSERT_EQ(ui.Transcript(), QStringList({"Information: Finished"}));
    ui.ClearTranscript();
}

void GandaResultsTest::AtNextModal(const std::function<void(QWidget*)>& act)
{
    // Polls until the modal window runs its own loop: it may first wait for a
    // calculation or an input file.
    auto* poll = new QTimer(window.get());
    // The timer is owned by the window, so it dies with the window if no modal window ever shows.
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopping before `act` keeps a second tick from running it twice while `act` is itself
        // inside a modal loop.
        poll->stop();
        // The timer is deleted later because this lambda runs inside the timer's own signal.
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

QString GandaResultsTest::AssessmentDir(qint32 assessmentId) const
{
    return window->Services().Manager().AssessmentDirectory(0, assessmentId);
}

QString GandaResultsTest::FileText(const QString& path)
{
    // CRLF becomes LF so the text compares equal to what a text view returns.
    return QString::fromUtf8(FileBytes(path)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
