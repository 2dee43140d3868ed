/*
 * Shows the lines of a database upgrade as they arrive and holds the user until the upgrade is
 * finished. The continue button stays disabled until WaitForContinue, and its state alone decides
 * whether the close button and Escape are honoured. Add shows the window, not modal, at its first
 * line; WaitForContinue shows it again, modal, and returns when the user continues.
 */
#include "TfrmDBUpdateLog.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDBUpdateLog::TfrmDBUpdateLog(const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint),
      m_log(new QPlainTextEdit(this)), m_continue(new QPushButton(QStringLiteral("Continue opening this database"), this))
{
    setObjectName(QStringLiteral("frmDBUpdateLog"));
    setWindowTitle(caption);
    m_log->setObjectName(QStringLiteral("memLog"));
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_continue->setObjectName(QStringLiteral("btnContinue"));
    m_continue->setEnabled(false);
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    layout->addWidget(m_continue);
    setFixedSize(560, 380);
}

void TfrmDBUpdateLog::Add(const QString& line)
{
    if (!isVisible())
        show();
    m_log->appendPlainText(line);
}

void TfrmDBUpdateLog::WaitForContinue()
{
    // Hidden first so that exec can show it again as a modal window.
    hide();
    m_continue->setEnabled(true);
    m_continue->setDefault(true);
    exec();
}

void TfrmDBUpdateLog::closeEvent(QCloseEvent* event)
{
    // While the upgrade runs, the button is disabled and the close request is ignored.
    if (m_continue->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TfrmDBUpdateLog::reject()
{
    // Escape behaves as the close button: refused while the upgrade runs.
    if (m_continue->isEnabled())
        QDialog::reject();
}
