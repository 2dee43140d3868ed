#include "editors/TfrmInitial.h"

namespace {

TTableSpec Contents(const char* table, const char* column, const char* group)
{
    return TTableSpec{.table = table,
                      .group = group,
                      .grid = {{"Z", "Depth (m)"}, {column, "Content (mg kg-1)"}},
                      .gridEditable = true};
}

} // namespace

EditorSpec TfrmInitial::Description()
{
    return EditorSpec{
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

EditorSpec TfrmInitialGroundWater::Description()
{
    return EditorSpec{
        .name = QStringLiteral("TfrmInitialGroundWater"),
        .title = QStringLiteral("Initial Groundwater Level"),
        .tables = {TTableSpec{.table = QStringLiteral("Runs"),
                              .fields = {Real("ZGRWLEVSTA", "Initial groundwater level (cm):")},
                              .navigator = NavNone}},
    };
}

TfrmInitialGroundWater::TfrmInitialGroundWater(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
}
