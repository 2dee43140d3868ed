/*
 * Builds two run-level editors. TfrmInitial edits the initial contents of the parent pesticide as
 * two grids edited in place, one per domain. TfrmInitialGroundWater edits one field of the Runs
 * table, with no navigator.
 */
#include "editors/TfrmInitial.h"

namespace {

// Builds a grid-only plan with a depth column and one content column, both edited in place. The
// group gives the grid its captioned frame, for example " Equilibrium domain ".
TTablePlan Contents(const char* table, const char* column, const char* group)
{
    return TTablePlan{.table = table,
                      .group = group,
                      .grid = {{"Z", "Depth (m)"}, {column, "Content (mg kg-1)"}},
                      .gridEditable = true};
}

} // namespace

EditorPlan TfrmInitial::Description()
{
    // Both tables share one plan shape and differ only in table, column and caption.
    return EditorPlan{
        .name = QStringLiteral("TfrmInitial"),
        .title = QStringLiteral("Initial Conditions for Parent Pesticide"),
        .open = {QStringLiteral("CntSysEql"), QStringLiteral("CntSysNeq")},
        .tables = {Contents("CntSysEql", "CNTSYSEQL", " Equilibrium domain "),
                   Contents("CntSysNeq", "CNTSYSNEQ", " Non-equilibrium domain ")},
    };
}

TfrmInitial::TfrmInitial(const TEditorContext& context, QWidget* parent) : EditorWindow(context, Description(), parent)
{
}

EditorPlan TfrmInitialGroundWater::Description()
{
    // Only ZGRWLEVSTA is shown. With NavNone the user can edit this field but cannot move between
    // runs or insert or delete runs.
    return EditorPlan{
        .name = QStringLiteral("TfrmInitialGroundWater"),
        .title = QStringLiteral("Initial Groundwater Level"),
        .tables = {TTablePlan{.table = QStringLiteral("Runs"),
                              .fields = {Real("ZGRWLEVSTA", "Initial groundwater level (cm):")},
                              .navigator = NavNone}},
    };
}

TfrmInitialGroundWater::TfrmInitialGroundWater(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
}
