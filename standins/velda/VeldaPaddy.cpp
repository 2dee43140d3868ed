/*
 * Reads a paddy scenario from the engine input and its side files, runs a daily mass balance of a
 * parent compound and its daughters in ponded water over a 1 cm puddled layer, and writes the
 * hand-over, summary and yearly hydrology files. ReadPaddyScenario comes first: it fills a
 * TPaddyScenario and appends every problem to the caller's error list, which the caller checks
 * before calling RunPaddyModel. RunPaddyModel walks the days from Start to End. Each day it moves
 * water by the ponding schedule and the weather, and moves substance by application, overflow,
 * percolation, decay and formation. The writers only read the scenario and the result it returned.
 */
#include "VeldaPaddy.h"

#include "EngineRun.h"
#include "Errors.h"
#include "Format.h"
#include "VersionInfo.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The puddled top layer that exchanges substance with the water above it.
constexpr double kExchangeLayer = 0.01;   // m
// Bulk density and organic-matter fraction of the puddled layer. Together with kExchangeLayer they
// turn KomEql into an equivalent water depth of sorption in RunPaddyModel.
constexpr double kBulkDensity = 1400;     // kg.m-3
constexpr double kOrganicMatter = 0.03;   // kg.kg-1
// Floor on the water depth the substance dissolves in. Dry days still dilute into 4 mm, and the
// concentration and flow shares never divide by zero.
constexpr double kSoilWater = 0.004;      // m of water in the layer when nothing is ponded
constexpr double kPercolation = 1.5;      // mm.d-1 through the puddled layer under ponding
constexpr double kDryRunoffRain = 20;     // mm: rain above this runs off a field without ponding
constexpr double kBundHeadroom = 0.02;    // m above the highest ponding when ZPndMax is absent

// Six significant digits for every number the paddy files write.
QString Number(double value) { return GeneralFloat(value, 6); }

// The mean day of the series, for days the weather file does not hold.
TWeatherDay MeanDay(const TWeatherSeries& weather)
{
    // Only Rain and ETref are averaged; the other fields of the mean day keep their defaults.
    TWeatherDay mean;
    for (const auto& [date, day] : weather.Days) {
        mean.Rain += day.Rain;
        mean.ETref += day.ETref;
    }
    // Clamping the count to 1 keeps an empty series from dividing by zero; its mean day then has
    // zero rain and zero ETref.
    const double n = double(std::max<size_t>(1, weather.Days.size()));
    mean.Rain /= n;
    mean.ETref /= n;
    return mean;
}

// Ponding depth on a calendar day: linear between the listed days of the year,
// the first and last value outside them.
double PondingOn(const std::map<std::pair<int, int>, double>& ponding, const QDate& date)
{
    // No schedule means no ponding on any day, so RunPaddyModel uses its dry-field rules
    // throughout.
    if (ponding.empty())
        return 0;
    // Maps a (month, day) key onto this date's year and clamps the day to the month's length, so
    // 29 Feb counts as 28 Feb in a common year.
    const auto dayOf = [&date](const std::pair<int, int>& md) {
        const QDate d(date.year(), md.first, std::min(md.second, QDate(date.year(), md.first, 1).daysInMonth()));
        return d.dayOfYear();
    };
    const int today = date.dayOfYear();
    // The map orders keys by month, then day, so iteration runs through the year in calendar
    // order.
    auto previous = ponding.begin();
    if (today <= dayOf(previous->first))
        return previous->second;
    // Example: keys 1 May at 0 m and 1 Jun at 0.05 m. On 16 May of a common year a = 121, b = 152
    // and today = 136, giving 0.05 * 15 / 31, about 0.024 m.
    for (auto next = std::next(previous); next != ponding.end(); previous = next++) {
        // When two keys land on the same day after clamping, b equals a, and the later value is
        // taken instead of dividing by zero.
        const int a = dayOf(previous->first), b = dayOf(next->first);
        if (today <= b)
            return b == a ? next->second : previous->second + (next->second - previous->second) * (today - a) / double(b - a);
    }
    // After the last listed day, the last value holds until the year ends.
    return previous->second;
}

