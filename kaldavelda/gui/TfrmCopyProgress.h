#pragma once
// The small window that counts the detail rows while they are copied: rows looked at
// and rows copied, repainted after each row.
#include "operations/TRunOperations.h"

#include <QDialog>

class QLabel;

class TfrmCopyProgress : public QDialog, public ICopyProgress {
public:
    explicit TfrmCopyProgress(QWidget* parent = nullptr);

    // ICopyProgress
    void Open() override;
    void Show(int scanned, int copied) override;
    void Close() override;

    // The counters as shown.
    int Scanned() const { return m_scanned; }
    int Copied() const { return m_copied; }

private:
    QLabel* m_scannedLabel;
    QLabel* m_copiedLabel;
    int m_scanned = 0;
    int m_copied = 0;
};
