/*
 * Defines four soil editor windows, each driven by the EditorPlan its static Description() returns
 * and hands to the EditorWindow base. The profile window is the entry point. Its buttons post the
 * current profile and horizon and then open the building-block, relative-diffusion or depth-factor
 * window as a child on the same context, so the child works on the rows the parent has current.
 * The relative-diffusion window maps the profile's TORTNAMECODE to one of three pages through the
 * parallel kTortOptions array. The depth-factor window reopens the shared Substances table
 * unfiltered when it activates.
 */
#include "editors/TfrmSoilProfiles.h"

#include "Format.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"

#include <QGroupBox>
#include <QTabWidget>

namespace {

const QStringList kTortTables{QStringLiteral("SoilTortMillQuirk"), QStringLiteral("SoilTortTroeh"),
                              QStringLiteral("SoilTortCurrie")};
// Index i names the option whose parameters sit on page i of TfrmTortuosity, so this order
// (Millington-Quirk, Troeh, Currie) must match the pages in its Description(); kTortTables follows
// the same order.
constexpr const char* kTortOptions[] = {"MILLINGTONQUIRK", "TROEH", "CURRIE"};
// Group titles used by several InGroup fields. Each field of a group uses the same constant, so
// the titles match exactly, leading and trailing spaces included.
constexpr const char kDepthGroup[] = "Default Factors for the Effect of Depth ";
constexpr const char kBasic[] = " Basic parameters ";
constexpr const char kVanGenuchten[] = " Van Genuchten parameters ";

} // namespace

// ---- soil profiles --------------------------------------------------------------------

EditorPlan TfrmSoilProfiles::Description()
{
    // The master is SoilProfiles; the horizons and their non-default depth factors are detail
    // tables. The open list also holds the lookup tables behind the building-block,
    // tortuosity-name and bulk-density choices. A copy takes the three tortuosity tables and the
    // horizons, but not DepthDependentSubstProperties. On close, horizons are posted before the
    // profile.
    return EditorPlan{
        .name = QStringLiteral("TfrmSoilProfiles"),
        .title = QStringLiteral("Soil Profiles"),
        .helpContext = 320,
        .help = QStringLiteral("A soil profile is a stack of horizons, each made of a soil building block. Save a "
                               "changed profile to see and edit its horizons. \"...\" beside the relative diffusion "
                               "coefficient edits its parameters; \"Edit...\" the factors for the effect of depth "
                               "that differ per substance. Copy a predefined profile to get one you can change."),
        .open = {QStringLiteral("SoilProfiles"), QStringLiteral("SoilProfilesxSoilBuildingBlocks"),
                 QStringLiteral("SoilBuildingBlocks"), QStringLiteral("OptRhos"), QStringLiteral("TortNames"),
                 QStringLiteral("DepthDependentSubstProperties")},
        .tables = {TTablePlan{
            .table = QStringLiteral("SoilProfiles"),
            .grid = {{"SOILPROFILECODE", "Code"}, {"NAME", "Name"}},
            .fields = {Code("SOILPROFILECODE", "Code:"), AsciiText("NAME", "Name:"),
                       Real("FACEVPSOL", "Crop factor for bare soil (-):"),
                       Real("COFREDEVP", "Parameter in soil evaporation\nreduction equation (cm1/2):"),
                       Lookup("TORTNAMECODE", "Relative diffusion\ncoefficient:", "TortNames", "TORTNAMECODE", "DESCRIPTION"),
                       Lookup("OPTRHO", "Bulk density option:", "OptRhos", "OPTRHO")},
            .insertFocus = QStringLiteral("SOILPROFILECODE"),
            .comments = true}},
        .details = {TTablePlan{.table = QStringLiteral("SoilProfilesxSoilBuildingBlocks"),
                               .grid = {{"HORIZONSEQNO", "Horizon no."},
                                        {"SOILBUILDINGBLOCKCODE", "Soil Building Block Code"},
                                        {"THICKNESS", "Thickness"},
                                        {"COMPARTMENTCNT", "Numerical comp."}},
                               .fields = {Int("HORIZONSEQNO", "Horizon number:"),
                                          Lookup("SOILBUILDINGBLOCKCODE", "Soil Building\nBlock code:",
                                                 "SoilBuildingBlocks", "SOILBUILDINGBLOCKCODE"),
                                          Real("THICKNESS", "Thickness of\nhorizon (m):"),
                                          Int("COMPARTMENTCNT", "No. of numerical comp.:"),
                                          Real("LENDISLIQ", "Dispersion length (m):"),
                                          InGroup(Real("FACZTRA", "On Transformation (-):"), kDepthGroup),
                                          InGroup(Real("FACZSOR", "On Sorption (-):"), kDepthGroup)},
                               .insertFocus = QStringLiteral("HORIZONSEQNO"),
                               .comments = true},
                    TTablePlan{.table = QStringLiteral("DepthDependentSubstProperties"),
                               .group = QStringLiteral("Non Default Factors for Depth Effect "),
                               .grid = {{"SUBSTANCECODE", "SubstCode"}, {"FACZTRA", "FacZTra"}, {"FACZSOR", "FacZSor"}},
                               .navigator = NavNone}},
        .saveFirst = QStringLiteral(
            "Soil horizons and Non default factors for Depth Effect will only be shown after you have saved your changes"),
        .copy = TCopyPlan{.codeColumn = QStringLiteral("SOILPROFILECODE"),
                          .nameColumn = QStringLiteral("NAME"),
                          .details = {{QStringLiteral("SoilTortMillQuirk")},
                                      {QStringLiteral("SoilTortCurrie")},
                                      {QStringLiteral("SoilTortTroeh")},
                                      {QStringLiteral("SoilProfilesxSoilBuildingBlocks")}}},
        .closePostOrder = {QStringLiteral("SoilProfilesxSoilBuildingBlocks"), QStringLiteral("SoilProfiles")},
    };
}

