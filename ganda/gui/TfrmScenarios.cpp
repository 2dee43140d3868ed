/*
 * Builds a read-only scenarios window: a grid, a navigator and two text fields, all tied to a
 * scenario list through a connector. Before Start, the connector is given the grid, the list and
 * three callbacks: grid headings, one row's cells, and copying an item into the fields. The list
 * is locked, filtered and opened first. The destructor stops the connector.
 */
#include "TfrmScenarios.h"

#include "DacGrid.h"
#include "DialogButtons.h"
#include "Format.h"
#include "GandaWindowParts.h"
#include "TDACGUIConnector.h"
#include "TGandaServices.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using S = ScenariosTable;

TfrmScenarios::TfrmScenarios(IUserInterface& ui, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScenarios"));
    setWindowTitle(Format(QStringLiteral("%s - Scenarios"), {GandaApplicationTitle()}));
    m_connector = new TDACGUIConnector(QStringLiteral("item of Scenarios"), ui, this);
    grdScenarios = new DacGrid(this);
    grdScenarios->setObjectName(QStringLiteral("grdScenarios"));
    edtCaption = new QLineEdit(this);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    navigator = new TNavigator(*m_connector, ui, this);
    // Only the two moves that get actions below are allowed.
    navigator->Restrict({TNavigator::naFirst, TNavigator::naLast});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Caption:"), edtCaption);
    form->addRow(QStringLiteral("Description:"), edtDescription);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdScenarios, 1);
    layout->addWidget(navigator);
    layout->addLayout(form);
    AddCloseButton(*this, *layout, QStringLiteral("&Close"));
    resize(520, 400);

    m_connector->SetGrid(grdScenarios);
    m_connector->SetObjectList(&m_scenarios);
    m_connector->SetInitGridSetter([this] {
        // Three columns; row 0 carries the headings, and column 0 gets none here.
        grdScenarios->SetColCount(3);
        grdScenarios->SetCells(1, 0, QStringLiteral("Caption"));
        grdScenarios->SetColWidth(1, 120);
        grdScenarios->SetCells(2, 0, QStringLiteral("Description"));
        grdScenarios->SetColWidth(2, 300);
    });
    m_connector->SetPopulateGridRow([this](int row, TDACDatabaseClassItem* item) {
        auto* scenario = static_cast<TdciScenarios*>(item);
        grdScenarios->SetCells(1, row, scenario->get<S::Caption>());
        grdScenarios->SetCells(2, row, scenario->get<S::Description>());
    });
    m_connector->SetObjectControlsInterchange([this](int direction, TDACDatabaseClassItem* item) {
        // Only the object-to-controls direction is handled, so the fields are never copied back
        // into a scenario. A null item blanks both fields.
        if (direction != icObjectToControls)
            return;
        auto* scenario = static_cast<TdciScenarios*>(item);
        m_connector->SetTEdit(edtCaption, scenario ? scenario->get<S::Caption>() : QString(), false);
        m_connector->SetTEdit(edtDescription, scenario ? scenario->get<S::Description>() : QString(), false);
    });
    navigator->SetAction(TNavigator::naFirst, [this] { m_connector->GotoFirstRow(); });
    navigator->SetAction(TNavigator::naLast, [this] { m_connector->GotoLastRow(); });

    // Scenarios come with the program; nobody adds any here.
    m_scenarios.SetLocked(true);
    // Keeps scenario 0 out; the demonstration installer applies the same filter, so both work on
    // the same scenarios.
    m_scenarios.FilterAdd(QStringLiteral("scenarioid > %d"), {0});
    m_scenarios.Open();
    // Called last, once the grid, the callbacks and the opened list are all in place.
    m_connector->Start();
}

// Stops the connector while m_scenarios still exists: members are destroyed after this body, and
// the connector, a child of the dialog, only later, with the dialog itself.
TfrmScenarios::~TfrmScenarios() { m_connector->Stop(); }
