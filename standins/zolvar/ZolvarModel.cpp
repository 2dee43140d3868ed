/*
 * Reads a ZOLVAR scenario from the input keys, the station's weather and rain files and the
 * hand-over file named after the run stem. It then models one ditch beside a paddy day by day and
 * writes a starred summary. ReadZolvarScenario collects every problem into errors instead of
 * stopping at the first. The engine calls RunZolvarModel only when that list stays empty, so the
 * DT50 values it divides by have passed the positive check. The model keeps a single pooled mass
 * that a fixed equilibrium fraction splits between water and sediment. From it, the model tracks
 * the maxima and the time-weighted averages of both concentrations.
 */
#include "ZolvarModel.h"

#include "EngineRun.h"
#include "Format.h"
#include "StandInControls.h"
#include "VersionInfo.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDitchDepth = 0.3;         // m of water
constexpr double kResidenceDays = 10;       // base flow renews the water in this time
constexpr double kFieldToDitchArea = 20;    // m2 of paddy draining into 1 m2 of ditch
constexpr double kSedimentLayer = 0.05;     // m that exchange with the water
constexpr double kSedimentDensity = 800;    // kg.m-3 dry bulk density
constexpr double kSedimentOrganic = 0.05;   // kg.kg-1 organic matter
constexpr double kGasConstant = 8.314e-3;   // kJ.mol-1.K-1

QString Number(double value) { return GeneralFloat(value, 6); }

// First-order rate at a temperature, from the rate at the reference temperature.
double RateAt(double dt50, double temperature, double reference, double energy)
{
    // Multiplies ln2/DT50 by exp(-E/R·(1/T − 1/Tref)), with both temperatures in kelvin. Example:
    // DT50 10 d, E 65.4 kJ/mol, T 10 C, Tref 20 C gives 7866 × 1.2048e-4 = 0.948, exp(-0.948) =
    // 0.388, so the rate falls from 0.0693 to 0.0269 d-1.
    const double kelvin = 273.15;
    return std::log(2.0) / dt50
           * std::exp(-energy / kGasConstant * (1 / (temperature + kelvin) - 1 / (reference + kelvin)));
}

// Holds references to the input and to the caller's error list. Each lookup appends its own
// message on failure and still returns a value, so reading can go on and report every problem. It
// must not outlive the input or the list.
class TZolvarReader {
public:
    TZolvarReader(const TEngineInput& input, const QDir& dir, QStringList& errors)
        : m_input(input), m_dir(dir), m_errors(errors)
    {
    }

    // A name that fails IsPlainFileName is never read and gets the same "not found" message as a
    // missing file.
    std::optional<QByteArray> File(const QString& name, const char* what)
    {
        std::optional<QByteArray> bytes;
        if (IsPlainFileName(name))
            bytes = ReadFileBytes(m_dir.filePath(name));
        if (!bytes)
            m_errors << Format("%s %s not found", {what, name});
        return bytes;
    }

    // The key is stem, underscore, substance code; DT50Ref with code X gives DT50Ref_X. A missing,
    // unparsable or, when positive is asked, non-positive value is reported, and 0 or the bad
    // value is returned.
    double Parameter(const QString& stem, const QString& code, bool positive)
    {
        const QString key = stem + QLatin1Char('_') + code;
        const std::optional<double> value = ParseReal(m_input.Value(key));
        if (!value || (positive && *value <= 0))
            m_errors << Format("%s: a %snumber is needed", {key, positive ? QStringLiteral("positive ") : QString()});
        return value.value_or(0);
    }

    std::optional<QDate> Date(const char* key)
    {
        const std::optional<QDate> date = ParseEngineDate(m_input.Value(QLatin1String(key)));
        if (!date)
            m_errors << Format("%s missing or not a date dd-Mon-yyyy", {key});
        return date;
    }

private:
    const TEngineInput& m_input;
    QDir m_dir;
    QStringList& m_errors;
};

