/*
 * Writes one run's soil body. One joined query returns a row per horizon of the soil profile of
 * the run's location, ordered by horizon number. Profile-level columns such as the profile code,
 * ZPndMax and the evaporation factors repeat on each row and are read from one of them. The
 * horizon rows feed the layer, property, Van Genuchten, density and dispersion-length tables.
 * OptRho and the tortuosity code are looked up in SoilProfiles by the profile code. The tortuosity
 * code picks an entry of kTortuosities, whose table a second query reads for four parameters.
 */
#include "inputfile/TSectionSoil.h"

#include "Format.h"
#include "inputfile/SectionHelpers.h"

#include <vector>

namespace {

// One tortuosity option: the stored code to match, the table to query, and four parameter names.
// Each name is written as a key, and its upper-cased form is the column read.
struct TTortuosity {
    const char* code;
    const char* table;
    const char* keys[4];
};

// The table is chosen from this fixed list, never from the stored code itself.
const TTortuosity kTortuosities[] = {
    {"MillingtonQuirk", "SOILTORTMILLQUIRK", {"ExpDifLiqMilNom", "ExpDifLiqMilDen", "ExpDifGasMilNom", "ExpDifGasMilDen"}},
    {"Troeh", "SOILTORTTROEH", {"CofDifLiqTro", "ExpDifLiqTro", "CofDifGasTro", "ExpDifGasTro"}},
    {"Currie", "SOILTORTCURRIE", {"CofDifLiqCur", "ExpDifLiqCur", "CofDifGasCur", "ExpDifGasCur"}},
};

} // namespace

