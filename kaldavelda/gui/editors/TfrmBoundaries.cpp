/*
 * Builds the lower-boundary-conditions editor from a declarative plan of eight pages, one per
 * boundary kind, in the same order as kKinds. Each page holds up to two tables: a single boundary
 * record, and for two kinds a time series of dated values. After each activation, only the page
 * whose kind matches the current location's LBONAMECODE stays visible. The two series tables get
 * "Import Datafile..." buttons that load a file for the current location, unless its boundary
 * record is locked.
 */
#include "editors/TfrmBoundaries.h"

#include "Format.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "imports/SeriesImport.h"

#include <QTabWidget>

namespace {

// Lower-boundary kinds in page order.
constexpr const char* kKinds[] = {"GRWLEV", "FLUX", "CAUCHY", "FNCGRWLEV", "DIRICHLET", "ZEROFLUX", "FREEDRAIN",
                                  "LYSIMETER"};

// One record per location, shown without a navigator and with a "Comments..." button; an empty
// field list leaves only that record's comments to edit.
TTablePlan Single(const char* table, QList<TFieldPlan> fields)
{
    return TTablePlan{.table = table, .fields = std::move(fields), .navigator = NavNone, .comments = true};
}

// A dated series edited through a grid of date and value, with the navigator's insert putting the
// focus on the date field.
TTablePlan Series(const char* table, const char* valueColumn, const char* gridTitle, const char* label)
{
    return TTablePlan{.table = table,
                      .grid = {{"MDATE", "Date"}, {valueColumn, gridTitle}},
                      .fields = {Real(valueColumn, label), Date("MDATE", "Date in Year:")},
                      .editGroup = QStringLiteral(" Edit Time Series "),
                      .insertFocus = QStringLiteral("MDATE")};
}

} // namespace

EditorPlan TfrmBoundaries::Description()
{
    // The open list also holds the lookup source OptShapeGrwLevs used by the Cauchy page. The
    // three kinds without tables carry only an explanatory text. In closePostOrder, each time
    // series is posted before its own boundary record.
    return EditorPlan{
        .name = QStringLiteral("TfrmBoundaries"),
        .title = QStringLiteral("Lower Boundary Conditions"),
        .open = {QStringLiteral("LocationLboGroundWaters"), QStringLiteral("LocationLboGroundWaterTS"),
                 QStringLiteral("LocationLboFluxSines"), QStringLiteral("LocationLboHeads"),
                 QStringLiteral("LocationLboQHs"), QStringLiteral("LocationLboDirichlets"),
                 QStringLiteral("LocationLboDirichletTS"), QStringLiteral("OptShapeGrwLevs"),
                 QStringLiteral("DateTimeCounting")},
        .pages = {
            {QStringLiteral("Time dependent groundwater level"), QStringLiteral("tsGrwLev"),
             {Single("LocationLboGroundWaters", {}),
              Series("LocationLboGroundWaterTS", "GRWLEV", "Grw level (cm)", "Groundwaterlevel (cm):")}},
            {QStringLiteral("Sine function"), QStringLiteral("tsFlux"),
             {Single("LocationLboFluxSines",
                     {Real("FLVLIQLBOAVG", "Average flux (m a-1):"), Real("FLVLIQLBOAMP", "Amplitude of the flux (m a-1):"),
                      DateInYear("DATEINYRFLVLIQLBOMAX", "Date of maximum flux:")})}},
            {QStringLiteral("Cauchy"), QStringLiteral("tsCauchy"),
             {Single("LocationLboHeads",
                     {Lookup("OPTSHAPEGRWLEV", "Shape of the groundwater level:", "OptShapeGrwLevs", "OPTSHAPEGRWLEVCODE"),
                      Real("HEADRABASE", "Head at the drainage base (m):"), Real("RSTAQT", "Resistance of the aquitard (d):"),
                      Real("HEAAQFAVG", "Average head in the aquifer (m):"),
                      Real("HEAAQFAMP", "Amplitude of the head in the aquifer (m):"),
                      DateInYear("DATEINYRHEAAQFMAX", "Date of maximum head:")})}},
            {QStringLiteral("Flux boundary condition"), QStringLiteral("tsFncGrwLev"),
             {Single("LocationLboQHs", {Real("COFFNCGRWLEV", "Coefficient (m d-1):"),
                                        Real("EXPFNCGRWLEV", "Exponent (m-1):")})}},
            {QStringLiteral("Pressure head lower boundary conditions"), QStringLiteral("tsDirichlet"),
             {Single("LocationLboDirichlets", {}),
              Series("LocationLboDirichletTS", "MVALUE", "Value (cm)", "Pressure Head (cm):")}},
            {QStringLiteral(" Zero flux "), QStringLiteral("tsZeroFlux"), {}, QStringLiteral("No additional inputs required.")},
            {QStringLiteral(" Free drainage "), QStringLiteral("tsFreeDrain"), {},
             QStringLiteral("No additional input required.")},
            {QStringLiteral(" Lysimeter "), QStringLiteral("tsLysimeter"), {},
             QStringLiteral("No additional input required.")},
        },
        .closePostOrder = {QStringLiteral("LocationLboGroundWaterTS"), QStringLiteral("LocationLboGroundWaters"),
                           QStringLiteral("LocationLboFluxSines"), QStringLiteral("LocationLboHeads"),
                           QStringLiteral("LocationLboQHs"), QStringLiteral("LocationLboDirichletTS"),
                           QStringLiteral("LocationLboDirichlets")},
    };
}

