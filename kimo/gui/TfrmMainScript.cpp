/*
 * Drives the editor from a script file named by an environment variable, replaying its commands
 * one per timer tick. Commands act on the active modal window, or on the main window when none is
 * open. Start queues the first Step; each Step skips blank and comment lines, handles waits by
 * rescheduling itself, or queues the next Step and runs one command. Run finds controls by object
 * name and imitates user input with synthetic key events, clicks, and tab or grid selections.
 * Finish writes the scripted interface's transcript followed by the script's own fail and error
 * log.
 */
#include "TfrmMainScript.h"

#include "DacGrid.h"

#include "DACErrors.h"
#include "FileHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <map>

namespace {

// Only the two characters backslash and r become a carriage return; any other escape stays as
// written.
QString Unescape(QString text) { return text.replace(QStringLiteral("\\r"), QStringLiteral("\r")); }

// Sends a press and then a release directly to the widget, so it reacts as it would to a real
// keystroke.
void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Only Yes, No, OK and Cancel are known, matched case-sensitively. Any other name throws, which
// Step logs as an error for that line.
TAnswer AnswerNamed(const QString& name)
{
    static const std::map<QString, TAnswer> answers{{QStringLiteral("Yes"), TAnswer::Yes},
                                                    {QStringLiteral("No"), TAnswer::No},
                                                    {QStringLiteral("OK"), TAnswer::OK},
                                                    {QStringLiteral("Cancel"), TAnswer::Cancel}};
    const auto it = answers.find(name);
    if (it == answers.end())
        throw EKaldaError(QStringLiteral("unknown answer ") + name);
    return it->second;
}

} // namespace

std::unique_ptr<TEditorScript> TEditorScript::FromEnvironment()
{
    // With no variable set there is no script, and the caller gets nullptr.
    const QString path = qEnvironmentVariable("KIMO_EDITOR_SCRIPT");
    if (path.isEmpty())
        return nullptr;
    QString log = qEnvironmentVariable("KIMO_EDITOR_SCRIPT_LOG");
    // Without a log variable the log is written beside the script; for example, run.txt gives
    // run.txt.log.
    if (log.isEmpty())
        log = path + QStringLiteral(".log");
    // Lines are split on newline only; a carriage return left over from CRLF files is removed by
    // trimmed() in Step.
    return std::make_unique<TEditorScript>(ReadTextFileWhole(path).split(QLatin1Char('\n')), log);
}

TEditorScript::TEditorScript(const QStringList& lines, const QString& logPath) : m_lines(lines), m_logPath(logPath)
{
    // Failures reported by the scripted user interface are logged with a fail prefix.
    m_ui.OnFailure = [this](const QString& text) { m_log << QStringLiteral("fail: ") + text; };
}

TEditorScript::~TEditorScript() = default;

void TEditorScript::Start(QWidget* window)
{
    m_window = window;
    // The zero delay starts the script once control returns to the event loop.
    QTimer::singleShot(0, this, [this] { Step(); });
}

void TEditorScript::Finish()
{
    // The transcript comes first, then the script's own fail and error lines, ending with a
    // newline.
    QStringList lines = m_ui.Transcript();
    lines += m_log;
    WriteTextFile(m_logPath, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Every command schedules the next one before it runs, so a command that opens a
// modal window does not hold up the ones meant for that window.
void TEditorScript::Step()
{
    // m_next indexes the next line; blank and # lines are consumed in this loop without a timer.
    while (m_next < m_lines.size()) {
        const QString line = m_lines[m_next++].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("waitfor "))) {
            // The path follows "waitfor ". While the file is missing, the line is put back and
            // retried every 50 ms; once it exists, the next line runs at once.
            const bool there = QFileInfo::exists(line.mid(8).trimmed());
            if (!there)
                --m_next;
            QTimer::singleShot(there ? 0 : 50, this, [this] { Step(); });
            return;
        }
        if (line.startsWith(QLatin1String("wait "))) {
            // The delay after "wait " is in milliseconds; text that is not a number gives 0, so
            // the script continues immediately.
            QTimer::singleShot(line.mid(5).toInt(), this, [this] { Step(); });
            return;
        }
        // Because the next step is queued first, an exception in Run still leaves the script
        // running.
        QTimer::singleShot(0, this, [this] { Step(); });
        try {
            Run(line);
        } catch (const std::exception& error) {
            // The failed line is logged with its error text, and the script goes on with the next
            // line.
            m_log << QStringLiteral("error: ") + line + QStringLiteral(": ") + ErrorText(error);
        }
        return;
    }
}