void TSectionSoil::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    QSqlQuery query;
    // The horizons are copied out of the query, so each table below can walk them again.
    std::vector<TRow> horizons;
    const bool opened = c.OpenList(
        query,
        {QStringLiteral("SELECT Locations.SoilProfileCode,Locations.LocationCode, Locations.ZPndMax,"),
         QStringLiteral("SoilProfiles.FacEvpSol, SoilProfiles.CofRedEvp, SoilProfilesxSoilBuildingBlocks.HorizonSeqNo,"),
         QStringLiteral("SoilProfilesxSoilBuildingBlocks.Thickness, SoilProfilesxSoilBuildingBlocks.CompartmentCnt,"),
         QStringLiteral("SoilProfilesxSoilBuildingBlocks.LenDisLiq, SoilBuildingBlocks.*"),
         QStringLiteral("FROM SoilBuildingBlocks INNER JOIN ((SoilProfiles INNER JOIN (Locations INNER JOIN Runs"),
         QStringLiteral("ON Locations.LocationCode = Runs.LocationCode) ON SoilProfiles.SoilProfileCode = "
                        "Locations.SoilProfileCode)"),
         QStringLiteral("INNER JOIN SoilProfilesxSoilBuildingBlocks ON "),
         QStringLiteral("SoilProfiles.SoilProfileCode = SoilProfilesxSoilBuildingBlocks.SoilProfileCode) ON "),
         QStringLiteral("SoilBuildingBlocks.SoilBuildingBlockCode = SoilProfilesxSoilBuildingBlocks.SoilBuildingBlockCode"),
         QStringLiteral("WHERE Runs.RunID=") + QString::number(runId) +
             QStringLiteral(" ORDER BY SoilProfilesxSoilBuildingBlocks.HorizonSeqNo")});
    if (opened)
        for (; query.isValid(); query.next())
            horizons.emplace_back(query);
    // The profile values repeat on every horizon row; without rows they are empty.
    const TRow profileRow = horizons.empty() ? TRow(query) : horizons.back();
    // If the query did not open, this returns empty text without reading profileRow.
    auto profileText = [&](const char* column) {
        return opened ? profileRow.Text(QLatin1String(column)) : QString();
    };
    // The profile code keys the OptRho and TortNameCode lookups and the tortuosity query. It is
    // empty when no rows were read.
    const QString profile = profileText("SOILPROFILECODE");

    // A profile code P1 gives "P1_Soil SoilTypeID".
    lines << profile + QStringLiteral("_Soil SoilTypeID") << profileText("LOCATIONCODE") + QStringLiteral(" Location");

    lines << QStringLiteral("table SoilProfile") << QStringLiteral("ThiHor NumLay") << QStringLiteral("(m)");
    // Each layer line is the thickness padded to 9, then the compartment count.
    for (const TRow& h : horizons)
        lines << PadRight(h.Text(QStringLiteral("THICKNESS")), 9) + h.Text(QStringLiteral("COMPARTMENTCNT"));
    lines << QStringLiteral("end_table");

    lines << QStringLiteral("table  horizon SoilProperties")
          << QStringLiteral("Nr     FraSand    FraSilt    FraClay    CntOm         pH")
          << QStringLiteral("       (kg.kg-1)  (kg.kg-1)  (kg.kg-1)  (kg.kg-1)     (-)");
    // Values are written as stored text, padded to widths 7, 11, 11, 11 and 14 to line up with the
    // header above.
    for (const TRow& h : horizons)
        lines << PadRight(h.Text(QStringLiteral("HORIZONSEQNO")), 7) + PadRight(h.Text(QStringLiteral("FRASAND")), 11) +
                     PadRight(h.Text(QStringLiteral("FRASILT")), 11) + PadRight(h.Text(QStringLiteral("FRACLAY")), 11) +
                     PadRight(h.Text(QStringLiteral("CNTOM")), 14) + h.Text(QStringLiteral("PH"));
    lines << QStringLiteral("end_table");

    lines << QStringLiteral("table  horizon VanGenuchtenPar")
          << QStringLiteral("Nr     ThetaSat    ThetaRes    AlphaDry    AlphaWet    n       KSat      l")
          << QStringLiteral("       (m3.m-3)    (m3.m-3)    (cm-1)      (cm-1)     (-)     (m.d-1)   (-)");
    // The AlphaDry column is filled from the ALPHA column.
    for (const TRow& h : horizons)
        lines << PadRight(h.Text(QStringLiteral("HORIZONSEQNO")), 7) + PadRight(h.Text(QStringLiteral("THETASAT")), 12) +
                     PadRight(h.Text(QStringLiteral("THETARES")), 12) + PadRight(h.Text(QStringLiteral("ALPHA")), 11) +
                     PadRight(h.Text(QStringLiteral("ALPHAWET")), 11) + PadRight(h.Text(QStringLiteral("N")), 8) +
                     PadRight(h.Text(QStringLiteral("KSAT")), 10) + h.Text(QStringLiteral("L"));
    lines << QStringLiteral("end_table");

    const QString profiles = QStringLiteral("SoilProfiles");
    const QString profileKey = QStringLiteral("SoilProfileCode");
    lines << PadRight(c.LookupText(profiles, profileKey, profile, QStringLiteral("OptRho")), KeyColumn) +
                 QStringLiteral("OptRho");
    lines << QStringLiteral("table horizon     Rho             (kg.m-3)");
    // Rho is the only horizon value formatted as a real; the other tables copy text.
    for (const TRow& h : horizons)
        lines << PadRight(h.Text(QStringLiteral("HORIZONSEQNO")), 5) + RealField(h.Real(QStringLiteral("RHO")), 10);
    lines << QStringLiteral("end_table") << QStringLiteral(" ");

    lines << PadRight(profileText("ZPNDMAX"), KeyColumn) + QStringLiteral("ZPndMax         (m)") << QStringLiteral(" ");

    // FacEvpSol and CofRedEvp come from the profile row. OptSolEvp and PrcMinEvp are fixed.
    lines << QStringLiteral("* Soil evaporation parameters")
          << PadRight(QStringLiteral("Boesten"), KeyColumn) + QStringLiteral("OptSolEvp")
          << PadRight(profileText("FACEVPSOL"), KeyColumn) + QStringLiteral("FacEvpSol       (-)")
          << PadRight(profileText("COFREDEVP"), KeyColumn) + QStringLiteral("CofRedEvp       (cm1/2)")
          << PadRight(QStringLiteral("0.01"), KeyColumn) + QStringLiteral("PrcMinEvp       (m.d-1)")
          << QStringLiteral(" ");

    lines << QStringLiteral("Table horizon LenDisLiq (m)");
    // Each line is the horizon number padded to 3, then LenDisLiq as stored.
    for (const TRow& h : horizons)
        lines << PadRight(h.Text(QStringLiteral("HORIZONSEQNO")), 3) + h.Text(QStringLiteral("LENDISLIQ"));
    lines << QStringLiteral("end_table");

    const QString tortCode = c.LookupText(profiles, profileKey, profile, QStringLiteral("TortNameCode"));
    lines << PadRight(tortCode, KeyColumn) + QStringLiteral("OptCofDifRel");
    const TTortuosity* tortuosity = nullptr;
    // The match is exact and case-sensitive. The three codes differ, so at most one entry matches.
    for (const TTortuosity& t : kTortuosities)
        if (tortCode == QLatin1String(t.code))
            tortuosity = &t;
    // An unknown code leaves the table name empty: the query fails, the user is
    // told, and the file is reported incomplete.
    const QString table = tortuosity ? QLatin1String(tortuosity->table) : QString();
    QSqlQuery tortQuery;
    // OpenList runs before tortuosity is tested, so the query is issued even for an unknown code.
    // The keys are written only when it opened and an entry matched.
    if (c.OpenList(tortQuery,
                   {QStringLiteral("SELECT ") + table + QStringLiteral(".*"),
                    QStringLiteral("FROM SoilProfiles INNER JOIN ") + table +
                        QStringLiteral(" ON SoilProfiles.SoilProfileCode = ") + table +
                        QStringLiteral(".SoilProfileCode"),
                    QStringLiteral("WHERE SoilProfiles.SoilProfileCode=") + QuotedSQL(profile)}) &&
        tortuosity) {
        // Only the first matching row is used for the four values.
        const TRow row(tortQuery);
        for (const char* key : tortuosity->keys)
            lines << PadRight(row.Text(UpperAscii(QLatin1String(key))), KeyColumn) + QLatin1String(key) +
                         QStringLiteral(" (-)");
    }
    // OptPnd is written as Constant for every profile.
    lines << PadRight(QStringLiteral("Constant"), KeyColumn) + QStringLiteral("OptPnd") << QStringLiteral(" ");
}