TfrmBoundaries::TfrmBoundaries(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    // The import buttons sit in the series tables' groups, but Import checks the lock on the
    // matching boundary table.
    AddTableButton(QStringLiteral("LocationLboGroundWaterTS"), QStringLiteral("btnImportGroundwater"),
                   QStringLiteral("Import Datafile..."), [this] { btnImportGroundwaterClick(); });
    AddTableButton(QStringLiteral("LocationLboDirichletTS"), QStringLiteral("btnImportPressureHead"),
                   QStringLiteral("Import Datafile..."), [this] { btnImportPressureHeadClick(); });
}

// Trims and upper-cases the code before comparing, so " flux " gives page 1; an empty or unknown
// code gives -1.
int TfrmBoundaries::PageOfKind(const QString& lboNameCode)
{
    const QString kind = UpperAscii(lboNameCode.trimmed());
    for (int page = 0; page < int(std::size(kKinds)); ++page)
        if (kind == QLatin1String(kKinds[page]))
            return page;
    return -1;
}

void TfrmBoundaries::AfterActivate()
{
    // Only one kind applies to a location: its page alone is offered.
    const int page = PageOfKind(Table(QStringLiteral("Locations")).Text(QStringLiteral("LBONAMECODE")));
    // With page -1 every tab is hidden and the current index is left as it was.
    for (int i = 0; i < Pages()->count(); ++i)
        Pages()->setTabVisible(i, i == page);
    if (page >= 0)
        Pages()->setCurrentIndex(page);
    // Runs after every activation, including the one after a child window closes, so a changed
    // location kind is picked up then.
    Pages()->setFocus();
}

namespace {

void Import(EditorWindow& window, const char* boundaryTable, TSeriesKind kind)
{
    TDataset& boundary = window.Table(QLatin1String(boundaryTable));
    // A locked boundary record stops the import with an error before any file is read.
    if (window.DM().RecordLocked(boundary))
        throw EKaldaError(QStringLiteral("Data cannot be imported for a predefined record"));
    // Rows are imported for the current location's code; which series table they go to is decided
    // by kind inside ImportSeries.
    ImportSeries(window.DM(), kind, window.Table(QStringLiteral("Locations")).Text(QStringLiteral("LOCATIONCODE")));
}

} // namespace

void TfrmBoundaries::btnImportGroundwaterClick()
{
    Import(*this, "LocationLboGroundWaters", TSeriesKind::GroundwaterLevels);
}

void TfrmBoundaries::btnImportPressureHeadClick()
{
    Import(*this, "LocationLboDirichlets", TSeriesKind::PressureHeads);
}
