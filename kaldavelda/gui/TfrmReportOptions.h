#pragma once
// Which report the Reports button makes: the current run's, or the project summary.
#include <QDialog>

class QRadioButton;

class TfrmReportOptions : public QDialog {
    Q_OBJECT
public:
    enum TOption { RunReport = 0, ProjectSummary = 1 };

    explicit TfrmReportOptions(QWidget* parent = nullptr);
    // The chosen option's index, -1 when none is chosen.
    int Option() const;

private:
    QRadioButton* m_options[2];
};

// The notice shown before a report when the desktop writes numbers with another
// decimal separator than the reports do.
inline constexpr char kDecimalSeparatorNotice[] =
    "Please take note that the Decimal Separator character\rof this report is a dot !! "
    "(So two and a half is presented as 2.5)";
