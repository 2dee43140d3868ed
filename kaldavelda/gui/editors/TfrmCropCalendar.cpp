/*
 * Declares four editor windows: crop calendars with the crop rows they grow, the development
 * stages of one crop row, the crops, and the root densities of a crop. Each Description returns an
 * EditorPlan that names the tables to open, the grids and fields, and the navigators, and
 * EditorWindow builds the window from it. The constructors then add the buttons the plan cannot
 * express. A calendar leads to a crop or to its stages, and a crop leads to its root densities.
 * Each button posts the current window's pending edits before it opens the next window as a child.
 */
#include "editors/TfrmCropCalendar.h"

#include "database/TDataset.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTableView>

namespace {

// Table names used by more than one plan and handler. kCropRows also appears in TfrmStages' plan,
// where it is shown read-only above the stages.
const QString kCalendars = QStringLiteral("CultivationSequences");
const QString kCropRows = QStringLiteral("CultivationSequencexCropsA");

} // namespace

// ---- crop calendars ------------------------------------------------------------------------

EditorPlan TfrmCropCalendar::Description()
{
    // Insert, delete, post and cancel go on the first navigator, and record movement goes on the
    // second, for both the calendars and their crop rows.
    constexpr unsigned kEditButtons = NavInsert | NavDelete | NavPost | NavCancel;
    constexpr unsigned kMoveButtons = NavFirst | NavPrior | NavNext | NavLast;
    // Calendars are the master and crop rows are the detail. closePostOrder names the crop rows
    // ahead of the calendars. saveFirst holds the note telling the user that the crop rows appear
    // only after the calendar's changes are saved.
    return EditorPlan{
        .name = QStringLiteral("TfrmCropCalendar"),
        .title = QStringLiteral("Crop Calendar"),
        .helpContext = 380,
        .open = {kCalendars, kCropRows, QStringLiteral("Crops"), QStringLiteral("OptLenCrps"),
                 QStringLiteral("CropRootDensities"), QStringLiteral("DateTimeCounting")},
        .tables = {TTablePlan{.table = kCalendars,
                              .grid = {{"CULTIVATIONSEQUENCECODE", "Calendar Code"}, {"NAME", "Calendar Name"}},
                              .fields = {Code("CULTIVATIONSEQUENCECODE", "Code:"), AsciiText("NAME", "Name:"),
                                         YesNo("REPEATCROPS", "Repeat Crop Calendar"),
                                         Lookup("OPTLENCRP", "Crop cycle:", "OptLenCrps", "OPTLENCRP")},
                              .navigator = kEditButtons,
                              .secondNavigator = kMoveButtons,
                              .insertFocus = QStringLiteral("CULTIVATIONSEQUENCECODE"),
                              .comments = true}},
        .details = {TTablePlan{
            .table = kCropRows,
            .group = QStringLiteral(" Browse Crops in Calendar "),
            .grid = {{"CULTIVATIONSEQNO", "Seq. No."},
                     {"CROPCODE", "Crop code"},
                     {"EMERGENCEDATEINYEAR", "Emergence date"},
                     {"HARVESTDATEINYEAR", "Harvest date"}},
            .fields = {Lookup("CROPCODE", "Crop:", "Crops", "CROPCODE", "NAME"), Int("CULTIVATIONSEQNO", "Seq. no.:"),
                       DateInYear("EMERGENCEDATEINYEAR", "Emer.:"), Int("EMERGENCEYEAROFFSET", "Year offset:"),
                       DateInYear("HARVESTDATEINYEAR", "Harv.:"), Int("HARVESTYEAROFFSET", "Year offset: "),
                       DateInYear("IRGEARLIESTDATEINYEAR", "Irrigation earliest:"),
                       Int("IRGEARLIESTYEAROFFSET", "Year offset:  "),
                       DateInYear("IRGLATESTDATEINYEAR", "Irrigation latest:"),
                       Int("IRGLATESTYEAROFFSET", "Year offset:   "),
                       Real("PREHEAIRRSTA", "Critical pressure head for irrigation (cm):"),
                       Real("IRGTHRESHOLD", "Irrigation threshold (mm):")},
            .editGroup = QStringLiteral(" Edit Crop in Crop Calendar"),
            .navigator = kEditButtons,
            .secondNavigator = kMoveButtons,
            .insertFocus = QStringLiteral("CROPCODE")}},
        .saveFirst = QStringLiteral("Browse Crops in Calendar will only be shown after you have saved your changes"),
        .placeholderNO = true,
        .codeColumn = QStringLiteral("CULTIVATIONSEQUENCECODE"),
        .closePostOrder = {kCropRows, kCalendars},
    };
}

