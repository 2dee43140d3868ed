/*
 * Builds Velda's paddy input. ExpandVeldaPaddyTemplate walks the scenario's template line by line
 * and replaces each marker line with generated text; the substance marker becomes a compound block
 * built from the plug-in's tree of the parent and its soil metabolites. WriteVeldaPaddyInput
 * writes that input and the scenario's meteo and ponding files into the model folder, and copies
 * cached hydrology files in from the cache folder. After a successful run, StoreVeldaPaddyCache
 * copies those files the other way, only for files the cache lacks. Conversion problems are thrown
 * as EConvertError and cache write failures as EInOutError.
 */
#include "VeldaPaddyInput.h"

#include "DACValues.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "GandaModelFiles.h"
#include "Format.h"
#include "KIMOClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <set>

namespace {

// A parameter line of a compound group, and whether an empty line follows it.
struct TGroupLine {
    // A null pattern marks an option line, which AppendSorptionGroup hands to AppendOptionLine
    // instead of ParameterLine.
    const char* pattern;
    // The key looked up in the compound's info list.
    const char* key;
    bool blankAfter;
};

// Entry 0 is written before the OptCntLiqTraRef option line and the rest after it, so entry order
// is line order in the input.
const TGroupLine kTransformationLines[] = {
    {"%-16s MolMas_%s (g.mol-1)", "MolMass", false},
    {"%-16s DT50Ref_%s (d)", "DT50Ref", false},
    {"%-16s TemRefTra_%s (C)", "TemRefTra", false},
    {"%-16s ExpLiqTra_%s (-)", "ExpLiqTra", false},
    {"%-16s CntLiqTraRef_%s (kg.kg-1)", "CntLiqTraRef", false},
    {"%-16s MolEntTra_%s (kJ.mol-1)", "MolEntTra", false},
};

// Written in this order for each compound; blankAfter puts an empty line after the marked entries,
// splitting the group into sections.
const TGroupLine kSorptionLines[] = {
    {"%-16s MolEntSor_%s (kJ.mol-1)", "MolEntSor", false},
    {"%-16s TemRefSor_%s (C)", "TemRefSor", false},
    {nullptr, "OptCofFreCode", false},
    {"%-16s KomEql_%s (L.kg-1)", "KomEql", false},
    {"%-16s KomEqlMax_%s (L.kg-1)", "KomEql", false},
    {"%-16s ConLiqRef_%s (mg.L-1)", "ConLiqRef", true},
    {"%-16s ExpFre_%s (-)", "ExpFre", false},
    {"%-16s PreVapRef_%s (Pa)", "PreVapRef", false},
    {"%-16s TemRefVap_%s (C)", "TemRefVap", false},
    {"%-16s SlbWatRef_%s (mg.L-1)", "SlbWatRef", false},
    {"%-16s TemRefSlb_%s (C)", "TemRefSlb", false},
    {"%-16s MolEntSlb_%s (kJ.mol-1)", "MolEntSlb", false},
    {"%-16s MolEntVap_%s (kJ.mol-1)", "MolEntVap", true},
    {"%-16s CofDesRat_%s (d-1)", "CofDesRat", false},
    {"%-16s FacSorNeqEql_%s (-)", "FacSorNeqEql", true},
    {"%-16s FacUpt_%s (-)", "FacUpt", true},
    {nullptr, "OptDspCrp", false},
    {"%-16s DT50DspCrp_%s (d)", "DT50DspCrp", false},
    {"%-16s DT50PenCrp_%s (d)", "DT50PenCrp", false},
    {"%-16s DT50VolCrp_%s (d)", "DT50VolCrp", false},
    {"%-16s DT50TraCrp_%s (d)", "DT50TraCrp", false},
    {"%-16s FacWasCrp_%s (m-1)", "FacWasCrp", true},
    {"%-16s TemRefDif_%s (C)", "TemRefDif", false},
    {"%-16s CofDifWatRef_%s (m2.d-1)", "CofDifWatRef", false},
    {"%-16s CofDifAirRef_%s (m2.d-1)", "CofDifAirRef", true},
    {"%-16s DT50AnaRef_%s (d)", "DT50AnaRef", false},
    {"%-16s DT50WatLayRef_%s (d)", "DT50WatLayRef", false},
    {"%-16s TemRefTraAna_%s (C)", "TemRefTraAna", false},
    {"%-16s MolEntTraAna_%s (kJ.mol-1)", "MolEntTraAna", true},
};

// The canopy dissipation option codes of the plug-in and their words.
const char* const kOptDspCrpWords[] = {"Lumped", "Specified", "Calculated"};

// The depth-dependence factors of transformation and sorption: one row per
// horizon, the same factor for every compound.
const char* const kFacZTra[] = {" 1.0", " 1.0", " 0.5", " 0.5", " 0.5", " 0.0", " 0.0"};
// Rows of the FacZSor table, where every cell is written as " -99".
constexpr int kFacZSorRows = 6;

// One compound: its plug-in GUID, its substance code and its full info list.
struct TCompound {
    QString Guid;
    QString Code;
    TKIMOInfoList Info;
};

// The parent and its soil metabolites in the order the engine lists them, with
// the formation lines.
struct TCompoundSet {
    std::vector<TCompound> Compounds;
    QStringList Formations;
};

QString CodeOf(const TKIMOInfoList& info)
{
    return info.Value(QStringLiteral("SubstanceCode"));
}

// Depth first, each compound listed at its first visit. A metabolite formed along
// two routes keeps both formation lines; one formed from itself, directly or
// through others, has no end and is refused. `from` is a copy: the list it came
// from grows during the walk.
void WalkMetabolites(IKIMOClient& plugin, const TCompound from, std::vector<QString>& path,
                     std::set<QString>& listed, TCompoundSet& set)
{
    // The soil metabolites of `from`, asked from the plug-in with the two flags as they stand.
    const TKIMOGuidList metabolites = plugin.GetMetaboliteGUIDList(from.Guid, TKIMOCompartment::Soil, true, false);
    for (const TKIMOGuidItem& item : metabolites) {
        // `path` holds the GUIDs from the parent down to `from`, so finding the item there means
        // the walk would return to an ancestor; the message names the parent's code.
        if (std::find(path.begin(), path.end(), item.Guid) != path.end()) {
            const QString name = item.Info && !item.Info->IsEmpty() ? CodeOf(*item.Info) : item.Guid;
            throw EConvertError(Format(QStringLiteral("The metabolites of substance %s form a cycle through %s"),
                                       {CodeOf(set.Compounds.front().Info), name}));
        }
        if (!item.Info || item.Info->IsEmpty())
            throw EConvertError(
                Format(QStringLiteral("Metabolite %s of %s has no attributes"), {item.Guid, from.Code}));
        const TCompound metabolite{item.Guid, CodeOf(*item.Info), *item.Info};
        // The formation line is added before the duplicate check, so a metabolite reached along
        // two routes gets a line per route but one compound entry: P -> A -> C and P -> B -> C
        // give lines A -> C and B -> C and list C once.
        set.Formations << Format(QStringLiteral("%s %s -> %s"),
                                 {metabolite.Info.Value(QStringLiteral("FraPrtDau")), from.Code, metabolite.Code});
        // A metabolite already listed on another branch is not walked again, so its own
        // metabolites are not repeated.
        if (!listed.insert(metabolite.Guid).second)
            continue;
        set.Compounds.push_back(metabolite);
        // Pushed before and popped after the recursion so `path` always matches the current chain.
        path.push_back(metabolite.Guid);
        WalkMetabolites(plugin, metabolite, path, listed, set);
        path.pop_back();
    }
}

TCompoundSet CollectCompounds(IKIMOClient& plugin, const QString& parentGuid)
{
    TCompoundSet set;
    // The parent is listed first and seeds both `path` and `listed`, so a metabolite leading back
    // to it counts as a cycle.
    TKIMOInfoList info = ParentInfoList(plugin, parentGuid);
    set.Compounds.push_back({parentGuid, CodeOf(info), info});
    std::vector<QString> path{parentGuid};
    std::set<QString> listed{parentGuid};
    WalkMetabolites(plugin, set.Compounds.front(), path, listed, set);
    return set;
}

void AppendTransformationGroup(QStringList& out, const TCompound& c, const QString& booleanTrue)
{
    out << QStringLiteral("EqlDom_Input     OptDT50_") + c.Code;
    out << ParameterLine(QString::fromLatin1(kTransformationLines[0].pattern), c.Info,
                         QString::fromLatin1(kTransformationLines[0].key), c.Code);
    // Case-insensitive match against the plug-in's true word; any other value, empty included,
    // gives the NonOptimumConditions line.
    const bool optimum =
        c.Info.Value(QStringLiteral("OptCntLiqTraRef")).compare(booleanTrue, Qt::CaseInsensitive) == 0;
    out << (optimum ? QStringLiteral("OptimumConditions OptCntLiqTraRef_")
                    : QStringLiteral("NonOptimumConditions OptCntLiqTraRef_")) +
               c.Code;
    for (std::size_t i = 1; i < std::size(kTransformationLines); ++i)
        out << ParameterLine(QString::fromLatin1(kTransformationLines[i].pattern), c.Info,
                             QString::fromLatin1(kTransformationLines[i].key), c.Code);
}

// The two option lines of the sorption group: the Freundlich option must be the
// pH-independent one; an unknown canopy option writes no line.
void AppendOptionLine(QStringList& out, const TCompound& c, const QString& key)
{
    // Trimmed so surrounding spaces spoil neither the "3" match nor the number.
    const QString value = c.Info.Value(key).trimmed();
    if (key == QLatin1String("OptCofFreCode")) {
        if (value != QLatin1String("3"))
            throw EConvertError(QStringLiteral("Invalid option for OptCofFre"));
        out << Format(QStringLiteral("%-16s OptCofFre_%s"), {"pH-independent", c.Code});
        return;
    }
    bool ok = false;
    const int option = value.toInt(&ok);
    // Codes 1 to 3 pick a word by position, e.g. "2" writes Specified; anything else, non-numeric
    // included, writes nothing.
    if (ok && option >= 1 && option <= int(std::size(kOptDspCrpWords)))
        out << Format(QStringLiteral("%-16s OptDspCrp_%s"), {kOptDspCrpWords[option - 1], c.Code});
}

void AppendSorptionGroup(QStringList& out, const TCompound& c)
{
    for (const TGroupLine& line : kSorptionLines) {
        if (line.pattern)
            out << ParameterLine(QString::fromLatin1(line.pattern), c.Info, QString::fromLatin1(line.key), c.Code);
        else
            AppendOptionLine(out, c, QString::fromLatin1(line.key));
        if (line.blankAfter)
            out << QString();
    }
}

void AppendHorizonTable(QStringList& out, const QString& name, const std::vector<TCompound>& compounds, int rows,
                        const std::function<QString(int)>& factor)
{
    // Example for compounds P and M, two rows and factor " 1.0": header "hor P M", rows "1 1.0
    // 1.0" and "2 1.0 1.0", since each factor brings its own leading space.
    out << QStringLiteral("table horizon ") + name;
    QString header = QStringLiteral("hor");
    for (const TCompound& c : compounds)
        header += QLatin1Char(' ') + c.Code;
    out << header;
    // Rows are numbered from 1, which is why the FacZTra lambda reads entry row - 1.
    for (int row = 1; row <= rows; ++row) {
        QString text = Format(QStringLiteral("%d"), {row});
        for (std::size_t i = 0; i < compounds.size(); ++i)
            text += factor(row);
        out << text;
    }
    out << QStringLiteral("end_table") << QString();
}

// `following` holds the template lines after the marker that the block takes in
// (at most two; a template that ends early gives fewer).
QStringList CompoundBlock(const TPaddyAssessmentData& data, IKIMOClient& plugin, const QString& booleanTrue,
                          const QStringList& following)
{
    // The walk throws EConvertError on a cycle or on a metabolite without attributes, which stops
    // the whole write.
    const TCompoundSet set = CollectCompounds(plugin, data.SubstanceGuid);
    const std::vector<TCompound>& compounds = set.Compounds;
    QStringList out;
    // The parent is front(), so its code names the substance.
    out << compounds.front().Code + QStringLiteral(" SubstanceName");
    out << QStringLiteral("table compounds");
    for (const TCompound& c : compounds)
        out << c.Code;
    out << QStringLiteral("end_table") << QString();
    out << QStringLiteral("table FraPrtDau (mol.mol-1)") << set.Formations << QStringLiteral("end_table")
        << QString();
    for (const TCompound& c : compounds) {
        AppendTransformationGroup(out, c, booleanTrue);
        out << QString();
    }
    AppendHorizonTable(out, QStringLiteral("FacZTra (-)"), compounds, int(std::size(kFacZTra)),
                       [](int row) { return QString::fromLatin1(kFacZTra[row - 1]); });
    // The first following template line goes between the two horizon tables, the second after all
    // sorption groups; any that are missing are left out.
    if (following.size() > 0)
        out << following[0];
    AppendHorizonTable(out, QStringLiteral("FacZSor (-)"), compounds, kFacZSorRows,
                       [](int) { return QStringLiteral(" -99"); });
    for (const TCompound& c : compounds)
        AppendSorptionGroup(out, c);
    if (following.size() > 1)
        out << following[1];
    return out;
}

// The date in `year` with this month and day; a day the year does not have stops
// the write, naming the interception row.
QDate InterceptionDate(int year, int month, int day, const TInterceptionRow& row)
{
    // Example: day 29 of month 2 in 2023 is invalid and throws; the message names the interception
    // and scenario IDs.
    const QDate date(year, month, day);
    if (!date.isValid())
        throw EConvertError(Format(QStringLiteral("Interception %d of scenario %d: "
                                                  "day %d of month %d does not exist in %d"),
                                   {row.InterceptionID, row.ScenarioID, day, month, year}));
    return date;
}

// The first interception period of the scenario that holds the calendar date;
// 0 when none does.
double InterceptionFraction(const std::vector<TInterceptionRow>& rows, const QDate& date)
{
    // Periods are tested in stored order within the date's own year; the first whose end is not
    // before the date and whose begin is not after it wins, e.g. 15 July falls in 1 May to 31
    // August.
    for (const TInterceptionRow& row : rows) {
        if (date > InterceptionDate(date.year(), row.EndMonth, row.EndDay, row))
            continue;
        if (date >= InterceptionDate(date.year(), row.BeginMonth, row.BeginDay, row))
            return IsNullFloat(row.InterceptionFraction) ? 0.0 : row.InterceptionFraction;
    }
    return 0.0;
}

QStringList ApplicationsTable(const TPaddyAssessmentData& data)
{
    QStringList out{QStringLiteral("table Applications")};
    // One row per application, in SortedApplications order.
    for (const TPaddyApplication& a : SortedApplications(data.Applications)) {
        const QDate date = a.Date.date();
        QString row = Format(QStringLiteral("%-13s %9s %9f"), {DayMonthText(date), a.VeldaCode, a.Dosage});
        // Tillage and injection codes add the application's parameter as a fourth column, and
        // AppCrpUsr adds the interception fraction on its date; every other code has three
        // columns.
        if (a.VeldaCode == QLatin1String("AppSolTil") || a.VeldaCode == QLatin1String("AppSolInj"))
            row += Format(QStringLiteral("%9f"), {a.Parameter});
        else if (a.VeldaCode == QLatin1String("AppCrpUsr"))
            row += Format(QStringLiteral("%9f"), {InterceptionFraction(data.Scenario.Interceptions, date)});
        out << row;
    }
    out << QStringLiteral("end_table");
    return out;
}

// Copies `<stem><extension>` from `fromDir` to `toDir` when `fromDir` has it and
// `toDir` has not; true when `toDir` has it afterwards.
bool CopyWhenAbsent(const QString& fromDir, const QString& toDir, const QString& fileName)
{
    const QString target = QDir(toDir).filePath(fileName);
    const QString source = QDir(fromDir).filePath(fileName);
    // An existing target is never overwritten; with no source the target stays absent and the
    // result is false.
    if (!QFileInfo::exists(target) && QFileInfo(source).isFile())
        QFile::copy(source, target);
    return QFileInfo(target).isFile();
}

// Hydrology files kept per scenario, named by the scenario's file stem.
const char* const kCacheExtensions[] = {".bfo", ".swe"};

} // namespace

