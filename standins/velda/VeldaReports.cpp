/*
 * Writes the detailed daily output and the summary report of a run, and turns its yearly leaching
 * totals into concentrations. TDetailedOutput is built once: it chooses the printable columns,
 * maps output depths to compartments and writes the header. EndOfDay is then called after each
 * simulated day; it writes rows on print days and profiles on profile dates. EvaluateLeaching
 * drops warm-up years and derives per-compound annual concentrations with their percentile,
 * maximum and mean. WriteSummary reports these alongside the scenario's header fields.
 */
#include "VeldaReports.h"

#include "Errors.h"
#include "Format.h"
#include "OutputVariables.h"
#include "VersionInfo.h"

#include <cmath>

namespace {

// Profile row columns in the order the header line names them. EndOfDay dereferences each
// FindSemantics result unchecked, so every name must be known there.
const char* const kProfileColumns[] = {"Theta_VPrf",    "PreHea_VPrf",    "Tem_VPrf",    "ConSys_VPrf",
                                       "ConSysEql_VPrf", "ConSysNeq_VPrf", "ConLiq_VPrf", "ConGas_VPrf"};

// Any printed name ending in _VPrf, in any case, asks for profiles instead of a column.
bool IsProfileName(const QString& name) { return name.endsWith(QLatin1String("_VPrf"), Qt::CaseInsensitive); }

// Adds an English ordinal suffix: 1 gives 1st, 22 gives 22nd, 112 gives 112th, and a non-whole
// 90.5 gives 90.5th.
QString Ordinal(double value)
{
    const QString text = GeneralFloat(value);
    const long whole = std::lround(value);
    if (double(whole) != value || (whole % 100 >= 11 && whole % 100 <= 13))
        return text + QStringLiteral("th");
    switch (whole % 10) {
    case 1: return text + QStringLiteral("st");
    case 2: return text + QStringLiteral("nd");
    case 3: return text + QStringLiteral("rd");
    default: return text + QStringLiteral("th");
    }
}

} // namespace

// Keeps only printed variables the engine computes, that have the units the output table expects
// and that have values in this run; each other variable becomes a warning. Kept variables the
// engine does not simulate remain columns, are written as 0 and are listed in the header.
TDetailedOutput::TDetailedOutput(const TScenario& s, const QString& path, QStringList& warnings)
    : m_s(s), m_out(path)
{
    QStringList notSimulated;
    for (const TPrintedVariable& p : s.Printed) {
        if (IsProfileName(p.Name)) {
            m_profiles = true;
            continue;
        }
        const TVariableSemantics* v = FindSemantics(p.Name);
        if (!v) {
            warnings << Format("print_%s (line %d): this variable is not computed; it is left out of the detailed "
                               "output", {p.Name, p.Line});
            continue;
        }
        const TOutputVariable* listed = FindOutputVariable(p.Name);
        // A table entry with no basic unit is not checked.
        if (listed && !listed->UnitBasic.isEmpty() && listed->UnitBasic != QLatin1String(v->Unit)) {
            warnings << Format("print_%s: the output variable table expects %s, this engine computes %s; left out",
                               {p.Name, listed->UnitBasic, QString::fromLatin1(v->Unit)});
            continue;
        }
        if (v->Compound && s.Compounds.empty()) {
            warnings << Format("print_%s: a run without substance has no values for it", {p.Name});
            continue;
        }
        if (!v->Simulated)
            notSimulated << QString::fromLatin1(v->Name);
        m_columns.push_back({v, p.Name});
    }
    if (m_profiles && s.Compounds.empty())
        warnings << QStringLiteral("vertical profiles need a substance; none written");
    // Each output depth goes to the first compartment whose bottom, Top + Thickness, reaches it.
    // Compartments of 0-0.05 and 0.05-0.10 m put 0.07 m in the second, and a depth below all of
    // them goes to the last.
    for (double depth : s.OutputDepths) {
        int index = int(s.Compartments.size()) - 1;
        for (int i = 0; i < int(s.Compartments.size()); ++i)
            if (depth <= s.Compartments[i].Top + s.Compartments[i].Thickness) {
                index = i;
                break;
            }
        m_depthCompartments.push_back(index);
    }

    m_out.Line(QStringLiteral("* VELDA stand-in detailed output"));
    m_out.Line(Format("* Run %s: %s", {s.RunId, s.RunName}));
    m_out.Line(Format("* Input file: %s.vld; period %s to %s", {s.Stem, DateText(s.Start), DateText(s.End)}));
    m_out.Line(s.TimeInYears ? QStringLiteral("* Column 1: years since TimStart; column 2: date")
                             : QStringLiteral("* Column 1: days since TimStart; column 2: date"));
    m_out.Line(QStringLiteral("* Column 3: variable (compound variables as <variable>_<compound>); then one value, "
                              "or one value per output depth in the order of the depth line"));
    m_out.Line(QStringLiteral("* Values in the basic units of the output variable table; fluxes positive downward; "
                              "depth values belong to the compartment holding the depth"));
    m_out.Line(s.PrintCumulatives
                   ? QStringLiteral("* Fluxes and amounts are totals since TimStart")
                   : QStringLiteral("* Fluxes are means and amounts totals over the print interval"));
    if (m_profiles)
        m_out.Line(QStringLiteral("* Profile rows: Profile_<compound> <depth (m, negative below the surface)> Theta "
                                  "PreHea Tem ConSys ConSysEql ConSysNeq ConLiq ConGas"));
    if (!notSimulated.isEmpty())
        m_out.Line(QStringLiteral("* Processes this engine does not simulate, written as 0: ") + notSimulated.join(' '));
    // Depth headers use ten significant digits, in the same order as the per-depth values in each
    // row.
    QString header = QStringLiteral("Time Date");
    for (double depth : s.OutputDepths)
        header += QLatin1Char(' ') + GeneralFloat(depth, 10);
    m_out.Line(header);
}

