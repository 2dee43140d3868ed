#pragma once
// The interception periods of a scenario: growth stage, begin and end day, and
// the fraction of an application the crop intercepts then.
#include "GandaFamilies.h"

#include <QDialog>

class QComboBox;
class QTableWidget;

class TfrmInceptions : public QDialog {
public:
    explicit TfrmInceptions(QWidget* parent = nullptr);

    // The rows of the selected scenario, as shown.
    QStringList RowTexts() const;
    QSize sizeHint() const override;

    QComboBox* cbxScenario;
    QTableWidget* grdInterceptions;

private:
    void ShowScenario();
    void FitColumns();

    TdcScenarios m_scenarios;
};