// Velda's hand-over: "*" lines, the run, the parent's code, then daily rows
// "dd-Mon-yyyy runoff_mm drainage_mm mass_g_ha".
void ReadHandOver(const QByteArray& content, const QString& fileName, TZolvarScenario& s, QStringList& errors)
{
    // header counts non-comment lines: 0 before the run line, 1 before the substance line, 2 once
    // daily rows begin. The third column (drainage) is never read. A repeated date keeps its last
    // row.
    int header = 0;
    for (const QByteArray& raw : SplitInputLines(content)) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
            continue;
        if (header == 0) {
            ++header; // the run that wrote it
            continue;
        }
        if (header == 1) {
            ++header;
            if (line.compare(s.Code, Qt::CaseInsensitive) != 0)
                errors << Format("hand-over file %s is for substance %s, the input for %s", {fileName, line, s.Code});
            continue;
        }
        const QStringList words = InputWords(line);
        const std::optional<QDate> date = ParseEngineDate(words.value(0));
        const std::optional<double> runoff = ParseReal(words.value(1));
        const std::optional<double> mass = ParseReal(words.value(3));
        // The first bad row stops reading, so rows after it are dropped and only one row error is
        // reported.
        if (!date || !runoff || !mass || *runoff < 0 || *mass < 0) {
            errors << Format("hand-over file %s: bad row '%s'", {fileName, line});
            return;
        }
        s.Runoff[*date] = *runoff;
        s.RunoffMass[*date] = *mass;
    }
    // Fewer than two non-comment lines means the substance line was never seen or checked.
    if (header < 2)
        errors << Format("hand-over file %s holds no substance", {fileName});
}

// Looks up the exact date only; a day absent from a series takes the fallback, so it counts as no
// loading, runoff or rain.
template <class T>
T ValueOn(const std::map<QDate, T>& series, const QDate& date, T fallback)
{
    const auto it = series.find(date);
    return it == series.end() ? fallback : it->second;
}

} // namespace

TInputKeys ZolvarInputKeys()
{
    TInputKeys keys;
    keys.Keys = QStringList{"TimStart", "TimEnd", "SubstanceName", "MeteoStation", "ApplicationScheme"}
                + StandInControlKeys();
    // Stems are combined with the substance code as stem_code keys; bang comments are stripped
    // from input lines.
    keys.Stems = QStringList{"MolMas",    "DT50Ref",   "TemRefTra",       "MolEntTra",    "DT50SedRef", "TemRefSed",
                             "MolEntTraSed", "KomSed", "ConLiqRefSed",    "ExpFreSed",    "KomSusSol",  "ConLiqRefSusSol",
                             "ExpFreSusSol", "CofSorMph", "PreVapRef",    "TemRefVap",    "MolEntVap",  "SlbWatRef",
                             "TemRefSlb",  "MolEntSlb", "CofDifWatRef"};
    keys.StripBangComments = true;
    return keys;
}

TZolvarScenario ReadZolvarScenario(const TEngineInput& input, const QString& stem, const QString& folder,
                                   QStringList& errors)
{
    TZolvarScenario s;
    s.Stem = stem;
    const QDir dir(folder);
    TZolvarReader reader(input, dir, errors);
    // Both dates are read before either is tested, so a run missing both gets two messages.
    const std::optional<QDate> start = reader.Date("TimStart");
    const std::optional<QDate> end = reader.Date("TimEnd");
    if (start && end) {
        s.Start = *start;
        s.End = *end;
        if (*end < *start)
            errors << QStringLiteral("TimEnd lies before TimStart");
    }

    s.Code = input.Value(QStringLiteral("SubstanceName"));
    const TInputTable* compounds = input.Table(QStringLiteral("compounds"));
    // The compounds table only needs to exist and have rows; the parameters come from the
    // stem_code keys.
    if (s.Code.isEmpty() || !compounds || compounds->Rows.empty())
        errors << QStringLiteral("no substance: SubstanceName and table compounds are needed");
    else {
        s.DT50Water = reader.Parameter(QStringLiteral("DT50Ref"), s.Code, true);
        s.DT50Sediment = reader.Parameter(QStringLiteral("DT50SedRef"), s.Code, true);
        s.KomSed = reader.Parameter(QStringLiteral("KomSed"), s.Code, false);
        // These two are optional: a missing or unparsable value keeps the scenario's default.
        s.TemRefTra = ParseReal(input.Value(QStringLiteral("TemRefTra_") + s.Code)).value_or(s.TemRefTra);
        s.MolEntTra = ParseReal(input.Value(QStringLiteral("MolEntTra_") + s.Code)).value_or(s.MolEntTra);
    }

    if (const TInputTable* loadings = input.Table(QStringLiteral("Loadings"))) {
        for (const TInputTableRow& row : loadings->Rows) {
            const std::optional<QDate> date = ParseEngineDate(row.Words.value(0));
            const std::optional<double> load = ParseReal(row.Words.value(1));
            if (!date || !load || *load < 0)
                errors << Format("line %d: loading 'dd-Mon-yyyy load' expected", {row.Line});
            else
                s.Loadings[*date] += *load;
        }
    } else {
        errors << QStringLiteral("table Loadings missing");
    }

    s.MeteoStation = input.Value(QStringLiteral("MeteoStation"));
    if (s.MeteoStation.isEmpty())
        errors << QStringLiteral("MeteoStation missing");
    else {
        const QString met = s.MeteoStation + QStringLiteral(".met");
        if (const std::optional<QByteArray> bytes = reader.File(met, "weather file"))
            for (const TDayRow& row : ReadDayRows(*bytes, met, true, 2, errors))
                s.Temperature[QDate(row.Year, row.Month, row.Day)] = (row.Values[0] + row.Values[1]) / 2;
        // The rain file is not named in the input; it goes with the weather station.
        const QString rai = s.MeteoStation + QStringLiteral(".rai");
        if (const std::optional<QByteArray> bytes = reader.File(rai, "rain file"))
            for (const TDayRow& row : ReadDayRows(*bytes, rai, true, 1, errors))
                s.Rain[QDate(row.Year, row.Month, row.Day)] = std::max(0.0, row.Values[0]);
    }

    // The hand-over file is read only with a substance code, because its substance line is checked
    // against it.
    if (!s.Code.isEmpty()) {
        const QString handOver = stem + QStringLiteral(".e2z");
        if (const std::optional<QByteArray> bytes = reader.File(handOver, "hand-over file"))
            ReadHandOver(*bytes, handOver, s, errors);
    }
    return s;
}

