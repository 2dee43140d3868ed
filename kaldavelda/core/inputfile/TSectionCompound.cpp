/*
 * Writes section 5 for the run's substance. The transformation tree gives the compound list in
 * pre-order, and that order is then used for every per-compound line and every table column. Each
 * compound's Substances row is read once into a map that the later blocks share, while the depth
 * factors and the transformation fractions are queried separately. The tree exists only inside
 * WriteBody, and an unknown sorption option marks the file incomplete instead of stopping the
 * write.
 */
#include "inputfile/TSectionCompound.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "inputfile/SectionHelpers.h"

#include <map>

namespace {

// Value width of this section, one narrower than KeyColumn.
constexpr int kSubstanceColumn = 17;

// Frees the tree however the body ends.
class TTreeGuard {
public:
    // Holds a reference to the member rather than to the tree, so whatever m_tree holds when the
    // scope ends is freed, also when building it throws.
    explicit TTreeGuard(std::unique_ptr<TMetaboliet>& tree) : m_tree(tree) {}
    ~TTreeGuard() { m_tree.reset(); }

private:
    std::unique_ptr<TMetaboliet>& m_tree;
};

// The depth factors of a profile, read in two queries: asking the database once per
// horizon, compound and factor took more time than all the rest of the file.
class TDepthFactors {
public:
    TDepthFactors(const QSqlDatabase& db, const QString& profile)
    {
        // Rows repeating a key overwrite the earlier value in the map.
        QSqlQuery general = ExecSQL(db, QStringLiteral("SELECT HORIZONSEQNO, FACZTRA, FACZSOR FROM SOILPROFILESXSOILBUILDINGBLOCKS"
                                                       " WHERE SOILPROFILECODE=") + QuotedSQL(profile));
        while (general.next())
            m_general[general.value(0).toInt()] = {ValueAsText(general.value(1)), ValueAsText(general.value(2))};
        QSqlQuery specific = ExecSQL(db, QStringLiteral("SELECT HORIZONSEQNO, SUBSTANCECODE, FACZTRA, FACZSOR"
                                                        " FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE=") +
                                             QuotedSQL(profile));
        while (specific.next())
            m_specific[{specific.value(0).toInt(), specific.value(1).toString()}] = {ValueAsText(specific.value(2)),
                                                                                     ValueAsText(specific.value(3))};
    }

    // The profile's horizons (one row each).
    int HorizonCount() const { return int(m_general.size()); }

    // A substance's own factor of a horizon when it has one, else the horizon's.
    QString Text(bool transformation, int horizon, const QString& compound) const
    {
        // With a specific row for horizon 2 and PAR only, PAR gets its own factor there, while
        // every other compound takes horizon 2's general one.
        const auto own = m_specific.find({horizon, compound});
        if (own != m_specific.end())
            return transformation ? own->second.first : own->second.second;
        const auto general = m_general.find(horizon);
        // A horizon missing from the general rows gives an empty cell.
        if (general == m_general.end())
            return {};
        return transformation ? general->second.first : general->second.second;
    }

private:
    using TPair = std::pair<QString, QString>; // FacZTra, FacZSor
    std::map<int, TPair> m_general;
    std::map<std::pair<int, QString>, TPair> m_specific;
};

void DepthFactorTables(QStringList& lines, const TInputContext& context, int runId, const QStringList& compounds)
{
    const QSqlDatabase& db = context.Database();
    // Run to location to soil profile, one lookup each.
    const QString location =
        context.LookupText(QStringLiteral("Runs"), QStringLiteral("RunID"), runId, QStringLiteral("LocationCode"));
    const QString profile = context.LookupText(QStringLiteral("Locations"), QStringLiteral("LocationCode"), location,
                                               QStringLiteral("SoilProfileCode"));
    const TDepthFactors factors(db, profile);
    const int horizons = factors.HorizonCount();
    for (const bool transformation : {true, false}) {
        lines << QStringLiteral("table horizon ") + (transformation ? QStringLiteral("FacZTra") : QStringLiteral("FacZSor")) +
                     QStringLiteral(" (-)");
        QString header = QStringLiteral("hor");
        for (const QString& compound : compounds)
            header += QLatin1Char(' ') + compound;
        lines << header;
        // Rows are numbered from 1 up to the count of general rows, and each cell is looked up by
        // that number: three horizons give rows 1, 2 and 3.
        for (int h = 1; h <= horizons; ++h) {
            QString row = QString::number(h);
            for (const QString& compound : compounds)
                row += QLatin1Char(' ') + factors.Text(transformation, h, compound);
            lines << row;
        }
        lines << QStringLiteral("end_table");
    }
}

} // namespace

TSectionCompound::~TSectionCompound() = default;