// Every prints when the days since Start divide by PrintStep, so step 7 prints days 0, 7 and 14.
// Month and Year print on the last day of the month or year, and always on End.
bool TDetailedOutput::IsPrintDay(const QDate& d) const
{
    switch (m_s.PrintMethod) {
    case TPrintMethod::Every:
        return m_s.Start.daysTo(d) % m_s.PrintStep == 0;
    case TPrintMethod::Month:
        return d.day() == d.daysInMonth() || d == m_s.End;
    case TPrintMethod::Year:
        return (d.month() == 12 && d.day() == 31) || d == m_s.End;
    }
    return false;
}

// Each value carries its own leading space and is then padded to RealWidth.
QString TDetailedOutput::Number(double value) const
{
    return QLatin1Char(' ') + PadLeft(GeneralFloat(value, m_s.RealDigits), m_s.RealWidth);
}

// Time is whole days since Start, or years as days / 365.25 to eight significant digits, so 730
// days shows as about 1.9986.
QString TDetailedOutput::TimeText(const QDate& d) const
{
    const qint64 days = m_s.Start.daysTo(d);
    return m_s.TimeInYears ? GeneralFloat(double(days) / 365.25, 8) : Format("%d", {days});
}

// `lead` holds the time and date shared by every row written for this day.
void TDetailedOutput::EndOfDay(const TVeldaModel& model)
{
    const QDate& d = model.Date();
    const QString lead = PadLeft(TimeText(d), 10) + QLatin1Char(' ') + DateText(d) + QLatin1Char(' ');
    if (IsPrintDay(d)) {
        const int compounds = int(m_s.Compounds.size());
        for (const TColumn& column : m_columns) {
            const TVariableSemantics& v = *column.Semantics;
            // Compound variables loop over all compounds and name their rows <variable>_<code>;
            // other variables run once with c = -1.
            for (int c = v.Compound ? 0 : -1; c < (v.Compound ? compounds : 0); ++c) {
                QString row = lead + PadRight(c >= 0 ? column.Name + QLatin1Char('_') + m_s.Compounds[c].Code
                                                     : column.Name, 20);
                // Depth variables give one value per output depth; the others give a single value
                // taken with compartment -1.
                if (v.Depth)
                    for (int i : m_depthCompartments)
                        row += Number(VariableValue(v, model, m_s.PrintCumulatives, c, i));
                else
                    row += Number(VariableValue(v, model, m_s.PrintCumulatives, c, -1));
                m_out.Line(row);
            }
        }
        // Interval values restart only after a print day, so interval means and totals span the
        // days since the previous print.
        model.ResetInterval();
    }
    // ProfileDates must be sorted for the binary search. Without compounds, the loop writes no
    // profile rows.
    if (m_profiles && std::binary_search(m_s.ProfileDates.begin(), m_s.ProfileDates.end(), d)) {
        for (int c = 0; c < int(m_s.Compounds.size()); ++c)
            for (int i = 0; i < int(m_s.Compartments.size()); ++i) {
                // Depth is written negative below the surface, at each compartment's Mid.
                QString row = lead + PadRight(QStringLiteral("Profile_") + m_s.Compounds[c].Code, 20)
                              + Number(-m_s.Compartments[i].Mid);
                for (const char* name : kProfileColumns)
                    row += Number(VariableValue(*FindSemantics(QString::fromLatin1(name)), model, false, c, i));
                m_out.Line(row);
            }
    }
}

