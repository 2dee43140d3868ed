/*
 * Builds the location editor, with lookups to soil profile, weather station and lower-boundary
 * kind. Three buttons each post the location's edit and then open the soil-profile, lower-boundary
 * or drainage window as a child. UpdateRules enables the drainage button only when a location
 * exists and its OPTDRA box is checked. A click on the box re-runs that rule at once.
 */
#include "editors/TfrmLocations.h"

#include "Format.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "editors/TfrmBoundaries.h"
#include "editors/TfrmDrainage.h"
#include "editors/TfrmSoilProfiles.h"

#include <QCheckBox>
#include <QPushButton>

EditorPlan TfrmLocations::Description()
{
    // The copy plan duplicates a location together with its drainage rows and all its
    // lower-boundary tables, and it sets ORBASELECTED to 0 on the copy.
    return EditorPlan{
        .name = QStringLiteral("TfrmLocations"),
        .title = QStringLiteral("Locations"),
        .open = {QStringLiteral("Locations"), QStringLiteral("SoilProfiles"), QStringLiteral("MeteoStations"),
                 QStringLiteral("LboNames")},
        .tables = {TTablePlan{
            .table = QStringLiteral("Locations"),
            .grid = {{"LOCATIONCODE", "Code"}, {"NAME", "Name"}, {"COUNTRY", "Country"},
                     {"MODIFICATIONDATE", "Last modified"}},
            .fields = {Code("LOCATIONCODE", "Code:"), AsciiText("NAME", "Name:"), AsciiText("COUNTRY", "Country:"),
                       Real("LONGITUDE", "Longitude (decimal degrees, east positive):"),
                       Real("LATITUDE", "Latitude (decimal degrees):"), Real("ALTITUDE", "Altitude (m):"),
                       Lookup("SOILPROFILECODE", "Soil profile:", "SoilProfiles", "SOILPROFILECODE", "NAME"),
                       Lookup("METEOSTATIONCODE", "Weather station:", "MeteoStations", "METEOSTATIONCODE"),
                       Real("ZPNDMAX", "Maximum ponding depth (m):"),
                       Real("TEMLBOSTA", "Initial temperature at the bottom of the profile (C):"),
                       Lookup("LBONAMECODE", "Lower boundary:", "LboNames", "LBONAMECODE", "DESCRIPTION"),
                       YesNo("OPTDRA", "Calculate lateral drainage"),
                       Real("THIAIRBOULAY", "Thickness of the air boundary layer (m):")},
            .insertFocus = QStringLiteral("LOCATIONCODE"),
            .comments = true}},
        .copy = TCopyPlan{.codeColumn = QStringLiteral("LOCATIONCODE"),
                          .nameColumn = QStringLiteral("NAME"),
                          .overrides = {{QStringLiteral("ORBASELECTED"), 0}},
                          .details = {{QStringLiteral("Drainages")},
                                      {QStringLiteral("LocationLboGroundWaters")},
                                      {QStringLiteral("LocationLboGroundWaterTS")},
                                      {QStringLiteral("LocationLboFluxSines")},
                                      {QStringLiteral("LocationLboQHs")},
                                      {QStringLiteral("LocationLboDirichlets")},
                                      {QStringLiteral("LocationLboDirichletTS")},
                                      {QStringLiteral("LocationLboHeads")}}},
    };
}

TfrmLocations::TfrmLocations(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    // These "..." buttons sit beside the soil-profile and lower-boundary lookups. The drainage
    // button is a general window button.
    AddButtonBeside(QStringLiteral("SOILPROFILECODE"), QStringLiteral("btnSoilProfile"), QStringLiteral("..."),
                    [this] { btnSoilProfileClick(); });
    AddButtonBeside(QStringLiteral("LBONAMECODE"), QStringLiteral("btnLowerBoundary"), QStringLiteral("..."),
                    [this] { btnLowerBoundaryClick(); });
    AddButton(QStringLiteral("btnDrainage"), QStringLiteral("Drainage levels ..."), [this] { btnDrainageClick(); });
    // A click on the box, not only a saved value, decides whether drainage levels apply.
    auto* optdra = static_cast<QCheckBox*>(FieldWidget(QStringLiteral("OPTDRA")));
    // Without this connection the button would follow the box only when UpdateRules next runs for
    // another reason. The handler is wrapped in Guard, as the other handlers in these windows are.
    connect(optdra, &QCheckBox::clicked, this, [this] { Guard([this] { UpdateRules(); }); });
}

void TfrmLocations::UpdateRules()
{
    // OPTDRA is a YesNo field, so its widget is taken to be a checkbox. The rule reads the box's
    // current state, so a click that has not been saved still counts.
    auto* optdra = static_cast<QCheckBox*>(FieldWidget(QStringLiteral("OPTDRA")));
    // For example, with an active, non-empty table and the box unchecked the button is disabled;
    // checking the box enables it immediately.
    findChild<QPushButton*>(QStringLiteral("btnDrainage"))
        ->setEnabled(Master().Active() && !Master().IsEmpty() && optdra->isChecked());
}

void TfrmLocations::btnSoilProfileClick()
{
    // Posting first makes sure the child window sees the location's saved soil profile.
    PostIfEditing(Master());
    TDataset& profiles = Table(QStringLiteral("SoilProfiles"));
    // The profile table is refreshed, and its cursor moves to the location's profile, so the Soil
    // Profiles window opens on that profile.
    profiles.OpenOrRefresh();
    profiles.Locate(QStringLiteral("SOILPROFILECODE"), Master().Value(QStringLiteral("SOILPROFILECODE")), true);
    TfrmSoilProfiles window(Context(), this);
    OpenChild(window);
}

void TfrmLocations::btnLowerBoundaryClick()
{
    PostIfEditing(Master());
    // The boundary window's pages depend on the location's lower-boundary kind, which was just
    // posted.
    TfrmBoundaries window(Context(), this);
    OpenChild(window);
}

void TfrmLocations::btnDrainageClick()
{
    PostIfEditing(Master());
    // Drainage levels belong to the posted location.
    TfrmDrainage window(Context(), this);
    OpenChild(window);
}