void TSectionCompound::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    const QSqlDatabase& db = c.Database();
    // No tree survives from an earlier call; from here on the guard frees the one built below.
    m_tree.reset();
    TTreeGuard guard(m_tree);

    QSqlQuery query;
    QString substance;
    // The row is read only when the query opened and stands on a record.
    if (c.OpenList(query, {QStringLiteral("SELECT Substances.*"),
                           QStringLiteral("FROM Substances INNER JOIN Runs ON Substances.SubstanceCode = Runs.SubstanceCode"),
                           QStringLiteral("WHERE Runs.RunID=") + QString::number(runId)}) &&
        query.isValid())
        substance = RowText(query, QStringLiteral("SUBSTANCECODE"));

    // A cycle or database error raised while building propagates out of WriteBody.
    m_tree = std::make_unique<TMetaboliet>(db, substance);
    const QStringList compounds = m_tree->CompoundList();
    // A lone compound coded "no" in any ASCII case yields an empty compounds table and nothing
    // more in the section.
    if (compounds.size() == 1 && UpperAscii(compounds.first()) == QLatin1String("NO")) {
        lines << QStringLiteral("table compounds") << QStringLiteral("end_table");
        return;
    }

    // A compound whose Substances row cannot be opened gets a default TRow, so every later
    // rows.at(code) finds an entry.
    std::map<QString, TRow> rows;
    for (const QString& code : compounds) {
        TRow row;
        if (c.OpenList(query, {QStringLiteral("SELECT *"), QStringLiteral("FROM Substances"),
                               QStringLiteral("WHERE SubstanceCode=") + QuotedSQL(code)}))
            row = TRow(query);
        rows.emplace(code, row);
    }
    // One line per compound: the value in a 17-wide field, then stem, code and unit.
    auto perCompound = [&](const char* column, const char* stem, const char* unit) {
        for (const QString& code : compounds)
            lines << RealField(rows.at(code).Real(QLatin1String(column)), kSubstanceColumn) + QLatin1String(stem) +
                         code + QLatin1String(unit);
    };

    // Only the root code is written as SubstanceName.
    lines << substance + QStringLiteral(" SubstanceName");
    lines << QStringLiteral("table compounds") << compounds << QStringLiteral("end_table");
    // Every compound gets an EqlDom_Input line, one per code in list order.
    for (const QString& code : compounds)
        lines << QStringLiteral("EqlDom_Input OptDT50_") + code;
    perCompound("MOLMAS", "MolMas_", " (g.mol-1)");

    // The fractions come from a fresh query per compound rather than from the tree, one line per
    // row, such as "0.5 PAR -> MA" for FRAPRTDAU 0.5.
    lines << QStringLiteral("table FraPrtDau (mol.mol-1)");
    for (const QString& code : compounds) {
        // A compound whose query does not open adds no lines, and the table goes on.
        if (!c.OpenList(query, {QStringLiteral("SELECT *"), QStringLiteral("FROM SubstanceTransformations"),
                                QStringLiteral("WHERE SubstanceCodeIn=") + QuotedSQL(code)}))
            continue;
        for (; query.isValid(); query.next())
            lines << RowText(query, QStringLiteral("FRAPRTDAU")) + QLatin1Char(' ') + code + QStringLiteral(" -> ") +
                         RowText(query, QStringLiteral("SUBSTANCECODEOUT"));
    }
    lines << QStringLiteral("end_table");

    for (const QString& code : compounds) {
        const TRow& row = rows.at(code);
        auto real = [&](const char* column, const char* stem, const char* unit) {
            return RealField(row.Real(QLatin1String(column)), kSubstanceColumn) + QLatin1String(stem) + code +
                   QLatin1String(unit);
        };
        // The OPTCNTLIQTRAREF flag picks the keyword that precedes OptCntLiqTraRef_ and the code.
        lines << (row.YesNo(QStringLiteral("OPTCNTLIQTRAREF")) ? QStringLiteral("OptimumConditions OptCntLiqTraRef_")
                                                               : QStringLiteral("NonOptimumConditions OptCntLiqTraRef_")) +
                     code
              << real("DT50REF", "DT50Ref_", " (d)") << real("TEMREFTRA", "TemRefTra_", " (C)")
              << real("EXPLIQTRA", "ExpLiqTra_", " (-)") << real("CNTLIQTRAREF", "CntLiqTraRef_", " (kg.kg-1)")
              << real("MOLENTTRA", "MolEntTra_", " (kJ.mol-1)");
    }

    // The depth factor tables sit between the transformation and sorption blocks.
    DepthFactorTables(lines, c, runId, compounds);

    for (const QString& code : compounds) {
        const TRow& row = rows.at(code);
        auto real = [&](const char* column, const char* stem, const char* unit) {
            return RealField(row.Real(QLatin1String(column)), kSubstanceColumn) + QLatin1String(stem) + code +
                   QLatin1String(unit);
        };
        // The option is written as stored but matched on an ASCII-uppercased copy, so
        // "ph-dependent" takes the pH-dependent branch.
        const QString option = row.Text(QStringLiteral("OPTCOFFRECODE"));
        lines << real("MOLENTSOR", "MolEntSor_", " (kJ.mol-1)") << real("TEMREFSOR", "TemRefSor_", " (C)")
              << PadRight(option, kSubstanceColumn) + QStringLiteral("OptCofFre_") + code;
        const QString upper = UpperAscii(option);
        if (upper == QLatin1String("PH-INDEPENDENT")) {
            // KOMEQL feeds both KomEql_ and KomEqlMax_.
            lines << real("KOMEQL", "KomEql_", " (L.kg-1)") << real("KOMEQL", "KomEqlMax_", " (L.kg-1)");
        } else if (upper == QLatin1String("PH-DEPENDENT")) {
            // pHCorrection carries no compound suffix, unlike the other lines of this branch.
            lines << real("KOMEQLACID", "KomEqlAcid_", " (L.kg-1)") << real("KOMEQLBASE", "KomEqlBase_", " (L.kg-1)")
                  << real("PKA", "pKa_", " (-)")
                  << RealField(row.Real(QStringLiteral("PHCORRECTION")), kSubstanceColumn) +
                         QStringLiteral("pHCorrection (-)");
        } else if (upper == QLatin1String("USERDEFINED")) {
            lines << real("KSOREQL", "KSorEql_", " (L.kg-1)");
        } else {
            // Without a sorption coefficient the engine would run on its own default.
            c.UI().Message(TMsgKind::Error, QStringLiteral("Internal error"), TButtons::OK);
            c.MarkIncomplete(QStringLiteral("substance %1 has the unknown sorption option \"%2\"").arg(code, option));
        }
        lines << real("CONLIQREF", "ConLiqRef_", " (mg.L-1)") << real("EXPFRE", "ExpFre_", " (-)");
    }

    struct TLine {
        const char* column;
        const char* stem;
        const char* unit;
    };
    // Writes compound by compound: codes PAR and MA with a two-line block give CofDesRat_PAR,
    // FacSorNeqEql_PAR, CofDesRat_MA, FacSorNeqEql_MA. perCompound, by contrast, writes one key
    // for all compounds before going on to the next key.
    auto blocks = [&](std::initializer_list<TLine> block) {
        for (const QString& code : compounds)
            for (const TLine& line : block)
                lines << RealField(rows.at(code).Real(QLatin1String(line.column)), kSubstanceColumn) +
                             QLatin1String(line.stem) + code + QLatin1String(line.unit);
    };
    blocks({{"PREVAPREF", "PreVapRef_", " (Pa)"},
            {"TEMREFVAP", "TemRefVap_", " (C)"},
            {"SLBWATREF", "SlbWatRef_", " (mg.L-1)"},
            {"TEMREFSLB", "TemRefSlb_", " (C)"},
            {"MOLENTSLB", "MolEntSlb_", " (kJ.mol-1)"},
            {"MOLENTVAP", "MolEntVap_", " (kJ.mol-1)"}});
    blocks({{"COFDESRAT", "CofDesRat_", " (d-1)"}, {"FACSORNEQEQL", "FacSorNeqEql_", " (-)"}});
    blocks({{"FACUPT", "FacUpt_", " (-)"}});

    // One location row for the run; if it cannot be opened, the default TRow supplies
    // ThiAirBouLay.
    TRow location;
    if (c.OpenList(query, {QStringLiteral("SELECT Locations.* FROM Locations,Runs"),
                           QStringLiteral("WHERE Runs.RunID=") + QString::number(runId) + QStringLiteral(" AND"),
                           QStringLiteral("Runs.LocationCode=Locations.LocationCode")}))
        location = TRow(query);
    // ThiAirBouLay is written once, not per compound.
    lines << RealField(location.Real(QStringLiteral("THIAIRBOULAY")), kSubstanceColumn) + QStringLiteral("ThiAirBouLay (m)");

    for (const QString& code : compounds) {
        // For each compound, the crop dissipation option, padded like the values, comes before its
        // five crop values.
        lines << PadRight(rows.at(code).Text(QStringLiteral("OPTDSPCRP")), kSubstanceColumn) + QStringLiteral("OptDspCrp_") +
                     code;
        for (const TLine& line : {TLine{"DT50DSPCRP", "DT50DspCrp_", " (d)"}, TLine{"DT50PENCRP", "DT50PenCrp_", " (d)"},
                                  TLine{"DT50VOLCRP", "DT50VolCrp_", " (d)"}, TLine{"DT50TRACRP", "DT50TraCrp_", " (d)"},
                                  TLine{"FACWASCRP", "FacWasCrp_", " (m-1)"}})
            lines << RealField(rows.at(code).Real(QLatin1String(line.column)), kSubstanceColumn) +
                         QLatin1String(line.stem) + code + QLatin1String(line.unit);
    }
    // The diffusion block closes the section.
    blocks({{"TEMREFDIF", "TemRefDif_", " (C)"},
            {"COFDIFWATREF", "CofDifWatRef_", " (m2.d-1)"},
            {"COFDIFAIRREF", "CofDifAirRef_", " (m2.d-1)"}});
}
