/*
 * Holds the descriptor table of the substance editor's controls and the lookups the window asks of
 * it. Each row gives a column, a page path, a group caption and a kind. A dependent control also
 * names an option column and a bitmask of the option values that show it. SubstanceControlShown
 * tests an option value against that mask, while OptionCodeList and OptionGroupCaption turn the
 * values of the two drop-down options into the captions of the groups that hold their dependent
 * controls. Table order is display order.
 */
#include "TfrmMainDescriptors.h"

#include "DACValues.h"
#include "TOptionCodeLists.h"


namespace {

using K = TSubstanceControlKind;

// Folds option values into one bitmask, with bit v set for value v; for example Codes({2, 3}) is 4
// | 8 = 12.
constexpr unsigned Codes(std::initializer_list<int> values)
{
    unsigned mask = 0;
    for (int v : values)
        mask |= 1U << unsigned(v);
    return mask;
}

// Page paths: a slash separates a tab from a tab inside it, so the sorption and transformation
// rows each share an outer page.
constexpr const char* kGeneral = "General";
constexpr const char* kSorSoil = "Sorption/Soil";
constexpr const char* kSorWater = "Sorption/Water";
constexpr const char* kSorSediment = "Sorption/Sediment";
constexpr const char* kTraAerobic = "Transformation/Soil - aerobic";
constexpr const char* kTraAnaerobic = "Transformation/Anaerobic";
constexpr const char* kTraWater = "Transformation/Water";
constexpr const char* kTraSediment = "Transformation/Sediment";
constexpr const char* kCrop = "Crop processes";
constexpr const char* kStatus = "Status";

// Group captions carry a blank on each side, the same form OptionGroupCaption returns. Rows of one
// page with equal captions share a group.
constexpr const char* kEqlSorption = " Equilibrium sorption ";
constexpr const char* kAerobic = " Aerobic transformations ";
constexpr const char* kCanopy = " Canopy ";

// clang-format off
const TSubstanceControl kControls[] = {
    {"SUBSTANCECODE",   kGeneral, "", K::Edit},
    {"NAME",            kGeneral, "", K::Edit},
    {"MolMass",         kGeneral, "", K::Edit},
    {"PreVapRef",       kGeneral, "", K::Edit},
    {"TemRefVap",       kGeneral, "", K::Edit},
    {"MolEntVap",       kGeneral, "", K::Edit},
    {"SlbWatRef",       kGeneral, "", K::Edit},
    {"TemRefSlb",       kGeneral, "", K::Edit},
    {"MolEntSlb",       kGeneral, "", K::Edit},
    {"TemRefDif",       kGeneral, "", K::Edit},
    {"CofDifAirRef",    kGeneral, "", K::Edit},
    {"CofDifWatRef",    kGeneral, "", K::Edit},

    {"ConLiqRef",       kSorSoil, kEqlSorption, K::Edit},
    {"ExpFre",          kSorSoil, kEqlSorption, K::Edit},
    {"MolEntSor",       kSorSoil, kEqlSorption, K::Edit},
    {"OptCofFreCode",   kSorSoil, kEqlSorption, K::Combo},
    {"TemRefSor",       kSorSoil, kEqlSorption, K::Edit},
    {"KsorEql",         kSorSoil, kEqlSorption, K::Edit, "OptCofFreCode", Codes({1})},
    {"KomEqlAcid",      kSorSoil, kEqlSorption, K::Edit, "OptCofFreCode", Codes({2})},
    {"KomEqlBase",      kSorSoil, kEqlSorption, K::Edit, "OptCofFreCode", Codes({2})},
    {"PhCorrection",    kSorSoil, kEqlSorption, K::Edit, "OptCofFreCode", Codes({2})},
    {"PKA",             kSorSoil, kEqlSorption, K::Edit, "OptCofFreCode", Codes({2})},
    {"KomEql",          kSorSoil, kEqlSorption, K::Edit, "OptCofFreCode", Codes({3})},
    {"FacSorNeqEql",    kSorSoil, " Non-equilibrium sorption ", K::Edit},
    {"CofDesRat",       kSorSoil, " Non-equilibrium sorption ", K::Edit},
    {"ExpFreSus",       kSorWater, " Equilibrium sorption in suspended solids ", K::Edit},
    {"KomSus",          kSorWater, " Equilibrium sorption in suspended solids ", K::Edit},
    {"ConLiqRefSus",    kSorWater, " Equilibrium sorption in suspended solids ", K::Edit},
    {"KsorMph",         kSorWater, " Equilibrium sorption in macrophytes ", K::Edit},
    {"KomSed",          kSorSediment, kEqlSorption, K::Edit},
    {"ExpFreSed",       kSorSediment, kEqlSorption, K::Edit},
    {"ConLiqRefSed",    kSorSediment, kEqlSorption, K::Edit},

    {"DT50Ref",         kTraAerobic, kAerobic, K::Edit},
    {"TemRefTra",       kTraAerobic, kAerobic, K::Edit},
    {"OptCntLiqTraRef", kTraAerobic, kAerobic, K::Check},
    {"CntLiqTraRef",    kTraAerobic, kAerobic, K::Edit, "OptCntLiqTraRef", Codes({0})},
    {"ExpLiqTra",       kTraAerobic, kAerobic, K::Edit},
    {"MolEntTra",       kTraAerobic, kAerobic, K::Edit},
    {"OptTraBip",       kTraAerobic, kAerobic, K::Check},
    {"DT50TraBip",      kTraAerobic, kAerobic, K::Edit, "OptTraBip", Codes({1})},
    {"NumDayLagTraBip", kTraAerobic, kAerobic, K::Edit},
    {"CntLiqTraMea",    kTraAerobic, kAerobic, K::Edit},
    {"OptCntLiqTraMea", kTraAerobic, kAerobic, K::Combo},
    {"Q10FacTraSol",    kTraAerobic, kAerobic, K::Edit},
    {"ExpTemTra",       kTraAerobic, kAerobic, K::Edit},
    {"PfTra",           kTraAerobic, kAerobic, K::Edit},
    {"DT50AnaRef",      kTraAnaerobic, " Anaerobic transformations ", K::Edit},
    {"TemRefTraAna",    kTraAnaerobic, " Anaerobic transformations ", K::Edit},
    {"MolEntTraAna",    kTraAnaerobic, " Anaerobic transformations ", K::Edit},
    {"DT50WatRef",      kTraWater, " Water layer of water body ", K::Edit},
    {"TemRefTraWat",    kTraWater, " Water layer of water body ", K::Edit},
    {"MolEntTraWat",    kTraWater, " Water layer of water body ", K::Edit},
    {"DT50WatLayRef",   kTraWater, " Water layer of paddy field ", K::Edit},
    {"DT50SedRef",      kTraSediment, " Sediment of waterbody ", K::Edit},
    {"TemRefTraSed",    kTraSediment, " Sediment of waterbody ", K::Edit},
    {"MolEntTraSed",    kTraSediment, " Sediment of waterbody ", K::Edit},

    {"FacWasCrp",       kCrop, kCanopy, K::Edit},
    {"OptDspCrp",       kCrop, kCanopy, K::Combo},
    {"DT50DspCrp",      kCrop, kCanopy, K::Edit, "OptDspCrp", Codes({1})},
    {"DT50PenCrp",      kCrop, kCanopy, K::Edit, "OptDspCrp", Codes({2, 3})},
    {"DT50TraCrp",      kCrop, kCanopy, K::Edit, "OptDspCrp", Codes({2, 3})},
    {"DT50VolCrp",      kCrop, kCanopy, K::Edit, "OptDspCrp", Codes({2})},
    {"FacUpt",          kCrop, " Plant root ", K::Edit},

    {"SUBSTANCEGUID",   kStatus, "", K::Status},
    {"LOCKED",          kStatus, "", K::Status},
    {"CREATIONDATE",    kStatus, "", K::Status},
    {"LASTMODIFIED",    kStatus, "", K::Status},
};
// clang-format on

} // namespace