QStringList ExpandVeldaPaddyTemplate(const TPaddyAssessmentData& data, IKIMOClient& plugin,
                                     const QString& booleanTrue)
{
    const TPaddyScenario& s = data.Scenario;
    // Each line is tested for the markers in the order below, so a line holding two markers takes
    // only the first branch.
    const QStringList lines = TextLines(s.VeldaData);
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const auto has = [&line](const char* token) { return line.contains(QLatin1String(token)); };
        if (has("@START"))
            out << StartLine(s.StartYear, 7);
        else if (has("@STOP"))
            out << StopLine(s.EndYear, 7);
        else if (has("@APPLICATIONSCHEME"))
            out << data.SchemeCaption + QStringLiteral(" ApplicationScheme");
        else if (has("@APPLICATIONSTABLE"))
            out << ApplicationsTable(data);
        else if (has("@SUBSTANCE")) {
            const QStringList following = lines.mid(i + 1, 2);
            out << CompoundBlock(data, plugin, booleanTrue, following);
            i += following.size();
        } else if (has("@METEO"))
            out << s.Caption.trimmed() + QStringLiteral(" MeteoStation");
        else if (has("@PONDINGDEPTHFILE"))
            out << s.Caption.trimmed() + QStringLiteral(" PondingDepthFile");
        else
            out << line;
    }
    return out;
}