// Skips the warm-up years only when more whole years remain than InitYears. With 26 years and 6
// warm-up years it evaluates 20; with 5 years and 6 warm-up years it keeps all 5 and warns.
TLeachingResult EvaluateLeaching(const TVeldaModel& model, QStringList& warnings)
{
    const TScenario& s = model.Scenario();
    TLeachingResult r;
    const std::vector<TLeachingYear>& all = model.LeachingYears();
    if (int(all.size()) > s.InitYears) {
        r.SkippedYears = s.InitYears;
    } else if (s.InitYears > 0) {
        warnings << Format("the period holds %d whole years, not more than the %d warm-up years: all years are "
                           "evaluated", {int(all.size()), s.InitYears});
    }
    r.Years.assign(all.begin() + r.SkippedYears, all.end());
    const int nc = int(s.Compounds.size());
    r.Concentration.assign(nc, {});
    for (int c = 0; c < nc; ++c) {
        // Example: 1E-8 kg.m-2 in 0.3 m of water gives 1E-8 / 0.3 * 1E6, about 0.033 ug.L-1. A
        // year without water counts as 0.
        double sum = 0, maximum = 0;
        for (const TLeachingYear& y : r.Years) {
            // kg.m-2 over m of water is kg.m-3; 1 kg.m-3 = 1E6 ug.L-1
            const double value = y.Water > 0 ? y.Mass[c] / y.Water * 1e6 : 0.0;
            r.Concentration[c].push_back(value);
            sum += value;
            maximum = std::max(maximum, value);
        }
        r.Percentile.push_back(Percentile(r.Concentration[c], s.TargetPercentile));
        r.Maximum.push_back(maximum);
        // With no years the mean is 0 rather than a division by zero.
        r.Mean.push_back(r.Years.empty() ? 0.0 : sum / double(r.Years.size()));
    }
    return r;
}

