// The data module's rules on copies of the scenario template: defaults of new
// records, predefined records, the questions and what each answer leaves in the
// database, the run bookkeeping, rows created with a new record, validations.
#include "DataModuleFixtures.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <map>

namespace {

// Shown as an error, recorded in the transcript as "Error: " followed by this text, whenever an
// edit, delete or detail insert touches a predefined record.
const QString kLocked = QStringLiteral("Record is locked because it is a predefined record");
// The confirmation each ordinary post asks while prompts are on.
const QString kSave = QStringLiteral("Save the changed information ?");
// Equals the date of the fixed clock in DataModuleTest, so creation and modification defaults must
// come out as this day.
const QDate kToday(2031, 5, 17);

// Expected values compare by kind: texts exactly, numbers as numbers, dates as dates.
void ExpectValue(const TDataset& t, const QString& column, const QVariant& expected)
{
    // The trace names the table and column, so a failed comparison says which default was wrong.
    SCOPED_TRACE((t.TableName() + QLatin1Char('.') + column).toStdString());
    const QVariant actual = t.Value(column);
    // The kind of the expected value picks the comparison, so a test can write 3 or 1.0 without
    // matching the column's exact storage type.
    switch (expected.metaType().id()) {
    case QMetaType::QString:
        EXPECT_EQ(actual.toString(), expected.toString());
        break;
    case QMetaType::QDate:
        EXPECT_EQ(actual.toDate(), expected.toDate());
        break;
    // Widening both sides to long long lets an int literal such as 7 match a 64-bit key column.
    case QMetaType::Int:
        EXPECT_EQ(actual.toLongLong(), expected.toLongLong());
        break;
    default:
        EXPECT_EQ(actual.toDouble(), expected.toDouble());
    }
}

} // namespace

// Every table object of the data module must open without raising any of the exceptions Outcome
// catches, and must show at least one field.
TEST_F(DataModuleTest, EveryTableObjectOpensOnTheSchema)
{
    for (const QString& name : dm->TableNames()) {
        SCOPED_TRACE(name.toStdString());
        TDataset& t = T(name);
        EXPECT_EQ(Outcome([&] { t.Open(); }), QStringLiteral("<none>"));
        EXPECT_FALSE(t.FieldNames().isEmpty());
    }
    // Opening tables asks nothing and leaves prompts on.
    EXPECT_TRUE(dm->PromptsAreOn());
}

