// The main window's doors to the scenario editors.
#include "TfrmMain.h"

#include "WidgetNames.h"
#include "connection/TConnectSequence.h"
#include "database/TDataset.h"
#include "datamodule/RunColumns.h"
#include "datamodule/TdmVelda.h"
#include "editors/TfrmInitial.h"
#include "editors/TfrmLocations.h"
#include "editors/TfrmProjects.h"
#include "operations/TRunOperations.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Shown after the projects editor closes when the project then selected has no runs.
const char kNoRunsYetNow[] = "No runs yet in project. Create runs with + button first";

} // namespace

// Every editor window gets the data module, the user interface, the HandleError-based handler and
// a modal runner; the lambda reads ExecDialog only when a window is shown, so a replacement
// assigned later still applies.
TEditorContext TfrmMain::EditorContext()
{
    return TEditorContext{m_dm, m_ui, ErrorHandler(), [this](QDialog& d) { return ExecDialog(d); }};
}

void TfrmMain::ConnectEditorWindows()
{
    // Each menu item name is paired with the member it runs; ConnectMenuItem switches on the item,
    // which the menus were built with switched off.
    const std::pair<const char*, void (TfrmMain::*)()> actions[] = {
        {"Projects1", &TfrmMain::ProjectsClick},
        {"Locations1", &TfrmMain::LocationsClick},
        {"InitialConditionsForPesticides1", &TfrmMain::InitialConditionsForPesticidesClick},
        {"InitialConditionsForGroundwater1", &TfrmMain::InitialConditionsForGroundwaterClick}};
    for (const auto& [name, work] : actions)
        ConnectMenuItem(QLatin1String(name), [this, work] { (this->*work)(); });
    // The location choice gets a "..." that opens the same editor as the Locations menu item.
    AddButtonBesideChoice(QStringLiteral("cbLocation"), QStringLiteral("btnLocation"), [this] { LocationsClick(); });
}

// Nothing happens when no combo has that name or its parent's layout is not a QFormLayout.
void TfrmMain::AddButtonBesideChoice(const QString& comboName, const QString& buttonName, std::function<void()> work)
{
    auto* combo = findChild<QComboBox*>(comboName);
    auto* form = combo ? qobject_cast<QFormLayout*>(combo->parentWidget()->layout()) : nullptr;
    if (!form)
        return;
    int row = -1;
    QFormLayout::ItemRole role{};
    form->getWidgetPosition(combo, &row, &role);
    // The combo is swapped in its own form row for a box holding the combo, stretched, and a
    // narrow button, so the row keeps its label.
    auto* box = new QWidget(combo->parentWidget());
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The field cell is freed first because QFormLayout::setWidget does not insert into an
    // occupied cell.
    form->removeWidget(combo);
    form->setWidget(row, QFormLayout::FieldRole, box);
    layout->addWidget(combo, 1);
    auto* more = Named(new QPushButton(QStringLiteral("..."), box), buttonName);
    more->setMaximumWidth(32);
    // Clicks go through Guard.
    connect(more, &QPushButton::clicked, this, [this, work] { Guard(work); });
    layout->addWidget(more);
}

void TfrmMain::ProjectsClick()
{
    // Pending edits of the current run are posted before the editor can change the tables.
    m_dm.PostPendingRun();
    // While the projects editor is open the caption shows the product version; CaptionText is
    // restored afterwards.
    setWindowTitle(ProductVersionText());
    {
        // Scoped so the window is destroyed before the runs are read again.
        TfrmProjects window(EditorContext(), *m_runs, this);
        ExecDialog(window);
    }
    // The project may have changed, so the runs are reopened, their result states and the enabling
    // redone, and the project remembered.
    Runs().OpenOrRefresh();
    setWindowTitle(CaptionText());
    RefreshResultStates();
    UpdateEnabling();
    StoreLastProject();
    if (Runs().IsEmpty())
        m_ui.ShowInformation(QLatin1String(kNoRunsYetNow));
}

void TfrmMain::LocationsClick()
{
    m_dm.PostPendingRun();
    TDataset& locations = m_dm.Table(QStringLiteral("Locations"));
    locations.OpenOrRefresh();
    // The locations table is positioned on the current run's location only when there is a current
    // run.
    if (Runs().Active() && !Runs().IsEmpty())
        locations.Locate(QStringLiteral("LOCATIONCODE"), Runs().Value(QStringLiteral("LOCATIONCODE")), true);
    {
        TfrmLocations window(EditorContext(), this);
        ExecDialog(window);
    }
    FormActivate();
}

template <class W>
void TfrmMain::OpenRunEditor()
{
    // Without a current run there are no rows to edit, so the editor is silently not opened.
    m_dm.PostPendingRun();
    if (Runs().IsEmpty())
        return;
    {
        W window(EditorContext(), this);
        ExecDialog(window);
    }
    // The run is read again because the editor changed its rows.
    RefreshData();
    UpdateEnabling();
}

void TfrmMain::InitialConditionsForPesticidesClick() { OpenRunEditor<TfrmInitial>(); }

void TfrmMain::InitialConditionsForGroundwaterClick() { OpenRunEditor<TfrmInitialGroundWater>(); }