// The header block is always written. The leaching block is written only when LeachingReport is
// set, and the project summary only when the controls ask for it.
void WriteSummary(const QString& path, const TScenario& s, const TLeachingResult& leaching,
                  const TStandInControls& controls, QStringList& warnings)
{
    TTextOut out(path);
    auto line = [&](const QString& text) { out.Line(QStringLiteral("* ") + text); };
    // An empty value leaves the key alone on the line, with no trailing space.
    auto keyLine = [&](const char* key, const QString& value) {
        line(value.isEmpty() ? QString::fromLatin1(key) : QString::fromLatin1(key) + QLatin1Char(' ') + value);
    };
    std::vector<QString> codes;
    for (const TCompound& c : s.Compounds)
        codes.push_back(c.Code);
    QStringList codeList(codes.begin(), codes.end());

    line(QStringLiteral("VELDA REPORT: Header"));
    line(Format("Program: VELDA stand-in of the Kalda-VELDA suite, version %s", {QStringLiteral(KV_VERSION_TEXT)}));
    line(Format("Run: %s %s", {s.RunId, s.RunName}));
    line(Format("Input file: %s.vld", {s.Stem}));
    line(Format("Period: %s to %s", {DateText(s.Start), DateText(s.End)}));
    line(Format("Substance: %s; compounds: %s", {s.SubstanceName, codeList.join(' ')}));
    line(Format("Location: %s; soil type: %s; weather station: %s", {s.Location, s.SoilType, s.MeteoStation}));
    line(Format("Crop calendar: %s; application scheme: %s", {s.CropCalendar, s.ApplicationScheme}));
    line(Format("Irrigation scheme: %s; deposition scheme: %s", {s.IrrigationScheme, s.DepositionScheme}));
    line(QStringLiteral("End of VELDA REPORT: Header"));

    const QString depth = GeneralFloat(s.ZTarget);
    if (s.LeachingReport) {
        line(QStringLiteral("VELDA REPORT: Leaching"));
        line(Format("Annual average leaching concentration at %s m (ug/L), flux-weighted", {depth}));
        if (leaching.SkippedYears > 0)
            line(Format("The first %d years are warm-up years and are not evaluated", {leaching.SkippedYears}));
        QString head = PadLeft(QStringLiteral("Year"), 5) + QStringLiteral("  ") + PadRight(QStringLiteral("From"), 13)
                       + PadRight(QStringLiteral("To"), 13) + PadLeft(QStringLiteral("Water(mm)"), 12);
        for (const QString& code : codes)
            head += PadLeft(code, 14);
        line(head);
        for (size_t y = 0; y < leaching.Years.size(); ++y) {
            const TLeachingYear& year = leaching.Years[y];
            // Year numbers count from the start of the period, so skipped warm-up years keep their
            // place; with 6 skipped, the first row is year 7.
            QString row = PadLeft(Format("%d", {int(y) + 1 + leaching.SkippedYears}), 5) + QStringLiteral("  ")
                          + PadRight(DateText(year.From), 13) + PadRight(DateText(year.To), 13)
                          + PadLeft(GeneralFloat(year.Water * 1000, 6), 12);
            for (size_t c = 0; c < codes.size(); ++c)
                row += PadLeft(GeneralFloat(leaching.Concentration[c][y], 4), 14);
            line(row);
        }
        // A width of 45 characters matches the Year, From, To and Water columns (5 + 2 + 13 + 13 +
        // 12), so the percentiles sit under their compound columns.
        QString total = PadRight(Ordinal(s.TargetPercentile) + QStringLiteral(" percentile"), 45);
        for (size_t c = 0; c < codes.size(); ++c)
            total += PadLeft(GeneralFloat(leaching.Percentile[c], 4), 14);
        line(total);
        line(QStringLiteral("End of VELDA REPORT: Leaching"));
    }

    // 'always' writes the project summary and 'auto' writes it only for a restricted run. Any
    // other value closes the file after the leaching block.
    const bool summary = controls.ProjectSummary == QLatin1String("always")
                         || (controls.ProjectSummary == QLatin1String("auto") && s.RestrictedRun);
    if (!summary) {
        out.Close();
        return;
    }
    line(QStringLiteral("VELDA REPORT: Project_Summary"));
    keyLine("Report_Type", QStringLiteral("Leaching_Standard"));
    keyLine("Run_ID", s.RunId);
    keyLine("Result_Text", Format("%s percentile annual average leaching concentration at %s m (ug/L)",
                                  {Ordinal(s.TargetPercentile), depth}));
    keyLine("Location", s.Location);
    keyLine("Meteo_Station", s.MeteoStation);
    keyLine("Soil_Type", s.SoilType);
    keyLine("Crop_Calendar", s.CropCalendar);
    keyLine("Substance", s.SubstanceName);
    keyLine("Application_Scheme", s.ApplicationScheme);
    keyLine("Irrigation_Scheme", s.IrrigationScheme);
    keyLine("Deposition_Scheme", s.DepositionScheme);
    // One result per compound by default; more on request, as the maximum and the
    // mean annual concentrations.
    std::vector<std::pair<QString, double>> results;
    // Percentile results for all compounds come first, then maxima, then means, until `wanted` is
    // reached.
    for (size_t c = 0; c < codes.size(); ++c)
        results.emplace_back(QStringLiteral("Result_PEC_") + codes[c], leaching.Percentile[c]);
    // A negative Results asks for one result per compound. With compounds A and B, Results 5 gives
    // PEC_A, PEC_B, MAX_A, MAX_B and MEAN_A; Results 1 keeps only PEC_A after the resize; Results
    // 8 finds 6 and warns.
    const size_t wanted = controls.Results < 0 ? codes.size() : size_t(controls.Results);
    for (size_t c = 0; c < codes.size() && results.size() < wanted; ++c)
        results.emplace_back(QStringLiteral("Result_MAX_") + codes[c], leaching.Maximum[c]);
    for (size_t c = 0; c < codes.size() && results.size() < wanted; ++c)
        results.emplace_back(QStringLiteral("Result_MEAN_") + codes[c], leaching.Mean[c]);
    if (wanted > results.size())
        warnings << Format("%d results asked for, %d available", {int(wanted), int(results.size())});
    results.resize(std::min(wanted, results.size()));
    // The temporary Latin-1 bytes live until keyLine returns, which covers every use of the
    // pointer.
    for (const auto& [key, value] : results)
        keyLine(key.toLatin1().constData(), GeneralFloat(value, 6));
    line(QStringLiteral("End of VELDA REPORT: Project_Summary"));
    out.Close();
}
