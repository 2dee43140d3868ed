#include "TfrmFileView.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "SlotGuard.h"
#include "UserInterface.h"
#include "connection/TConnectSequence.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TfrmFileView::TfrmFileView(IUserInterface& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("frmFileView"));
    setWindowTitle(Format("%s - File Viewer", {ProductVersionText()}));
    auto* layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memFile"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setUndoRedoEnabled(false);
    layout->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(900, 640);

    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] {
        GuardedCall([this] { AppendSlice(); }, [this](const std::exception& e) {
            m_slices.stop();
            m_ui.ShowError(QString::fromLocal8Bit(e.what()));
        });
    });
}

void TfrmFileView::ShowFile(const QString& fullName, IUserInterface& ui, QWidget* parent)
{
    TfrmFileView viewer(ui, parent);
    viewer.LoadFile(fullName);
    viewer.exec();
}

bool TfrmFileView::LoadFile(const QString& fullName)
{
    const QFileInfo requested(fullName);
    const QString found = FindFileIgnoringCase(requested.absolutePath(), requested.fileName());
    if (found.isEmpty() || !QFileInfo(found).isFile()) {
        m_ui.ShowWarning(QStringLiteral("File: \"") + fullName + QStringLiteral("\" not found"));
        return false;
    }
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(Format("Cannot read file \"%s\": %s", {found, file.errorString()}));
    m_content = file.readAll();
    m_next = 0;
    setWindowTitle(QStringLiteral("File view of: ") + found);
    // The first slice straight away: it fills the first page; the rest follows.
    m_text->setPlainText(NextSlice());
    if (Loading())
        m_slices.start();
    return true;
}

QString TfrmFileView::NextSlice()
{
    qsizetype end = m_content.indexOf('\n', m_next + kSliceBytes);
    end = end < 0 ? m_content.size() : end + 1;
    QByteArray slice = m_content.mid(m_next, end - m_next);
    m_next = end;
    if (!Loading())
        m_content = QByteArray(); // all of it is in the view now
    // Invalid bytes become replacement characters: a damaged file still shows.
    return QString::fromUtf8(slice.replace("\r\n", "\n"));
}

void TfrmFileView::AppendSlice()
{
    if (!Loading()) {
        m_slices.stop();
        return;
    }
    QTextCursor end(m_text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(NextSlice());
    if (!Loading())
        m_slices.stop();
}