TZolvarResult RunZolvarModel(const TZolvarScenario& s)
{
    TZolvarResult r;
    // With no weather read at all, every day takes TemRefTra, so the Arrhenius factor is 1 and the
    // rate is ln2/DT50.
    double meanTemperature = s.TemRefTra;
    if (!s.Temperature.empty()) {
        meanTemperature = 0;
        for (const auto& [date, t] : s.Temperature)
            meanTemperature += t;
        meanTemperature /= double(s.Temperature.size());
    }
    // Sorption capacity as an equivalent water depth: layer × density × KomSed × organic fraction
    // / 1000 (L to m3). Example: KomSed 100 L/kg gives 0.05 × 800 × 100 × 0.05 / 1000 = 0.2 m, so
    // inWater = 0.3 / 0.5 = 0.6. A KomSed of 0 keeps all mass in the water.
    const double capacity = kSedimentLayer * kSedimentDensity * s.KomSed * kSedimentOrganic / 1000; // m of water
    const double inWater = kDitchDepth / (kDitchDepth + capacity);
    const double sedimentMass = kSedimentLayer * kSedimentDensity; // kg.m-2
    double mass = 0; // mg.m-2 of ditch, water and sediment together
    int days = 0;
    // days counts every simulated day for the averages; an invalid start skips the loop, leaving
    // the averages at 0.
    for (QDate date = s.Start; date.isValid() && date <= s.End; date = date.addDays(1), ++days) {
        const double drift = ValueOn(s.Loadings, date, 0.0);
        // 1 g/ha is 0.1 mg/m2 of paddy, and 20 m2 of paddy drain into each m2 of ditch. Example: 5
        // g/ha gives 0.5 × 20 = 10 mg/m2 of ditch.
        const double runoffMass = ValueOn(s.RunoffMass, date, 0.0) * 0.1 * kFieldToDitchArea; // g.ha-1 -> mg.m-2
        mass += drift + runoffMass;
        r.DriftLoad += drift;
        r.RunoffLoad += runoffMass;

        // Example: mass 10 mg/m2 with inWater 0.6 gives 6 / 0.3 = 20 µg/L in water and 4 / 40 ×
        // 1000 = 100 µg/kg in sediment.
        const double water = mass * inWater / kDitchDepth;                   // ug.L-1 (mg.m-3 = ug.L-1 / 1000 * 1000)
        const double sediment = mass * (1 - inWater) / sedimentMass * 1000; // ug.kg-1
        // The strict comparison keeps the first day of a tied maximum. If the concentration never
        // rises above 0, the date stays invalid and the summary prints no date.
        if (water > r.MaxWater) {
            r.MaxWater = water;
            r.MaxWaterDate = date;
        }
        if (sediment > r.MaxSediment) {
            r.MaxSediment = sediment;
            r.MaxSedimentDate = date;
        }
        r.TwaWater += water;
        r.TwaSediment += sediment;

        // Flushing by base flow, the paddy's overflow and the rain on the ditch.
        const double inflow = kDitchDepth * 1000 / kResidenceDays + ValueOn(s.Runoff, date, 0.0) * kFieldToDitchArea
                              + ValueOn(s.Rain, date, 0.0);
        const double flushed = mass * inWater * inflow / (kDitchDepth * 1000 + inflow);
        const auto temperature = s.Temperature.find(date);
        // Days missing from the weather file are counted for the log warning and take the series
        // mean.
        if (temperature == s.Temperature.end())
            ++r.MeanTemperatureDays;
        const double t = temperature == s.Temperature.end() ? meanTemperature : temperature->second;
        const double decayWater = 1 - std::exp(-RateAt(s.DT50Water, t, s.TemRefTra, s.MolEntTra));
        const double decaySediment = 1 - std::exp(-RateAt(s.DT50Sediment, t, s.TemRefTra, s.MolEntTra));
        // Flushing comes first; decay then acts on what remains, each phase's share at its own
        // one-day fraction 1 − exp(-k).
        mass -= flushed;
        mass -= mass * (inWater * decayWater + (1 - inWater) * decaySediment);
    }
    // Daily concentrations were summed, so dividing by the day count gives time-weighted averages.
    if (days > 0) {
        r.TwaWater /= days;
        r.TwaSediment /= days;
    }
    return r;
}

