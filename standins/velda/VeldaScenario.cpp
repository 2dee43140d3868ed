/*
 * Builds a TScenario from a parsed engine input. BuildScenario first reads the run's identity, the
 * simulation period and the weather, irrigation and lower-boundary files next to the input, then
 * calls ReadSoil, ReadCompounds, ReadCrops, ReadApplications and ReadOutputOptions in that order,
 * because each step uses what the earlier ones filled in: horizons for factor tables, crops for
 * crop-relative application dates, compartments and dates for output depths. All reading goes
 * through a TReader, which appends problems to the caller's error and warning lists instead of
 * stopping, while the code substitutes a fallback so that one pass reports every problem.
 * ThetaAtHead and HeadAtTheta convert between water content and pressure head for a horizon.
 */
#include "VeldaScenario.h"

#include "Format.h"
#include "StandInControls.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Stems of the per-compound keys, which the input writes as Stem_Code (for example DT50Ref_X for
// compound X). VeldaInputKeys hands them over as stems together with kCropStems.
const QStringList kCompoundStems = {
    "MolMas",    "DT50Ref",   "KomEql",     "KomEqlMax", "KSorEql",      "KomEqlAcid",   "KomEqlBase",
    "pKa",       "OptDT50",   "OptCntLiqTraRef", "TemRefTra", "ExpLiqTra", "CntLiqTraRef", "MolEntTra",
    "MolEntSor", "TemRefSor", "OptCofFre",  "ConLiqRef", "ExpFre",       "CofDesRat",    "FacSorNeqEql",
    "FacUpt",    "PreVapRef", "TemRefVap",  "MolEntVap", "SlbWatRef",    "TemRefSlb",    "MolEntSlb",
    "CofDifAirRef", "CofDifWatRef", "TemRefDif", "OptDspCrp", "DT50DspCrp", "DT50PenCrp", "DT50VolCrp",
    "DT50TraCrp", "FacWasCrp"};
// Stems of per-crop keys written as Stem_CropId; ReadCrops reads CofExtDif and CofIntCrp in this
// form.
const QStringList kCropStems = {"CofExtDif", "CofIntCrp", "HLim1", "HLim2", "HLim3U", "HLim3L", "HLim4",
                                "RstEvpCrp", "CofExtDir", "TemSumSta", "TemSumEmgAnt", "TemSumAntMat",
                                "ZTensiometer", "PreHeaIrrSta", "IrgThreshold"};

// NumericRows uses this test on a row's first word to tell data rows from heading rows.
bool IsNumberWord(const QString& word) { return ParseReal(word).has_value(); }

// Reads parameters with the checks every caller needs: unparseable values are
// errors naming key and line; absent optional values take a default that the
// log mentions.
class TReader {
public:
    // The reader keeps references to the input and to the caller's two lists, so all three must
    // outlive it. Its methods are const but still append to the lists through those references.
    TReader(const TEngineInput& input, QStringList& errors, QStringList& warnings)
        : m_input(input), m_errors(errors), m_warnings(warnings)
    {
    }

    // An absent key gives nullopt without any message. A present key whose value does not parse
    // also gives nullopt, but records an error with its line, so callers that must tell the two
    // apart check input.Has first, as ReadCompounds does.
    std::optional<double> Real(const QString& key) const
    {
        const TInputParameter* p = m_input.Parameter(key);
        if (!p)
            return std::nullopt;
        const std::optional<double> value = ParseReal(p->Value);
        if (!value)
            m_errors << Format("line %d: value '%s' of %s is not a number", {p->Line, p->Value, p->Key});
        return value;
    }

    // An absent key returns the fallback and warns only when `what` is passed. A present but
    // unparseable value logs the error from Real(key) and still returns the fallback, so the run
    // keeps going with a usable number.
    double Real(const QString& key, double fallback, const char* what = nullptr) const
    {
        if (!m_input.Has(key)) {
            if (what)
                m_warnings << Format("%s not given, %s used", {key, GeneralFloat(fallback)});
            return fallback;
        }
        return Real(key).value_or(fallback);
    }

    QString Text(const QString& key) const { return m_input.Value(key); }