QString WriteVeldaPaddyInput(const TPaddyAssessmentData& data, const QString& modelDirectory,
                             const QString& cacheDirectory, IKIMOClient& plugin, const QString& booleanTrue)
{
    // Every scenario file name shares this stem, the same one StoreVeldaPaddyCache uses.
    const QString stem = ScenarioFileStem(data.Scenario.Caption);
    const QStringList input = ExpandVeldaPaddyTemplate(data, plugin, booleanTrue);
    // The input is named by the assessment ID plus Velda's input extension; its path is the return
    // value.
    const QString path =
        WriteLinesFile(modelDirectory, Format(QStringLiteral("%d"), {data.AssessmentID}) + kVeldaInputExtension, input);
    WriteLinesFile(modelDirectory, stem + QStringLiteral(".met"), TextLines(data.Scenario.VeldaMeteo));
    WriteLinesFile(modelDirectory, stem + QStringLiteral(".pnd"), TextLines(data.Scenario.VeldaPond));
    // The loop stops at the first extension still absent afterwards, so a missing .bfo leaves .swe
    // untried.
    for (const char* extension : kCacheExtensions)
        if (!CopyWhenAbsent(cacheDirectory, modelDirectory, stem + QLatin1String(extension)))
            break;
    return path;
}

void StoreVeldaPaddyCache(const QString& scenarioCaption, const QString& modelDirectory,
                          const QString& cacheDirectory)
{
    // The same stem as in WriteVeldaPaddyInput, so later runs of the scenario find these files
    // under the names they copy.
    const QString stem = ScenarioFileStem(scenarioCaption);
    for (const char* extension : kCacheExtensions) {
        const QString fileName = stem + QLatin1String(extension);
        const QString source = QDir(modelDirectory).filePath(fileName);
        const QString target = QDir(cacheDirectory).filePath(fileName);
        // A file already in the cache is kept, so the first successful run of a scenario supplies
        // it; a file the engine did not write is skipped.
        if (QFileInfo::exists(target) || !QFileInfo(source).isFile())
            continue;
        // Every later assessment of the scenario reads it: never leave half a file.
        const QString reason = CopyFileDurably(source, target, 0644);
        // A non-empty reason from CopyFileDurably stops the store with EInOutError, leaving later
        // extensions unstored.
        if (!reason.isEmpty())
            throw EInOutError(
                Format(QStringLiteral("Could not store %s in %s: %s"), {fileName, cacheDirectory, reason}));
    }
}
