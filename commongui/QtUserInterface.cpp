/*
 * Shows messages and file and folder dialogs as modal Qt dialogs on the window set as parent, and
 * handles the busy cursor and event processing during long work. Every dialog runs through
 * ExecUnlessTerminated, which polls the termination flag while the dialog is open. Once a
 * termination is requested, before or during a dialog, the question gets its default answer or the
 * path comes back empty, and a line goes to standard error instead.
 */
#include "QtUserInterface.h"

#include "TerminationSignals.h"

#include <cstdio>

#include <QApplication>
#include <QGuiApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

bool HasInteractiveDisplay()
{
    // An empty platform name counts as no display, like the two headless platforms.
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

namespace {

// The desktop is ending us (logout, kill): nobody is there to answer, and a dialog
// would keep the process alive. Each question takes its default button, each file
// dialog is cancelled, and what was asked goes to standard error.
void ReportUnanswered(const QString& line)
{
    // Flushed at once, since the process is about to end and buffered text could be lost.
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

TAnswer AnswerOnTermination(TMsgKind kind, const QString& text, TButtons buttons)
{
    const TAnswer answer = DefaultAnswer(buttons);
    ReportUnanswered(ConsoleLine(kind, text, buttons, answer));
    return answer;
}

QString CancelOnTermination(const QString& title)
{
    ReportUnanswered(title + QStringLiteral(" [Cancel]"));
    return {};
}

// Runs `dialog` modally. A signal that arrives while it is open closes it; the
// result is false then.
bool ExecUnlessTerminated(QDialog& dialog, int& result)
{
    bool terminated = false;
    QTimer watch;
    watch.setInterval(200);
    // The poll runs every 200 ms inside the dialog's own event loop. The lambda refers to locals
    // of this function; the timer, and with it the connection, ends when the function returns.
    QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
        if (!TTerminationSignals::Requested())
            return;
        terminated = true;
        dialog.done(QDialog::Rejected);
    });
    watch.start();
    result = dialog.exec();
    return !terminated;
}

QString ChosenPath(QFileDialog& dialog)
{
    // Checked first so that no dialog appears at all when the signal came before the call.
    if (TTerminationSignals::Requested())
        return CancelOnTermination(dialog.windowTitle());
    int result = QDialog::Rejected;
    if (!ExecUnlessTerminated(dialog, result))
        return CancelOnTermination(dialog.windowTitle());
    // An accepted dialog with no selection still gives an empty path.
    return result == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

TAnswer TQtUserInterface::Message(TMsgKind kind, const QString& text, TButtons buttons)
{
    // Stored texts separate lines with a bare carriage return; show them as lines.
    QString shown = text;
    // CRLF is folded first: "a\r\nb" becomes "a\nb", not "a\n\nb" as replacing each character on
    // its own would give.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (TTerminationSignals::Requested())
        return AnswerOnTermination(kind, text, buttons);
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QApplication::applicationName();
    switch (kind) {
    case TMsgKind::Error: icon = QMessageBox::Critical; title = QStringLiteral("Error"); break;
    case TMsgKind::Warning: icon = QMessageBox::Warning; title = QStringLiteral("Warning"); break;
    case TMsgKind::Information: icon = QMessageBox::Information; title = QStringLiteral("Information"); break;
    case TMsgKind::Confirmation: icon = QMessageBox::Question; title = QStringLiteral("Confirm"); break;
    }
    QMessageBox::StandardButtons std;
    switch (buttons) {
    case TButtons::OK: std = QMessageBox::Ok; break;
    case TButtons::OKCancel: std = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TButtons::YesNo: std = QMessageBox::Yes | QMessageBox::No; break;
    case TButtons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case TButtons::CancelIgnore: std = QMessageBox::Cancel | QMessageBox::Ignore; break;
    }
    QMessageBox box(icon, title, shown, std, m_parent);
    int result = 0;
    if (!ExecUnlessTerminated(box, result))
        return AnswerOnTermination(kind, text, buttons);
    // QMessageBox::exec returns the pressed standard button. Any other result, such as Ok or a
    // close without a matching button, maps by the button set: CancelIgnore gives Cancel, YesNo
    // gives No, and all others give OK.
    switch (result) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Cancel: return TAnswer::Cancel;
    case QMessageBox::Ignore: return TAnswer::Ignore;
    default:
        if (buttons == TButtons::CancelIgnore)
            return TAnswer::Cancel;
        return buttons == TButtons::YesNo ? TAnswer::No : TAnswer::OK;
    }
}

QString TQtUserInterface::OpenFileName(const QString& title, const QString& directory, const QString& filter)
{
    QFileDialog dialog(m_parent, title, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ChosenPath(dialog);
}

QString TQtUserInterface::SaveFileName(const QString& title, const QString& directory, const QString& filter)
{
    QFileDialog dialog(m_parent, title, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The option is the inverse of the setting: with m_confirmOverwrite true, Qt asks before an
    // existing file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !m_confirmOverwrite);
    return ChosenPath(dialog);
}

QString TQtUserInterface::DirectoryName(const QString& title, const QString& directory)
{
    QFileDialog dialog(m_parent, title, directory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return ChosenPath(dialog);
}

// Qt stacks override cursors, so each BeginBusy needs its own EndBusy.
void TQtUserInterface::BeginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void TQtUserInterface::EndBusy() { QApplication::restoreOverrideCursor(); }

// User input stays queued, so clicks and keys cannot start new work in the middle of the running
// one.
void TQtUserInterface::ProcessEvents() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