// For each table, inserting a record fills the listed columns with their defaults. Columns not
// listed are not checked. Cancelling leaves the table as it was.
TEST_F(DataModuleTest, NewRecordsGetTheirDefaults)
{
    using Values = std::map<QString, QVariant>;
    // An empty masterTable means the table is opened on its own, with no master to position first.
    struct Case {
        QString table;
        QString masterTable; // positioned first, on an ordinary record
        QString masterColumn;
        QVariant masterValue;
        Values expected;
    };
    const QString no = QStringLiteral("No");
    const QString yes = QStringLiteral("Yes");
    // Keys drawn here, such as PROJECTID 3, RUNID 7 and CULTIVATIONSEQUENCEXCROPID 4, follow from
    // the rows already in the template. Default codes such as "Location0" come from the table's
    // name.
    const Case cases[] = {
        {QStringLiteral("Projects"), {}, {}, {},
         {{QStringLiteral("PROJECTID"), 3}, {QStringLiteral("DESCRIPTION"), QStringLiteral("ProjectID0Description")},
          {QStringLiteral("CREATIONDATE"), kToday}, {QStringLiteral("MODIFICATIONDATE"), kToday},
          {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("Runs"), QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 2,
         {{QStringLiteral("RUNID"), 7}, {QStringLiteral("PROJECTID"), 2}, {QStringLiteral("NAME"), QStringLiteral("Run 7")},
          {QStringLiteral("DISABLERESULTS"), yes}, {QStringLiteral("ISRESTRICTEDRUN"), no},
          {QStringLiteral("SELECTEDFOREXECUTION"), yes}, {QStringLiteral("CULTIVATIONSEQUENCECODE"), no},
          {QStringLiteral("SUBSTANCECODE"), no}, {QStringLiteral("APPLICATIONSCHEMECODE"), no},
          {QStringLiteral("IRRIGATIONSCHEMECODE"), no}, {QStringLiteral("DEPOSITIONSCHEMECODE"), no},
          {QStringLiteral("TILLAGESCHEMECODE"), no}, {QStringLiteral("RESULTSREPORT"), no},
          {QStringLiteral("RESULTSDETAILED"), QStringLiteral("NotAvailable")},
          {QStringLiteral("RESULTSSUMMARY"), QStringLiteral("NotAvailable")}, {QStringLiteral("DETAILEDOUTPUT"), yes},
          {QStringLiteral("PRINTCUMULATIVES"), yes}, {QStringLiteral("AMASYSEND"), 0.0},
          {QStringLiteral("OPTDELTIMEVT"), QStringLiteral("NoRepeat")}, {QStringLiteral("REPEATHYDROLOGY"), no},
          {QStringLiteral("OPTDELTIMPRNCODE"), QStringLiteral("Other")}, {QStringLiteral("DELTIMPRN"), 1},
          {QStringLiteral("DELTIMHDLMIN"), 1E-7}, {QStringLiteral("DELTIMHDLMAX"), 0.2},
          {QStringLiteral("THETATOL"), 0.001}, {QStringLiteral("OPTDATEFORMATCODE"), QStringLiteral("DaysFromSta")},
          {QStringLiteral("OPTHYD"), QStringLiteral("OnLine")}, {QStringLiteral("ZGRWLEVSTA"), -100.0},
          {QStringLiteral("ZFOC"), 1.0}, {QStringLiteral("GWLTOL"), 1.0}, {QStringLiteral("MAXITHDL"), 30},
          {QStringLiteral("OPTHYSTERESISCODE"), no}, {QStringLiteral("PREHEAWETDRYMIN"), 0.2},
          {QStringLiteral("OPTOUTPUTDEPTHTYPECODE"), QStringLiteral("Other")},
          {QStringLiteral("REALFORMAT"), QStringLiteral("G12.4")}, {QStringLiteral("CREATIONDATE"), kToday},
          {QStringLiteral("MODIFICATIONDATE"), kToday}}},
        {QStringLiteral("Locations"), {}, {}, {},
         {{QStringLiteral("LOCATIONCODE"), QStringLiteral("Location0")}, {QStringLiteral("NAME"), QStringLiteral("Location0Name")},
          {QStringLiteral("COUNTRY"), QStringLiteral("The Netherlands")}, {QStringLiteral("LONGITUDE"), 5.5},
          {QStringLiteral("LATITUDE"), 52.0}, {QStringLiteral("ALTITUDE"), 0.0}, {QStringLiteral("ZPNDMAX"), 0.0},
          {QStringLiteral("TEMLBOSTA"), 10.0}, {QStringLiteral("THIAIRBOULAY"), 0.01},
          {QStringLiteral("CREATIONDATE"), kToday}, {QStringLiteral("MODIFICATIONDATE"), kToday},
          {QStringLiteral("OPTDRA"), no}, {QStringLiteral("LBONAMECODE"), QStringLiteral("GrwLev")},
          {QStringLiteral("ORBAZGRWLEVSTA"), -9900.0}, {QStringLiteral("ORBASELECTED"), 0}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("SoilProfiles"), {}, {}, {},
         {{QStringLiteral("SOILPROFILECODE"), QStringLiteral("Soil0")}, {QStringLiteral("NAME"), QStringLiteral("Soil0Name")},
          {QStringLiteral("FACEVPSOL"), 1.0}, {QStringLiteral("COFREDEVP"), 0.63},
          {QStringLiteral("TORTNAMECODE"), QStringLiteral("Currie")}, {QStringLiteral("OPTRHO"), QStringLiteral("Calculate")},
          {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("SoilBuildingBlocks"), {}, {}, {},
         {{QStringLiteral("SOILBUILDINGBLOCKCODE"), QStringLiteral("SoilBuildingBlock0")}, {QStringLiteral("FRASAND"), 0.5},
          {QStringLiteral("FRASILT"), 0.3}, {QStringLiteral("FRACLAY"), 0.2}, {QStringLiteral("CNTOM"), 0.05},
          {QStringLiteral("PH"), 7.0}, {QStringLiteral("THETASAT"), 0.5}, {QStringLiteral("THETARES"), 0.02},
          {QStringLiteral("ALPHA"), 0.03}, {QStringLiteral("ALPHAWET"), 0.06}, {QStringLiteral("N"), 3.0},
          {QStringLiteral("KSAT"), 5.0}, {QStringLiteral("L"), 0.0}, {QStringLiteral("RHO"), 1300.0},
          {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("SoilProfilesxSoilBuildingBlocks"), QStringLiteral("SoilProfiles"), QStringLiteral("SOILPROFILECODE"),
         QStringLiteral("KLEI1"),
         {{QStringLiteral("SOILPROFILECODE"), QStringLiteral("KLEI1")}, {QStringLiteral("HORIZONSEQNO"), 1},
          {QStringLiteral("THICKNESS"), 0.1}, {QStringLiteral("COMPARTMENTCNT"), 1}, {QStringLiteral("LENDISLIQ"), 0.05},
          {QStringLiteral("FACZTRA"), 1.0}, {QStringLiteral("FACZSOR"), 1.0}}},
        {QStringLiteral("SoilTortCurrie"), QStringLiteral("SoilProfiles"), QStringLiteral("SOILPROFILECODE"), QStringLiteral("KLEI1"),
         {{QStringLiteral("COFDIFGASCUR"), 2.5}, {QStringLiteral("EXPDIFGASCUR"), 3.0},
          {QStringLiteral("COFDIFLIQCUR"), 2.5}, {QStringLiteral("EXPDIFLIQCUR"), 3.0}}},
        {QStringLiteral("SoilTortMillQuirk"), QStringLiteral("SoilProfiles"), QStringLiteral("SOILPROFILECODE"), QStringLiteral("KLEI1"),
         {{QStringLiteral("EXPDIFLIQMILNOM"), 2.0}, {QStringLiteral("EXPDIFLIQMILDEN"), 0.6667},
          {QStringLiteral("EXPDIFGASMILNOM"), 2.0}, {QStringLiteral("EXPDIFGASMILDEN"), 0.6667}}},
        {QStringLiteral("SoilTortTroeh"), QStringLiteral("SoilProfiles"), QStringLiteral("SOILPROFILECODE"), QStringLiteral("KLEI1"),
         {{QStringLiteral("COFDIFGASTRO"), 0.5}, {QStringLiteral("EXPDIFGASTRO"), 1.5},
          {QStringLiteral("COFDIFLIQTRO"), 0.5}, {QStringLiteral("EXPDIFLIQTRO"), 1.5}}},
        {QStringLiteral("Crops"), {}, {}, {},
         {{QStringLiteral("CROPCODE"), QStringLiteral("Crop0")}, {QStringLiteral("NAME"), QStringLiteral("Crop0Name")},
          {QStringLiteral("HLIM1"), -10.0}, {QStringLiteral("HLIM2"), -25.0}, {QStringLiteral("HLIM3U"), -1000.0},
          {QStringLiteral("HLIM3L"), -1000.0}, {QStringLiteral("HLIM4"), -8000.0}, {QStringLiteral("COFEXTRAD"), 0.39},
          {QStringLiteral("COFEXTDIR"), 1.0}, {QStringLiteral("COFINTCRP"), 0.0001}, {QStringLiteral("RSTEVPCRP"), 70.0},
          {QStringLiteral("ZTENSIOMETER"), 0.2}, {QStringLiteral("ORBASELECTED"), 0}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("CropRootDensities"), QStringLiteral("Crops"), QStringLiteral("CROPCODE"), QStringLiteral("POTATO"),
         {{QStringLiteral("CROPCODE"), QStringLiteral("POTATO")}, {QStringLiteral("RELATIVEDEPTH"), 0.0},
          {QStringLiteral("ROOTDENSITY"), 0.0}}},
        {QStringLiteral("CultivationSequences"), {}, {}, {},
         {{QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("CultivationSequence0")},
          {QStringLiteral("NAME"), QStringLiteral("CultivationSequence0Name")}, {QStringLiteral("REPEATCROPS"), yes},
          {QStringLiteral("OPTLENCRP"), QStringLiteral("Fixed")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("CultivationSequencexCropsA"), QStringLiteral("CultivationSequences"),
         QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("WWHEAT"),
         {{QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("WWHEAT")},
          {QStringLiteral("CULTIVATIONSEQUENCEXCROPID"), 4}, {QStringLiteral("CULTIVATIONSEQNO"), 1},
          {QStringLiteral("EMERGENCEYEAROFFSET"), 0}, {QStringLiteral("HARVESTYEAROFFSET"), 0},
          {QStringLiteral("LOCKED"), no}, {QStringLiteral("PREHEAIRRSTA"), -100.0}, {QStringLiteral("IRGTHRESHOLD"), 15.0}}},
        {QStringLiteral("CultivationSequencexCropsB"), QStringLiteral("CultivationSequencexCropsA"),
         QStringLiteral("CULTIVATIONSEQUENCEXCROPID"), 2,
         {{QStringLiteral("CULTIVATIONSEQUENCEXCROPID"), 2}, {QStringLiteral("DEVELOPMENTSTAGE"), 0.0},
          {QStringLiteral("LAI"), 0.0}, {QStringLiteral("FACCRP"), 1.0}, {QStringLiteral("ZROOT"), 0.0},
          {QStringLiteral("HEIGHTCRP"), 0.0}}},
        {QStringLiteral("IrrigationSchemes"), {}, {}, {},
         {{QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("IrrigationScheme0")},
          {QStringLiteral("DESCRIPTION"), QStringLiteral("IrrigationScheme0Description")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("Irrigations"), QStringLiteral("IrrigationSchemes"), QStringLiteral("IRRIGATIONSCHEMECODE"),
         QStringLiteral("DEMO_DATED"),
         {{QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("DEMO_DATED")}, {QStringLiteral("AMOUNT"), 0.0}}},
        {QStringLiteral("ApplicationSchemes"), {}, {}, {},
         {{QStringLiteral("APPLICATIONSCHEMECODE"), QStringLiteral("ApplicationScheme0")},
          {QStringLiteral("DESCRIPTION"), QStringLiteral("ApplicationScheme0Description")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("ApplicationsAbsolute"), QStringLiteral("ApplicationSchemes"), QStringLiteral("APPLICATIONSCHEMECODE"),
         QStringLiteral("DEMO_ABS"),
         {{QStringLiteral("APPLICATIONTYPECODE"), QStringLiteral("AppSolSur")}, {QStringLiteral("DOSAGE"), 1.0},
          {QStringLiteral("APPLICATIONPARAMETER"), 0.0}}},
        {QStringLiteral("ApplicationsRelative"), QStringLiteral("ApplicationSchemes"), QStringLiteral("APPLICATIONSCHEMECODE"),
         QStringLiteral("DEMO_REL"),
         {{QStringLiteral("CROPCALENDARSEQNO"), 1}, {QStringLiteral("CROPEVENTCODE"), QStringLiteral("Emg")},
          {QStringLiteral("DATERELATIVE"), 0}, {QStringLiteral("APPLICATIONTYPECODE"), QStringLiteral("AppSolSur")},
          {QStringLiteral("DOSAGE"), 1.0}, {QStringLiteral("APPLICATIONPARAMETER"), 0.0}}},
        {QStringLiteral("TillageSchemes"), {}, {}, {},
         {{QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("TillageScheme0")},
          {QStringLiteral("DESCRIPTION"), QStringLiteral("TillageScheme0Description")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("Tillages"), QStringLiteral("TillageSchemes"), QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("PLOUGH"),
         {{QStringLiteral("DEPTH"), 0.0}}},
        {QStringLiteral("DepositionSchemes"), {}, {}, {},
         {{QStringLiteral("DEPOSITIONSCHEMECODE"), QStringLiteral("DepositionScheme0")},
          {QStringLiteral("DESCRIPTION"), QStringLiteral("DepositionScheme0Description")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("Depositions"), QStringLiteral("DepositionSchemes"), QStringLiteral("DEPOSITIONSCHEMECODE"),
         QStringLiteral("DRIFT01"), {{QStringLiteral("FLMDEP"), 0.0}}},
        {QStringLiteral("Drainages"), QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"), QStringLiteral("KLEIPOLDER"),
         {{QStringLiteral("DRAINAGELEVEL"), 1}, {QStringLiteral("RSTDRA"), 100.0}, {QStringLiteral("DISTDRA"), 20.0},
          {QStringLiteral("RSTINF"), 100.0}, {QStringLiteral("ZDRA"), 1.5}, {QStringLiteral("ZSURWAT"), 0.0},
          {QStringLiteral("OPTDRAINAGETYPECODE"), QStringLiteral("Channel")}}},
        {QStringLiteral("LocationLboGroundWaterTS"), QStringLiteral("LocationLboGroundWaters"), QStringLiteral("LOCATIONCODE"),
         QStringLiteral("ZANDVLIET"), {{QStringLiteral("LOCATIONCODE"), QStringLiteral("ZANDVLIET")}, {QStringLiteral("GRWLEV"), -100.0}}},
        {QStringLiteral("LocationLboDirichletTS"), QStringLiteral("LocationLboDirichlets"), QStringLiteral("LOCATIONCODE"),
         QStringLiteral("ZANDVLIET"), {{QStringLiteral("MVALUE"), -100.0}}},
        {QStringLiteral("LocationLboFluxSines"), QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"), QStringLiteral("KORENDAL"),
         {{QStringLiteral("FLVLIQLBOAVG"), -0.25}, {QStringLiteral("FLVLIQLBOAMP"), 0.1},
          {QStringLiteral("DATEINYRFLVLIQLBOMAX"), QStringLiteral("1 Oct")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("LocationLboHeads"), QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"), QStringLiteral("KORENDAL"),
         {{QStringLiteral("OPTSHAPEGRWLEV"), QStringLiteral("ELLIPTIC")}, {QStringLiteral("HEADRABASE"), -1.1},
          {QStringLiteral("RSTAQT"), 500.0}, {QStringLiteral("HEAAQFAVG"), -1.4}, {QStringLiteral("HEAAQFAMP"), 0.2},
          {QStringLiteral("DATEINYRHEAAQFMAX"), QStringLiteral("1 Apr")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("LocationLboQHs"), QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"), QStringLiteral("KORENDAL"),
         {{QStringLiteral("COFFNCGRWLEV"), -0.0112}, {QStringLiteral("EXPFNCGRWLEV"), -2.5}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("LocationLboGroundWaters"), QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"),
         QStringLiteral("KORENDAL"), {{QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("LocationLboDirichlets"), QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"),
         QStringLiteral("KORENDAL"), {{QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("LboNames"), {}, {}, {}, {{QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("IrrigationTypes"), {}, {}, {}, {{QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("ApplicationTypes"), {}, {}, {}, {{QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("SubstanceTransformations"), QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"),
         QStringLiteral("MET2"), {{QStringLiteral("SUBSTANCECODEIN"), QStringLiteral("MET2")}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("Substances"), {}, {}, {},
         {{QStringLiteral("ISPARENT"), yes}, {QStringLiteral("OPTCNTLIQTRAREF"), no}, {QStringLiteral("EXPLIQTRA"), 0.7},
          {QStringLiteral("CNTLIQTRAREF"), 1.0}, {QStringLiteral("MOLENTTRA"), 65.4},
          {QStringLiteral("OPTCOFFRECODE"), QStringLiteral("pH-independent")}, {QStringLiteral("PHCORRECTION"), 0.0},
          {QStringLiteral("EXPFRE"), 0.9}, {QStringLiteral("CONLIQREF"), 1.0}, {QStringLiteral("COFDESRAT"), 0.0},
          {QStringLiteral("FACSORNEQEQL"), 0.0}, {QStringLiteral("MOLENTSLB"), 27.0}, {QStringLiteral("MOLENTVAP"), 95.0},
          {QStringLiteral("MOLENTSOR"), 0.0}, {QStringLiteral("TEMREFSOR"), 20.0}, {QStringLiteral("FACUPT"), 0.5},
          {QStringLiteral("TEMREFDIF"), 20.0}, {QStringLiteral("COFDIFWATREF"), 4.3E-5}, {QStringLiteral("COFDIFAIRREF"), 0.43},
          {QStringLiteral("OPTDSPCRP"), QStringLiteral("Lumped")}, {QStringLiteral("DT50DSPCRP"), 1000000.0},
          {QStringLiteral("DT50PENCRP"), 1000000.0}, {QStringLiteral("DT50VOLCRP"), 1000000.0},
          {QStringLiteral("DT50TRACRP"), 1000000.0}, {QStringLiteral("FACWASCRP"), 0.0001}, {QStringLiteral("LOCKED"), no}}},
        {QStringLiteral("CntSysEql"), QStringLiteral("Runs"), QStringLiteral("RUNID"), 1,
         {{QStringLiteral("RUNID"), 1}, {QStringLiteral("Z"), 0.0}, {QStringLiteral("CNTSYSEQL"), 0.0}}},
        {QStringLiteral("CntSysNeq"), QStringLiteral("Runs"), QStringLiteral("RUNID"), 1,
         {{QStringLiteral("Z"), 0.0}, {QStringLiteral("CNTSYSNEQ"), 0.0}}},
        {QStringLiteral("RunPrintOutputDepths"), QStringLiteral("Runs"), QStringLiteral("RUNID"), 1,
         {{QStringLiteral("OUTPUTDEPTH"), 0.05}}},
        {QStringLiteral("RunPrintVariables"), QStringLiteral("Runs"), QStringLiteral("RUNID"), 1,
         {{QStringLiteral("RUNID"), 1}, {QStringLiteral("AMAAPPCRP"), no}, {QStringLiteral("AMAAPPSOL"), no},
          {QStringLiteral("ZROOT"), no}, {QStringLiteral("THETA_VPRF"), no}}},
        {QStringLiteral("RunPrintVariablesDictionary"), {}, {}, {},
         {{QStringLiteral("DEFAULTVALUE"), no}, {QStringLiteral("HASDEPTH"), no}, {QStringLiteral("ISCOMPOUND"), no},
          {QStringLiteral("ISZOLVARVARIABLE"), no}, {QStringLiteral("BASICTODISPLAYUNITCONVERSION"), 1.0}}},
        {QStringLiteral("XYGraphTemplates"), {}, {}, {},
         {{QStringLiteral("GRAPHTEMPLATECODE"), QStringLiteral("GraphTemplate0")},
          {QStringLiteral("NAME"), QStringLiteral("GraphTemplate0Name")}, {QStringLiteral("XUSE"), yes},
          {QStringLiteral("YUSE"), yes}}},
    };
    // The cases run one after another on the same data module. Each one is cancelled, so no case
    // sees rows left by an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        if (!c.masterTable.isEmpty()) {
            // The chain of masters above a detail of a detail opens along the way.
            if (c.masterTable == QLatin1String("LocationLboGroundWaters") ||
                c.masterTable == QLatin1String("LocationLboDirichlets"))
                OpenAt(QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"), c.masterValue);
            else if (c.masterTable == QLatin1String("CultivationSequencexCropsA"))
                OpenAt(QStringLiteral("CultivationSequences"), QStringLiteral("CULTIVATIONSEQUENCECODE"),
                       QStringLiteral("WWHEAT"));
            else if (c.masterTable == QLatin1String("Runs"))
                OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
            // Finally the direct master is put on the ordinary record the case names.
            OpenAt(c.masterTable, c.masterColumn, c.masterValue);
        }
        TDataset& t = T(c.table);
        // OpenOrRefresh instead of Open, because an earlier case may already have opened this
        // table under another master record.
        t.OpenOrRefresh();
        // Remembered so that Cancel can be shown to leave no row behind.
        const int rows = t.RecordCount();
        t.Insert();
        // If the insert were refused, the dataset would not be in Insert and the default checks
        // below would read the wrong record, so the test stops here.
        ASSERT_EQ(t.State(), TDatasetState::Insert);
        for (const auto& [column, value] : c.expected)
            ExpectValue(t, column, value);
        t.Cancel();
        EXPECT_EQ(t.RecordCount(), rows);
    }
    // No insert or cancel in any case asked a question or showed a message. Otherwise the
    // transcript would not be empty, and the join prints whatever did appear.
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join(QLatin1Char('\n'));
}

// ---- predefined records -------------------------------------------------------------

TEST_F(DataModuleTest, PredefinedRecordsAndTheirDetailsCannotBeChanged)
{
    // Making DEMO_DATED predefined before anything is opened gives a scheme whose Irrigations rows
    // count as predefined through their master.
    Exec(QStringLiteral("UPDATE IRRIGATIONSCHEMES SET LOCKED = 'Yes' WHERE IRRIGATIONSCHEMECODE = 'DEMO_DATED'"));
    // An invalid value means the case acts on the first irrigation of DEMO_DATED instead of
    // locating a record by column.
    struct Case {
        QString table;
        QString column;
        QVariant value;
        QString operation;
    };
    // ORBA, substance "No" and boundary name "Flux" are records the test expects the template to
    // hold as predefined.
    const Case cases[] = {
        {QStringLiteral("IrrigationSchemes"), QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("ORBA"), QStringLiteral("edit")},
        {QStringLiteral("IrrigationSchemes"), QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("ORBA"), QStringLiteral("delete")},
        {QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("No"), QStringLiteral("edit")},
        {QStringLiteral("LboNames"), QStringLiteral("LBONAMECODE"), QStringLiteral("Flux"), QStringLiteral("delete")},
        // A detail row without a LOCKED column of its own, under a predefined scheme.
        {QStringLiteral("Irrigations"), QStringLiteral("AMOUNT"), {}, QStringLiteral("edit")},
        {QStringLiteral("Irrigations"), QStringLiteral("AMOUNT"), {}, QStringLiteral("delete")},
        {QStringLiteral("Irrigations"), QStringLiteral("AMOUNT"), {}, QStringLiteral("insert")},
    };
    // Both tables are opened before the count, so the irrigation rows counted are those present
    // before any case runs.
    T(QStringLiteral("IrrigationSchemes")).Open();
    T(QStringLiteral("Irrigations")).Open();
    // Compared at the end to show that no refused delete or insert changed the irrigations.
    const int irrigations = Count(QStringLiteral("IRRIGATIONS"));
    for (const Case& c : cases) {
        SCOPED_TRACE((c.table + QLatin1Char(' ') + c.operation).toStdString());
        TDataset& t = T(c.table);
        // Cases with a value locate the record itself. The others put the master on DEMO_DATED and
        // act on its first detail row.
        if (c.value.isValid()) {
            OpenAt(c.table, c.column, c.value);
        } else {
            OpenAt(QStringLiteral("IrrigationSchemes"), QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("DEMO_DATED"));
            t.First();
            // Edit and delete need a current row, so an empty detail table would make these cases
            // meaningless.
            ASSERT_FALSE(t.IsEmpty());
        }
        // Cleared so that each case's transcript holds only the message of its own operation.
        ui.ClearTranscript();
        const QString outcome = Outcome([&] {
            // Any operation other than "edit" or "delete" is taken as an insert.
            if (c.operation == QLatin1String("edit"))
                t.Edit();
            else if (c.operation == QLatin1String("delete"))
                t.Delete();
            else
                t.Insert();
        });
        // Each refusal aborts with exactly one locked-record error and leaves the dataset in
        // Browse, never half in edit or insert.
        EXPECT_EQ(outcome, QStringLiteral("EAbort"));
        EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Error: ") + kLocked});
        EXPECT_EQ(t.State(), TDatasetState::Browse);
    }
    // The refused deletes kept ORBA and Flux, and the refused insert and delete left the
    // irrigation count unchanged.
    EXPECT_EQ(Count(QStringLiteral("IRRIGATIONSCHEMES WHERE IRRIGATIONSCHEMECODE = 'ORBA'")), 1);
    EXPECT_EQ(Count(QStringLiteral("LBONAMES WHERE LBONAMECODE = 'Flux'")), 1);
    EXPECT_EQ(Count(QStringLiteral("IRRIGATIONS")), irrigations);
}

// Inserting beside a predefined record is allowed. With prompts off, a program may change even a
// predefined record.
TEST_F(DataModuleTest, ANewRecordBesideAPredefinedOneAndProgramChangesAreAllowed)
{
    TDataset& schemes = OpenAt(QStringLiteral("IrrigationSchemes"), QStringLiteral("IRRIGATIONSCHEMECODE"),
                               QStringLiteral("ORBA"));
    schemes.Insert(); // only the master of a detail is checked on insert
    EXPECT_EQ(schemes.State(), TDatasetState::Insert);
    schemes.Cancel();

    // Cancel may leave the cursor elsewhere, so the test goes back to ORBA before editing that
    // predefined record.
    schemes.Locate(QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("ORBA"));
    {
        // While this guard lives, the edit and post of a predefined record go through with no lock
        // check and no question.
        TPromptsOff off(*dm);
        schemes.Edit();
        schemes.SetValue(QStringLiteral("DESCRIPTION"), QStringLiteral("changed by the program"));
        schemes.Post();
    }
    EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION FROM IRRIGATIONSCHEMES WHERE IRRIGATIONSCHEMECODE = 'ORBA'")).toString(),
              QStringLiteral("changed by the program"));
    // After the guard's scope ends, prompts are on again, and neither the insert nor the program
    // change showed anything.
    EXPECT_TRUE(dm->PromptsAreOn());
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

// ---- questions -------------------------------------------------------------------

TEST_F(DataModuleTest, TheSaveAnswerDecidesWhatIsStored)
{
    // stored is what the database holds afterwards, state is the dataset's state after Post, and
    // shown is what the dataset displays.
    struct Case {
        TAnswer answer;
        QString stored;
        TDatasetState state;
        QString shown;
    };
    // Yes stores the typed text. No drops it and returns to Browse with the old text. Cancel keeps
    // editing with the typed text and stores nothing.
    const Case cases[] = {
        {TAnswer::Yes, QStringLiteral("Yes answer"), TDatasetState::Browse, QStringLiteral("Yes answer")},
        {TAnswer::No, QStringLiteral("Deep ploughing"), TDatasetState::Browse, QStringLiteral("Deep ploughing")},
        {TAnswer::Cancel, QStringLiteral("Deep ploughing"), TDatasetState::Edit, QStringLiteral("Cancel answer")},
    };
    // A known description to compare against. It is reset after every case, so each answer starts
    // from the same stored value.
    Exec(QStringLiteral("UPDATE TILLAGESCHEMES SET DESCRIPTION = 'Deep ploughing' WHERE TILLAGESCHEMECODE = 'PLOUGH'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(AnswerName(c.answer).toStdString());
        // Re-opened each round so the dataset starts in Browse on PLOUGH.
        TDataset& schemes = OpenAt(QStringLiteral("TillageSchemes"), QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("PLOUGH"));
        schemes.Edit();
        // The typed text carries the answer's name, for example "Cancel answer", so what is shown
        // tells which case left it.
        schemes.SetValue(QStringLiteral("DESCRIPTION"), AnswerName(c.answer) + QStringLiteral(" answer"));
        ui.Expect(TMsgKind::Confirmation, kSave, c.answer);
        const QString outcome = Outcome([&] { schemes.Post(); });
        // Only Yes completes the post. No and Cancel both end it with EAbort, which the caller
        // sees.
        EXPECT_EQ(outcome, c.answer == TAnswer::Yes ? QStringLiteral("<none>") : QStringLiteral("EAbort"));
        EXPECT_EQ(schemes.State(), c.state);
        EXPECT_EQ(schemes.Text(QStringLiteral("DESCRIPTION")), c.shown);
        EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE = 'PLOUGH'")).toString(),
                  c.stored);
        // Whatever the answer, prompts stay on.
        EXPECT_TRUE(dm->PromptsAreOn());
        // Only the Cancel case is still editing. Cancelling it here lets the next round's Edit
        // start cleanly.
        if (schemes.IsEditing())
            schemes.Cancel();
        Exec(QStringLiteral("UPDATE TILLAGESCHEMES SET DESCRIPTION = 'Deep ploughing' WHERE TILLAGESCHEMECODE = 'PLOUGH'"));
    }
}

// A post made with prompts off, such as one from a navigator, asks nothing and stores the change.
// Prompts then come back on for the next change.
TEST_F(DataModuleTest, WithPromptsOffAPostAsksNothingAndSwitchesThemOnAgain)
{
    TDataset& schemes = OpenAt(QStringLiteral("TillageSchemes"), QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("PLOUGH"));
    schemes.Edit();
    schemes.SetValue(QStringLiteral("DESCRIPTION"), QStringLiteral("navigator post"));
    // No answer is queued here, so the post must ask nothing. TearDown would also catch a queued
    // answer left unused.
    dm->SetPromptsOff();
    schemes.Post();
    EXPECT_TRUE(dm->PromptsAreOn());
    EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION FROM TILLAGESCHEMES WHERE TILLAGESCHEMECODE = 'PLOUGH'")).toString(),
              QStringLiteral("navigator post"));

    // The next ordinary change asks again.
    schemes.Edit();
    schemes.SetValue(QStringLiteral("DESCRIPTION"), QStringLiteral("asked"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    schemes.Post();
    // The transcript holds a single confirmation, from the second post. This shows the first post
    // asked nothing.
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Confirmation: ") + kSave});
}

// Answering No keeps the record. Yes deletes it with its detail rows. With prompts off, even a
// predefined scheme is deleted without a question.
TEST_F(DataModuleTest, TheDeleteAnswerDecidesWhetherTheRecordGoes)
{
    TDataset& schemes = OpenAt(QStringLiteral("DepositionSchemes"), QStringLiteral("DEPOSITIONSCHEMECODE"),
                               QStringLiteral("DRIFT01"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::No);
    // A No answer aborts the delete, and the cursor stays on the same record.
    EXPECT_EQ(Outcome([&] { schemes.Delete(); }), QStringLiteral("EAbort"));
    EXPECT_EQ(Count(QStringLiteral("DEPOSITIONSCHEMES WHERE DEPOSITIONSCHEMECODE = 'DRIFT01'")), 1);
    EXPECT_EQ(schemes.Text(QStringLiteral("DEPOSITIONSCHEMECODE")), QStringLiteral("DRIFT01"));

    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    schemes.Delete();
    EXPECT_EQ(Count(QStringLiteral("DEPOSITIONSCHEMES WHERE DEPOSITIONSCHEMECODE = 'DRIFT01'")), 0);
    // The scheme's Depositions rows went along with it.
    EXPECT_EQ(Count(QStringLiteral("DEPOSITIONS WHERE DEPOSITIONSCHEMECODE = 'DRIFT01'")), 0);

    dm->SetPromptsOff();
    // The remaining scheme is predefined, as the LOCKED check confirms. With prompts on, this
    // delete would be refused.
    schemes.First();
    ASSERT_FALSE(schemes.IsEmpty());
    ASSERT_EQ(schemes.Text(QStringLiteral("LOCKED")), QStringLiteral("Yes"));
    schemes.Delete(); // silent and unchecked
    EXPECT_TRUE(dm->PromptsAreOn());
    // No deposition scheme is left, so DRIFT01 and this predefined one were the only two.
    EXPECT_EQ(Count(QStringLiteral("DEPOSITIONSCHEMES")), 0);
}

// Moving to edit one table while its partner has unsaved changes first asks to save the partner.
// The question names the partner. Yes saves the partner and then lets the new edit begin.
TEST_F(DataModuleTest, AChangedPartnerIsSavedFirstWithItsNote)
{
    TDataset& schemes = OpenAt(QStringLiteral("ApplicationSchemes"), QStringLiteral("APPLICATIONSCHEMECODE"),
                               QStringLiteral("DEMO_ABS"));
    TDataset& absolute = T(QStringLiteral("ApplicationsAbsolute"));
    absolute.Open();
    schemes.Edit();
    schemes.SetValue(QStringLiteral("DESCRIPTION"), QStringLiteral("edited first"));

    // The question puts a line naming the changed partner before the usual save question,
    // separated by "\r \r".
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("Changes were made to the Application Schemes\r \rSave the changed information ?"),
              TAnswer::Yes);
    absolute.Edit();
    // The scheme was saved and left Edit before the detail entered Edit, and the database holds
    // the edited description.
    EXPECT_EQ(schemes.State(), TDatasetState::Browse);
    EXPECT_EQ(absolute.State(), TDatasetState::Edit);
    EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION FROM APPLICATIONSCHEMES WHERE APPLICATIONSCHEMECODE = 'DEMO_ABS'")).toString(),
              QStringLiteral("edited first"));
    // After the partner question is answered, no note is left pending.
    EXPECT_TRUE(dm->PendingNotes().isEmpty());

    // The other way round, with the answer Cancel: both stay as they are.
    absolute.SetValue(QStringLiteral("DOSAGE"), 7.5);
    // Cancel refuses the new edit with EAbort. The detail keeps its unsaved dosage and stays in
    // Edit, and the scheme stays in Browse.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Changes were made to the Applications\r \rSave the changed information ?"),
              TAnswer::Cancel);
    EXPECT_EQ(Outcome([&] { schemes.Edit(); }), QStringLiteral("EAbort"));
    EXPECT_EQ(schemes.State(), TDatasetState::Browse);
    EXPECT_EQ(absolute.State(), TDatasetState::Edit);
    EXPECT_EQ(absolute.Real(QStringLiteral("DOSAGE")), 7.5);
    EXPECT_TRUE(dm->PendingNotes().isEmpty());
}

// With prompts off and no run being edited, PostPendingRun asks nothing and only switches prompts
// back on. With a run being edited, it asks and saves.
TEST_F(DataModuleTest, PostPendingRunSavesAnEditedRunOrSwitchesPromptsOn)
{
    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    TDataset& runs = OpenAt(QStringLiteral("Runs"), QStringLiteral("RUNID"), 2);
    dm->SetPromptsOff();
    // No answer is queued, so this call must not ask a question.
    dm->PostPendingRun();
    EXPECT_TRUE(dm->PromptsAreOn());

    runs.Edit();
    runs.SetValue(QStringLiteral("NAME"), QStringLiteral("renamed"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    dm->PostPendingRun();
    EXPECT_EQ(runs.State(), TDatasetState::Browse);
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = 2")).toString(), QStringLiteral("renamed"));
}

// ---- runs -----------------------------------------------------------------------------

TEST_F(DataModuleTest, EditingARunInvalidatesItsResultsButKeepingThemIsPossible)
{
    // Gives run 3 available results and a known CHANGEDETECTION mark through plain SQL, so the
    // test can see what each save changes.
    Exec(QStringLiteral("UPDATE RUNS SET RESULTSSUMMARY = 'Available', RESULTSDETAILED = 'Available', "
                        "RESULTSREPORT = 'Yes', CHANGEDETECTION = 'old' WHERE RUNID = 3"));
    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    TDataset& runs = OpenAt(QStringLiteral("Runs"), QStringLiteral("RUNID"), 3);

    // Toggling the selection, as the main window does, keeps the results.
    {
        TPromptsOff off(*dm);
        runs.Edit();
        runs.SetValue(QStringLiteral("SELECTEDFOREXECUTION"), QStringLiteral(" "));
        runs.SetValue(QStringLiteral("DISABLERESULTS"), QStringLiteral("No"));
        runs.Post();
    }
    const QString where = QStringLiteral(" FROM RUNS WHERE RUNID = 3");
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSSUMMARY") + where).toString(), QStringLiteral("Available"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSDETAILED") + where).toString(), QStringLiteral("Available"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSREPORT") + where).toString(), QStringLiteral("Yes"));
    // The stored DISABLERESULTS reads Yes although No was typed, so the save rule sets this column
    // itself.
    EXPECT_EQ(Sql(QStringLiteral("SELECT DISABLERESULTS") + where).toString(), QStringLiteral("Yes"));
    // The modification date comes from the fixed clock, and the change mark is replaced even on
    // this save that keeps the results.
    EXPECT_EQ(Sql(QStringLiteral("SELECT MODIFICATIONDATE") + where).toDate(), kToday);
    const QString firstMark = Sql(QStringLiteral("SELECT CHANGEDETECTION") + where).toString();
    EXPECT_NE(firstMark, QStringLiteral("old"));

    // Changing the location makes them unavailable.
    runs.Edit();
    // A change to the location, posted with the question, makes the results unavailable and the
    // report No.
    runs.SetValue(QStringLiteral("LOCATIONCODE"), QStringLiteral("KORENDAL"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    runs.Post();
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSSUMMARY") + where).toString(), QStringLiteral("NotAvailable"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSDETAILED") + where).toString(), QStringLiteral("NotAvailable"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSREPORT") + where).toString(), QStringLiteral("No"));
    const QString secondMark = Sql(QStringLiteral("SELECT CHANGEDETECTION") + where).toString();
    // Each save writes a new mark. The mark is a number in [0, 1), stored as text.
    EXPECT_NE(secondMark, firstMark) << "every save changes the row";
    bool ok = false;
    const double mark = secondMark.toDouble(&ok);
    EXPECT_TRUE(ok && mark >= 0.0 && mark < 1.0) << secondMark;
    // The dataset shows the value the save wrote, not only the database.
    EXPECT_EQ(runs.Text(QStringLiteral("RESULTSSUMMARY")), QStringLiteral("NotAvailable"));
}

// Saving a new run adds one print-variable row set to the dictionary's defaults. It also adds nine
// output depths and two rows of zero initial contents at depths 0 and 50. A second save of the run
// adds nothing more.
TEST_F(DataModuleTest, ANewRunGetsItsPrintOptionsDepthsAndInitialContents)
{
    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 2);
    TDataset& runs = T(QStringLiteral("Runs"));
    runs.Open();
    runs.Insert();
    runs.SetValue(QStringLiteral("LOCATIONCODE"), QStringLiteral("ZANDVLIET"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    runs.Post();
    // Project 2 was positioned first. The new run draws key 7 and asks only the one save question.
    EXPECT_EQ(runs.Integer(QStringLiteral("RUNID")), 7);
    EXPECT_TRUE(ui.AllConsumed()) << "the rows made along with the run ask nothing";

    EXPECT_EQ(Count(QStringLiteral("RUNPRINTVARIABLES WHERE RUNID = 7")), 1);
    // Each print column follows the dictionary's default.
    QSqlQuery dictionary = ExecSQL(db, QStringLiteral("SELECT UPPER(VARIABLENAME), DEFAULTVALUE FROM RUNPRINTVARIABLESDICTIONARY"));
    int checked = 0;
    while (dictionary.next()) {
        const QString column = dictionary.value(0).toString();
        // Dictionary entries without a matching column are skipped, not failed.
        if (!T(QStringLiteral("RunPrintVariables")).HasField(column))
            continue;
        EXPECT_EQ(Sql(QStringLiteral("SELECT %1 FROM RUNPRINTVARIABLES WHERE RUNID = 7").arg(column)).toString(),
                  dictionary.value(1).toString())
            << column;
        ++checked;
    }
    // Without this floor, a dictionary query that returned nothing or matched no columns would
    // pass.
    EXPECT_GT(checked, 50);
    // Column returns text, so the depths compare as the database formats them, with 1 and 2
    // written without decimals.
    EXPECT_EQ(Column(QStringLiteral("SELECT OUTPUTDEPTH FROM RUNPRINTOUTPUTDEPTHS WHERE RUNID = 7 ORDER BY OUTPUTDEPTH")),
              (QStringList{"0.05", "0.1", "0.2", "0.3", "0.4", "0.5", "0.75", "1", "2"}));
    // Both initial-content tables get a zero at Z = 0 and Z = 50 for the new run.
    EXPECT_EQ(Column(QStringLiteral("SELECT Z FROM CNTSYSEQL WHERE RUNID = 7 AND CNTSYSEQL = 0 ORDER BY Z")),
              (QStringList{"0", "50"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT Z FROM CNTSYSNEQ WHERE RUNID = 7 AND CNTSYSNEQ = 0 ORDER BY Z")),
              (QStringList{"0", "50"}));

    // Saving the run again adds nothing.
    runs.Edit();
    runs.SetValue(QStringLiteral("NAME"), QStringLiteral("again"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    runs.Post();
    EXPECT_EQ(Count(QStringLiteral("RUNPRINTOUTPUTDEPTHS WHERE RUNID = 7")), 9);
    EXPECT_EQ(Count(QStringLiteral("CNTSYSEQL WHERE RUNID = 7")), 2);
    EXPECT_TRUE(dm->PromptsAreOn());
}

// A new location, posted with prompts off, gets one row in each of the five boundary tables under
// its default code "Location0".
TEST_F(DataModuleTest, ANewLocationGetsDataForEveryLowerBoundaryType)
{
    TDataset& locations = T(QStringLiteral("Locations"));
    locations.Open();
    locations.Insert();
    locations.SetValue(QStringLiteral("METEOSTATIONCODE"), QStringLiteral("WESTDAL"));
    {
        TPromptsOff off(*dm);
        locations.Post();
    }
    const QString where = QStringLiteral(" WHERE LOCATIONCODE = 'Location0'");
    for (const char* table : {"LOCATIONLBOGROUNDWATERS", "LOCATIONLBOFLUXSINES", "LOCATIONLBOQHS",
                              "LOCATIONLBODIRICHLETS", "LOCATIONLBOHEADS"})
        EXPECT_EQ(Count(QString::fromLatin1(table) + where), 1) << table;
    // The two time series get start and end rows at -100, spanning 1900-01-01 to 2099-12-31.
    EXPECT_EQ(Column(QStringLiteral("SELECT MDATE FROM LOCATIONLBOGROUNDWATERTS") + where +
                     QStringLiteral(" AND GRWLEV = -100 ORDER BY MDATE")),
              (QStringList{"1900-01-01", "2099-12-31"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT MDATE FROM LOCATIONLBODIRICHLETTS") + where +
                     QStringLiteral(" AND MVALUE = -100 ORDER BY MDATE")),
              (QStringList{"1900-01-01", "2099-12-31"}));
    // The heads row carries the same "1 Apr" that the defaults test expects for a new heads
    // record.
    EXPECT_EQ(Sql(QStringLiteral("SELECT DATEINYRHEAAQFMAX FROM LOCATIONLBOHEADS") + where).toString(),
              QStringLiteral("1 Apr"));
    // After the save, the dataset stays on the new location. Nothing was asked or shown, since
    // prompts were off.
    EXPECT_EQ(locations.Text(QStringLiteral("LOCATIONCODE")), QStringLiteral("Location0"));
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

// New soils, crops and calendar crops get their dependent rows with fixed starting values when
// first saved.
TEST_F(DataModuleTest, NewSoilsCropsAndCalendarCropsGetTheirDependentRows)
{
    TDataset& soils = T(QStringLiteral("SoilProfiles"));
    soils.Open();
    soils.Insert();
    {
        TPromptsOff off(*dm);
        soils.Post();
    }
    // The three tortuosity tables each get a row for the new soil, with the same values the
    // defaults test expects for them.
    EXPECT_EQ(Sql(QStringLiteral("SELECT EXPDIFLIQCUR FROM SOILTORTCURRIE WHERE SOILPROFILECODE = 'Soil0'")).toDouble(), 3.0);
    EXPECT_EQ(Sql(QStringLiteral("SELECT EXPDIFGASMILDEN FROM SOILTORTMILLQUIRK WHERE SOILPROFILECODE = 'Soil0'")).toDouble(),
              0.6667);
    EXPECT_EQ(Sql(QStringLiteral("SELECT COFDIFLIQTRO FROM SOILTORTTROEH WHERE SOILPROFILECODE = 'Soil0'")).toDouble(), 0.5);

    TDataset& crops = T(QStringLiteral("Crops"));
    crops.Open();
    crops.Insert();
    {
        TPromptsOff off(*dm);
        crops.Post();
    }
    // A new crop gets a root density of 1 at relative depths 0 and 1.
    EXPECT_EQ(Column(QStringLiteral("SELECT RELATIVEDEPTH FROM CROPROOTDENSITIES WHERE CROPCODE = 'Crop0' "
                                    "ORDER BY RELATIVEDEPTH")),
              (QStringList{"0", "1"}));
    EXPECT_EQ(Column(QStringLiteral("SELECT ROOTDENSITY FROM CROPROOTDENSITIES WHERE CROPCODE = 'Crop0'")),
              (QStringList{"1", "1"}));

    OpenAt(QStringLiteral("CultivationSequences"), QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("MAIZE"));
    TDataset& cropRows = T(QStringLiteral("CultivationSequencexCropsA"));
    cropRows.Open();
    // A crop added to the MAIZE calendar with crop number 2 is saved with the question, like any
    // ordinary insert.
    cropRows.Insert();
    cropRows.SetValue(QStringLiteral("CULTIVATIONSEQNO"), 2);
    cropRows.SetValue(QStringLiteral("CROPCODE"), QStringLiteral("Crop0"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    cropRows.Post();
    const int id = Sql(QStringLiteral("SELECT CULTIVATIONSEQUENCEXCROPID FROM CULTIVATIONSEQUENCEXCROPSA "
                                      "WHERE CULTIVATIONSEQUENCECODE = 'MAIZE' AND CULTIVATIONSEQNO = 2")).toInt();
    // The new calendar crop drew id 4, the same id the defaults test sees drawn for a WWHEAT crop.
    EXPECT_EQ(id, 4);
    QSqlQuery stages = ExecSQL(db, QStringLiteral("SELECT DEVELOPMENTSTAGE, LAI, FACCRP, ZROOT, HEIGHTCRP FROM "
                                                  "CULTIVATIONSEQUENCEXCROPSB WHERE CULTIVATIONSEQUENCEXCROPID = 4 "
                                                  "ORDER BY DEVELOPMENTSTAGE"));
    // One array row per development stage 0, 0.5 and 1, with columns in the order of the SELECT
    // and rows in stage order.
    const double expected[3][5] = {{0.0, 0.0, 1.0, 0.1, 0.0}, {0.5, 4.0, 1.0, 0.3, 0.1}, {1.0, 0.0, 1.0, 0.6, 0.2}};
    for (const auto& row : expected) {
        ASSERT_TRUE(stages.next());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stages.value(i).toDouble(), row[i]);
    }
    // Exactly three stage rows were made.
    EXPECT_FALSE(stages.next());
}

// ---- validations -----------------------------------------------------------------------

TEST_F(DataModuleTest, ACropCalendarMustRepeat)
{
    // A calendar set not to repeat is refused even when prompts are off. The box is ticked again
    // and nothing is stored.
    TDataset& calendars = OpenAt(QStringLiteral("CultivationSequences"), QStringLiteral("CULTIVATIONSEQUENCECODE"),
                                 QStringLiteral("POTATO"));
    calendars.Edit();
    calendars.SetValue(QStringLiteral("REPEATCROPS"), QStringLiteral("No"));
    calendars.SetValue(QStringLiteral("NAME"), QStringLiteral("no repeat"));
    dm->SetPromptsOff(); // also a navigator post is checked
    EXPECT_EQ(Outcome([&] { calendars.Post(); }), QStringLiteral("EAbort"));
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Error: Repeat crop calendar must be checked for Kalda-VELDA")});
    // The refused post stays in Edit, and prompts come back on even though the post failed.
    EXPECT_EQ(calendars.State(), TDatasetState::Edit);
    EXPECT_EQ(calendars.Text(QStringLiteral("REPEATCROPS")), QStringLiteral("Yes")) << "the box is ticked again";
    EXPECT_NE(Sql(QStringLiteral("SELECT NAME FROM CULTIVATIONSEQUENCES WHERE CULTIVATIONSEQUENCECODE = 'POTATO'")).toString(),
              QStringLiteral("no repeat"));
    EXPECT_TRUE(dm->PromptsAreOn());
}

// Each sorption option needs its own values. Emptying one of them refuses the save with a message
// naming it. An unknown option shows an internal error, and then the save continues.
TEST_F(DataModuleTest, ASubstanceNeedsTheSorptionValuesOfItsOption)
{
    struct Case {
        QString option;
        QString emptied;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("pH-independent"), QStringLiteral("KOMEQL"),
         QStringLiteral("Kom (coef. for sorption on org. matter) cannot be empty.")},
        {QStringLiteral("PH-DEPENDENT"), QStringLiteral("KOMEQLACID"),
         QStringLiteral("Kom - acid (coef. for sorption on org. matter) cannot be empty.")},
        {QStringLiteral("pH-dependent"), QStringLiteral("KOMEQLBASE"),
         QStringLiteral("Kom - base (coef. for sorption on org. matter) cannot be empty.")},
        {QStringLiteral("pH-dependent"), QStringLiteral("PKA"), QStringLiteral("pKa cannot be empty.")},
        {QStringLiteral("UserDefined"), QStringLiteral("KSOREQL"), QStringLiteral("Kf (Coef. for sorption) cannot be empty.")},
    };
    // All five values are filled first, so in each case only the value it empties can cause the
    // refusal.
    Exec(QStringLiteral("UPDATE SUBSTANCES SET KOMEQL = 1, KOMEQLACID = 2, KOMEQLBASE = 3, PKA = 4, KSOREQL = 5 "
                        "WHERE SUBSTANCECODE = 'DEMO'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptied.toStdString());
        TDataset& substances = OpenAt(QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("DEMO"));
        substances.Edit();
        substances.SetValue(QStringLiteral("OPTCOFFRECODE"), c.option);
        substances.SetValue(c.emptied, QStringLiteral(""));
        ui.ClearTranscript();
        EXPECT_EQ(Outcome([&] { substances.Post(); }), QStringLiteral("EAbort"));
        EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Error: ") + c.message});
        EXPECT_EQ(substances.State(), TDatasetState::Edit);
        // The emptied column is still filled in the database, so the refused post stored nothing.
        EXPECT_FALSE(Sql(QStringLiteral("SELECT %1 FROM SUBSTANCES WHERE SUBSTANCECODE = 'DEMO'").arg(c.emptied)).isNull());
        // Cancelled so the next case edits the stored substance, not the one left over from this
        // case.
        substances.Cancel();
    }

    // An option the program does not know is reported, and the save goes on.
    TDataset& substances = OpenAt(QStringLiteral("Substances"), QStringLiteral("SUBSTANCECODE"), QStringLiteral("DEMO"));
    substances.Edit();
    substances.SetValue(QStringLiteral("OPTCOFFRECODE"), QStringLiteral("Mystery"));
    ui.ClearTranscript();
    // After the internal error, the usual save question still comes, and Yes stores the unknown
    // option.
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    substances.Post();
    EXPECT_EQ(ui.Transcript(), (QStringList{QStringLiteral("Error: Internal error"), QStringLiteral("Confirmation: ") + kSave}));
    EXPECT_EQ(Sql(QStringLiteral("SELECT OPTCOFFRECODE FROM SUBSTANCES WHERE SUBSTANCECODE = 'DEMO'")).toString(),
              QStringLiteral("Mystery"));
}

// An absolute application of a type without a parameter stores 0 whatever was typed. A relative
// application with crop number 2 adds an explanation in front of the save question.
TEST_F(DataModuleTest, ApplicationsWithoutParameterStoreZeroAndCropNumbersAreExplained)
{
    OpenAt(QStringLiteral("ApplicationSchemes"), QStringLiteral("APPLICATIONSCHEMECODE"), QStringLiteral("DEMO_ABS"));
    TDataset& absolute = T(QStringLiteral("ApplicationsAbsolute"));
    absolute.Open();
    ASSERT_TRUE(absolute.Locate(QStringLiteral("APPLICATIONTYPECODE"), QStringLiteral("AppSolTil")));
    absolute.Edit();
    absolute.SetValue(QStringLiteral("APPLICATIONPARAMETER"), 0.25);
    // Setting the type in upper case still matches the parameterless surface type, since 0 is
    // stored.
    absolute.SetValue(QStringLiteral("APPLICATIONTYPECODE"), QStringLiteral("APPSOLSUR"));
    {
        TPromptsOff off(*dm);
        absolute.Post();
    }
    // The edited row is found by its date, 1991-04-20.
    EXPECT_EQ(Sql(QStringLiteral("SELECT APPLICATIONPARAMETER FROM APPLICATIONSABSOLUTE WHERE MDATE = '1991-04-20'")).toDouble(),
              0.0);

    OpenAt(QStringLiteral("ApplicationSchemes"), QStringLiteral("APPLICATIONSCHEMECODE"), QStringLiteral("DEMO_REL"));
    TDataset& relative = T(QStringLiteral("ApplicationsRelative"));
    relative.Open();
    relative.Insert();
    // Crop number 2 triggers the warning. The AppCrpUsr type keeps its parameter, so 0.4 is
    // stored.
    relative.SetValue(QStringLiteral("CROPCALENDARSEQNO"), 2);
    relative.SetValue(QStringLiteral("APPLICATIONTYPECODE"), QStringLiteral("AppCrpUsr"));
    relative.SetValue(QStringLiteral("APPLICATIONPARAMETER"), 0.4);
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("Warning:\r"
                             "The crop number specifies the sequence number of the crop in the crop calendar.\r"
                             "For Kalda-VELDA scenarios this sequence number is 1 if only one crop is grown each year.\r"
                             "Only for the crops beans, cabbage and carrots this sequence number can be either 1 or 2.\r"
                             " \r"
                             "Save the changed information ?"),
              TAnswer::Yes);
    relative.Post();
    EXPECT_EQ(Sql(QStringLiteral("SELECT APPLICATIONPARAMETER FROM APPLICATIONSRELATIVE WHERE CROPCALENDARSEQNO = 2")).toDouble(),
              0.4);
}

// Depth factors are refused only when both the soil and the substance are predefined. If only one
// is, the post goes through even with prompts off.
TEST_F(DataModuleTest, DepthFactorsBetweenAPredefinedSoilAndSubstanceAreRefused)
{
    struct Case {
        QString soilLocked;
        QString substanceLocked;
        bool refused;
    };
    const Case cases[] = {
        {QStringLiteral("Yes"), QStringLiteral("Yes"), true},
        {QStringLiteral("Yes"), QStringLiteral("No"), false},
        {QStringLiteral("No"), QStringLiteral("Yes"), false},
    };
    // Each round adds 0.25, so the rounds write 1.25, 1.5 and 1.75. Each value differs from what
    // is stored, so a refused post can be told from a stored one.
    double factor = 1.0; // the template holds 0.6
    for (const Case& c : cases) {
        SCOPED_TRACE((c.soilLocked + QLatin1Char('/') + c.substanceLocked).toStdString());
        // Locks are set through SQL before the tables are re-opened, so each case sees its own
        // combination.
        Exec(QStringLiteral("UPDATE SOILPROFILES SET LOCKED = '%1' WHERE SOILPROFILECODE = 'ZAND1'").arg(c.soilLocked));
        Exec(QStringLiteral("UPDATE SUBSTANCES SET LOCKED = '%1' WHERE SUBSTANCECODE = 'DEMO'").arg(c.substanceLocked));
        OpenAt(QStringLiteral("SoilProfiles"), QStringLiteral("SOILPROFILECODE"), QStringLiteral("ZAND1"));
        // The path runs from soil ZAND1 through its horizon 2 to the DEMO substance row being
        // edited.
        OpenAt(QStringLiteral("SoilProfilesxSoilBuildingBlocks"), QStringLiteral("HORIZONSEQNO"), 2);
        TDataset& factors = OpenAt(QStringLiteral("DepthDependentSubstProperties"), QStringLiteral("SUBSTANCECODE"),
                                   QStringLiteral("DEMO"));
        factor += 0.25;
        factors.Edit();
        factors.SetValue(QStringLiteral("FACZTRA"), factor);
        ui.ClearTranscript();
        // Prompts are switched off each round. The check still runs, and prompts must be back on
        // afterwards whether or not the post was refused.
        dm->SetPromptsOff();
        const QString outcome = Outcome([&] { factors.Post(); });
        // Read with no WHERE clause, from whatever first row SingleValue returns.
        const double stored = Sql(QStringLiteral("SELECT FACZTRA FROM DEPTHDEPENDENTSUBSTPROPERTIES")).toDouble();
        if (c.refused) {
            EXPECT_EQ(outcome, QStringLiteral("EAbort"));
            EXPECT_EQ(ui.Transcript(),
                      QStringList{QStringLiteral("Error: Cannot save depth dependent substance properties between ORBA "
                                                 "soilprofile and ORBA substance.")});
            // A refused post stays in Edit with nothing stored, and is cancelled before the next
            // round changes the locks.
            EXPECT_EQ(factors.State(), TDatasetState::Edit);
            EXPECT_NE(stored, factor);
            factors.Cancel();
        } else {
            EXPECT_EQ(outcome, QStringLiteral("<none>"));
            EXPECT_EQ(stored, factor);
        }
        EXPECT_TRUE(dm->PromptsAreOn());
    }
}

// A second output date equal to an existing one is refused with an explanation. Unlike other
// failures, the new row is dropped: the dataset is back in Browse with two dates.
TEST_F(DataModuleTest, ADuplicateProfileDateIsExplainedAndDropped)
{
    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    OpenAt(QStringLiteral("Runs"), QStringLiteral("RUNID"), 1);
    TDataset& dates = T(QStringLiteral("RunPrintVertProfDates"));
    dates.Open();
    ASSERT_EQ(dates.RecordCount(), 2);
    // The current date of run 1 is copied into the new row to force the duplicate.
    const QVariant existing = dates.Value(QStringLiteral("OUTPUTDATE"));
    dates.Insert();
    dates.SetValue(QStringLiteral("OUTPUTDATE"), existing);
    dm->SetPromptsOff();
    EXPECT_EQ(Outcome([&] { dates.Post(); }), QStringLiteral("EAbort"));
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral(
                                   "Error: Error saving the information, probably a duplicate output date has been entered.")});
    EXPECT_EQ(dates.State(), TDatasetState::Browse);
    EXPECT_EQ(dates.RecordCount(), 2);
    EXPECT_EQ(Count(QStringLiteral("RUNPRINTVERTPROFDATES WHERE RUNID = 1")), 2);
}

// ---- failures inside a rule ------------------------------------------------------------

// A location whose boundary rows cannot be written is not saved at all: no half
// location without boundary data, and the user can still cancel or correct it.
TEST_F(DataModuleTest, AFailingDependentRowUndoesTheWholeSave)
{
    // Removes the day-in-year "1 Oct", which the new flux-sine boundary row defaults to. Writing
    // that dependent row then fails in the database.
    Exec(QStringLiteral("DELETE FROM DATETIMECOUNTING WHERE DATEINYEAR = '1 Oct'"));
    TDataset& locations = OpenAt(QStringLiteral("Locations"), QStringLiteral("LOCATIONCODE"), QStringLiteral("KORENDAL"));
    // Kept to show that Cancel afterwards leaves the same number of locations.
    const int before = locations.RecordCount();
    locations.Insert();
    locations.SetValue(QStringLiteral("LOCATIONCODE"), QStringLiteral("NEWLOC"));
    locations.SetValue(QStringLiteral("METEOSTATIONCODE"), QStringLiteral("WESTDAL"));
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    const QString outcome = Outcome([&] { locations.Post(); });
    // The database's own error reaches the caller, not an abort.
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("EDatabaseError"))) << outcome;

    // Neither the location nor the boundary rows written before the failure remain.
    EXPECT_EQ(Count(QStringLiteral("LOCATIONS WHERE LOCATIONCODE = 'NEWLOC'")), 0);
    for (const char* table : {"LOCATIONLBOGROUNDWATERS", "LOCATIONLBOGROUNDWATERTS", "LOCATIONLBOFLUXSINES"})
        EXPECT_EQ(Count(QString::fromLatin1(table) + QStringLiteral(" WHERE LOCATIONCODE = 'NEWLOC'")), 0) << table;
    // The new location stays in Insert with the typed code. The detail datasets are back in
    // Browse, not left inserting.
    EXPECT_EQ(locations.State(), TDatasetState::Insert);
    EXPECT_EQ(locations.Text(QStringLiteral("LOCATIONCODE")), QStringLiteral("NEWLOC"));
    for (const char* table : {"LocationLboGroundWaters", "LocationLboGroundWaterTS", "LocationLboFluxSines"})
        EXPECT_EQ(T(QString::fromLatin1(table)).State(), TDatasetState::Browse) << table;

    // Cancel returns to KORENDAL, and the ground-water detail follows it.
    locations.Cancel();
    EXPECT_EQ(locations.State(), TDatasetState::Browse);
    EXPECT_EQ(locations.RecordCount(), before);
    EXPECT_EQ(locations.Text(QStringLiteral("LOCATIONCODE")), QStringLiteral("KORENDAL"));
    EXPECT_EQ(T(QStringLiteral("LocationLboGroundWaters")).Text(QStringLiteral("LOCATIONCODE")), QStringLiteral("KORENDAL"));
    EXPECT_TRUE(dm->PromptsAreOn());
}

// A value that breaks a database check keeps the new record in Insert. Neither the crop nor its
// root densities are stored. After correction, the same record saves with both.
TEST_F(DataModuleTest, AConstraintViolationKeepsTheNewRecordForCorrection)
{
    TDataset& crops = T(QStringLiteral("Crops"));
    crops.Open();
    crops.Insert();
    crops.SetValue(QStringLiteral("HLIM1"), 200.0);
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    const QString outcome = Outcome([&] { crops.Post(); });
    // The error text names the violated constraint, CROPS_2.
    EXPECT_TRUE(outcome.contains(QStringLiteral("CROPS_2"))) << outcome;
    EXPECT_EQ(crops.State(), TDatasetState::Insert);
    EXPECT_EQ(Count(QStringLiteral("CROPS WHERE CROPCODE = 'Crop0'")), 0);
    EXPECT_EQ(Count(QStringLiteral("CROPROOTDENSITIES WHERE CROPCODE = 'Crop0'")), 0);

    // The corrected value is the crop default, -10, and the post then also adds the two root
    // density rows.
    crops.SetValue(QStringLiteral("HLIM1"), -10.0);
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    crops.Post();
    EXPECT_EQ(Count(QStringLiteral("CROPS WHERE CROPCODE = 'Crop0'")), 1);
    EXPECT_EQ(Count(QStringLiteral("CROPROOTDENSITIES WHERE CROPCODE = 'Crop0'")), 2);
}

// ---- deleting projects and runs ---------------------------------------------------------

class RunDeletionTest : public DataModuleTest {
protected:
    // Every test in this class gets its own run directory, holding empty files named by run id
    // with several extensions.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        runDirectory = scratch.Path(QStringLiteral("run"));
        QDir().mkpath(runDirectory);
        // Files for runs 1 to 5 and for run 10. The 10.vld file shows that run 1's removal does
        // not take files whose names only begin with "1".
        for (const char* name : {"1.vld", "1.SUM", "2.out", "3.err", "4.log", "5.vld", "10.vld"})
            QFile(runDirectory + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
        // The data module looks for run files in this directory.
        dm->SetRunDirectory(runDirectory);
    }
    QStringList Files() const
    {
        // Sorted as strings, so "10.vld" comes before "2.out" in the expected lists.
        QStringList names = QDir(runDirectory).entryList(QDir::Files);
        names.sort();
        return names;
    }
    QString runDirectory;
};

// Deleting project 1 asks once, then removes the project, its four runs, their rows and the files
// of runs 1 to 4. The projects table moves on to project 2.
TEST_F(RunDeletionTest, DeletingAProjectDeletesItsRunsAndTheirFilesAfterOneQuestion)
{
    TDataset& projects = OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    T(QStringLiteral("Runs")).Open();
    ASSERT_EQ(T(QStringLiteral("Runs")).RecordCount(), 4);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    projects.Delete();

    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Confirmation: Delete record ?")});
    EXPECT_EQ(Count(QStringLiteral("PROJECTS WHERE PROJECTID = 1")), 0);
    EXPECT_EQ(Count(QStringLiteral("RUNS WHERE PROJECTID = 1")), 0);
    // Runs 1 to 4 were the project's runs, so none of their output depths remain.
    EXPECT_EQ(Count(QStringLiteral("RUNPRINTOUTPUTDEPTHS WHERE RUNID <= 4")), 0);
    // Only the files of runs that are not in project 1 survive.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("10.vld"), QStringLiteral("5.vld")}));
    EXPECT_EQ(projects.Integer(QStringLiteral("PROJECTID")), 2);
    EXPECT_EQ(T(QStringLiteral("Runs")).RecordCount(), 2) << "the runs of the project now current";
    EXPECT_TRUE(dm->PromptsAreOn());
}

// When the database refuses to delete the project, the runs and all seven files stay. The project
// stays current and in Browse.
TEST_F(RunDeletionTest, AFailedProjectDeleteKeepsTheRunsAndTheirFiles)
{
    // A trigger raising a user exception makes every project delete fail, and its text "projects
    // stay" appears in the error the caller gets.
    Exec(QStringLiteral("CREATE EXCEPTION E_KEEP_PROJECT 'projects stay'"));
    Exec(QStringLiteral("CREATE TRIGGER KEEP_PROJECT FOR PROJECTS BEFORE DELETE AS BEGIN EXCEPTION E_KEEP_PROJECT; END"));
    TDataset& projects = OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    T(QStringLiteral("Runs")).Open();
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    const QString outcome = Outcome([&] { projects.Delete(); });
    EXPECT_TRUE(outcome.contains(QStringLiteral("projects stay"))) << outcome;

    // The runs and files are still there, so nothing was removed before the refused delete of the
    // project.
    EXPECT_EQ(Count(QStringLiteral("RUNS WHERE PROJECTID = 1")), 4);
    EXPECT_EQ(Files().size(), 7);
    EXPECT_EQ(projects.State(), TDatasetState::Browse);
    EXPECT_EQ(projects.Integer(QStringLiteral("PROJECTID")), 1);
    EXPECT_EQ(T(QStringLiteral("Runs")).RecordCount(), 4);
}

// A No answer keeps the run's files. Yes removes the row and every file of that run, whatever the
// extension's case. The cursor then moves to run 2.
TEST_F(RunDeletionTest, ARunsFilesGoOnlyWhenItsRowIsDeleted)
{
    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    TDataset& runs = OpenAt(QStringLiteral("Runs"), QStringLiteral("RUNID"), 1);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::No);
    EXPECT_EQ(Outcome([&] { runs.Delete(); }), QStringLiteral("EAbort"));
    EXPECT_EQ(Files().size(), 7);

    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    runs.Delete();
    EXPECT_EQ(Count(QStringLiteral("RUNS WHERE RUNID = 1")), 0);
    // Both 1.vld and 1.SUM went. 10.vld stayed, since it belongs to run 10.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("10.vld"), QStringLiteral("2.out"), QStringLiteral("3.err"),
                                    QStringLiteral("4.log"), QStringLiteral("5.vld")}));
    EXPECT_EQ(runs.Integer(QStringLiteral("RUNID")), 2);

    // Without a run directory yet there is nothing to remove and nothing to report.
    dm->SetRunDirectory(scratch.Path(QStringLiteral("never-calculated")));
    ui.ClearTranscript();
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    runs.Delete();
    // Only the delete question appears, and the run is deleted without an error about the missing
    // directory.
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Confirmation: Delete record ?")});
    EXPECT_EQ(Count(QStringLiteral("RUNS WHERE RUNID = 2")), 0);
}
