#include "TFileTextView.h"

#include "Errors.h"
#include "Format.h"
#include "SlotGuard.h"
#include "UserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTextCursor>

TFileTextView::TFileTextView(IUserInterface& ui, QWidget* parent) : QPlainTextEdit(parent), m_ui(ui)
{
    setReadOnly(true);
    // Read-only leaves the mouse alone in charge; the keys move through the text
    // as in any viewer (Ctrl+End, Ctrl+Home, Page Down, Page Up, the arrows).
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setUndoRedoEnabled(false);

    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] {
        GuardedCall([this] { AppendSlice(); }, [this](const std::exception& e) {
            m_slices.stop();
            m_ui.ShowError(QString::fromLocal8Bit(e.what()));
        });
    });
}

bool TFileTextView::LoadFile(const QString& path)
{
    ShowText(QString());
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(Format("Cannot read file \"%s\": %s", {path, file.errorString()}));
    m_content = file.readAll();
    // The first slice straight away: it fills the first page; the rest follows.
    setPlainText(NextSlice());
    if (Loading())
        m_slices.start();
    return true;
}

void TFileTextView::ShowText(const QString& text)
{
    m_slices.stop();
    m_content = QByteArray();
    m_next = 0;
    setPlainText(text);
}

QString TFileTextView::NextSlice()
{
    qsizetype end = m_content.indexOf('\n', m_next + kSliceBytes);
    end = end < 0 ? m_content.size() : end + 1;
    QByteArray slice = m_content.mid(m_next, end - m_next);
    m_next = end;
    if (!Loading()) {
        m_content = QByteArray(); // all of it is in the view now
        m_next = 0;
    }
    // Invalid bytes become replacement characters: a damaged file still shows.
    return QString::fromUtf8(slice.replace("\r\n", "\n"));
}

void TFileTextView::AppendSlice()
{
    if (!Loading()) {
        m_slices.stop();
        return;
    }
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(NextSlice());
    if (!Loading())
        m_slices.stop();
}
