/*
 * Holds the starting values of new records for each scenario table as constexpr arrays, and
 * applies them to a record being inserted. FindInsertDefaults picks a table's entry from kTables.
 * ApplyInsertDefaults first draws the key, if the table draws one, and then walks the entry's
 * columns in order. RedrawInsertKey later swaps in a replacement key without touching values the
 * user has already changed. The small builders below make each array read as column/value pairs,
 * so adding a default means adding one line to the right array.
 */
#include "datamodule/InsertDefaults.h"

#include "Format.h"
#include "database/TDataset.h"

#include <QVariant>

namespace {

using K = TDefaultKind;

// No and Yes store the words as text rather than booleans; the number stays 0 for every text
// default.
constexpr TColumnDefault Text(const char* column, const char* text) { return {column, K::Text, text}; }
constexpr TColumnDefault No(const char* column) { return Text(column, "No"); }
constexpr TColumnDefault Yes(const char* column) { return Text(column, "Yes"); }
// The integer travels as a double and ApplyInsertDefaults turns it back with int(); a double holds
// every int exactly, so nothing is lost.
constexpr TColumnDefault Integer(const char* column, int number) { return {column, K::Integer, nullptr, double(number)}; }
constexpr TColumnDefault Real(const char* column, double number) { return {column, K::Real, nullptr, number}; }
// Today and NewKey carry neither text nor number; their value is only known when
// ApplyInsertDefaults runs.
constexpr TColumnDefault Today(const char* column) { return {column, K::Today}; }
constexpr TColumnDefault NewKey(const char* column) { return {column, K::NewKey}; }
// The prefix is joined to the drawn key by KeyTextValue, e.g. "Run " and 17 give "Run 17".
constexpr TColumnDefault KeyText(const char* column, const char* prefix) { return {column, K::KeyText, prefix}; }

// NewKey appears only here, in kRuns and in kCalendarCrops, and exactly those three entries of
// kTables name a keyTable; any other table's key stays 0.
constexpr TColumnDefault kProjects[] = {
    NewKey("PROJECTID"),    Text("DESCRIPTION", "ProjectID0Description"),
    Today("CREATIONDATE"),  Today("MODIFICATIONDATE"),
    No("LOCKED"),
};

// RUNID and NAME both use the one key drawn before the loop starts, so "Run 17" always matches
// RUNID 17 whatever the column order.
constexpr TColumnDefault kRuns[] = {
    NewKey("RUNID"),
    KeyText("NAME", "Run "),
    Yes("DISABLERESULTS"),
    No("ISRESTRICTEDRUN"),
    Yes("SELECTEDFOREXECUTION"),
    No("CULTIVATIONSEQUENCECODE"),
    No("SUBSTANCECODE"),
    No("APPLICATIONSCHEMECODE"),
    No("IRRIGATIONSCHEMECODE"),
    No("DEPOSITIONSCHEMECODE"),
    No("TILLAGESCHEMECODE"),
    No("RESULTSREPORT"),
    Text("RESULTSDETAILED", "NotAvailable"),
    Text("RESULTSSUMMARY", "NotAvailable"),
    Yes("DETAILEDOUTPUT"),
    Yes("PRINTCUMULATIVES"),
    Real("AMASYSEND", 0.0),
    Text("OPTDELTIMEVT", "NoRepeat"),
    No("REPEATHYDROLOGY"),
    Text("OPTDELTIMPRNCODE", "Other"),
    Integer("DELTIMPRN", 1),
    Real("DELTIMHDLMIN", 1E-7),
    Real("DELTIMHDLMAX", 0.2),
    Real("THETATOL", 0.001),
    Text("OPTDATEFORMATCODE", "DaysFromSta"),
    Text("OPTHYD", "OnLine"),
    Real("ZGRWLEVSTA", -100.0),
    Real("ZFOC", 1.0),
    Real("GWLTOL", 1.0),
    Integer("MAXITHDL", 30),
    No("OPTHYSTERESISCODE"),
    Real("PREHEAWETDRYMIN", 0.2),
    Text("OPTOUTPUTDEPTHTYPECODE", "Other"),
    Text("REALFORMAT", "G12.4"),
    Today("CREATIONDATE"),
    Today("MODIFICATIONDATE"),
};

// No key is drawn here, so every new location starts with the same code and name until the user
// replaces them.
constexpr TColumnDefault kLocations[] = {
    Text("LOCATIONCODE", "Location0"),
    Text("NAME", "Location0Name"),
    Text("COUNTRY", "The Netherlands"),
    Real("LONGITUDE", 5.5),
    Real("LATITUDE", 52.0),
    Real("ALTITUDE", 0.0),
    Real("ZPNDMAX", 0.0),
    Real("TEMLBOSTA", 10.0),
    Real("THIAIRBOULAY", 0.01),
    Today("CREATIONDATE"),
    Today("MODIFICATIONDATE"),
    No("OPTDRA"),
    Text("LBONAMECODE", "GrwLev"),
    Real("ORBAZGRWLEVSTA", -9900.0),
    Integer("ORBASELECTED", 0),
    No("LOCKED"),
};

constexpr TColumnDefault kSoilProfiles[] = {
    Text("SOILPROFILECODE", "Soil0"), Text("NAME", "Soil0Name"),      Real("FACEVPSOL", 1.0),
    Real("COFREDEVP", 0.63),          Text("TORTNAMECODE", "Currie"), Text("OPTRHO", "Calculate"),
    No("LOCKED"),
};

constexpr TColumnDefault kSoilBuildingBlocks[] = {
    Text("SOILBUILDINGBLOCKCODE", "SoilBuildingBlock0"),
    Real("FRASAND", 0.5),
    Real("FRASILT", 0.3),
    Real("FRACLAY", 0.2),
    Real("CNTOM", 0.05),
    Real("PH", 7.0),
    Real("THETASAT", 0.5),
    Real("THETARES", 0.02),
    Real("ALPHA", 0.03),
    Real("ALPHAWET", 0.06),
    Real("N", 3.0),
    Real("KSAT", 5.0),
    Real("L", 0.0),
    Real("RHO", 1300.0),
    No("LOCKED"),
};

// Horizon rows carry no code or name of their own; each new one starts as sequence number 1.
constexpr TColumnDefault kHorizons[] = {
    Integer("HORIZONSEQNO", 1), Real("THICKNESS", 0.1), Integer("COMPARTMENTCNT", 1),
    Real("LENDISLIQ", 0.05),    Real("FACZTRA", 1.0),   Real("FACZSOR", 1.0),
};

constexpr TColumnDefault kTortCurrie[] = {
    Real("COFDIFGASCUR", 2.5), Real("EXPDIFGASCUR", 3.0), Real("COFDIFLIQCUR", 2.5), Real("EXPDIFLIQCUR", 3.0)};
constexpr TColumnDefault kTortMillQuirk[] = {Real("EXPDIFLIQMILNOM", 2.0), Real("EXPDIFLIQMILDEN", 0.6667),
                                             Real("EXPDIFGASMILNOM", 2.0), Real("EXPDIFGASMILDEN", 0.6667)};
constexpr TColumnDefault kTortTroeh[] = {
    Real("COFDIFGASTRO", 0.5), Real("EXPDIFGASTRO", 1.5), Real("COFDIFLIQTRO", 0.5), Real("EXPDIFLIQTRO", 1.5)};

constexpr TColumnDefault kCrops[] = {
    Text("CROPCODE", "Crop0"),
    Text("NAME", "Crop0Name"),
    Real("HLIM1", -10.0),
    Real("HLIM2", -25.0),
    Real("HLIM3U", -1000.0),
    Real("HLIM3L", -1000.0),
    Real("HLIM4", -8000.0),
    Real("COFEXTRAD", 0.39),
    Real("COFEXTDIR", 1.0),
    Real("COFINTCRP", 0.0001),
    Real("RSTEVPCRP", 70.0),
    Real("ZTENSIOMETER", 0.2),
    Integer("ORBASELECTED", 0),
    No("LOCKED"),
};

constexpr TColumnDefault kCropRootDensities[] = {Real("RELATIVEDEPTH", 0.0), Real("ROOTDENSITY", 0.0)};

constexpr TColumnDefault kCultivationSequences[] = {
    Text("CULTIVATIONSEQUENCECODE", "CultivationSequence0"),
    Text("NAME", "CultivationSequence0Name"),
    Yes("REPEATCROPS"),
    Text("OPTLENCRP", "Fixed"),
    No("LOCKED"),
};

// This is the only entry that draws its key from its own table rather than a parent table such as
// Projects or Runs.
constexpr TColumnDefault kCalendarCrops[] = {
    NewKey("CULTIVATIONSEQUENCEXCROPID"),
    Integer("CULTIVATIONSEQNO", 1),
    Integer("EMERGENCEYEAROFFSET", 0),
    Integer("HARVESTYEAROFFSET", 0),
    No("LOCKED"),
    Real("PREHEAIRRSTA", -100.0),
    Real("IRGTHRESHOLD", 15.0),
};

constexpr TColumnDefault kCropStages[] = {Real("DEVELOPMENTSTAGE", 0.0), Real("LAI", 0.0), Real("FACCRP", 1.0),
                                          Real("ZROOT", 0.0), Real("HEIGHTCRP", 0.0)};

constexpr TColumnDefault kIrrigationSchemes[] = {Text("IRRIGATIONSCHEMECODE", "IrrigationScheme0"),
                                                 Text("DESCRIPTION", "IrrigationScheme0Description"), No("LOCKED")};
constexpr TColumnDefault kIrrigations[] = {Real("AMOUNT", 0.0)};

constexpr TColumnDefault kApplicationSchemes[] = {Text("APPLICATIONSCHEMECODE", "ApplicationScheme0"),
                                                  Text("DESCRIPTION", "ApplicationScheme0Description"), No("LOCKED")};
constexpr TColumnDefault kApplicationsAbsolute[] = {Text("APPLICATIONTYPECODE", "AppSolSur"), Real("DOSAGE", 1.0),
                                                    Real("APPLICATIONPARAMETER", 0.0)};
constexpr TColumnDefault kApplicationsRelative[] = {
    Integer("CROPCALENDARSEQNO", 1), Text("CROPEVENTCODE", "Emg"), Integer("DATERELATIVE", 0),
    Text("APPLICATIONTYPECODE", "AppSolSur"), Real("DOSAGE", 1.0), Real("APPLICATIONPARAMETER", 0.0),
};

constexpr TColumnDefault kTillageSchemes[] = {Text("TILLAGESCHEMECODE", "TillageScheme0"),
                                              Text("DESCRIPTION", "TillageScheme0Description"), No("LOCKED")};
constexpr TColumnDefault kTillages[] = {Real("DEPTH", 0.0)};

constexpr TColumnDefault kDepositionSchemes[] = {Text("DEPOSITIONSCHEMECODE", "DepositionScheme0"),
                                                 Text("DESCRIPTION", "DepositionScheme0Description"), No("LOCKED")};
constexpr TColumnDefault kDepositions[] = {Real("FLMDEP", 0.0)};

constexpr TColumnDefault kDrainages[] = {
    Integer("DRAINAGELEVEL", 1), Real("RSTDRA", 100.0), Real("DISTDRA", 20.0),
    Real("RSTINF", 100.0),       Real("ZDRA", 1.5),     Real("ZSURWAT", 0.0),
    Text("OPTDRAINAGETYPECODE", "Channel"),
};

constexpr TColumnDefault kGroundwaterSeries[] = {Real("GRWLEV", -100.0)};
constexpr TColumnDefault kDirichletSeries[] = {Real("MVALUE", -100.0)};
constexpr TColumnDefault kFluxSines[] = {Real("FLVLIQLBOAVG", -0.25), Real("FLVLIQLBOAMP", 0.1),
                                         Text("DATEINYRFLVLIQLBOMAX", "1 Oct"), No("LOCKED")};
constexpr TColumnDefault kHeads[] = {
    Text("OPTSHAPEGRWLEV", "ELLIPTIC"), Real("HEADRABASE", -1.1), Real("RSTAQT", 500.0), Real("HEAAQFAVG", -1.4),
    Real("HEAAQFAMP", 0.2),             Text("DATEINYRHEAAQFMAX", "1 Apr"), No("LOCKED"),
};
constexpr TColumnDefault kQHs[] = {Real("COFFNCGRWLEV", -0.0112), Real("EXPFNCGRWLEV", -2.5), No("LOCKED")};

// Shared by every table whose only default is the lock flag; all those spans view this one array.
constexpr TColumnDefault kUnlocked[] = {No("LOCKED")};

constexpr TColumnDefault kSubstances[] = {
    Yes("ISPARENT"),
    No("OPTCNTLIQTRAREF"),
    Real("EXPLIQTRA", 0.7),
    Real("CNTLIQTRAREF", 1.0),
    Real("MOLENTTRA", 65.4),
    Text("OPTCOFFRECODE", "pH-independent"),
    Real("PHCORRECTION", 0.0),
    Real("EXPFRE", 0.9),
    Real("CONLIQREF", 1.0),
    Real("COFDESRAT", 0.0),
    Real("FACSORNEQEQL", 0.0),
    Real("MOLENTSLB", 27.0),
    Real("MOLENTVAP", 95.0),
    Real("MOLENTSOR", 0.0),
    Real("TEMREFSOR", 20.0),
    Real("FACUPT", 0.5),
    Real("TEMREFDIF", 20.0),
    Real("COFDIFWATREF", 4.3E-5),
    Real("COFDIFAIRREF", 0.43),
    Text("OPTDSPCRP", "Lumped"),
    Real("DT50DSPCRP", 1000000.0),
    Real("DT50PENCRP", 1000000.0),
    Real("DT50VOLCRP", 1000000.0),
    Real("DT50TRACRP", 1000000.0),
    Real("FACWASCRP", 0.0001),
    No("LOCKED"),
};

// The content column bears the table's name.
constexpr TColumnDefault kEquilibriumContents[] = {Real("Z", 0.0), Real("CNTSYSEQL", 0.0)};
// The same layout as the equilibrium table, with the content column named after this table.
constexpr TColumnDefault kNonEquilibriumContents[] = {Real("Z", 0.0), Real("CNTSYSNEQ", 0.0)};

constexpr TColumnDefault kOutputDepths[] = {Real("OUTPUTDEPTH", 0.05)};
// RUNID is the column left alone here. It is also never set by this entry, so it must be filled
// elsewhere.
constexpr TColumnDefault kPrintVariables[] = {{"RUNID", K::TextInEveryOtherColumn, "No"}};
constexpr TColumnDefault kPrintDictionary[] = {No("DEFAULTVALUE"), No("HASDEPTH"), No("ISCOMPOUND"),
                                               No("ISZOLVARVARIABLE"), Real("BASICTODISPLAYUNITCONVERSION", 1.0)};

constexpr TColumnDefault kGraphTemplates[] = {Text("GRAPHTEMPLATECODE", "GraphTemplate0"),
                                              Text("NAME", "GraphTemplate0Name"), Yes("XUSE"), Yes("YUSE")};

// Searched from the top, and the first name that matches wins. Entries with only two fields leave
// keyTable and keyColumn null, so DrawsKey() is false for them.
constexpr TTableDefaults kTables[] = {
    {"PROJECTS", kProjects, "Projects", "ProjectID"},
    {"RUNS", kRuns, "Runs", "RunID"},
    {"LOCATIONS", kLocations},
    {"SOILPROFILES", kSoilProfiles},
    {"SOILBUILDINGBLOCKS", kSoilBuildingBlocks},
    {"SOILPROFILESXSOILBUILDINGBLOCKS", kHorizons},
    {"SOILTORTCURRIE", kTortCurrie},
    {"SOILTORTMILLQUIRK", kTortMillQuirk},
    {"SOILTORTTROEH", kTortTroeh},
    {"CROPS", kCrops},
    {"CROPROOTDENSITIES", kCropRootDensities},
    {"CULTIVATIONSEQUENCES", kCultivationSequences},
    {"CULTIVATIONSEQUENCEXCROPSA", kCalendarCrops, "CULTIVATIONSEQUENCEXCROPSA", "CULTIVATIONSEQUENCEXCROPID"},
    {"CULTIVATIONSEQUENCEXCROPSB", kCropStages},
    {"IRRIGATIONSCHEMES", kIrrigationSchemes},
    {"IRRIGATIONS", kIrrigations},
    {"APPLICATIONSCHEMES", kApplicationSchemes},
    {"APPLICATIONSABSOLUTE", kApplicationsAbsolute},
    {"APPLICATIONSRELATIVE", kApplicationsRelative},
    {"TILLAGESCHEMES", kTillageSchemes},
    {"TILLAGES", kTillages},
    {"DEPOSITIONSCHEMES", kDepositionSchemes},
    {"DEPOSITIONS", kDepositions},
    {"DRAINAGES", kDrainages},
    {"LOCATIONLBOGROUNDWATERTS", kGroundwaterSeries},
    {"LOCATIONLBODIRICHLETTS", kDirichletSeries},
    {"LOCATIONLBOFLUXSINES", kFluxSines},
    {"LOCATIONLBOHEADS", kHeads},
    {"LOCATIONLBOQHS", kQHs},
    {"LOCATIONLBOGROUNDWATERS", kUnlocked},
    {"LOCATIONLBODIRICHLETS", kUnlocked},
    {"LBONAMES", kUnlocked},
    {"IRRIGATIONTYPES", kUnlocked},
    {"APPLICATIONTYPES", kUnlocked},
    {"SUBSTANCETRANSFORMATIONS", kUnlocked},
    {"SUBSTANCES", kSubstances},
    {"CNTSYSEQL", kEquilibriumContents},
    {"CNTSYSNEQ", kNonEquilibriumContents},
    {"RUNPRINTOUTPUTDEPTHS", kOutputDepths},
    {"RUNPRINTVARIABLES", kPrintVariables},
    {"RUNPRINTVARIABLESDICTIONARY", kPrintDictionary},
    {"XYGRAPHTEMPLATES", kGraphTemplates},
};

// Used by both ApplyInsertDefaults and RedrawInsertKey. The redraw finds untouched names by
// comparing against this exact string, so both must build it the same way.
QString KeyTextValue(const TColumnDefault& d, int key)
{
    return QString::fromLatin1(d.text) + QString::number(key);
}

} // namespace

