#pragma once
// The log of a substances database upgrade: shown while the steps run, then held
// until the user presses "Continue opening this database". It cannot be closed
// before the upgrade has ended.
#include "TfrmDBUpdate.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmDBUpdateLog : public QDialog, public IUpgradeLog {
    Q_OBJECT

public:
    explicit TfrmDBUpdateLog(const QString& caption, QWidget* parent = nullptr);

    void Add(const QString& line) override;
    void WaitForContinue() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QPlainTextEdit* m_log;
    QPushButton* m_continue;
};