    // Matching is case-insensitive. Any other word is an error and yields the fallback, so a typo
    // never silently flips the option.
    bool YesNo(const QString& key, bool fallback) const
    {
        const TInputParameter* p = m_input.Parameter(key);
        if (!p)
            return fallback;
        if (p->Value.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
            return true;
        if (p->Value.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
            return false;
        m_errors << Format("line %d: %s must be Yes or No, not '%s'", {p->Line, p->Key, p->Value});
        return fallback;
    }

    // Unlike Real, a missing key is itself an error here, since a run cannot go on without a dated
    // period.
    std::optional<QDate> Date(const QString& key) const
    {
        const TInputParameter* p = m_input.Parameter(key);
        if (!p) {
            m_errors << Format("%s is missing", {key});
            return std::nullopt;
        }
        const std::optional<QDate> date = ParseEngineDate(p->Value);
        if (!date)
            m_errors << Format("line %d: %s '%s' is not a date dd-Mon-yyyy", {p->Line, p->Key, p->Value});
        return date;
    }

    // These let the free helpers below add messages through a const reference to the reader.
    void Error(const QString& text) const { m_errors << text; }
    void Warning(const QString& text) const { m_warnings << text; }

private:
    const TEngineInput& m_input;
    QStringList& m_errors;
    QStringList& m_warnings;
};

// The numeric rows of a table (heading lines are skipped), each with at least
// `columns` numbers.
std::vector<std::vector<double>> NumericRows(const TInputTable& table, int columns, const TReader& r)
{
    // Rows keep file order. A table with no data rows gives an empty result, and callers decide
    // whether that is an error.
    std::vector<std::vector<double>> rows;
    for (const TInputTableRow& row : table.Rows) {
        // A row whose first word is not a number is treated as a heading and skipped without a
        // message.
        if (!IsNumberWord(row.Words.value(0)))
            continue;
        std::vector<double> values;
        for (int i = 0; i < columns; ++i) {
            const std::optional<double> v = ParseReal(row.Words.value(i));
            // A data row with too few numbers is reported and dropped as a whole, never kept in
            // part. Words after the first `columns` are ignored.
            if (!v) {
                r.Error(Format("line %d: table %s needs %d numbers per row", {row.Line, table.Name, columns}));
                values.clear();
                break;
            }
            values.push_back(*v);
        }
        if (!values.empty())
            rows.push_back(values);
    }
    // The rows read so far are still returned, so the checks that follow can go on with them.
    if (!table.Closed)
        r.Error(Format("line %d: table %s has no end_table line", {table.Line, table.Name}));
    return rows;
}

// Rows keyed by the horizon number in the first column.
std::map<int, std::vector<double>> HorizonRows(const TEngineInput& input, const QString& name, int columns,
                                               const TReader& r)
{
    // The key is the first number truncated to int. A duplicate horizon number overwrites the
    // earlier row. A missing table gives an empty map, which ReadSoil reads as "table not given".
    std::map<int, std::vector<double>> rows;
    if (const TInputTable* table = input.Table(name))
        for (const std::vector<double>& row : NumericRows(*table, columns, r))
            rows[int(row[0])] = row;
    return rows;
}

// Fills Horizons from SoilProfile, overlays per-horizon properties from three optional tables,
// then cuts each horizon into equal compartments.
void ReadSoil(const TEngineInput& input, TScenario& s, const TReader& r)
{
    const TInputTable* profile = input.Table(QStringLiteral("SoilProfile"));
    if (!profile) {
        r.Error(QStringLiteral("table SoilProfile is missing"));
        return;
    }
    // Each SoilProfile row is thickness followed by a layer count.
    for (const std::vector<double>& row : NumericRows(*profile, 2, r)) {
        THorizon h;
        h.Thickness = row[0];
        h.Layers = int(row[1]);
        // The last test rejects fractional counts: 2.5 becomes 2, and 2 != 2.5. A rejected row is
        // skipped, and the message numbers it as the count of horizons accepted so far plus one.
        if (h.Thickness <= 0 || h.Layers < 1 || row[1] != h.Layers) {
            r.Error(Format("table SoilProfile: horizon %d needs a positive thickness and a whole number of layers",
                           {int(s.Horizons.size()) + 1}));
            continue;
        }
        s.Horizons.push_back(h);
    }
    if (s.Horizons.empty()) {
        r.Error(QStringLiteral("table SoilProfile holds no horizons"));
        return;
    }
    const int n = int(s.Horizons.size());
    // Column 0 of each table is the horizon number. SoilProperties supplies organic matter (column
    // 4) and pH (5); VanGenuchtenPar supplies θs (1), θr (2), α (3) and n (5); Rho supplies
    // density (1).
    const auto properties = HorizonRows(input, QStringLiteral("horizon SoilProperties"), 6, r);
    const auto vanGenuchten = HorizonRows(input, QStringLiteral("horizon VanGenuchtenPar"), 6, r);
    const auto rho = HorizonRows(input, QStringLiteral("horizon Rho"), 2, r);
    // A missing table is only a warning, and the horizon keeps THorizon's own initial values. The
    // warning texts name what is assumed.
    if (properties.empty())
        r.Warning(QStringLiteral("table SoilProperties not given: organic matter 0.02 kg/kg and pH 7 used"));
    if (vanGenuchten.empty())
        r.Warning(QStringLiteral("table VanGenuchtenPar not given: a loam is assumed"));
    if (rho.empty())
        r.Warning(QStringLiteral("table Rho not given: 1400 kg/m3 used"));
    // Once a table is given, every horizon must have a row in it. A horizon without a row is an
    // error, not a silent default.
    for (int i = 0; i < n; ++i) {
        THorizon& h = s.Horizons[i];
        if (auto it = properties.find(i + 1); it != properties.end()) {
            h.OrganicMatter = it->second[4];
            h.PH = it->second[5];
        } else if (!properties.empty()) {
            r.Error(Format("table SoilProperties has no row for horizon %d", {i + 1}));
        }
        if (auto it = vanGenuchten.find(i + 1); it != vanGenuchten.end()) {
            h.ThetaSat = it->second[1];
            h.ThetaRes = it->second[2];
            h.Alpha = it->second[3];
            h.N = it->second[5];
        } else if (!vanGenuchten.empty()) {
            r.Error(Format("table VanGenuchtenPar has no row for horizon %d", {i + 1}));
        }
        if (auto it = rho.find(i + 1); it != rho.end())
            h.Rho = it->second[1];
        else if (!rho.empty())
            r.Error(Format("table Rho has no row for horizon %d", {i + 1}));
        // Both head conversions need these bounds: θr < θs inside [0,1], α > 0, and n > 1 so that
        // m = 1 − 1/n is positive.
        if (h.OrganicMatter < 0 || h.OrganicMatter > 1 || h.Rho <= 0 || h.ThetaSat <= h.ThetaRes || h.ThetaRes < 0
            || h.ThetaSat > 1 || h.Alpha <= 0 || h.N <= 1)
            r.Error(Format("horizon %d: soil properties out of range (organic matter, density or van Genuchten "
                           "parameters)", {i + 1}));
    }

    // Depth grows downward from 0 at the surface. Horizons of 0.3 m in 3 layers and 0.7 m in 7
    // layers give ten 0.1 m compartments with mids 0.05 … 0.95 m. Field capacity is θ at −100 cm
    // head and wilting point θ at −16000 cm, both found with ThetaAtHead.
    double top = 0;
    for (int i = 0; i < n; ++i) {
        const THorizon& h = s.Horizons[i];
        const double dz = h.Thickness / h.Layers;
        for (int l = 0; l < h.Layers; ++l) {
            TCompartment c;
            c.Horizon = i;
            c.Top = top;
            c.Thickness = dz;
            c.Mid = top + dz / 2;
            c.ThetaFieldCapacity = ThetaAtHead(h, -100);
            c.ThetaWiltingPoint = ThetaAtHead(h, -16000);
            s.Compartments.push_back(c);
            top += dz;
        }
    }
    // Hard limit on the compartment count. The compartments are still kept, and the error is
    // reported through the error list.
    if (s.Compartments.size() > 5000)
        r.Error(QStringLiteral("table SoilProfile: more than 5000 compartments"));
    // No warning is given when FacEvpSol is absent; 1 is used.
    s.FacEvpSol = r.Real(QStringLiteral("FacEvpSol"), 1.0);
}

// Builds the compound list, reads per-compound parameters by suffix, applies the per-horizon
// factor tables, attaches pHCorrection values and reads the parent–daughter transformation
// fractions.
void ReadCompounds(const TEngineInput& input, TScenario& s, const TReader& r)
{
    const TInputTable* table = input.Table(QStringLiteral("compounds"));
    if (table) {
        for (const TInputTableRow& row : table->Rows) {
            const QString code = row.Words.value(0);
            // A lone "NO" row means the run has no compounds. The same word among other rows is
            // taken as a compound code.
            if (code.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0 && table->Rows.size() == 1)
                continue;
            // A metabolite formed along two paths may be listed twice; it is one compound.
            if (std::any_of(s.Compounds.begin(), s.Compounds.end(),
                            [&](const TCompound& c) { return c.Code.compare(code, Qt::CaseInsensitive) == 0; })) {
                r.Warning(Format("line %d: compound %s is listed twice in table compounds; counted once", {row.Line, code}));
                continue;
            }
            TCompound c;
            c.Code = code;
            s.Compounds.push_back(c);
        }
        if (!table->Closed)
            r.Error(QStringLiteral("table compounds has no end_table line"));
    }
    // Case-insensitive linear search giving the position in Compounds, or −1 if the code is not
    // listed.
    auto indexOf = [&](const QString& code) {
        for (int i = 0; i < int(s.Compounds.size()); ++i)
            if (s.Compounds[i].Code.compare(code, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };

    // The substance must sit at index 0. An unlisted substance (−1) also fails this test.
    if (!s.SubstanceName.isEmpty() && !s.Compounds.empty() && indexOf(s.SubstanceName) != 0)
        r.Error(Format("substance %s is not the first compound of table compounds", {s.SubstanceName}));

    // Per-compound keys of compounds that are not listed point at a mistake in the file.
    for (const QString& stem : {QStringLiteral("MolMas"), QStringLiteral("DT50Ref")})
        for (const TInputParameter* p : input.ParametersWithStem(stem)) {
            const QString code = p->Key.mid(stem.size() + 1);
            if (indexOf(code) < 0)
                r.Error(Format("line %d: %s names compound %s, which is not in table compounds", {p->Line, p->Key, code}));
        }

    const int horizons = int(s.Horizons.size());
    // Each compound's vector is first set to 1.0 for every horizon, so a missing table or an unset
    // cell leaves factor 1. A "hor" row lists compound codes, and each later numeric row gives a
    // horizon followed by one value per listed code, so column k+1 belongs to header[k]. Rows
    // before any header find an empty header and contribute nothing.
    const auto factorTable = [&](const QString& name, std::vector<double> TCompound::*member) {
        const TInputTable* t = input.Table(QStringLiteral("horizon ") + name);
        for (TCompound& c : s.Compounds)
            (c.*member).assign(size_t(horizons), 1.0);
        if (!t)
            return;
        QStringList header;
        for (const TInputTableRow& row : t->Rows) {
            if (row.Words.value(0).compare(QLatin1String("hor"), Qt::CaseInsensitive) == 0) {
                header = row.Words.mid(1);
                for (const QString& code : header)
                    if (indexOf(code) < 0)
                        r.Error(Format("line %d: table %s names compound %s, which is not in table compounds",
                                       {row.Line, t->Name, code}));
                continue;
            }
            bool ok = false;
            const int h = row.Words.value(0).toInt(&ok);
            if (!ok)
                continue;
            for (int k = 0; k < header.size(); ++k) {
                const int ci = indexOf(header[k]);
                const std::optional<double> v = ParseReal(row.Words.value(k + 1));
                if (!v) {
                    r.Error(Format("line %d: table %s needs a number per compound", {row.Line, t->Name}));
                    break;
                }
                // Rows beyond the profile belong to a template with more horizons; a
                // negative factor means "not given".
                if (ci >= 0 && h >= 1 && h <= horizons && *v >= 0)
                    (s.Compounds[ci].*member)[h - 1] = *v;
            }
        }
    };
    factorTable(QStringLiteral("FacZTra"), &TCompound::FacZTra);
    factorTable(QStringLiteral("FacZSor"), &TCompound::FacZSor);

    // Stems and code are joined with an underscore: for code X the keys read are MolMas_X,
    // DT50Ref_X, and so on.
    for (TCompound& c : s.Compounds) {
        const QString sfx = QLatin1Char('_') + c.Code;
        const std::optional<double> molMas = r.Real("MolMas" + sfx);
        const std::optional<double> dt50 = r.Real("DT50Ref" + sfx);
        // Has separates "missing" from "unparseable", since Real(key) gives nullopt in both cases.
        // The fallback of 1 below only keeps the numbers usable while the errors are reported.
        if (!input.Has("MolMas" + sfx))
            r.Error(Format("compound %s has no MolMas_%s", {c.Code, c.Code}));
        if (!input.Has("DT50Ref" + sfx))
            r.Error(Format("compound %s has no DT50Ref_%s", {c.Code, c.Code}));
        if (molMas && *molMas <= 0)
            r.Error(Format("MolMas_%s must be positive", {c.Code}));
        if (dt50 && *dt50 <= 0)
            r.Error(Format("DT50Ref_%s must be positive", {c.Code}));
        c.MolMas = molMas.value_or(1);
        c.DT50 = dt50.value_or(1);
        c.TemRefTra = r.Real("TemRefTra" + sfx, 20);
        c.MolEntTra = r.Real("MolEntTra" + sfx, 65.4);
        // Moisture is treated as optimal unless the value is exactly NonOptimumConditions (in any
        // case). Any other value, including an empty one, counts as optimal.
        c.OptimumMoisture = input.Value("OptCntLiqTraRef" + sfx).compare(QLatin1String("NonOptimumConditions"),
                                                                         Qt::CaseInsensitive) != 0;
        c.ExpLiqTra = r.Real("ExpLiqTra" + sfx, 0.7);
        c.CntLiqTraRef = r.Real("CntLiqTraRef" + sfx, 0.1);
        if (!c.OptimumMoisture && c.CntLiqTraRef <= 0)
            r.Error(Format("CntLiqTraRef_%s must be positive", {c.Code}));

        // Precedence decides the sorption model. KSorEql wins if present and OptCofFre is empty or
        // UserDefined. Otherwise KomEqlAcid with an empty or pH-dependent option gives the
        // pH-dependent model. Otherwise any KomEql gives the pH-independent model whatever the
        // option says. With none of these there is no sorption. For example, OptCofFre
        // pH-dependent with both KSorEql and KomEqlAcid given picks PhDependent.
        const QString option = input.Value("OptCofFre" + sfx).toLower();
        if (input.Has("KSorEql" + sfx) && (option.isEmpty() || option == "userdefined")) {
            c.Sorption = TSorption::UserDefined;
            c.KSorEql = r.Real("KSorEql" + sfx, 0);
        } else if (input.Has("KomEqlAcid" + sfx) && (option.isEmpty() || option == "ph-dependent")) {
            c.Sorption = TSorption::PhDependent;
            c.KomAcid = r.Real("KomEqlAcid" + sfx, 0);
            c.KomBase = r.Real("KomEqlBase" + sfx, 0);
            c.PKa = r.Real("pKa" + sfx, 7);
        } else if (input.Has("KomEql" + sfx)) {
            c.Sorption = TSorption::PhIndependent;
            c.KomEql = r.Real("KomEql" + sfx, 0);
        } else {
            r.Warning(Format("no sorption coefficient for compound %s: no sorption assumed", {c.Code}));
        }
        if (c.KomEql < 0 || c.KomAcid < 0 || c.KomBase < 0 || c.KSorEql < 0)
            r.Error(Format("sorption coefficients of compound %s must not be negative", {c.Code}));
        c.CofDesRat = r.Real("CofDesRat" + sfx, 0);
        c.FacSorNeqEql = r.Real("FacSorNeqEql" + sfx, 0);
        c.FacUpt = r.Real("FacUpt" + sfx, 0);
        c.PreVapRef = r.Real("PreVapRef" + sfx, 0);
        c.TemRefVap = r.Real("TemRefVap" + sfx, 20);
        c.MolEntVap = r.Real("MolEntVap" + sfx, 95);
        c.SlbWatRef = r.Real("SlbWatRef" + sfx, 1000);
        c.TemRefSlb = r.Real("TemRefSlb" + sfx, 20);
        c.MolEntSlb = r.Real("MolEntSlb" + sfx, 27);
        c.CofDifAirRef = r.Real("CofDifAirRef" + sfx, 0.43);
        if (c.CofDesRat < 0 || c.FacSorNeqEql < 0 || c.FacUpt < 0 || c.PreVapRef < 0 || c.SlbWatRef <= 0
            || c.CofDifAirRef <= 0)
            r.Error(Format("compound %s: rate, factor, vapour pressure or solubility out of range", {c.Code}));

        // The "specified" option sums first-order rates ln2/DT50 over the positive DT50s of
        // penetration, volatilisation and transformation: DT50s of 10 and 20 give 0.0693 + 0.0347
        // ≈ 0.104. Otherwise one DT50DspCrp is used, defaulting to 10, and a DT50 ≤ 0 gives rate
        // 0.
        const QString dissipation = input.Value("OptDspCrp" + sfx).toLower();
        if (dissipation == "specified") {
            double rate = 0;
            for (const char* stem : {"DT50PenCrp", "DT50VolCrp", "DT50TraCrp"}) {
                const double dt = r.Real(QString::fromLatin1(stem) + sfx, 0);
                if (dt > 0)
                    rate += std::log(2.0) / dt;
            }
            c.CanopyRate = rate;
        } else {
            const double dt = r.Real("DT50DspCrp" + sfx, 10);
            c.CanopyRate = dt > 0 ? std::log(2.0) / dt : 0;
        }
        c.FacWasCrp = r.Real("FacWasCrp" + sfx, 0);
    }

    // pHCorrection carries no compound code: it belongs to the pKa line before it.
    for (const TInputParameter& p : input.Parameters()) {
        if (p.Key.compare(QLatin1String("pHCorrection"), Qt::CaseInsensitive) != 0)
            continue;
        const TInputParameter* owner = nullptr;
        for (const TInputParameter* pka : input.ParametersWithStem(QStringLiteral("pKa")))
            if (pka->Line < p.Line)
                owner = pka;
        const std::optional<double> v = ParseReal(p.Value);
        if (!v)
            r.Error(Format("line %d: value '%s' of pHCorrection is not a number", {p.Line, p.Value}));
        else if (owner && indexOf(owner->Key.mid(4)) >= 0)
            s.Compounds[indexOf(owner->Key.mid(4))].PHCorrection = *v;
    }

    // Each row must read exactly "fraction parent -> daughter", with both codes listed and the
    // fraction at least 0. It is stored as the pair of compound indices and the fraction.
    if (const TInputTable* fractions = input.Table(QStringLiteral("FraPrtDau"))) {
        for (const TInputTableRow& row : fractions->Rows) {
            if (row.Words.size() != 4 || row.Words[2] != QLatin1String("->")) {
                r.Error(Format("line %d: table FraPrtDau rows read: fraction parent -> daughter", {row.Line}));
                continue;
            }
            const std::optional<double> f = ParseReal(row.Words[0]);
            const int from = indexOf(row.Words[1]);
            const int to = indexOf(row.Words[3]);
            if (from < 0 || to < 0) {
                r.Error(Format("line %d: table FraPrtDau names compound %s, which is not in table compounds",
                               {row.Line, from < 0 ? row.Words[1] : row.Words[3]}));
                continue;
            }
            if (!f || *f < 0 || from == to) {
                r.Error(Format("line %d: table FraPrtDau needs a fraction of at least 0 between two compounds",
                               {row.Line}));
                continue;
            }
            s.Transformations.push_back({from, to, *f});
        }
    }
}

// RepeatCrops defaults to Yes and is read even when there is no Crops table.
void ReadCrops(const TEngineInput& input, TScenario& s, const TReader& r)
{
    s.RepeatCrops = r.YesNo(QStringLiteral("RepeatCrops"), true);
    const TInputTable* crops = input.Table(QStringLiteral("Crops"));
    if (!crops)
        return;
    for (const TInputTableRow& row : crops->Rows) {
        // ParseDayMonth's pair is (month, day), as the assignments to EmgMonth/EmgDay below show.
        const auto emergence = ParseDayMonth(row.Words.value(0));
        const auto harvest = ParseDayMonth(row.Words.value(1));
        if (!emergence || !harvest || row.Words.size() < 3) {
            r.Error(Format("line %d: table Crops rows read: emergence dd-Mon, harvest dd-Mon, crop", {row.Line}));
            continue;
        }
        TCrop crop;
        crop.Id = row.Words[2];
        crop.EmgMonth = emergence->first;
        crop.EmgDay = emergence->second;
        crop.HarMonth = harvest->first;
        crop.HarDay = harvest->second;
        // CrpPar_<Id> rows hold development stage, LAI, crop factor and rooting depth. They are
        // sorted by development stage, so they may be listed in any order.
        if (const TInputTable* par = input.Table(QStringLiteral("CrpPar_") + crop.Id)) {
            for (const std::vector<double>& v : NumericRows(*par, 4, r))
                crop.Parameters.push_back({v[0], v[1], v[2], v[3]});
            std::sort(crop.Parameters.begin(), crop.Parameters.end(),
                      [](const TCropParRow& a, const TCropParRow& b) { return a.Dvs < b.Dvs; });
        }
        if (crop.Parameters.empty()) {
            r.Warning(Format("no table CrpPar_%s: LAI 3, crop factor 1 and rooting depth 0.5 m used", {crop.Id}));
            // The default table has LAI rising from 0 at stage 0 to 3 at stage 1, and rooting
            // depth from 0.05 to 0.5 m, both held to stage 2.
            crop.Parameters = {{0, 0, 1, 0.05}, {1, 3, 1, 0.5}, {2, 3, 1, 0.5}};
        }
        for (const TCropParRow& p : crop.Parameters)
            if (p.Lai < 0 || p.FacCrp < 0 || p.ZRoot < 0)
                r.Error(Format("table CrpPar_%s: negative LAI, crop factor or rooting depth", {crop.Id}));
        crop.CofExtDif = r.Real("CofExtDif_" + crop.Id, 0.39);
        crop.CofIntCrp = r.Real("CofIntCrp_" + crop.Id, 0.025);
        s.Crops.push_back(crop);
    }
    // The crop is matched by exact, case-sensitive Id, and the first crop with that Id receives
    // the period. From and to go into two parallel vectors that share an index.
    if (const TInputTable* periods = input.Table(QStringLiteral("IrrigationPeriods"))) {
        for (const TInputTableRow& row : periods->Rows) {
            const auto from = ParseDayMonth(row.Words.value(0));
            const auto to = ParseDayMonth(row.Words.value(1));
            auto crop = std::find_if(s.Crops.begin(), s.Crops.end(),
                                     [&](const TCrop& c) { return c.Id == row.Words.value(2); });
            if (!from || !to || crop == s.Crops.end()) {
                r.Error(Format("line %d: table IrrigationPeriods rows read: from dd-Mon, to dd-Mon, crop of table Crops",
                               {row.Line}));
                continue;
            }
            crop->IrrigationFrom.push_back(*from);
            crop->IrrigationTo.push_back(*to);
        }
    }
}

} // namespace

// Gives the emergence and harvest dates of the season that starts in `year`.
std::pair<QDate, QDate> CropSeason(const TCrop& crop, int year)
{
    auto date = [](int y, int m, int d) {
        QDate result(y, m, d);
        // A day that does not exist in that year, such as 29-Feb, falls back one day to 28-Feb.
        return result.isValid() ? result : QDate(y, m, d - 1); // 29-Feb outside leap years
    };
    const QDate emergence = date(year, crop.EmgMonth, crop.EmgDay);
    QDate harvest = date(year, crop.HarMonth, crop.HarDay);
    // A harvest on or before emergence moves to the next year. Emergence 1-Oct with harvest 15-Jul
    // in year y gives a season from 1-Oct of y to 15-Jul of y+1, and equal days give a full-year
    // season.
    if (harvest <= emergence)
        harvest = date(year + 1, crop.HarMonth, crop.HarDay);
    return {emergence, harvest};
}

namespace {

// Expands each Applications row into one dated TApplication per occurrence inside [Start, End].
// BuildScenario calls it only for a valid period, after ReadCrops, because crop-relative dates
// index s.Crops.
void ReadApplications(const TEngineInput& input, TScenario& s, const TReader& r)
{
    const TInputTable* table = input.Table(QStringLiteral("Applications"));
    if (!table)
        return;
    if (!table->Closed)
        r.Error(QStringLiteral("table Applications has no end_table line"));
    // Repeat interval in years; "NoRepeat" gives one application per row.
    int repeat = 0;
    const QString interval = input.Value(QStringLiteral("DelTimEvt"));
    if (!interval.isEmpty() && interval.compare(QLatin1String("NoRepeat"), Qt::CaseInsensitive) != 0) {
        bool ok = false;
        repeat = interval.toInt(&ok);
        if (!ok || repeat < 1) {
            r.Error(Format("DelTimEvt '%s' is neither NoRepeat nor a number of years", {interval}));
            repeat = 0;
        }
    }
    // Without compounds there is nothing to apply to, so the rows are dropped with a warning and
    // their syntax is not checked.
    if (s.Compounds.empty() && !table->Rows.empty()) {
        r.Warning(QStringLiteral("applications given for a run without substance: ignored"));
        return;
    }

    // Each row reads: timing, type, dosage in kg.ha-1, and, for injection, incorporation and
    // user-fraction crop types, a parameter. User fractions must also lie within [0,1]. Type names
    // are matched case-insensitively.
    for (const TInputTableRow& row : table->Rows) {
        const QString when = row.Words.value(0);
        const QString type = row.Words.value(1);
        const std::optional<double> dosage = ParseReal(row.Words.value(2));
        TApplication a;
        a.Type = type;
        const QString upper = type.toUpper();
        bool needsParameter = false;
        if (upper == "APPSOLSUR") {
            a.Target = TApplicationTarget::SoilSurface;
        } else if (upper == "APPSOLINJ") {
            a.Target = TApplicationTarget::Injection;
            needsParameter = true;
        } else if (upper == "APPSOLTIL") {
            a.Target = TApplicationTarget::Incorporation;
            needsParameter = true;
        } else if (upper == "APPCRPUSR") {
            a.Target = TApplicationTarget::Crop;
            a.UserFraction = true;
            needsParameter = true;
        } else if (upper == "APPCRPLAI") {
            a.Target = TApplicationTarget::Crop;
        } else {
            r.Error(Format("line %d: unknown application type '%s'", {row.Line, type}));
            continue;
        }
        if (!dosage || *dosage < 0) {
            r.Error(Format("line %d: application dosage '%s' is not a number of at least 0", {row.Line, row.Words.value(2)}));
            continue;
        }
        // 1 ha = 10000 m², so 2 kg.ha-1 becomes 0.0002 kg.m-2.
        a.Mass = *dosage / 10000.0; // kg.ha-1 -> kg.m-2
        if (needsParameter) {
            const std::optional<double> p = ParseReal(row.Words.value(3));
            if (!p || *p < 0 || (a.UserFraction && *p > 1)) {
                r.Error(Format("line %d: application type %s needs a valid parameter after the dosage", {row.Line, type}));
                continue;
            }
            a.Parameter = *p;
        }

        std::vector<QDate> dates;
        // With a repeat, an early date is moved forward in repeat-year steps until it reaches
        // Start, then repeats every `repeat` years up to End. With repeat 2, a date three years
        // before Start first lands one year after it. Without a repeat, the loop stops after its
        // first pass, so only the date itself counts, and only if it lies within the period.
        if (const std::optional<QDate> absolute = ParseEngineDate(when)) {
            QDate d = *absolute;
            if (repeat > 0)
                while (d < s.Start)
                    d = d.addYears(repeat);
            for (; d <= s.End; d = d.addYears(repeat)) {
                if (d >= s.Start)
                    dates.push_back(d);
                if (repeat == 0)
                    break;
            }
        } else if (const auto dayMonth = ParseDayMonth(when)) {
            // a date without year recurs every year (paddy templates)
            for (int y = s.Start.year(); y <= s.End.year(); ++y) {
                // Invalid days such as 29-Feb in other years are skipped. DelTimEvt plays no part
                // on this path.
                const QDate d(y, dayMonth->first, dayMonth->second);
                if (d.isValid() && d >= s.Start && d <= s.End)
                    dates.push_back(d);
            }
        } else {
            // NN-Evt+DD or NN-Evt-DD: days after or before an event of crop NN
            const QStringList parts = when.split(QLatin1Char('-'));
            // "1-Emg+10" splits into two parts and the '+' splits off the offset: 10 days after
            // emergence of crop 1. "2-Har-7" splits into three parts and means 7 days before
            // harvest of crop 2. Without an offset the text is empty, toInt fails, and the row is
            // rejected.
            QString eventAndOffset = parts.value(1);
            int sign = 1;
            int offsetAt = eventAndOffset.indexOf(QLatin1Char('+'));
            QString offsetText;
            if (parts.size() == 3 && offsetAt < 0) {
                sign = -1;
                offsetText = parts[2];
            } else if (parts.size() == 2 && offsetAt > 0) {
                offsetText = eventAndOffset.mid(offsetAt + 1);
                eventAndOffset.truncate(offsetAt);
            }
            bool okPos = false, okOffset = false;
            const int position = parts.value(0).toInt(&okPos);
            const int offset = offsetText.toInt(&okOffset);
            const QString event = eventAndOffset.toLower();
            if (!okPos || !okOffset || (event != "emg" && event != "har")) {
                r.Error(Format("line %d: application date '%s' is neither dd-Mon-yyyy nor NN-Emg+DD / NN-Har-DD",
                               {row.Line, when}));
                continue;
            }
            if (position < 1 || position > int(s.Crops.size())) {
                r.Error(Format("line %d: application refers to crop %d, but table Crops has %d rows",
                               {row.Line, position, int(s.Crops.size())}));
                continue;
            }
            const TCrop& crop = s.Crops[position - 1];
            int firstYear = 0;
            // Starting one year before Start catches a season that began before the run but whose
            // dates fall inside it. firstYear is the first season whose shifted date lies in the
            // period. With repeat 3, seasons firstYear, +3, +6 are used; without a repeat, only
            // firstYear. With RepeatCrops off, the loop stops after that first in-period season.
            for (int y = s.Start.year() - 1; y <= s.End.year(); ++y) {
                const auto [emergence, harvest] = CropSeason(crop, y);
                const QDate d = (event == "emg" ? emergence : harvest).addDays(sign * offset);
                if (d < s.Start || d > s.End)
                    continue;
                if (firstYear == 0)
                    firstYear = y;
                const bool due = repeat == 0 ? y == firstYear : (y - firstYear) % repeat == 0;
                if (due)
                    dates.push_back(d);
                if (!s.RepeatCrops)
                    break;
            }
        }
        if (dates.empty())
            r.Warning(Format("line %d: application '%s' falls outside the simulation period", {row.Line, when}));
        // One copy of the row's application for each date found.
        for (const QDate& d : dates) {
            TApplication copy = a;
            copy.Date = d;
            s.Applications.push_back(copy);
        }
    }
    // Applications are in date order, and rows sharing a date keep their table order.
    std::stable_sort(s.Applications.begin(), s.Applications.end(),
                     [](const TApplication& x, const TApplication& y) { return x.Date < y.Date; });
}

// Rows for the same date are summed after scaling by `factor`. A missing table gives an empty map
// without a message.
std::map<QDate, double> DatedRows(const TEngineInput& input, const QString& name, double factor, const TReader& r)
{
    std::map<QDate, double> rows;
    const TInputTable* table = input.Table(name);
    if (!table)
        return rows;
    for (const TInputTableRow& row : table->Rows) {
        const std::optional<QDate> date = ParseEngineDate(row.Words.value(0));
        const std::optional<double> value = ParseReal(row.Words.value(1));
        if (!date || !value) {
            r.Error(Format("line %d: table %s rows read: dd-Mon-yyyy value", {row.Line, table->Name}));
            continue;
        }
        rows[*date] += *value * factor;
    }
    return rows;
}

// Reads what to print, how often and in what format. It needs Compartments, Start and End, so
// BuildScenario calls it last.
void ReadOutputOptions(const TEngineInput& input, TScenario& s, const TReader& r)
{
    // OptDelOutFiles Yes, the default, means the detailed output is not written.
    s.WriteDetailed = !r.YesNo(QStringLiteral("OptDelOutFiles"), true);
    s.PrintCumulatives = r.YesNo(QStringLiteral("PrintCumulatives"), false);
    s.LeachingReport = r.YesNo(QStringLiteral("LeachingReport"), true);

    const QString method = input.Value(QStringLiteral("OptDelTimPrn")).toLower();
    // Month and Year leave PrintStep untouched. Other takes DelTimPrn as a whole number of days:
    // 2.5 is rejected and 1 is used.
    if (method == "day" || method.isEmpty()) {
        s.PrintMethod = TPrintMethod::Every;
        s.PrintStep = 1;
    } else if (method == "month") {
        s.PrintMethod = TPrintMethod::Month;
    } else if (method == "year") {
        s.PrintMethod = TPrintMethod::Year;
    } else if (method == "other") {
        s.PrintMethod = TPrintMethod::Every;
        const double step = r.Real(QStringLiteral("DelTimPrn"), 1);
        s.PrintStep = int(step);
        if (step < 1 || step != s.PrintStep) {
            r.Error(Format("DelTimPrn must be a whole number of days of at least 1, not %s", {GeneralFloat(step)}));
            s.PrintStep = 1;
        }
    } else {
        r.Error(Format("OptDelTimPrn '%s' is not Other, Day, Month or Year", {input.Value("OptDelTimPrn")}));
    }

    const QString dateFormat = input.Value(QStringLiteral("DateFormat"));
    // Any value other than YearsFromSta means days from the start. Unknown values get a warning.
    s.TimeInYears = dateFormat.compare(QLatin1String("YearsFromSta"), Qt::CaseInsensitive) == 0;
    if (!dateFormat.isEmpty() && !s.TimeInYears && dateFormat.compare(QLatin1String("DaysFromSta"), Qt::CaseInsensitive) != 0)
        r.Warning(Format("DateFormat '%s' unknown: days from the start used", {dateFormat}));

    const QString realFormat = input.Value(QStringLiteral("RealFormat"));
    if (!realFormat.isEmpty()) {
        // For "G12.4", mid(1) gives "12.4", which becomes width 12 and digits 4. "F12.4" fails the
        // leading-G test, and the defaults stay.
        const QStringList parts = realFormat.mid(1).split(QLatin1Char('.'));
        bool okW = false, okD = false;
        const int width = parts.value(0).toInt(&okW);
        const int digits = parts.value(1).toInt(&okD);
        if (!realFormat.startsWith(QLatin1Char('G'), Qt::CaseInsensitive) || parts.size() != 2 || !okW || !okD
            || digits < 1 || digits > 15 || width < 1 || width > 40)
            r.Error(Format("RealFormat '%s' is not G<width>.<digits> (for example G12.4)", {realFormat}));
        else {
            s.RealWidth = width;
            s.RealDigits = digits;
        }
    }

    const QString depths = input.Value(QStringLiteral("OutputDepths")).toLower();
    const TInputTable* depthTable = input.Table(QStringLiteral("OutputDepths"));
    // The value All (any case) takes precedence over an OutputDepths table and lists the mid of
    // every compartment.
    if (depths == "all") {
        s.DepthKind = TDepthKind::All;
        for (const TCompartment& c : s.Compartments)
            s.OutputDepths.push_back(c.Mid);
    } else if (depthTable) {
        s.DepthKind = TDepthKind::Listed;
        for (const std::vector<double>& row : NumericRows(*depthTable, 1, r)) {
            if (row[0] < 0)
                r.Error(Format("output depth %s is above the soil surface", {GeneralFloat(row[0])}));
            else
                s.OutputDepths.push_back(row[0]);
        }
    } else {
        s.DepthKind = TDepthKind::None;
    }
    // Bottom of the profile, the lower edge of the last compartment. Deeper output depths are kept
    // and only warned about.
    if (!s.Compartments.empty()) {
        const double bottom = s.Compartments.back().Top + s.Compartments.back().Thickness;
        for (double depth : s.OutputDepths)
            if (depth > bottom)
                r.Warning(Format("output depth %s m lies below the soil profile (%s m): the lowest compartment is "
                                 "reported", {GeneralFloat(depth), GeneralFloat(bottom)}));
    }

    for (const TInputParameter* p : input.ParametersWithStem(QStringLiteral("print"))) {
        // Strips "print" plus the one separator character after it, leaving the variable name. A
        // Yes value records the name with its line; No is accepted silently.
        const QString name = p->Key.mid(6);
        if (p->Value.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
            s.Printed.push_back({name, p->Line});
        else if (p->Value.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0)
            r.Error(Format("line %d: %s must be Yes or No, not '%s'", {p->Line, p->Key, p->Value}));
    }
    if (const TInputTable* profiles = input.Table(QStringLiteral("VerticalProfiles"))) {
        for (const TInputTableRow& row : profiles->Rows) {
            const std::optional<QDate> d = ParseEngineDate(row.Words.value(0));
            if (!d)
                r.Error(Format("line %d: table VerticalProfiles rows read: dd-Mon-yyyy", {row.Line}));
            else if (*d < s.Start || *d > s.End)
                r.Warning(Format("profile date %s lies outside the simulation period", {DateText(*d)}));
            else
                s.ProfileDates.push_back(*d);
        }
        // Profile dates are sorted and de-duplicated, so each date is written once and in order.
        // Dates outside the period were dropped above with a warning.
        std::sort(s.ProfileDates.begin(), s.ProfileDates.end());
        s.ProfileDates.erase(std::unique(s.ProfileDates.begin(), s.ProfileDates.end()), s.ProfileDates.end());
    }
    // Default 90. Values outside [0,100] are reported, but the value read is kept.
    s.TargetPercentile = r.Real(QStringLiteral("TargetPercentile"), 90);
    if (s.TargetPercentile < 0 || s.TargetPercentile > 100)
        r.Error(QStringLiteral("TargetPercentile must lie between 0 and 100"));
}

} // namespace

TInputKeys VeldaInputKeys()
{
    // The fixed keys plus StandInControlKeys. Stems cover key families with a suffix: print…,
    // per-compound Stem_Code and per-crop Stem_CropId.
    TInputKeys keys;
    keys.Keys = QStringList{"TimStart",       "TimEnd",          "InitYears",         "OptDelTimPrn",
                            "DelTimPrn",      "PrintCumulatives", "MeteoStation",     "OptEvp",
                            "OptIrr",         "IrrigationData",  "IrrigationScheme",  "OptLbo",
                            "ZGrwLevSta",     "LowerBoundaryFile", "SoilTypeID",      "Location",
                            "SubstanceName",  "ApplicationScheme", "CropCalendar",    "DepositionScheme",
                            "DelTimEvt",      "OptDelOutFiles",  "DateFormat",        "RealFormat",
                            "OutputDepths",   "TargetPercentile", "LeachingReport",   "PondingDepthFile",
                            "FacPrc",         "FacEvp",          "FacEvpSol",         "TemLboSta",
                            "ThiAirBouLay",   "ZTgt",            "ZTil",              "pHCorrection",
                            "RepeatCrops",    "OptLenCrp",       "ZPndMax"}
                + StandInControlKeys();
    keys.Stems = QStringList{QStringLiteral("print")} + kCompoundStems + kCropStems;
    return keys;
}

// Van Genuchten retention: θ = θr + (θs − θr) / (1 + (α|h|)^n)^m, with m = 1 − 1/n, h in cm, and
// saturation at h ≥ 0. With θr 0.01, θs 0.4, α 0.02, n 1.5 and h −100: (2^1.5 + 1)^(1/3) ≈ 1.564,
// so θ ≈ 0.01 + 0.39/1.564 ≈ 0.259.
double ThetaAtHead(const THorizon& h, double headCm)
{
    if (headCm >= 0)
        return h.ThetaSat;
    const double m = 1 - 1 / h.N;
    return h.ThetaRes + (h.ThetaSat - h.ThetaRes) / std::pow(1 + std::pow(h.Alpha * -headCm, h.N), m);
}

// Inverse of ThetaAtHead: θ 0.259 in the example there gives about −100 cm. Relative saturation is
// clamped to [1e-9, 1], so θ at or above θs gives 0, and θ at or below θr gives a large but finite
// negative head instead of infinity.
double HeadAtTheta(const THorizon& h, double theta)
{
    const double m = 1 - 1 / h.N;
    const double se = std::clamp((theta - h.ThetaRes) / (h.ThetaSat - h.ThetaRes), 1e-9, 1.0);
    if (se >= 1.0)
        return 0;
    return -std::pow(std::pow(se, -1 / m) - 1, 1 / h.N) / h.Alpha;
}

// Errors and warnings go into the caller's lists. The scenario is returned even when errors were
// found, filled with fallbacks, so the caller decides by the error list.
TScenario BuildScenario(const TEngineInput& input, const QString& stem, const QString& folder, QStringList& errors,
                        QStringList& warnings)
{
    TScenario s;
    const TReader r(input, errors, warnings);
    const QDir dir(folder);
    s.Stem = stem;
    // The run id is the RUNID characterization if present, else the file stem.
    s.RunId = input.HasCharacterization("RUNID") ? input.Characterization("RUNID") : stem;
    s.RunName = input.Characterization("NAME");
    s.RestrictedRun = input.Characterization("ISRESTRICTEDRUN").compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    // An explicit input key wins, and its characterization column is used only when the key's
    // value is empty.
    auto named = [&](const char* key, const char* column) {
        const QString value = input.Value(QString::fromLatin1(key));
        return value.isEmpty() ? input.Characterization(QString::fromLatin1(column)) : value;
    };
    s.Location = named("Location", "LOCATIONCODE");
    s.SoilType = input.Value("SoilTypeID");
    // Strips a trailing "_Soil" in any case, leaving the soil name.
    if (s.SoilType.endsWith(QLatin1String("_Soil"), Qt::CaseInsensitive))
        s.SoilType.chop(5);
    s.CropCalendar = named("CropCalendar", "CULTIVATIONSEQUENCECODE");
    s.SubstanceName = named("SubstanceName", "SUBSTANCECODE");
    s.ApplicationScheme = named("ApplicationScheme", "APPLICATIONSCHEMECODE");
    s.IrrigationScheme = named("IrrigationScheme", "IRRIGATIONSCHEMECODE");
    s.DepositionScheme = named("DepositionScheme", "DEPOSITIONSCHEMECODE");

    const std::optional<QDate> start = r.Date(QStringLiteral("TimStart"));
    const std::optional<QDate> end = r.Date(QStringLiteral("TimEnd"));
    if (start && end && *end < *start)
        r.Error(Format("TimEnd %s lies before TimStart %s", {DateText(*end), DateText(*start)}));
    if (start && end && start->daysTo(*end) > 200 * 366)
        r.Error(QStringLiteral("the simulation period is longer than 200 years"));
    // A valid period needs both dates, End not before Start, and at most 200×366 days.
    const bool periodOk = start && end && *end >= *start && start->daysTo(*end) <= 200 * 366;
    // Fallbacks keep a usable period after date errors. With an invalid period, End equals Start,
    // and both the weather gap check and the application expansion are skipped.
    s.Start = start.value_or(QDate(2000, 1, 1));
    s.End = periodOk ? *end : s.Start;
    // A fractional InitYears is truncated toward zero.
    s.InitYears = int(r.Real(QStringLiteral("InitYears"), 0));

    // weather
    s.MeteoStation = input.Value(QStringLiteral("MeteoStation"));
    // The weather file is <MeteoStation>.met in the input's folder and must pass IsPlainFileName
    // before it is opened.
    if (s.MeteoStation.isEmpty()) {
        r.Error(QStringLiteral("MeteoStation is missing"));
    } else if (!IsPlainFileName(s.MeteoStation + ".met")) {
        r.Error(Format("weather station '%s' cannot name a file", {s.MeteoStation}));
    } else {
        const QString name = s.MeteoStation + QStringLiteral(".met");
        const std::optional<QByteArray> bytes = ReadFileBytes(dir.filePath(name));
        if (!bytes) {
            r.Error(Format("weather file %s not found", {name}));
        } else {
            s.Weather = ReadWeatherFile(*bytes, name, errors);
            // Every day of the period must have weather. Only the count and the first missing day
            // are reported: `missing++ == 0` is true only for the first gap found.
            if (periodOk && !s.Weather.Days.empty()) {
                int missing = 0;
                QDate first;
                for (QDate d = s.Start; d <= s.End; d = d.addDays(1))
                    if (!s.Weather.Days.count(d) && missing++ == 0)
                        first = d;
                if (missing > 0)
                    r.Error(Format("weather file %s has no data for %d days of the simulation period, the first "
                                   "being %s", {name, missing, DateText(first)}));
            }
        }
    }
    s.FacPrc = r.Real(QStringLiteral("FacPrc"), 1);
    s.FacEvp = r.Real(QStringLiteral("FacEvp"), 1);
    const QString evaporation = input.Value(QStringLiteral("OptEvp"));
    if (!evaporation.isEmpty() && evaporation.compare(QLatin1String("Input"), Qt::CaseInsensitive) != 0)
        r.Warning(Format("OptEvp %s: the reference evapotranspiration of the weather file is used", {evaporation}));

    // irrigation
    s.IrrigationType = input.Has("OptIrr") ? input.Value("OptIrr") : QStringLiteral("No");
    const QString irrigationData = input.Value(QStringLiteral("IrrigationData"));
    // Irrigation comes from <IrrigationData>.irr, table IrrTab, with mm converted to m (5 mm
    // becomes 0.005). A negative amount is reported but still stored.
    if (!irrigationData.isEmpty()) {
        const QString name = irrigationData + QStringLiteral(".irr");
        const std::optional<QByteArray> bytes =
            IsPlainFileName(name) ? ReadFileBytes(dir.filePath(name)) : std::nullopt;
        if (!bytes) {
            r.Error(Format("irrigation file %s not found", {name}));
        } else {
            QString found;
            for (const auto& [date, mm] : ReadDatedTable(*bytes, name, {QStringLiteral("IrrTab")}, found, errors)) {
                if (mm < 0)
                    r.Error(Format("irrigation file %s: negative amount on %s", {name, DateText(date)}));
                s.Irrigation[date] = mm / 1000.0;
            }
        }
    }

    // lower boundary
    s.LowerBoundary = input.Value(QStringLiteral("OptLbo"));
    // Groundwater depth is given in cm and stored in m: the default −100 cm becomes −1 m.
    s.GroundwaterStart = r.Real(QStringLiteral("ZGrwLevSta"), -100) / 100.0;
    const QString bottom = input.Value(QStringLiteral("LowerBoundaryFile"));
    if (!bottom.isEmpty()) {
        const QString name = bottom + QStringLiteral(".bot");
        const std::optional<QByteArray> bytes =
            IsPlainFileName(name) ? ReadFileBytes(dir.filePath(name)) : std::nullopt;
        if (!bytes) {
            r.Error(Format("lower-boundary file %s not found", {name}));
        } else {
            QString found;
            // The file may hold a GrwLev or an h table. `found` names the one read, and an h table
            // sets GroundwaterFromHead. Values are converted from cm to m.
            const auto series = ReadDatedTable(*bytes, name, {QStringLiteral("GrwLev"), QStringLiteral("h")}, found, errors);
            s.GroundwaterFromHead = found.startsWith(QLatin1String("h"), Qt::CaseInsensitive);
            for (const auto& [date, cm] : series)
                s.GroundwaterSeries[date] = cm / 100.0;
            if (series.empty() && !found.isEmpty())
                r.Error(Format("lower-boundary file %s holds no rows", {name}));
        }
    }
    s.TemLboSta = r.Real(QStringLiteral("TemLboSta"), 10);

    // The readers run in dependency order: ReadCompounds sizes factor vectors by horizon count,
    // and ReadApplications resolves crop positions and needs the period.
    ReadSoil(input, s, r);
    ReadCompounds(input, s, r);
    ReadCrops(input, s, r);
    if (periodOk)
        ReadApplications(input, s, r);
    // FlmDep uses the same kg.ha-1 to kg.m-2 factor as application dosages. Tillage values are
    // taken as given.
    s.Deposition = DatedRows(input, QStringLiteral("FlmDep"), 1.0 / 10000.0, r);
    s.Tillage = DatedRows(input, QStringLiteral("TillageDates"), 1.0, r);
    // Initial contents are only checked: any nonzero row produces one warning per table, and
    // nothing is loaded.
    for (const char* name : {"interpolate CntSysEql", "interpolate CntSysNeq"})
        if (const TInputTable* initial = input.Table(QString::fromLatin1(name)))
            for (const std::vector<double>& row : NumericRows(*initial, 2, r))
                if (row[1] != 0) {
                    r.Warning(Format("table %s: initial contents are not simulated; the profile starts without "
                                     "substance", {initial->Name}));
                    break;
                }
    // ZTgt defaults to 1 m and must lie in (0, bottom], with a 1e-9 m tolerance at the bottom.
    s.ZTarget = r.Real(QStringLiteral("ZTgt"), 1.0);
    s.ZTillage = r.Real(QStringLiteral("ZTil"), 0.2);
    if (!s.Compartments.empty()) {
        const double bottomDepth = s.Compartments.back().Top + s.Compartments.back().Thickness;
        if (s.ZTarget <= 0 || s.ZTarget > bottomDepth + 1e-9)
            r.Error(Format("target depth ZTgt %s m lies outside the soil profile (0 to %s m)",
                           {GeneralFloat(s.ZTarget), GeneralFloat(bottomDepth)}));
    }
    s.ThiAirBouLay = r.Real(QStringLiteral("ThiAirBouLay"), 0.01);
    if (s.ThiAirBouLay <= 0)
        r.Error(QStringLiteral("ThiAirBouLay must be positive"));
    // ReadOutputOptions comes last because output depths use Compartments and profile dates use
    // Start and End.
    ReadOutputOptions(input, s, r);
    return s;
}