// Adds "..." buttons beside the tortuosity-name and building-block lookups and an "Edit..." button
// on the depth-factor table. Each lambda captures this, so a button acts on this window only.
TfrmSoilProfiles::TfrmSoilProfiles(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    AddButtonBeside(QStringLiteral("TORTNAMECODE"), QStringLiteral("btnTortuosity"), QStringLiteral("..."),
                    [this] { btnTortuosityClick(); });
    AddButtonBeside(QStringLiteral("SOILBUILDINGBLOCKCODE"), QStringLiteral("btnBuildingBlock"), QStringLiteral("..."),
                    [this] { btnBuildingBlockClick(); });
    AddTableButton(QStringLiteral("DepthDependentSubstProperties"), QStringLiteral("btnEditDepthFactors"),
                   QStringLiteral("Edit..."), [this] { btnEditDepthFactorsClick(); });
}

// The profile is posted before its horizon: the parent row comes before the detail row that refers
// to it.
void TfrmSoilProfiles::PostProfileAndHorizon()
{
    PostIfEditing(Master());
    PostIfEditing(Table(QStringLiteral("SoilProfilesxSoilBuildingBlocks")));
}

void TfrmSoilProfiles::btnBuildingBlockClick()
{
    PostProfileAndHorizon();
    // Opens or refreshes the building blocks and moves to the block the current horizon uses, so
    // the child window starts on that block.
    TDataset& blocks = Table(QStringLiteral("SoilBuildingBlocks"));
    blocks.OpenOrRefresh();
    blocks.Locate(QStringLiteral("SOILBUILDINGBLOCKCODE"),
                  Table(QStringLiteral("SoilProfilesxSoilBuildingBlocks")).Value(QStringLiteral("SOILBUILDINGBLOCKCODE")),
                  true);
    // A stack object destroyed when this method returns, so the window only lives for the
    // OpenChild call.
    TfrmSoilBuildingBlocks window(Context(), this);
    OpenChild(window);
}

void TfrmSoilProfiles::btnTortuosityClick()
{
    {
        // The busy cursor lives only in this inner block: it shows while the rows are posted and
        // is gone before the child window opens.
        TBusyCursor busy(UI());
        PostProfileAndHorizon();
    }
    TfrmTortuosity window(Context(), this);
    OpenChild(window);
}

void TfrmSoilProfiles::btnEditDepthFactorsClick()
{
    // The factors hang on a stored horizon: a new or renumbered one is saved first,
    // a new one nobody filled in is dropped (the profile's pending details with it).
    Master().CheckBrowseMode();
    // With no horizon left after the check, nothing opens and the click does nothing more.
    if (Table(QStringLiteral("SoilProfilesxSoilBuildingBlocks")).IsEmpty())
        return;
    TfrmDepthDependentSubstProperties window(Context(), this);
    OpenChild(window);
}

// ---- building blocks -------------------------------------------------------------------

