/*
 * Reads the compiled-in output variable table into TOutputVariable entries and maps variable names
 * to their computations in kSemantics. OutputVariables parses the table once, on first use, and
 * keeps the result. Both lookups ignore case and return the first match or null. VariableValue
 * dispatches on a variable's kind. State values are read from the model as it stands. Amounts and
 * flux concentrations come from the interval or the cumulative totals. Rates divide the interval
 * totals by the interval's days unless the value is cumulative. Unsimulated variables yield 0.
 */
#include "OutputVariables.h"

#include "Errors.h"
#include "Format.h"
#include "VeldaModel.h"

#include <algorithm>

extern const char kOutputVariablesCsv[];

namespace {

// Splits one line on commas outside double quotes. Inside quotes a doubled quote stands for one
// quote and commas are kept. The quotes are dropped, and fields are not trimmed. Example:
// a,"b,""c""",d gives a, then b,"c", then d. An empty line gives one empty field, and a trailing
// comma gives a last empty field.
QStringList CsvFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int k = 0; k < line.size(); ++k) {
        const QChar ch = line.at(k);
        if (quoted) {
            if (ch == QLatin1Char('"') && k + 1 < line.size() && line.at(k + 1) == QLatin1Char('"')) {
                field += ch;
                ++k;
            } else if (ch == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    fields << field;
    return fields;
}

// Only "Yes", in any case and with any surrounding spaces, counts as true; "Y", "true" or "1" are
// false.
bool Yes(const QString& text) { return text.trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0; }

using K = TVariableKind;

// One entry per computed variable: name, unit of the computed value and kind, then the Depth,
// Compound and Simulated flags in the order of TVariableSemantics. FindSemantics takes the first
// case-insensitive match, so only the first of two entries with one name would be used.
const std::vector<TVariableSemantics> kSemantics = {
    // substance masses
    {"AmaAppCrp", "kg.m-2", K::Amount, false, true, true},
    {"AmaAppSol", "kg.m-2", K::Amount, false, true, true},
    {"AmaCrp", "kg.m-2", K::State, false, true, true},
    {"AmaDra_1", "kg.m-2", K::Amount, false, true, false},
    {"AmaDra_2", "kg.m-2", K::Amount, false, true, false},
    {"AmaDra_3", "kg.m-2", K::Amount, false, true, false},
    {"AmaDra_4", "kg.m-2", K::Amount, false, true, false},
    {"AmaDra_5", "kg.m-2", K::Amount, false, true, false},
    {"AmaDspCrp", "kg.m-2", K::Amount, false, true, true},
    {"AmaEqlPro", "kg.m-2", K::State, false, true, true},
    {"AmaEqlTgt", "kg.m-2", K::State, false, true, true},
    {"AmaEqlTil", "kg.m-2", K::State, false, true, true},
    {"AmaErrMic", "kg.m-2", K::Amount, false, true, true},
    {"AmaForPro", "kg.m-2", K::Amount, false, true, true},
    {"AmaHarCrp", "kg.m-2", K::Amount, false, true, true},
    {"AmaNeqPro", "kg.m-2", K::State, false, true, true},
    {"AmaNeqTgt", "kg.m-2", K::State, false, true, true},
    {"AmaNeqTil", "kg.m-2", K::State, false, true, true},
    {"AmaSysPro", "kg.m-2", K::State, false, true, true},
    {"AmaSysTgt", "kg.m-2", K::State, false, true, true},
    {"AmaSysTil", "kg.m-2", K::State, false, true, true},
    {"AmaTraPro", "kg.m-2", K::Amount, false, true, true},
    {"AmaUptPro", "kg.m-2", K::Amount, false, true, true},
    {"AmaWasCrp", "kg.m-2", K::Amount, false, true, true},
    // soil state
    {"AvoLiqErr", "m", K::State, false, false, true},
    {"AvoLiqSol", "m", K::State, false, false, true},
    {"ConGas", "kg.m-3", K::State, true, true, true},
    {"ConLiq", "kg.m-3", K::State, true, true, true},
    {"ConLiqDra", "kg.m-3", K::FluxConcentration, false, true, false},
    {"ConLiqDra_1", "kg.m-3", K::FluxConcentration, false, true, false},
    {"ConLiqDra_2", "kg.m-3", K::FluxConcentration, false, true, false},
    {"ConLiqDra_3", "kg.m-3", K::FluxConcentration, false, true, false},
    {"ConLiqDra_4", "kg.m-3", K::FluxConcentration, false, true, false},
    {"ConLiqDra_5", "kg.m-3", K::FluxConcentration, false, true, false},
    {"ConLiqLbo", "kg.m-3", K::FluxConcentration, false, true, true},
    {"ConLiqSatAvg", "kg.m-3", K::State, false, true, true},
    {"ConSys", "kg.kg-1", K::State, true, true, true},
    {"ConSysEql", "kg.kg-1", K::State, true, true, true},
    {"ConSysNeq", "kg.kg-1", K::State, true, true, true},
    {"DelTimVld", "d", K::State, false, false, true},
    {"Eps", "m3.m-3", K::State, true, false, true},
    {"FacCrpEvp", "-", K::State, false, false, true},
    // substance fluxes
    {"FlmDepCrp", "kg.m-2.d-1", K::Rate, false, true, true},
    {"FlmGas", "kg.m-2.d-1", K::Rate, true, true, false},
    {"FlmGasVol", "kg.m-2.d-1", K::Rate, false, true, true},
    {"FlmLiq", "kg.m-2.d-1", K::Rate, true, true, true},
    {"FlmLiqInfSys", "kg.m-2.d-1", K::Rate, false, true, false},
    {"FlmLiqLbo", "kg.m-2.d-1", K::Rate, false, true, true},
    {"FlmSys", "kg.m-2.d-1", K::Rate, true, true, true},
    // water fluxes
    {"FlvLiq", "m.d-1", K::Rate, true, false, true},
    {"FlvLiqDra_1", "m.d-1", K::Rate, false, false, false},
    {"FlvLiqDra_2", "m.d-1", K::Rate, false, false, false},
    {"FlvLiqDra_3", "m.d-1", K::Rate, false, false, false},
    {"FlvLiqDra_4", "m.d-1", K::Rate, false, false, false},
    {"FlvLiqDra_5", "m.d-1", K::Rate, false, false, false},
    {"FlvLiqEvpIntIrr", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqEvpIntPrc", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqEvpSol", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqEvpSolPot", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqGrw", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqGrwSur", "m.d-1", K::Rate, false, false, false},
    {"FlvLiqInf", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqIrr", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqLbo", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqPrc", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqTrp", "m.d-1", K::Rate, false, false, true},
    {"FlvLiqTrpPot", "m.d-1", K::Rate, false, false, true},
    // crop and soil
    {"FraCovCrp", "-", K::State, false, false, true},
    {"GrwLev", "m", K::State, false, false, true},
    {"LAI", "m2.m-2", K::State, false, false, true},
    {"PreHea", "m", K::State, true, false, true},
    {"RstAirLam", "d.m-1", K::State, false, false, true},
    {"StoCap", "m", K::Amount, false, false, true},
    {"Tem", "C", K::State, true, false, true},
    {"Theta", "m3.m-3", K::State, true, false, true},
    {"VvrLiqDra", "d-1", K::MeanRate, true, false, false},
    {"VvrLiqUpt", "d-1", K::MeanRate, true, false, true},
    {"ZPnd", "m", K::State, false, false, false},
    {"ZRoot", "m", K::State, false, false, true},
    // vertical profiles: written as profile rows, not as time series
    {"ConGas_VPrf", "kg.m-3", K::State, true, true, true},
    {"ConLiq_VPrf", "kg.m-3", K::State, true, true, true},
    {"ConSys_VPrf", "kg.kg-1", K::State, true, true, true},
    {"ConSysEql_VPrf", "kg.kg-1", K::State, true, true, true},
    {"ConSysNeq_VPrf", "kg.kg-1", K::State, true, true, true},
    {"PreHea_VPrf", "m", K::State, true, false, true},
    {"Tem_VPrf", "C", K::State, true, false, true},
    {"Theta_VPrf", "m3.m-3", K::State, true, false, true},
};

// Exact, case-sensitive comparison with the table spelling; callers pass the table entry itself,
// so the spellings below match it.
bool Is(const TVariableSemantics& v, const char* name) { return qstrcmp(v.Name, name) == 0; }

// Bulk density of the compartment's horizon times its thickness: the soil mass per area of
// compartment i. Dividing a stored mass per area by it gives mass per mass of soil.
double Density(const TVeldaModel& m, int i)
{
    const TScenario& s = m.Scenario();
    return s.Horizons[s.Compartments[i].Horizon].Rho * s.Compartments[i].Thickness;
}

// Totals of the span: water in m, substance in kg.m-2.
double SpanTotal(const TVariableSemantics& v, const TVeldaModel& m, const TVeldaTotals& t, int c, int i)
{
    // Compound totals are looked up only for c >= 0; the water variables below do not read x.
    const TVeldaTotals::TCompoundTotals* x = c >= 0 ? &t.Compounds[size_t(c)] : nullptr;
    if (Is(v, "AmaAppCrp")) return x->AppCrp;
    if (Is(v, "AmaAppSol")) return x->AppSol;
    if (Is(v, "AmaDspCrp")) return x->DspCrp;
    if (Is(v, "AmaForPro")) return x->For;
    if (Is(v, "AmaHarCrp")) return x->HarCrp;
    if (Is(v, "AmaTraPro")) return x->Tra;
    if (Is(v, "AmaUptPro")) return x->Upt;
    if (Is(v, "AmaWasCrp")) return x->WasCrp;
    // Change in stored mass since the start, minus the net of soil application, wash-off,
    // deposition on soil and formation, less transformation, uptake, volatilisation and bottom
    // leaching.
    if (Is(v, "AmaErrMic"))
        return (m.Stored(c) - x->StoredAtStart)
               - (x->AppSol + x->WasCrp + x->DepSol + x->For - x->Tra - x->Upt - x->Vol - x->Lbo);
    // The change in water storage since the start, not the storage itself.
    if (Is(v, "StoCap")) return m.WaterStorage() - t.StorageAtStart;
    if (Is(v, "FlmDepCrp")) return x->DepCrp;
    if (Is(v, "FlmGasVol")) return x->Vol;
    // Per-compartment flux, taken at compartment i.
    if (Is(v, "FlmLiq") || Is(v, "FlmSys")) return x->Flux[size_t(i)];
    if (Is(v, "FlmLiqLbo")) return x->Lbo;
    if (Is(v, "FlvLiq")) return t.Flux[size_t(i)];
    if (Is(v, "FlvLiqEvpIntIrr")) return t.EvpIntIrr;
    if (Is(v, "FlvLiqEvpIntPrc")) return t.EvpIntPrc;
    if (Is(v, "FlvLiqEvpSol")) return t.EvpSol;
    if (Is(v, "FlvLiqEvpSolPot")) return t.EvpSolPot;
    if (Is(v, "FlvLiqGrw")) return t.Grw;
    if (Is(v, "FlvLiqInf")) return t.Inf;
    if (Is(v, "FlvLiqIrr")) return t.Irr;
    if (Is(v, "FlvLiqLbo")) return t.Lbo;
    if (Is(v, "FlvLiqPrc")) return t.Prc;
    if (Is(v, "FlvLiqTrp")) return t.Trp;
    if (Is(v, "FlvLiqTrpPot")) return t.TrpPot;
    // Uptake over the compartment's thickness gives a rate per volume; 0.002 m from a 0.05 m
    // compartment gives 0.04, which VariableValue then divides by the interval's days.
    if (Is(v, "VvrLiqUpt")) return t.Uptake[size_t(i)] / m.Scenario().Compartments[size_t(i)].Thickness;
    // Mass leached over water leached at the bottom; a span with no water leaving gives 0 rather
    // than a division by zero.
    if (Is(v, "ConLiqLbo")) return t.Lbo > 0 ? x->Lbo / t.Lbo : 0.0;
    return 0;
}

double StateValue(const TVariableSemantics& v, const TVeldaModel& m, int c, int i)
{
    const TScenario& s = m.Scenario();
    // Depth limit meant to take in the whole profile.
    constexpr double kWholeProfile = 1e9;
    if (Is(v, "AmaCrp")) return m.Compound(c).Canopy;
    // The flag pair is (true, false) for the Eql names, (false, true) for the Neq names and (true,
    // true) for the Sys names. The depth limit is the whole profile, ZTarget or ZTillage.
    if (Is(v, "AmaEqlPro")) return m.StoredAbove(c, kWholeProfile, true, false);
    if (Is(v, "AmaEqlTgt")) return m.StoredAbove(c, s.ZTarget, true, false);
    if (Is(v, "AmaEqlTil")) return m.StoredAbove(c, s.ZTillage, true, false);
    if (Is(v, "AmaNeqPro")) return m.StoredAbove(c, kWholeProfile, false, true);
    if (Is(v, "AmaNeqTgt")) return m.StoredAbove(c, s.ZTarget, false, true);
    if (Is(v, "AmaNeqTil")) return m.StoredAbove(c, s.ZTillage, false, true);
    if (Is(v, "AmaSysPro")) return m.StoredAbove(c, kWholeProfile, true, true);
    if (Is(v, "AmaSysTgt")) return m.StoredAbove(c, s.ZTarget, true, true);
    if (Is(v, "AmaSysTil")) return m.StoredAbove(c, s.ZTillage, true, true);
    if (Is(v, "AvoLiqErr")) return m.WaterBalanceError();
    if (Is(v, "AvoLiqSol")) return m.WaterStorage();
    // Gas concentration from the liquid concentration through the compound's Henry coefficient at
    // compartment i.
    if (Is(v, "ConGas") || Is(v, "ConGas_VPrf")) return m.HenryCoefficient(c, i) * m.ConLiq(c, i);
    if (Is(v, "ConLiq") || Is(v, "ConLiq_VPrf")) return m.ConLiq(c, i);
    // Stored mass in compartment i over its soil mass per area.
    if (Is(v, "ConSys") || Is(v, "ConSys_VPrf")) return (m.Compound(c).Eql[i] + m.Compound(c).Neq[i]) / Density(m, i);
    if (Is(v, "ConSysEql") || Is(v, "ConSysEql_VPrf")) return m.Compound(c).Eql[i] / Density(m, i);
    if (Is(v, "ConSysNeq") || Is(v, "ConSysNeq_VPrf")) return m.Compound(c).Neq[i] / Density(m, i);
    // Thickness-weighted mean of ConLiq over compartments whose Mid exceeds the negated
    // groundwater level. Example: 0.1 and 0.3 kg.m-3 in layers 0.05 and 0.15 m thick give (0.005 +
    // 0.045) / 0.2 = 0.25. When no compartment qualifies, the result is 0.
    if (Is(v, "ConLiqSatAvg")) {
        double sum = 0, thickness = 0;
        for (int k = 0; k < int(s.Compartments.size()); ++k)
            if (s.Compartments[k].Mid > -m.GroundwaterLevel()) {
                sum += m.ConLiq(c, k) * s.Compartments[k].Thickness;
                thickness += s.Compartments[k].Thickness;
            }
        return thickness > 0 ? sum / thickness : 0.0;
    }
    if (Is(v, "DelTimVld")) return 1.0; // one step per day
    if (Is(v, "Eps")) return m.GasFraction(i);
    if (Is(v, "FacCrpEvp")) return m.CropFactor();
    if (Is(v, "FraCovCrp")) return m.SoilCover();
    if (Is(v, "GrwLev")) return m.GroundwaterLevel();
    if (Is(v, "LAI")) return m.Lai();
    if (Is(v, "PreHea") || Is(v, "PreHea_VPrf")) return m.PressureHead(i);
    if (Is(v, "RstAirLam")) return m.AirBoundaryResistance();
    if (Is(v, "Tem") || Is(v, "Tem_VPrf")) return m.Temperature()[size_t(i)];
    if (Is(v, "Theta") || Is(v, "Theta_VPrf")) return m.Theta()[size_t(i)];
    if (Is(v, "ZRoot")) return m.RootDepth();
    return 0;
}

} // namespace

// Columns are found by header name, so their order is free. A missing COLUMNNAME gives the
// upper-cased name, a missing ISZOLVARVARIABLE gives false, and a missing UNITBASIC gives an empty
// unit. Header names must match exactly, since only the whole header line is trimmed.
std::vector<TOutputVariable> ParseOutputVariables(const QByteArray& csv)
{
    const QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'));
    if (lines.isEmpty())
        throw EConvertError(QStringLiteral("The output variable table is empty."));
    const QStringList header = CsvFields(lines.first().trimmed());
    auto column = [&](const char* name, bool required) {
        const int index = int(header.indexOf(QString::fromLatin1(name)));
        if (index < 0 && required)
            throw EConvertError(Format("The output variable table has no column %s.", {name}));
        return index;
    };
    const int nameAt = column("VARIABLENAME", true);
    const int columnAt = column("COLUMNNAME", false);
    const int depthAt = column("HASDEPTH", true);
    const int compoundAt = column("ISCOMPOUND", true);
    const int profileAt = column("ISVERTPROFVARIABLE", true);
    const int zolvarAt = column("ISZOLVARVARIABLE", false);
    const int unitAt = column("UNITBASIC", false);

    std::vector<TOutputVariable> variables;
    // Trimming also drops the carriage return of CRLF line ends. Blank lines are skipped. A line
    // with a different field count, such as one with an unquoted comma in a field, stops parsing;
    // the error gives the 1-based line number k + 1.
    for (int k = 1; k < lines.size(); ++k) {
        const QString line = lines.at(k).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = CsvFields(line);
        if (f.size() != header.size())
            throw EConvertError(Format("Line %d of the output variable table has %d fields instead of %d.",
                                       {k + 1, int(f.size()), int(header.size())}));
        TOutputVariable v;
        v.Name = f.at(nameAt).trimmed();
        v.Column = columnAt >= 0 ? f.at(columnAt).trimmed() : v.Name.toUpper();
        v.HasDepth = Yes(f.at(depthAt));
        v.IsCompound = Yes(f.at(compoundAt));
        v.IsVerticalProfile = Yes(f.at(profileAt));
        v.IsZolvar = zolvarAt >= 0 && Yes(f.at(zolvarAt));
        v.UnitBasic = unitAt >= 0 ? f.at(unitAt).trimmed() : QString();
        variables.push_back(v);
    }
    return variables;
}

const std::vector<TOutputVariable>& OutputVariables()
{
    // Function-local static: parsed on the first call and kept. If parsing throws, the exception
    // reaches that caller and the next call parses again.
    static const std::vector<TOutputVariable> table = ParseOutputVariables(QByteArray(kOutputVariablesCsv));
    return table;
}

const TOutputVariable* FindOutputVariable(const QString& name)
{
    // Linear search that returns the address of an entry in the kept table, valid for the rest of
    // the process.
    for (const TOutputVariable& v : OutputVariables())
        if (v.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const TVariableSemantics* FindSemantics(const QString& name)
{
    for (const TVariableSemantics& v : kSemantics)
        if (name.compare(QLatin1String(v.Name), Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const std::vector<TVariableSemantics>& AllSemantics() { return kSemantics; }

// Example: a Rate with 0.03 m in a 10-day interval gives 0.003 m.d-1, or the whole-period total
// when cumulative. A MeanRate is always divided by the interval's days.
double VariableValue(const TVariableSemantics& v, const TVeldaModel& model, bool cumulative, int c, int i)
{
    if (!v.Simulated)
        return 0;
    switch (v.Kind) {
    case TVariableKind::State:
        return StateValue(v, model, c, i);
    case TVariableKind::Amount:
    case TVariableKind::FluxConcentration:
        return SpanTotal(v, model, cumulative ? model.Cumulative() : model.Interval(), c, i);
    case TVariableKind::Rate:
        if (cumulative)
            return SpanTotal(v, model, model.Cumulative(), c, i);
        // A non-cumulative Rate is computed like a MeanRate.
        [[fallthrough]];
    case TVariableKind::MeanRate: {
        const TVeldaTotals& t = model.Interval();
        // An interval of zero days gives 0.
        return t.Days > 0 ? SpanTotal(v, model, t, c, i) / t.Days : 0.0;
    }
    }
    return 0;
}
