/*
 * A single-table editor for the drainage levels, with depth, resistances, drain distance and drain
 * type for each level. Its two hooks keep the level's edit group in step with whether any levels
 * exist. AfterActivate shows the group and tells the user how to start when the table is empty.
 * UpdateRules hides the group while the user is browsing an empty table, and shows it again once a
 * level is being made or rows exist.
 */
#include "editors/TfrmDrainage.h"

#include "UserInterface.h"
#include "database/TDataset.h"

#include <QGroupBox>

EditorPlan TfrmDrainage::Description()
{
    return EditorPlan{
        .name = QStringLiteral("TfrmDrainage"),
        .title = QStringLiteral("Drainage"),
        .open = {QStringLiteral("Drainages"), QStringLiteral("OptDrainageTypes")},
        .tables = {TTablePlan{
            .table = QStringLiteral("Drainages"),
            .grid = {{"DRAINAGELEVEL", "Level"}, {"RSTDRA", "Drain Res."}, {"RSTINF", "Infil. Res."},
                     {"DISTDRA", "Distance"}, {"ZDRA", "Bottom"}, {"OPTDRAINAGETYPECODE", "Type Code"}},
            .fields = {Int("DRAINAGELEVEL", "Level:"), Real("RSTDRA", "Drainage resistance (d):"),
                       Real("RSTINF", "Infiltration resistance (d):"),
                       Real("DISTDRA", "Distance between drains or channels (m):"),
                       Real("ZDRA", "Bottom of the drain system (m):"),
                       Lookup("OPTDRAINAGETYPECODE", "Type:", "OptDrainageTypes", "OPTDRAINAGETYPECODE")},
            .navigator = NavAll}},
    };
}

TfrmDrainage::TfrmDrainage(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
}

void TfrmDrainage::AfterActivate()
{
    // The group is forced visible here so that the "+" button and the fields can be used to create
    // the first level, and the user is told so.
    if (Master().IsEmpty()) {
        EditGroup(QStringLiteral("Drainages"))->show();
        UI().ShowInformation(QStringLiteral("No drainages yet for location. Create drainages with + button."));
    }
}

// With no rows and state Browse, the group is hidden. With a level being inserted (IsEditing) or
// at least one row, it is shown. Any other state with no rows leaves the group as it is.
void TfrmDrainage::UpdateRules()
{
    // Nothing to edit while there are no levels, unless one is being made.
    if (Master().State() == TDatasetState::Browse && Master().IsEmpty())
        EditGroup(QStringLiteral("Drainages"))->hide();
    else if (Master().IsEditing() || !Master().IsEmpty())
        EditGroup(QStringLiteral("Drainages"))->show();
}