// The "..." button beside the crop lookup opens the Crops window, and "Stages..." sits with the
// crop-row table.
TfrmCropCalendar::TfrmCropCalendar(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    AddButtonBeside(QStringLiteral("CROPCODE"), QStringLiteral("btnCrop"), QStringLiteral("..."),
                    [this] { btnCropClick(); });
    AddTableButton(kCropRows, QStringLiteral("btnStages"), QStringLiteral("Stages..."), [this] { btnStagesClick(); });
    // The crop row's comments are the calendar's: both buttons edit the same text.
    AddTableButton(kCropRows, QStringLiteral("btnComments_CropRow"), QStringLiteral("Comments..."), [this] {
        // The calendar's comments button is the one the framework creates because the calendar
        // plan sets comments to true; it is found by its name, "btnComments_" followed by the
        // calendar table name. If no such button exists, the click does nothing.
        if (auto* comments = findChild<QPushButton*>(QStringLiteral("btnComments_") + kCalendars))
            comments->click();
    });
}

void TfrmCropCalendar::AfterActivate()
{
    // Grid may return null, so focus moves to the calendar grid only when that grid exists.
    if (QTableView* grid = Grid(kCalendars))
        grid->setFocus();
}

// The calendar is posted first and then the crop row. Both buttons call this before another window
// reads the crop rows or the crops.
void TfrmCropCalendar::PostCalendarAndCrop()
{
    PostIfEditing(Master());
    PostIfEditing(Table(kCropRows));
}

void TfrmCropCalendar::btnCropClick()
{
    PostCalendarAndCrop();
    // The crop table is refreshed so that it includes any crop added since it was last read.
    TDataset& crops = Table(QStringLiteral("Crops"));
    crops.OpenOrRefresh();
    // The crop table's cursor moves to the crop named in the current crop row, so the Crops window
    // opens on the crop this row grows.
    crops.Locate(QStringLiteral("CROPCODE"), Table(kCropRows).Value(QStringLiteral("CROPCODE")), true);
    // The window is a local object, so it lives only for the OpenChild call and is destroyed when
    // this handler returns.
    TfrmCrops window(Context(), this);
    OpenChild(window);
}

void TfrmCropCalendar::btnStagesClick()
{
    PostCalendarAndCrop();
    // Stages belong to a crop row, so with no crop row the button silently does nothing.
    if (Table(kCropRows).IsEmpty())
        return;
    TfrmStages window(Context(), this);
    OpenChild(window);
}

// ---- stages ----------------------------------------------------------------------------------

EditorPlan TfrmStages::Description()
{
    // The stages are edited in a grid with their own fields. The crop row is added with read-only
    // fields and no navigator, so the user can see which calendar, crop and sequence number the
    // stages belong to but cannot move to or change that row.
    return EditorPlan{
        .name = QStringLiteral("TfrmStages"),
        .title = QStringLiteral("Crop Stages"),
        .helpContext = 388,
        .open = {QStringLiteral("CultivationSequencexCropsB")},
        .tables = {TTablePlan{.table = QStringLiteral("CultivationSequencexCropsB"),
                              .grid = {{"DEVELOPMENTSTAGE", "Development Stage"},
                                       {"LAI", "LAI"},
                                       {"FACCRP", "Crop factor"},
                                       {"ZROOT", "Rooting depth"},
                                       {"HEIGHTCRP", "Crop Height"}},
                              .fields = {Real("DEVELOPMENTSTAGE", "Development stage (-):"),
                                         Real("LAI", "Leaf Area Index (m2 m-2):"), Real("FACCRP", "Crop factor (-):"),
                                         Real("ZROOT", "Rooting depth (m):"), Real("HEIGHTCRP", "Crop height (m):")},
                              .insertFocus = QStringLiteral("DEVELOPMENTSTAGE"),
                              .comments = true},
                   TTablePlan{.table = kCropRows,
                              .fields = {ReadOnly("CULTIVATIONSEQUENCECODE", "Name of cultivation sequence:"),
                                         ReadOnly("CROPCODE", "Crop code:"),
                                         ReadOnly("CULTIVATIONSEQNO", "Sequence number:")},
                              .editGroup = QStringLiteral(" Cultivation Sequence Info "),
                              .navigator = NavNone}},
        .closePostOrder = {QStringLiteral("CultivationSequencexCropsB")},
    };
}