EditorPlan TfrmSoilBuildingBlocks::Description()
{
    // A single-table plan with no details. A copy is keyed by the code column alone, with no name
    // column. The help text's rule that the fractions add up to 1 is not checked here.
    return EditorPlan{
        .name = QStringLiteral("TfrmSoilBuildingBlocks"),
        .title = QStringLiteral("Soil Building Blocks"),
        .helpContext = 330,
        .help = QStringLiteral("Soil building blocks are the materials horizons are made of, shared by every profile "
                               "that uses them. Sand, silt and clay fractions add up to 1. Copy a predefined block to "
                               "get one you can change."),
        .open = {QStringLiteral("SoilBuildingBlocks")},
        .tables = {TTablePlan{
            .table = QStringLiteral("SoilBuildingBlocks"),
            .grid = {{"SOILBUILDINGBLOCKCODE", "Soil Building Block Code"}, {"FRASAND", "Sand"}, {"FRASILT", "Silt"},
                     {"FRACLAY", "Clay"}, {"CNTOM", "Org. Mat."}, {"PH", "pH"}, {"RHO", "Rho"}},
            .fields = {Code("SOILBUILDINGBLOCKCODE", "Soil Building Block Code: "),
                       InGroup(Real("FRASAND", "Fraction (kg kg-1 mineral parts):\n- Sand:"), kBasic),
                       InGroup(Real("FRASILT", "- Silt:"), kBasic), InGroup(Real("FRACLAY", "- Clay:"), kBasic),
                       InGroup(Real("CNTOM", "Mass fraction of organic\nmatter (kg kg-1):"), kBasic),
                       InGroup(Real("PH", "pH-H2O (-):"), kBasic),
                       InGroup(Real("RHO", "Dry bulk density (kg m-3):"), kBasic),
                       InGroup(Real("THETASAT", "Theta Sat (m3 m-3):"), kVanGenuchten),
                       InGroup(Real("THETARES", "Theta Res (m3 m-3):"), kVanGenuchten),
                       InGroup(Real("ALPHA", "Alpha dry (cm-1):"), kVanGenuchten),
                       InGroup(Real("ALPHAWET", "Alpha wet (cm-1):"), kVanGenuchten),
                       InGroup(Real("N", "n (-):"), kVanGenuchten), InGroup(Real("KSAT", "K Sat (m d-1):"), kVanGenuchten),
                       InGroup(Real("L", "Lambda (-):"), kVanGenuchten)},
            .insertFocus = QStringLiteral("SOILBUILDINGBLOCKCODE"),
            .comments = true}},
        .copy = TCopyPlan{.codeColumn = QStringLiteral("SOILBUILDINGBLOCKCODE")},
    };
}

TfrmSoilBuildingBlocks::TfrmSoilBuildingBlocks(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
}

// ---- depth dependent substance properties ---------------------------------------------------

EditorPlan TfrmDepthDependentSubstProperties::Description()
{
    // The plan lists no tables to open. AfterActivate opens the Substances lookup and the factor
    // table itself, and reads the horizon row the profile window has current.
    return EditorPlan{
        .name = QStringLiteral("TfrmDepthDependentSubstProperties"),
        .title = QStringLiteral("Depth Dependent Substance Properties"),
        .helpContext = 326,
        .help = QStringLiteral("Factors for the effect of depth on transformation and sorption of one substance in "
                               "this horizon, used instead of the horizon's default factors."),
        .tables = {TTablePlan{
            .table = QStringLiteral("DepthDependentSubstProperties"),
            .grid = {{"SUBSTANCECODE", "Code"}, {"FACZTRA", "FacZTra"}, {"FACZSOR", "FacZSor"}},
            .fields = {Lookup("SUBSTANCECODE", "Substance Code:", "Substances", "SUBSTANCECODE", "NAME"),
                       Real("FACZTRA", "Effect of Depth on Transformation (-);"),
                       Real("FACZSOR", "Effect of Depth on Sorption (-);")},
            .editGroup = QStringLiteral(" Edit Depth Dependent Substance Property "),
            .insertFocus = QStringLiteral("SUBSTANCECODE")}},
    };
}

TfrmDepthDependentSubstProperties::TfrmDepthDependentSubstProperties(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
}