// The span covers the whole table in declaration order.
std::span<const TSubstanceControl> SubstanceControls() { return kControls; }

bool SubstanceControlShown(const TSubstanceControl& control, qint32 optionValue)
{
    // A control without an option is shown whatever value is passed, including a null one.
    if (!control.option)
        return true;
    // A null value, a negative value, or a value of 32 or more names no bit of the mask, so the
    // control is hidden instead of shifting out of range.
    if (IsNullInteger(optionValue) || optionValue < 0 || optionValue >= 32)
        return false;
    // Example: OptDspCrp = 3 tests bit 8, so DT50PenCrp (mask 12) is shown and DT50VolCrp (mask 4)
    // is not. For a check-box option false is 0, so CntLiqTraRef (mask 1) shows only while
    // OptCntLiqTraRef is off.
    return (control.codes & (1U << unsigned(optionValue))) != 0;
}

bool IsGroupOption(const QString& column)
{
    // Only these two options get groups of their own; OptCntLiqTraMea has a code list but no
    // group.
    return column == QLatin1String("OptCofFreCode") || column == QLatin1String("OptDspCrp");
}

const TCodeList* OptionCodeList(const QString& column)
{
    // Function-local statics are built once, on first use, and live for the rest of the program,
    // so the returned pointers stay valid.
    static const TOptCofFreCode sorption;
    static const TOptDspCrp canopy;
    static const TOptCntLiqTraMea measuredContent;
    static const std::pair<const char*, const TCodeList*> lists[] = {
        {"OptCofFreCode", &sorption}, {"OptDspCrp", &canopy}, {"OptCntLiqTraMea", &measuredContent}};
    // A linear search over three entries; any other column, the check-box options included, yields
    // nullptr.
    for (const auto& [name, list] : lists)
        if (column == QLatin1String(name))
            return list;
    return nullptr;
}

QString OptionGroupCaption(const QString& option, qint32 value)
{
    // OptDspCrp value 3 borrows the caption of value 2, so both values share one group, just as
    // DT50PenCrp and DT50TraCrp show for both in the table.
    if (option == QLatin1String("OptDspCrp") && value == 3)
        return OptionGroupCaption(option, 2);
    const TCodeList* list = IsGroupOption(option) ? OptionCodeList(option) : nullptr;
    // A non-group option, a null value or a code missing from the list yields an empty caption,
    // meaning no group.
    if (!list || IsNullInteger(value) || !list->HasItemCode(QString::number(value)))
        return {};
    // Padded with blanks into the same form as the table's group captions, such as kEqlSorption.
    return QLatin1Char(' ') + list->ItemCaptionByItemCode(QString::number(value)) + QLatin1Char(' ');
}