// Finds the key column from the columns themselves, not from keyTable, and returns the first
// NewKey entry.
const char* TTableDefaults::KeyField() const
{
    for (const TColumnDefault& d : columns)
        if (d.kind == TDefaultKind::NewKey)
            return d.column;
    return nullptr;
}

const TTableDefaults* FindInsertDefaults(const QString& tableName)
{
    // Table names in kTables are upper case, so the lookup name goes through UpperAscii first.
    const QString name = UpperAscii(tableName);
    // A linear scan over about forty entries, done once per insert.
    for (const TTableDefaults& table : kTables)
        if (name == QLatin1String(table.table))
            return &table;
    return nullptr;
}

void ApplyInsertDefaults(TDataset& record, const TTableDefaults& defaults, const QDate& today,
                         const std::function<int()>& drawKey)
{
    // The key is drawn before any value is set, so an exception from drawKey leaves the record as
    // it was. Key 0 is only a placeholder for tables that draw none, and those tables have no
    // NewKey or KeyText columns.
    const int key = defaults.DrawsKey() ? drawKey() : 0;
    for (const TColumnDefault& d : defaults.columns) {
        const QString column = QString::fromLatin1(d.column);
        // This kind is handled before the HasField test, so it runs even when the record lacks its
        // own column. It writes into every other field the record has.
        if (d.kind == TDefaultKind::TextInEveryOtherColumn) {
            for (const QString& other : record.FieldNames())
                if (other != column)
                    record.SetValue(other, QString::fromLatin1(d.text));
            continue;
        }
        // A few defaults name columns that not every schema version carries.
        if (!record.HasField(column))
            continue;
        // Holds the value chosen by kind; each case below sets it.
        QVariant value;
        switch (d.kind) {
        case TDefaultKind::Text: value = QString::fromLatin1(d.text); break;
        // Truncates toward zero; every integer default in the tables is whole, so the value is
        // exact.
        case TDefaultKind::Integer: value = int(d.number); break;
        case TDefaultKind::Real: value = d.number; break;
        // The caller supplies the date, so every Today column of one record gets the same day.
        case TDefaultKind::Today: value = today; break;
        case TDefaultKind::NewKey: value = key; break;
        // With key 17 and prefix "Run ", NAME becomes "Run 17".
        case TDefaultKind::KeyText: value = KeyTextValue(d, key); break;
        // Never reached, because the continue above handles this kind; it is listed so the switch
        // covers every enumerator.
        case TDefaultKind::TextInEveryOtherColumn: break;
        }
        record.SetValue(column, value);
    }
}

// Called when the drawn key turns out to be taken. The key column takes newKey unconditionally. A
// KeyText value changes only while it still equals what oldKey produced: with 17 then 18, "Run 17"
// becomes "Run 18", while a typed "Spring run" stays.
void RedrawInsertKey(TDataset& record, const TTableDefaults& defaults, int oldKey, int newKey)
{
    for (const TColumnDefault& d : defaults.columns) {
        const QString column = QString::fromLatin1(d.column);
        // Skips columns that this schema does not carry, the same as ApplyInsertDefaults does.
        if (!record.HasField(column))
            continue;
        // Other kinds do not depend on the key, so they keep whatever the user may already have
        // edited.
        if (d.kind == TDefaultKind::NewKey)
            record.SetValue(column, newKey);
        else if (d.kind == TDefaultKind::KeyText && record.Text(column) == KeyTextValue(d, oldKey))
            record.SetValue(column, KeyTextValue(d, newKey));
    }
}