void TfrmDepthDependentSubstProperties::AfterActivate()
{
    TBusyCursor busy(UI());
    // Every substance may get a factor, not only the parents the main window offers;
    // the main window puts its filter back when the soil windows return.
    TDataset& substances = Table(QStringLiteral("Substances"));
    // Close, clear the filter, then open again, so the substance lookup lists every substance
    // rather than the filtered subset.
    substances.Close();
    substances.ClearFilter();
    substances.Open();
    TDataset& factors = Master();
    // Opens the factor table only when it is not already active.
    if (!factors.Active())
        factors.Open();
    // Any unposted edit of a factor row is discarded rather than saved.
    if (factors.IsEditing())
        factors.Cancel();
    const TDataset& horizons = Table(QStringLiteral("SoilProfilesxSoilBuildingBlocks"));
    // The title names the current horizon, for example "... for SoilCode: P1, Horizon no.: 2 ",
    // read from the horizon row at activation. It is not refreshed if that row changes later.
    TableGroup(factors.TableName())
        ->setTitle(QStringLiteral(" Browse Depth dependent Substance Properties for SoilCode: ") +
                   horizons.Text(QStringLiteral("SOILPROFILECODE")) + QStringLiteral(", Horizon no.: ") +
                   horizons.Text(QStringLiteral("HORIZONSEQNO")) + QStringLiteral(" "));
}

// ---- relative diffusion coefficient ----------------------------------------------------------

EditorPlan TfrmTortuosity::Description()
{
    // Builds one page holding a single navigator-less table with the given fields, so the page
    // edits the current row of that tortuosity table.
    auto page = [](const char* title, const char* name, const char* table, QList<TFieldPlan> fields) {
        return TPagePlan{title, name, {TTablePlan{.table = table, .fields = std::move(fields), .navigator = NavNone}}};
    };
    // The master is SoilProfiles, shown read-only, so the profile's choice is displayed but not
    // editable here. The three pages follow the kTortOptions order that PageOfOption relies on.
    return EditorPlan{
        .name = QStringLiteral("TfrmTortuosity"),
        .title = QStringLiteral("Relative Diffusion Coefficient"),
        .helpContext = 332,
        .help = QStringLiteral("Parameters of the three relative diffusion coefficients of this profile. The profile's "
                               "own choice, shown above, decides which of them the calculation uses."),
        .open = kTortTables,
        .tables = {TTablePlan{.table = QStringLiteral("SoilProfiles"),
                              .fields = {ReadOnly("TORTNAMECODE", "Selected Relative Diffusion Coefficient:")},
                              .navigator = NavNone}},
        .pages = {page("Millington", "tsMillington", "SoilTortMillQuirk",
                       {Real("EXPDIFLIQMILNOM", "Exponent Dif Liquid Mil Nom (-):"),
                        Real("EXPDIFLIQMILDEN", "Exponent Dif Liquid Mil Den (-):"),
                        Real("EXPDIFGASMILNOM", "Exponent Dif Gas Mil Nom (-):"),
                        Real("EXPDIFGASMILDEN", "Exponent Dif Gas Mil Den (-):")}),
                  page("Troeh", "tsTroeh", "SoilTortTroeh",
                       {Real("COFDIFGASTRO", "Coefficient Dif Gas (-):"), Real("EXPDIFGASTRO", "Exponent Dif Gas (-):"),
                        Real("COFDIFLIQTRO", "Coefficient Dif Liquid (-):"),
                        Real("EXPDIFLIQTRO", "Exponent Dif Liquid (-):")}),
                  page("Currie", "tsCurrie", "SoilTortCurrie",
                       {Real("COFDIFGASCUR", "Coefficient Dif Gas (-):"), Real("EXPDIFGASCUR", "Exponent Dif Gas (-):"),
                        Real("COFDIFLIQCUR", "Coefficient Dif Liquid (-):"),
                        Real("EXPDIFLIQCUR", "Exponent Dif Liquid (-):")})},
        .closePostOrder = kTortTables,
    };
}

TfrmTortuosity::TfrmTortuosity(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    // On every tab switch, posts any pending edit in all three tortuosity tables, not just the
    // page being left, so no edit stays pending behind a hidden page.
    connect(Pages(), &QTabWidget::currentChanged, this, [this] {
        Guard([this] {
            for (const QString& table : kTortTables)
                PostIfEditing(Table(table));
        });
    });
}

// Trims the code, upper-cases it in ASCII and compares it with each entry of kTortOptions. For
// example, " troeh " becomes "TROEH", which matches index 1, the Troeh page. An empty or unknown
// code matches nothing and gives -1.
int TfrmTortuosity::PageOfOption(const QString& tortNameCode)
{
    const QString option = UpperAscii(tortNameCode.trimmed());
    for (int page = 0; page < int(std::size(kTortOptions)); ++page)
        if (option == QLatin1String(kTortOptions[page]))
            return page;
    return -1;
}

void TfrmTortuosity::AfterActivate()
{
    const int page = PageOfOption(Master().Text(QStringLiteral("TORTNAMECODE")));
    // With -1 the current page is left as it is; the tabs take focus either way.
    if (page >= 0)
        Pages()->setCurrentIndex(page);
    Pages()->setFocus();
}