// Reads the compound and application tables of the input. Problems are appended to the shared
// error list instead of stopping the read, so one run reports them all.
class TPaddyReader {
public:
    TPaddyReader(const TEngineInput& input, const QDir& dir, QStringList& errors)
        : m_input(input), m_dir(dir), m_errors(errors)
    {
    }

    // Reads `value` plus the extension from the scenario folder. An empty value, a name
    // IsPlainFileName rejects, and a file ReadFileBytes cannot return are all reported as not
    // found.
    std::optional<QByteArray> SideFile(const QString& value, const char* extension, const char* what)
    {
        const QString name = value + QLatin1String(extension);
        std::optional<QByteArray> bytes;
        if (!value.isEmpty() && IsPlainFileName(name))
            bytes = ReadFileBytes(m_dir.filePath(name));
        if (!bytes)
            m_errors << Format("%s %s not found", {what, name});
        return bytes;
    }

    // A missing or unparsable key is recorded as an error and yields 0, so reading goes on.
    double Real(const QString& key, const QString& what)
    {
        const std::optional<double> value = ParseReal(m_input.Value(key));
        if (!value)
            m_errors << Format("%s (%s) missing or not a number", {what, key});
        return value.value_or(0);
    }

    // Each row of the compounds table starts with a code, and the keys MolMas_, DT50Ref_ and the
    // optional KomEql_ with that code give its properties. Row order is kept, so the first row is
    // the parent that applications load.
    void Compounds(TPaddyScenario& s)
    {
        const TInputTable* table = m_input.Table(QStringLiteral("compounds"));
        if (!table || table->Rows.empty()) {
            m_errors << QStringLiteral("table compounds missing or empty");
            return;
        }
        for (const TInputTableRow& row : table->Rows) {
            TPaddyCompound c;
            c.Code = row.Words.value(0);
            c.MolMas = Real(QStringLiteral("MolMas_") + c.Code, QStringLiteral("molar mass"));
            c.DT50 = Real(QStringLiteral("DT50Ref_") + c.Code, QStringLiteral("half-life"));
            if (c.DT50 <= 0 || c.MolMas <= 0)
                m_errors << Format("compound %s: molar mass and half-life must be positive", {c.Code});
            // A missing KomEql means no sorption, so the compound then sits wholly in the water.
            c.KomEql = ParseReal(m_input.Value(QStringLiteral("KomEql_") + c.Code)).value_or(0);
            s.Compounds.push_back(c);
        }
        // The lookup ignores case. With duplicate codes the first one wins, and -1 marks an
        // unlisted code.
        const auto indexOf = [&s](const QString& code) {
            for (size_t i = 0; i < s.Compounds.size(); ++i)
                if (s.Compounds[i].Code.compare(code, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        };
        // The formation table is optional. Each row reads like 0.5 A -> B, and both codes must be
        // among the compounds.
        if (const TInputTable* formations = m_input.Table(QStringLiteral("FraPrtDau")))
            for (const TInputTableRow& row : formations->Rows) {
                const std::optional<double> fraction = ParseReal(row.Words.value(0));
                const int from = indexOf(row.Words.value(1)), to = indexOf(row.Words.value(3));
                if (!fraction || from < 0 || to < 0 || row.Words.value(2) != QLatin1String("->"))
                    m_errors << Format("line %d: formation 'fraction FROM -> TO' of listed compounds expected", {row.Line});
                else
                    s.Formations.push_back({from, to, *fraction});
            }
    }

    // Rows read dd-Mon type dosage, with an optional fourth word for the type's parameter. A
    // second word that parses as a number rejects the row.
    void Applications(TPaddyScenario& s)
    {
        const TInputTable* table = m_input.Table(QStringLiteral("Applications"));
        // Without the table the run has no applications, and all substance masses stay zero.
        if (!table)
            return;
        for (const TInputTableRow& row : table->Rows) {
            const std::optional<std::pair<int, int>> monthDay = ParseDayMonth(row.Words.value(0));
            const std::optional<double> dosage = ParseReal(row.Words.value(2));
            if (!monthDay || !dosage || ParseReal(row.Words.value(1))) {
                m_errors << Format("line %d: application 'dd-Mon type dosage [parameter]' expected", {row.Line});
                continue;
            }
            TPaddyApplication a;
            a.Month = monthDay->first;
            a.Day = monthDay->second;
            a.Type = row.Words.value(1);
            a.Dosage = *dosage;
            // A missing or unparsable parameter becomes 0, which means no interception for a spray
            // or the whole dose within the exchange layer for a soil application.
            a.Extra = ParseReal(row.Words.value(3)).value_or(0);
            s.Applications.push_back(a);
        }
    }

private:
    const TEngineInput& m_input;
    QDir m_dir;
    QStringList& m_errors;
};

} // namespace

// Fills the scenario field by field. Failures accumulate in `errors` and never stop reading, so
// the returned scenario may be partial and is only fit to run when errors stays empty.
TPaddyScenario ReadPaddyScenario(const TEngineInput& input, const QString& stem, const QString& folder,
                                 QStringList& errors, QStringList& warnings)
{
    TPaddyScenario s;
    s.Stem = stem;
    s.MeteoStation = input.Value(QStringLiteral("MeteoStation"));
    s.SubstanceName = input.Value(QStringLiteral("SubstanceName"));
    s.ApplicationScheme = input.Value(QStringLiteral("ApplicationScheme"));
    const std::optional<QDate> start = ParseEngineDate(input.Value(QStringLiteral("TimStart")));
    const std::optional<QDate> end = ParseEngineDate(input.Value(QStringLiteral("TimEnd")));
    // On bad dates Start and End stay null QDates, and RunPaddyModel then runs no days.
    if (!start || !end || *end < *start)
        errors << QStringLiteral("TimStart and TimEnd must be dates dd-Mon-yyyy, TimEnd not before TimStart");
    else {
        s.Start = *start;
        s.End = *end;
    }

    TPaddyReader reader(input, QDir(folder), errors);
    if (const std::optional<QByteArray> met = reader.SideFile(s.MeteoStation, ".met", "weather file"))
        s.Weather = ReadWeatherFile(*met, s.MeteoStation + QStringLiteral(".met"), errors);
    const QString pond = input.Value(QStringLiteral("PondingDepthFile"));
    if (const std::optional<QByteArray> bytes = reader.SideFile(pond, ".pnd", "ponding-depth file"))
        for (const TDayRow& row : ReadDayRows(*bytes, pond + QStringLiteral(".pnd"), false, 1, errors)) {
            if (row.Values[0] < 0)
                errors << Format("ponding-depth file %s: negative depth", {pond + QStringLiteral(".pnd")});
            s.Ponding[{row.Month, row.Day}] = row.Values[0];
        }
    double highest = 0;
    for (const auto& [day, depth] : s.Ponding)
        highest = std::max(highest, depth);
    // Without ZPndMax, the bunds sit 2 cm above the highest listed depth; a highest depth of 0.05
    // m gives 0.07 m.
    s.PondMax = ParseReal(input.Value(QStringLiteral("ZPndMax"))).value_or(highest + kBundHeadroom);
    if (s.PondMax < highest)
        warnings << Format("ZPndMax %s m lies below the highest ponding depth %s m", {Number(s.PondMax), Number(highest)});
    // Compounds are read before applications, and errors from both join those already gathered.
    reader.Compounds(s);
    reader.Applications(s);
    return s;
}

// Masses are in g.ha-1, water depths in m and water flows in mm. Each day sets the water flows and
// adds applications to the parent. Then, per compound, it removes runoff, drainage and decay in
// that order, and finally it adds daughters from the day's decay.
TPaddyResult RunPaddyModel(const TPaddyScenario& s)
{
    TPaddyResult r;
    const size_t n = s.Compounds.size();
    r.RunoffMass.assign(n, 0);
    r.DrainageMass.assign(n, 0);
    r.MaxWaterConcentration.assign(n, 0);
    std::vector<double> mass(n, 0); // g.ha-1 in the water layer and the puddled layer
    const TWeatherDay meanDay = MeanDay(s.Weather);
    for (QDate date = s.Start; date.isValid() && date <= s.End; date = date.addDays(1)) {
        const auto found = s.Weather.Days.find(date);
        // Days the weather file lacks are counted and use the series' mean day.
        if (found == s.Weather.Days.end())
            ++r.MeanWeatherDays;
        const TWeatherDay& w = found == s.Weather.Days.end() ? meanDay : found->second;

        TPaddyDay day;
        day.Date = date;
        const double ponded = PondingOn(s.Ponding, date);
        if (ponded > 0) {
            // Ponded: net rain overflows once it fills the headroom between the water and the
            // bunds. With PondMax 0.05 m and ponding 0.03 m the headroom is 20 mm, so rain of 35
            // mm with ETref 5 mm leaves 10 mm of runoff.
            day.Runoff = std::max(0.0, w.Rain - w.ETref - (s.PondMax - ponded) * 1000);
            day.Drainage = kPercolation;
        } else {
            // Dry: rain above 20 mm runs off, and half of the remaining net rain drains. Rain 30
            // mm with ETref 4 mm gives runoff 10 mm and drainage 0.5 * 16 = 8 mm.
            day.Runoff = std::max(0.0, w.Rain - kDryRunoffRain);
            day.Drainage = 0.5 * std::max(0.0, w.Rain - w.ETref - day.Runoff);
        }

        for (const TPaddyApplication& a : s.Applications) {
            // Applications repeat on their month and day in every year of the period. With no
            // compounds there is no parent mass to load.
            if (a.Month != date.month() || a.Day != date.day() || n == 0)
                continue;
            // Converts kg.ha-1 to g.ha-1.
            const double dose = a.Dosage * 1000;
            double reaching = dose;
            if (a.Type.compare(QLatin1String("AppCrpUsr"), Qt::CaseInsensitive) == 0) {
                // The interception fraction is clamped to [0, 1], and the intercepted part never
                // enters the paddy.
                reaching = dose * (1 - std::clamp(a.Extra, 0.0, 1.0));
                r.Intercepted += dose - reaching;
            } else if (a.Type.compare(QLatin1String("AppSolTil"), Qt::CaseInsensitive) == 0
                       || a.Type.compare(QLatin1String("AppSolInj"), Qt::CaseInsensitive) == 0) {
                // Only the share of the incorporation depth inside the 1 cm layer arrives: a depth
                // of 0.05 m gives 0.2 of the dose, and depths up to 1 cm give all of it. Any other
                // type reaches the layer whole.
                reaching = dose * std::min(1.0, kExchangeLayer / std::max(a.Extra, kExchangeLayer));
                r.OutOfReach += dose - reaching;
            }
            r.Applied += dose;
            // Every application loads the parent at index 0; daughters only gain mass through
            // formation.
            mass[0] += reaching;
        }

        const double water = std::max(ponded, kSoilWater); // m
        std::vector<double> transformed(n, 0);
        for (size_t c = 0; c < n; ++c) {
            const TPaddyCompound& compound = s.Compounds[c];
            // Sorption capacity as an equivalent water depth: KomEql 100 L.kg-1 gives 0.01 * 1400
            // * 0.03 * 100 / 1000 = 0.042 m, so 30 mm of water holds 0.03 / 0.072, about 42%, of
            // the mass.
            const double sorption = kExchangeLayer * kBulkDensity * compound.KomEql * kOrganicMatter / 1000; // m
            const double inWater = water / (water + sorption);
            // g.ha-1 over m of water: 1 g.ha-1 in 1 m is 0.1 ug.L-1
            r.MaxWaterConcentration[c] = std::max(r.MaxWaterConcentration[c], mass[c] * inWater / water * 0.1);
            // Each flow takes the dissolved mass in proportion to its share of water plus flow,
            // both in mm; 10 mm of runoff from 30 mm of water removes a quarter of the dissolved
            // mass.
            const double runoff = mass[c] * inWater * day.Runoff / (water * 1000 + day.Runoff);
            mass[c] -= runoff;
            // Drainage acts on what runoff left, so swapping the two steps would change both
            // losses.
            const double drained = mass[c] * inWater * day.Drainage / (water * 1000 + day.Drainage);
            mass[c] -= drained;
            r.RunoffMass[c] += runoff;
            r.DrainageMass[c] += drained;
            // The hand-over carries only the parent's runoff mass.
            if (c == 0)
                day.RunoffMass = runoff;
            // First-order decay over one day: DT50 of 10 d removes 1 - exp(-0.0693), about 6.7%.
            transformed[c] = mass[c] * (1 - std::exp(-std::log(2.0) / compound.DT50));
            mass[c] -= transformed[c];
        }
        // Daughters gain mass only after every compound has been processed, so mass formed today
        // first meets losses tomorrow. The molar mass ratio turns parent grams into daughter
        // grams.
        for (const TPaddyFormation& f : s.Formations)
            mass[size_t(f.To)] += transformed[size_t(f.From)] * f.Fraction * s.Compounds[size_t(f.To)].MolMas
                                  / s.Compounds[size_t(f.From)].MolMas;
        r.Runoff += day.Runoff;
        r.Drainage += day.Drainage;
        r.Days.push_back(day);
    }
    return r;
}

// The figures restate the constants at the top of this file; they do not follow those constants if
// they change.
QStringList PaddySimplifications()
{
    return {
        QStringLiteral("Paddy mode: one well-mixed system of the ponded water and a puddled top layer of 1 cm;"),
        QStringLiteral("  sorption in that layer from KomEql with 3% organic matter and a bulk density of 1400 kg/m3;"),
        QStringLiteral("  the farmer holds the listed ponding depth: net rain above the bunds (ZPndMax) overflows,"),
        QStringLiteral("  1.5 mm/d percolates through the puddled layer while ponded; without ponding only rain"),
        QStringLiteral("  above 20 mm/d runs off and half the net rain drains; first-order decay with DT50Ref at"),
        QStringLiteral("  every temperature; sprays lose their interception fraction, soil applications reach the"),
        QStringLiteral("  layer in proportion to 1 cm over their depth; weather days the file lacks take its mean day."),
    };
}

// Writes the header, the stem and the parent code (an empty line when there are no compounds),
// then one row per simulated day in date order.
void WritePaddyHandOver(const QString& path, const TPaddyScenario& s, const TPaddyResult& r)
{
    TTextOut out(path);
    out.Line(QStringLiteral("* VELDA stand-in hand-over to the surface water: water and substance leaving the paddy"));
    out.Line(QStringLiteral("* Columns: date, runoff (mm), drainage (mm), mass of the parent in the runoff (g/ha)"));
    out.Line(s.Stem);
    out.Line(s.Compounds.empty() ? QString() : s.Compounds.front().Code);
    for (const TPaddyDay& day : r.Days)
        out.Line(DateText(day.Date) + QLatin1Char(' ') + Number(day.Runoff) + QLatin1Char(' ')
                 + Number(day.Drainage) + QLatin1Char(' ') + Number(day.RunoffMass));
    out.Close();
}

// Writes totals over the whole period, then, per compound, its runoff and drainage masses and its
// highest water concentration.
void WritePaddySummary(const QString& path, const TPaddyScenario& s, const TPaddyResult& r)
{
    TTextOut out(path);
    const auto line = [&out](const QString& text) { out.Line(QStringLiteral("* ") + text); };
    line(QStringLiteral("VELDA REPORT: Header"));
    line(QStringLiteral("Program VELDA stand-in ") + QStringLiteral(KV_VERSION_TEXT) + QStringLiteral(" paddy mode"));
    line(QStringLiteral("Run_ID ") + s.Stem);
    line(QStringLiteral("Period ") + DateText(s.Start) + QStringLiteral(" to ") + DateText(s.End));
    line(QStringLiteral("Substance ") + s.SubstanceName);
    line(QStringLiteral("Meteo_Station ") + s.MeteoStation);
    line(QStringLiteral("Application_Scheme ") + s.ApplicationScheme);
    line(QStringLiteral("End of VELDA REPORT: Header"));
    line(QStringLiteral("VELDA REPORT: Paddy_Summary"));
    line(QStringLiteral("Applied_g_ha ") + Number(r.Applied));
    line(QStringLiteral("Intercepted_g_ha ") + Number(r.Intercepted));
    line(QStringLiteral("Runoff_mm ") + Number(r.Runoff));
    line(QStringLiteral("Drainage_mm ") + Number(r.Drainage));
    for (size_t c = 0; c < s.Compounds.size(); ++c) {
        const QString& code = s.Compounds[c].Code;
        line(QStringLiteral("Runoff_mass_") + code + QStringLiteral("_g_ha ") + Number(r.RunoffMass[c]));
        line(QStringLiteral("Drainage_mass_") + code + QStringLiteral("_g_ha ") + Number(r.DrainageMass[c]));
        line(QStringLiteral("Max_paddy_water_") + code + QStringLiteral("_ug_L ") + Number(r.MaxWaterConcentration[c]));
    }
    line(QStringLiteral("End of VELDA REPORT: Paddy_Summary"));
    out.Close();
}

// When the .bfo name is not a plain file name, nothing is read or written. When both files are
// present they are only read back, and an unreadable one throws EInOutError. Otherwise both are
// written from this run.
QString PaddyHydrologyFiles(const QString& folder, const TPaddyScenario& s, const TPaddyResult& r)
{
    const QDir dir(folder);
    const QString bfo = s.MeteoStation + QStringLiteral(".bfo");
    const QString swe = s.MeteoStation + QStringLiteral(".swe");
    if (!IsPlainFileName(bfo))
        return QStringLiteral("no hydrology files: the weather station names no file");
    if (QFileInfo::exists(dir.filePath(bfo)) && QFileInfo::exists(dir.filePath(swe))) {
        for (const QString& name : {bfo, swe})
            if (!ReadFileBytes(dir.filePath(name)))
                throw EInOutError(Format("cannot read %s", {name}));
        return Format("hydrology reused: %s and %s were present", {bfo, swe});
    }
    // Yearly totals; the next assessment of the scenario finds them.
    std::map<int, std::pair<double, double>> years; // runoff, drainage
    // Totals are kept by calendar year, so a period starting or ending mid-year gives partial
    // totals for those years.
    for (const TPaddyDay& day : r.Days) {
        years[day.Date.year()].first += day.Runoff;
        years[day.Date.year()].second += day.Drainage;
    }
    TTextOut flows(dir.filePath(bfo));
    flows.Line(QStringLiteral("* VELDA stand-in hydrology of ") + s.MeteoStation + QStringLiteral(": water leaving the paddy"));
    flows.Line(QStringLiteral("* Year Runoff_mm Drainage_mm"));
    for (const auto& [year, totals] : years)
        flows.Line(QString::number(year) + QLatin1Char(' ') + Number(totals.first) + QLatin1Char(' ') + Number(totals.second));
    flows.Close();
    TTextOut water(dir.filePath(swe));
    water.Line(QStringLiteral("* VELDA stand-in hydrology of ") + s.MeteoStation + QStringLiteral(": ponding"));
    water.Line(QStringLiteral("* Bund_height_m ") + Number(s.PondMax));
    water.Line(QStringLiteral("* Month Day Ponding_m"));
    // Ponding rows are written in month-day order with zero-padded two-digit fields, as 05 01 for
    // 1 May.
    for (const auto& [day, depth] : s.Ponding)
        water.Line(Format("%.2d %.2d %s", {day.first, day.second, Number(depth)}));
    water.Close();
    return Format("hydrology written to %s and %s", {bfo, swe});
}
