#pragma once
// Which engine variables a run writes to its detailed output, at which depths, and
// on which dates it writes vertical profiles.
#include "TOutputSelectionWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TFieldBinder;

class TfrmDetailedOutputOptions2 : public TOutputSelectionWindow {
    Q_OBJECT
public:
    TfrmDetailedOutputOptions2(TdmVelda& dm, IUserInterface& ui, TErrorHandler errorHandler, QWidget* parent = nullptr);

    void SetForPrint(int bulk); // PrintSelection::TBulk
    void CountSelected();
    void DepthTypeChanged();

protected:
    void FormActivate() override;
    void VariableDoubleClicked() override;
    void CategoryChanged() override;
    void done(int result) override;

private:
    void ToggleProfileCategory();
    QWidget* Navigator(const char* name, const char* table);

    TFieldBinder* m_runBinder = nullptr;
    QComboBox* m_depthType = nullptr;
    QLabel* m_depthsLabel = nullptr;
    QWidget* m_depthPanel = nullptr;
    QWidget* m_datePanel = nullptr;
    QWidget* m_depthControls = nullptr;
};