QWidget* TEditorScript::Target() const
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : m_window.data();
}

template <class W>
W* TEditorScript::Find(const QString& name) const
{
    // Searches the target's descendants by object name; a missing target or a missing match
    // throws.
    W* widget = Target() ? Target()->findChild<W*>(name) : nullptr;
    if (!widget)
        throw EKaldaError(QStringLiteral("no control ") + name);
    return widget;
}

void TEditorScript::Run(const QString& line)
{
    // The first word is the command and the second usually an object name, with rest as the
    // remainder; all is everything after the command. For example, "type edtName Aspirin" gives
    // first edtName and rest Aspirin.
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString first = line.section(QLatin1Char(' '), 1, 1);
    const QString rest = Unescape(line.section(QLatin1Char(' '), 2));
    const QString all = Unescape(line.section(QLatin1Char(' '), 1));
    if (command == QLatin1String("answer")) {
        m_ui.ExpectAny(AnswerNamed(first));
    } else if (command == QLatin1String("dialog")) {
        m_ui.ExpectDialog(all);
    } else if (command == QLatin1String("select")) {
        DacGrid* grid = Find<DacGrid>(first);
        // Row 0 is not searched; the first cell in any column whose text equals rest selects its
        // row.
        for (int row = 1; row < grid->RowCount(); ++row)
            for (int column = 0; column < grid->ColCount(); ++column)
                if (grid->Cells(column, row) == rest) {
                    grid->MoveToRow(row);
                    return;
                }
        throw EKaldaError(QStringLiteral("no row ") + rest);
    } else if (command == QLatin1String("type")) {
        auto* edit = Find<QLineEdit>(first);
        // The focus-in event lets a no-value filter clear its null text, then Ctrl+A and Delete
        // clear whatever remains.
        edit->setFocus();
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &focus);
        SendKey(edit, Qt::Key_A, Qt::ControlModifier);
        SendKey(edit, Qt::Key_Delete);
        for (QChar c : rest)
            SendKey(edit, c.unicode() < 128 ? int(c.toUpper().unicode()) : Qt::Key_unknown, Qt::NoModifier, QString(c));
    } else if (command == QLatin1String("choose")) {
        auto* combo = Find<QComboBox>(first);
        // Matches the entry's exact text. Home and then Down step through the entries as a user
        // would, so the combo's own change handling runs.
        const int index = combo->findText(rest);
        if (index < 0)
            throw EKaldaError(QStringLiteral("no entry ") + rest);
        combo->setFocus();
        SendKey(combo, Qt::Key_Home);
        while (combo->currentIndex() < index)
            SendKey(combo, Qt::Key_Down);
        if (combo->currentIndex() != index)
            throw EKaldaError(QStringLiteral("could not reach ") + rest);
    } else if (command == QLatin1String("click")) {
        Find<QAbstractButton>(first)->click();
    } else if (command == QLatin1String("page")) {
        auto* tabs = Find<QTabWidget>(first);
        // Matches tab text exactly, only among this widget's own tabs.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == rest) {
                tabs->setCurrentIndex(i);
                return;
            }
        throw EKaldaError(QStringLiteral("no page ") + rest);
    } else if (command == QLatin1String("menu")) {
        // Takes the first QAction under the target whose text equals the whole argument.
        for (QAction* action : Target()->findChildren<QAction*>())
            if (action->text() == all) {
                // Queued: an entry that opens a modal window must not hold up the script.
                QTimer::singleShot(0, action, &QAction::trigger);
                return;
            }
        throw EKaldaError(QStringLiteral("no menu entry ") + all);
    } else if (command == QLatin1String("check")) {
        auto* list = Find<QListWidget>(first);
        const QList<QListWidgetItem*> items = list->findItems(rest, Qt::MatchExactly);
        if (items.isEmpty())
            throw EKaldaError(QStringLiteral("no entry ") + rest);
        // Checks the first exact match only; no other entry is unchecked.
        items.front()->setCheckState(Qt::Checked);
    } else if (command == QLatin1String("grab")) {
        // Saves a picture of the target to the path, with the image format taken from the file's
        // extension.
        if (!Target()->grab().save(all))
            throw EKaldaError(QStringLiteral("cannot save ") + all);
    } else if (command == QLatin1String("close")) {
        // A dialog is rejected, as pressing Esc would do; any other window is closed.
        if (auto* dialog = qobject_cast<QDialog*>(Target()))
            dialog->reject();
        else
            Target()->close();
    } else {
        throw EKaldaError(QStringLiteral("unknown command ") + command);
    }
}