QStringList ZolvarSimplifications()
{
    // The numbers in this text repeat kDitchDepth, kResidenceDays, kFieldToDitchArea and the
    // sediment constants without being derived from them, so a change to a constant needs the text
    // changed as well.
    return {
        QStringLiteral("Water body: one well-mixed ditch, 0.3 m deep, renewed by base flow in 10 days, beside a paddy"),
        QStringLiteral("  of 20 times its surface; drift loads fall on the ditch, the paddy's overflow brings its water"),
        QStringLiteral("  and substance, rain on the ditch dilutes it; the parent only; instant sorption equilibrium"),
        QStringLiteral("  with 5 cm of sediment (800 kg/m3, 5% organic matter, KomSed); first-order decay with DT50Ref"),
        QStringLiteral("  in water and DT50SedRef in sediment, corrected by Arrhenius (MolEntTra) for the daily mean"),
        QStringLiteral("  temperature, the series mean on days the weather file lacks; no volatilisation, no"),
        QStringLiteral("  suspended solids, no macrophytes; concentrations are evaluated before each day's losses."),
    };
}

void WriteZolvarSummary(const QString& path, const TZolvarScenario& s, const TZolvarResult& r)
{
    TTextOut out(path);
    // Every summary line starts with "* ", and a maximum's date is appended only when it is valid.
    const auto line = [&out](const QString& text) { out.Line(QStringLiteral("* ") + text); };
    const auto onDate = [](const QDate& date) {
        return date.isValid() ? QStringLiteral(" on ") + DateText(date) : QString();
    };
    line(QStringLiteral("ZOLVAR REPORT: Summary"));
    line(QStringLiteral("Program ZOLVAR stand-in ") + QStringLiteral(KV_VERSION_TEXT));
    line(QStringLiteral("Run_ID ") + s.Stem);
    line(QStringLiteral("Substance ") + s.Code);
    line(QStringLiteral("Period ") + DateText(s.Start) + QStringLiteral(" to ") + DateText(s.End));
    line(QStringLiteral("PEC_water_max_ug_L ") + Number(r.MaxWater) + onDate(r.MaxWaterDate));
    line(QStringLiteral("PEC_water_twa_ug_L ") + Number(r.TwaWater));
    line(QStringLiteral("PEC_sediment_max_ug_kg ") + Number(r.MaxSediment) + onDate(r.MaxSedimentDate));
    line(QStringLiteral("PEC_sediment_twa_ug_kg ") + Number(r.TwaSediment));
    line(QStringLiteral("Drift_load_mg_m2 ") + Number(r.DriftLoad));
    line(QStringLiteral("Runoff_load_mg_m2 ") + Number(r.RunoffLoad));
    line(QStringLiteral("End of ZOLVAR REPORT: Summary"));
    out.Close();
}
