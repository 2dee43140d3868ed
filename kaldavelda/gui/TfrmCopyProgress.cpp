/*
 * Counts the rows of a copy in a small dialog driven through ICopyProgress: Open resets both
 * counters and shows it, Show stores and displays new counts, and Close hides it.
 */
#include "TfrmCopyProgress.h"

#include "Format.h"
#include "connection/TConnectSequence.h"

#include <QFormLayout>
#include <QLabel>

TfrmCopyProgress::TfrmCopyProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopyProgress"));
    setWindowTitle(ProductNameText());
    auto* form = new QFormLayout(this);
    m_scannedLabel = new QLabel(this);
    m_scannedLabel->setObjectName(QStringLiteral("lblRecordsScanned"));
    m_copiedLabel = new QLabel(this);
    m_copiedLabel->setObjectName(QStringLiteral("lblRecordsCopied"));
    form->addRow(QStringLiteral("Records scanned:"), m_scannedLabel);
    form->addRow(QStringLiteral("Records copied:"), m_copiedLabel);
    Show(0, 0);
}

void TfrmCopyProgress::Open()
{
    // Resetting before showing keeps a reused window from showing the last copy's numbers.
    Show(0, 0);
    show();
}

void TfrmCopyProgress::Show(int scanned, int copied)
{
    // The stored values are the ones Scanned and Copied return.
    m_scanned = scanned;
    m_copied = copied;
    m_scannedLabel->setText(Format("%d", {scanned}));
    m_copiedLabel->setText(Format("%d", {copied}));
    // Painted now: the copy does not return to the event loop until it is done.
    if (isVisible())
        repaint();
}

void TfrmCopyProgress::Close() { hide(); }