// ---- crops ------------------------------------------------------------------------------------

EditorPlan TfrmCrops::Description()
{
    // Crops are edited as a single table. The copy plan copies a crop together with its
    // root-density rows, and it sets ORBASELECTED to 0 on the copy.
    return EditorPlan{
        .name = QStringLiteral("TfrmCrops"),
        .title = QStringLiteral("Crops"),
        .helpContext = 384,
        .open = {QStringLiteral("Crops")},
        .tables = {TTablePlan{
            .table = QStringLiteral("Crops"),
            .grid = {{"CROPCODE", "Crop Code"}, {"NAME", "NAME"}},
            .fields = {Code("CROPCODE", "Crop code:"), AsciiText("NAME", "Name:"),
                       Real("HLIM1", "Anaerobiosis point (cm):"), Real("HLIM2", "Wet reduction point (cm):"),
                       Real("HLIM3U", "Higher dry reduction point (cm):"),
                       Real("HLIM3L", "Lower dry reduction point (cm):"), Real("HLIM4", "Wilting point (cm):"),
                       Real("RSTEVPCRP", "Minimum canopy resistance (s m-1):"),
                       Real("COFEXTRAD", "Extinction coef. for solar radiation (-):"),
                       Real("COFINTCRP", "Const. in eqn. for water interception (cm):"),
                       Real("ZTENSIOMETER", "Depth of (virtual) tensiometer (m):"),
                       Real("TEMSUMSTA", "Temperature sum start value (deg. C):"),
                       Real("TEMSUMEMGANT", "emergence - anthesis (deg. C):"),
                       Real("TEMSUMANTMAT", "anthesis - maturity (deg. C):")},
            .insertFocus = QStringLiteral("CROPCODE"),
            .comments = true}},
        .copy = TCopyPlan{.codeColumn = QStringLiteral("CROPCODE"),
                          .nameColumn = QStringLiteral("NAME"),
                          // The wizard offers the crops of the standard scenarios; a copy is not one.
                          .overrides = {{QStringLiteral("ORBASELECTED"), 0}},
                          .details = {{QStringLiteral("CropRootDensities")}}},
        .closePostOrder = {QStringLiteral("CropRootDensities"), QStringLiteral("Crops")},
    };
}

TfrmCrops::TfrmCrops(const TEditorContext& context, QWidget* parent) : EditorWindow(context, Description(), parent)
{
    // The root-density window is reached only through this button.
    AddButton(QStringLiteral("btnRootDensity"), QStringLiteral("Root density..."), [this] { btnRootDensityClick(); });
}

void TfrmCrops::btnRootDensityClick()
{
    // A pending edit of the crop is posted first. If no crop exists there is nothing to attach
    // densities to, so the handler returns.
    PostIfEditing(Master());
    if (Master().IsEmpty())
        return;
    TfrmRootDensity window(Context(), this);
    OpenChild(window);
}

// ---- root density ---------------------------------------------------------------------------

EditorPlan TfrmRootDensity::Description()
{
    // There are no field editors and no navigator settings; relative depth and density are edited
    // directly in the grid.
    return EditorPlan{
        .name = QStringLiteral("TfrmRootDensity"),
        .title = QStringLiteral("Root Density"),
        .helpContext = 386,
        .open = {QStringLiteral("CropRootDensities")},
        .tables = {TTablePlan{.table = QStringLiteral("CropRootDensities"),
                              .grid = {{"RELATIVEDEPTH", "Relative Depth (-)"}, {"ROOTDENSITY", "Relative Density (-)"}},
                              .gridEditable = true,
                              .comments = true}},
        .closePostOrder = {QStringLiteral("CropRootDensities")},
    };
}
