#pragma once
// The scenarios, read-only: caption and description of every scenario with an ID
// above 0.
#include "GandaFamilies.h"

#include <QDialog>

class DacGrid;
class IUserInterface;
class QLineEdit;
class TDACGUIConnector;
class TNavigator;

class TfrmScenarios : public QDialog {
public:
    explicit TfrmScenarios(IUserInterface& ui, QWidget* parent = nullptr);
    ~TfrmScenarios() override;

    DacGrid* grdScenarios;
    QLineEdit* edtCaption;
    QLineEdit* edtDescription;
    TNavigator* navigator;

private:
    TdcScenarios m_scenarios;
    TDACGUIConnector* m_connector;
};
