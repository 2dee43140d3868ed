/*
 * Builds the ordered chain of schema upgrade steps, one per database version that can be upgraded,
 * each pairing its starting version with a description and the SQL lines that move a database to
 * the next version. Helpers assemble each step's lines through a TScriptBuilder. Structural
 * changes go through Execute, mostly wrapped in guarded blocks, while data rows and constraint
 * messages go through Commit, and Lines() hands back the result. Most statements are written to be
 * rerunnable: they use UPDATE OR INSERT ... MATCHING, conditions on whether a column, table or
 * constraint exists, or WHERE clauses that skip rows already corrected. BuildSteps checks that the
 * versions form one unbroken chain ending just below the current schema version, and UpgradeSteps
 * builds that chain once and returns the same vector on every call.
 */
#include "upgrade/UpgradeSteps.h"

#include "Errors.h"
#include "Format.h"
#include "upgrade/SchemaVersion.h"
#include "upgrade/UpgradeScript.h"
#include "upgrade/UpgradeSql.h"

#include <functional>
#include <map>

namespace {

// Output dictionary rows as the current program ships them, keyed by variable name.
// Steps that corrected a variable write its whole row, so running them again, or
// on a database that already had the correction, changes nothing.
const std::map<QString, QString>& DictionaryRows()
{
    // Built on the first call and kept for the program's lifetime. Because this is a std::map,
    // iterating it visits variables in QString key order rather than in the order written here,
    // and VerticalProfileRows inherits that order.
    static const std::map<QString, QString> rows = {
        {"AmaErrMic", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSubstanceMasses', 'AmaErrMic', 'Areic mass balance error of the soil system during print interval', 'kg.ha-1', 'kg/ha', 'kg.ha-1', 'kg/ha', 'Cumulative areic mass balance error of the soil system', 10000, ' ', ' ', 'No', 'No', 'Yes', 'No', 'No')"},
        {"AvoLiqSol", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSoilState', 'AvoLiqSol', 'Areic volume of water in the soil profile', 'mm', 'mm', 'mm', 'mm', 'Areic volume of water in the soil profile', 1000, ' ', ' ', 'No', 'No', 'No', 'No', 'No')"},
        {"ConLiqDra", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSubstanceConcentrations', 'ConLiqDra', 'Flux-averaged concentration in drain water of all systems', 'ug.L-1', 'ug/L', 'ug.L-1', 'ug/L', 'Flux-averaged concentration in drain water of all systems', 1000000, ' ', ' ', 'No', 'No', 'Yes', 'Yes', 'No')"},
        {"FlvLiqGrw", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaWaterFluxes', 'FlvLiqGrw', 'Volume flux of groundwater recharge', 'mm.d-1', 'mm/d', 'mm', 'mm', 'Cumulative volume flux of groundwater recharge', 1000, ' ', ' ', 'No', 'No', 'No', 'No', 'No')"},
        {"PreHea", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSoilState', 'PreHea', 'Soil water pressure head', 'cm', 'cm', 'cm', 'cm', 'Soil water pressure head', 100, ' ', ' ', 'No', 'Yes', 'No', 'No', 'No')"},
        {"StoCap", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSoilState', 'StoCap', 'Change in water storage of the soil profile', 'mm', 'mm', 'mm', 'mm', 'Cumulative change in water storage of the soil profile', 1000, ' ', ' ', 'No', 'No', 'No', 'No', 'No')"},
        {"Tem", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSoilState', 'Tem', 'Soil temperature', 'C', 'C', 'C', 'C', 'Soil temperature', 1, ' ', ' ', 'No', 'Yes', 'No', 'No', 'No')"},
        {"Theta", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSoilState', 'Theta', 'Volumetric water content', 'm3.m-3', 'm3/m3', 'm3.m-3', 'm3/m3', 'Volumetric water content', 1, ' ', ' ', 'Yes', 'Yes', 'No', 'No', 'No')"},
        {"ZPnd", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaSoilState', 'ZPnd', 'Ponding depth on the soil surface', 'mm', 'mm', 'mm', 'mm', 'Ponding depth on the soil surface', 1000, ' ', ' ', 'No', 'No', 'No', 'No', 'No')"},
        {"ConGas_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'ConGas_VPrf', 'Concentration in the gas phase (vertical profile)', 'mg.L-1', 'mg/L', 'mg.L-1', 'mg/L', 'Concentration in the gas phase (vertical profile)', 1000, ' ', ' ', 'No', 'Yes', 'Yes', 'No', 'Yes')"},
        {"ConLiq_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'ConLiq_VPrf', 'Concentration in the liquid phase (vertical profile)', 'mg.L-1', 'mg/L', 'mg.L-1', 'mg/L', 'Concentration in the liquid phase (vertical profile)', 1000, ' ', ' ', 'No', 'Yes', 'Yes', 'No', 'Yes')"},
        {"ConSys_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'ConSys_VPrf', 'Total content in the soil (vertical profile)', 'mg.kg-1', 'mg/kg', 'mg.kg-1', 'mg/kg', 'Total content in the soil (vertical profile)', 1000000, ' ', ' ', 'No', 'Yes', 'Yes', 'No', 'Yes')"},
        {"ConSysEql_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'ConSysEql_VPrf', 'Content in the equilibrium domain of the soil (vertical profile)', 'mg.kg-1', 'mg/kg', 'mg.kg-1', 'mg/kg', 'Content in the equilibrium domain of the soil (vertical profile)', 1000000, ' ', ' ', 'No', 'Yes', 'Yes', 'No', 'Yes')"},
        {"ConSysNeq_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'ConSysNeq_VPrf', 'Content in the non-equilibrium domain of the soil (vertical profile)', 'mg.kg-1', 'mg/kg', 'mg.kg-1', 'mg/kg', 'Content in the non-equilibrium domain of the soil (vertical profile)', 1000000, ' ', ' ', 'No', 'Yes', 'Yes', 'No', 'Yes')"},
        {"PreHea_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'PreHea_VPrf', 'Soil water pressure head (vertical profile)', 'cm', 'cm', 'cm', 'cm', 'Soil water pressure head (vertical profile)', 100, ' ', ' ', 'No', 'Yes', 'No', 'No', 'Yes')"},
        {"Tem_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'Tem_VPrf', 'Soil temperature (vertical profile)', 'C', 'C', 'C', 'C', 'Soil temperature (vertical profile)', 1, ' ', ' ', 'No', 'Yes', 'No', 'No', 'Yes')"},
        {"Theta_VPrf", "INSERT INTO RUNPRINTVARIABLESDICTIONARY (CATEGORYCODE, VARIABLENAME, DESCRIPTIONNORMAL, UNITXYNORMAL, UNITGUINORMAL, UNITXYCUMULATIVE, UNITGUICUMULATIVE, DESCRIPTIONCUMULATIVE, BASICTODISPLAYUNITCONVERSION, SELECTEDFORGRAPH, SELECTEDFORPRINT, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, ISVERTPROFVARIABLE) VALUES ('VeldaVerticalProfiles', 'Theta_VPrf', 'Volumetric water content (vertical profile)', 'm3.m-3', 'm3/m3', 'm3.m-3', 'm3/m3', 'Volumetric water content (vertical profile)', 1, ' ', ' ', 'No', 'Yes', 'No', 'No', 'Yes')"},
    };
    // Callers get a reference into the static map, so lookups never copy the whole table.
    return rows;
}

// Before the dictionary had ISVERTPROFVARIABLE (73 -> 74), rows are written without it.
QString DictionaryRow(const QString& variable, bool withVerticalProfileFlag = true)
{
    // Every variable passed to Dictionary must have a row here; an unknown name makes Check report
    // "No dictionary row for" plus the name.
    const auto it = DictionaryRows().find(variable);
    Check(it != DictionaryRows().end(), QStringLiteral("No dictionary row for ") + variable);
    // Works on a copy, so the shared row text is never changed by the rewrites below.
    QString sql = it->second;
    // Turns the plain insert into a Firebird upsert, which is completed by the MATCHING clause
    // appended on return. An existing row with the same category and variable is overwritten, and
    // a missing row is added.
    sql.replace(QStringLiteral("INSERT INTO"), QStringLiteral("UPDATE OR INSERT INTO"));
    // Example for "ZPnd": the row ends in "'No', 'No')". Chopping the 7 characters of ", 'No')"
    // and appending ")" drops the last value, and the column list then loses ISVERTPROFVARIABLE.
    // Only rows whose last value is 'No' can be shortened this way; the vertical-profile rows end
    // in 'Yes' and would fail the Check.
    if (!withVerticalProfileFlag) {
        const QString flagValue = QStringLiteral(", 'No')");
        Check(sql.endsWith(flagValue), QStringLiteral("Unexpected dictionary row for ") + variable);
        sql.chop(flagValue.size());
        sql += QLatin1Char(')');
        // The column list and the value list must each lose exactly one entry; otherwise the
        // counts in the statement no longer agree.
        sql.replace(QStringLiteral(", ISVERTPROFVARIABLE)"), QStringLiteral(")"));
    }
    // The match key is the pair that identifies a dictionary row, so running a step twice rewrites
    // the same row instead of adding a duplicate.
    return sql + QStringLiteral(" MATCHING (CATEGORYCODE, VARIABLENAME)");
}

// Collects an upsert for each row whose name ends in "_VPrf", which gives eight rows in the map
// above. These rows always include the flag column: the step that commits them (73) adds
// ISVERTPROFVARIABLE first, and these rows end in 'Yes', so they cannot be shortened.
QStringList VerticalProfileRows()
{
    QStringList rows;
    for (const auto& [variable, sql] : DictionaryRows())
        if (variable.endsWith(QLatin1String("_VPrf")))
            rows << DictionaryRow(variable);
    return rows;
}

// The predefined building blocks of the Torven series.
QStringList TorvenBlocks()
{
    // Each entry is a parenthesised value list in the column order written out at the insert
    // below, one per building block: 14 topsoil codes and 16 subsoil codes, 30 in all.
    static const char* const values[] = {
        "('B01', 0.92, 0.06, 0.02, 0.04, 5.5, 0.43, 0.02, 0.023, 0.046, 1.5, 0.23, -0.1, 1400, 'Torven series topsoil B01, non-loamy sand', 'Yes')",
        "('B02', 0.86, 0.1, 0.04, 0.04, 5.6, 0.42, 0.02, 0.02, 0.04, 1.45, 0.12, 0, 1420, 'Torven series topsoil B02, loamy sand', 'Yes')",
        "('B03', 0.78, 0.15, 0.07, 0.04, 5.8, 0.46, 0.01, 0.015, 0.03, 1.35, 0.09, -0.5, 1380, 'Torven series topsoil B03, very loamy sand', 'Yes')",
        "('B04', 0.66, 0.23, 0.11, 0.04, 6, 0.46, 0.01, 0.012, 0.024, 1.28, 0.06, -1, 1370, 'Torven series topsoil B04, extremely loamy sand', 'Yes')",
        "('B07', 0.62, 0.18, 0.2, 0.03, 6.5, 0.4, 0, 0.01, 0.02, 1.25, 0.07, -1.5, 1450, 'Torven series topsoil B07, light sandy clay loam', 'Yes')",
        "('B08', 0.52, 0.22, 0.26, 0.03, 6.8, 0.43, 0, 0.008, 0.016, 1.22, 0.05, -2, 1420, 'Torven series topsoil B08, moderately sandy clay loam', 'Yes')",
        "('B09', 0.4, 0.28, 0.32, 0.03, 7, 0.43, 0, 0.007, 0.014, 1.18, 0.03, -2.5, 1400, 'Torven series topsoil B09, heavy sandy clay loam', 'Yes')",
        "('B10', 0.3, 0.3, 0.4, 0.035, 7, 0.43, 0.01, 0.006, 0.012, 1.15, 0.02, -3, 1350, 'Torven series topsoil B10, light clay', 'Yes')",
        "('B11', 0.2, 0.3, 0.5, 0.04, 7.1, 0.59, 0.01, 0.02, 0.04, 1.1, 0.02, -4, 1200, 'Torven series topsoil B11, moderately heavy clay', 'Yes')",
        "('B12', 0.1, 0.28, 0.62, 0.045, 7.2, 0.54, 0.01, 0.015, 0.03, 1.08, 0.01, -5, 1180, 'Torven series topsoil B12, very heavy clay', 'Yes')",
        "('B14', 0.2, 0.68, 0.12, 0.03, 6.8, 0.45, 0.01, 0.007, 0.014, 1.3, 0.04, -1, 1380, 'Torven series topsoil B14, silt loam', 'Yes')",
        "('B16', 0.7, 0.2, 0.1, 0.25, 4.8, 0.72, 0.01, 0.02, 0.04, 1.25, 0.1, -1.5, 800, 'Torven series topsoil B16, sandy peat', 'Yes')",
        "('B17', 0.2, 0.4, 0.4, 0.3, 5, 0.8, 0.01, 0.025, 0.05, 1.2, 0.06, -2, 700, 'Torven series topsoil B17, clayey peat', 'Yes')",
        "('B18', 0.4, 0.4, 0.2, 0.6, 4.5, 0.85, 0.01, 0.02, 0.04, 1.3, 0.15, -1, 300, 'Torven series topsoil B18, peat', 'Yes')",
        "('O01', 0.95, 0.04, 0.01, 0.005, 5.8, 0.36, 0.01, 0.022, 0.044, 2.2, 0.5, 0, 1600, 'Torven series subsoil O01, non-loamy sand', 'Yes')",
        "('O02', 0.88, 0.09, 0.03, 0.005, 6, 0.38, 0.02, 0.021, 0.042, 1.8, 0.3, 0, 1580, 'Torven series subsoil O02, loamy sand', 'Yes')",
        "('O03', 0.8, 0.14, 0.06, 0.005, 6.2, 0.34, 0.01, 0.016, 0.032, 1.6, 0.12, 0, 1600, 'Torven series subsoil O03, very loamy sand', 'Yes')",
        "('O04', 0.68, 0.22, 0.1, 0.005, 6.4, 0.35, 0.01, 0.013, 0.026, 1.45, 0.07, -0.5, 1580, 'Torven series subsoil O04, extremely loamy sand', 'Yes')",
        "('O05', 0.98, 0.015, 0.005, 0.002, 6, 0.32, 0.01, 0.04, 0.08, 2.8, 1, 0, 1650, 'Torven series subsoil O05, coarse sand', 'Yes')",
        "('O06', 0.55, 0.25, 0.2, 0.005, 7.2, 0.32, 0.01, 0.01, 0.02, 1.3, 0.02, -1.5, 1700, 'Torven series subsoil O06, boulder clay', 'Yes')",
        "('O08', 0.6, 0.2, 0.2, 0.005, 7.2, 0.4, 0.01, 0.012, 0.024, 1.3, 0.05, -1, 1550, 'Torven series subsoil O08, light sandy clay loam', 'Yes')",
        "('O09', 0.5, 0.24, 0.26, 0.005, 7.3, 0.42, 0.01, 0.01, 0.02, 1.25, 0.04, -1.5, 1500, 'Torven series subsoil O09, moderately sandy clay loam', 'Yes')",
        "('O10', 0.4, 0.28, 0.32, 0.005, 7.3, 0.43, 0.01, 0.008, 0.016, 1.2, 0.03, -2, 1480, 'Torven series subsoil O10, heavy sandy clay loam', 'Yes')",
        "('O11', 0.3, 0.32, 0.38, 0.005, 7.4, 0.45, 0.01, 0.007, 0.014, 1.15, 0.02, -3, 1450, 'Torven series subsoil O11, light clay', 'Yes')",
        "('O12', 0.2, 0.32, 0.48, 0.005, 7.5, 0.5, 0.01, 0.009, 0.018, 1.1, 0.01, -4, 1400, 'Torven series subsoil O12, moderately heavy clay', 'Yes')",
        "('O13', 0.1, 0.3, 0.6, 0.005, 7.5, 0.55, 0.01, 0.01, 0.02, 1.08, 0.005, -5, 1350, 'Torven series subsoil O13, very heavy clay', 'Yes')",
        "('O14', 0.18, 0.7, 0.12, 0.005, 7.3, 0.42, 0.01, 0.006, 0.012, 1.35, 0.03, -1, 1500, 'Torven series subsoil O14, silt loam', 'Yes')",
        "('O15', 0.15, 0.72, 0.13, 0.003, 7.4, 0.41, 0.01, 0.006, 0.012, 1.38, 0.03, -1, 1520, 'Torven series subsoil O15, silt loam, deep subsoil', 'Yes')",
        "('O16', 0.3, 0.4, 0.3, 0.8, 4.2, 0.9, 0.01, 0.015, 0.03, 1.25, 0.08, -1, 200, 'Torven series subsoil O16, oligotrophic peat', 'Yes')",
        "('O17', 0.3, 0.4, 0.3, 0.7, 4.8, 0.86, 0.01, 0.018, 0.036, 1.22, 0.06, -1.5, 250, 'Torven series subsoil O17, mesotrophic peat', 'Yes')",
    };
    // Each value list is wrapped in an upsert keyed on the block code, so rerunning step 38
    // overwrites the same 30 blocks rather than failing on duplicate codes.
    QStringList rows;
    for (const char* v : values)
        rows << QStringLiteral("UPDATE OR INSERT INTO SOILBUILDINGBLOCKS (SOILBUILDINGBLOCKCODE, FRASAND, FRASILT, FRACLAY, CNTOM, PH, THETASAT, THETARES, ALPHA, ALPHAWET, N, KSAT, L, RHO, COMMENTS, LOCKED) VALUES ") + QString::fromUtf8(v) +
                    QStringLiteral(" MATCHING (SOILBUILDINGBLOCKCODE)");
    // The statements are returned in array order; step 38 commits them together through Data.
    return rows;
}

// The tables whose COMMENTS column became 250 characters.
const char* const kCommentTables[] = {
    "APPLICATIONSABSOLUTE", "APPLICATIONSCHEMES", "APPLICATIONSRELATIVE", "APPLICATIONTYPES", "CNTSYSEQL",
    "CNTSYSNEQ", "CROPROOTDENSITIES", "CROPS", "CULTIVATIONSEQUENCES", "CULTIVATIONSEQUENCEXCROPSA",
    "CULTIVATIONSEQUENCEXCROPSB", "DEPOSITIONSCHEMES", "IRRIGATIONSCHEMES", "IRRIGATIONS", "IRRIGATIONTYPES",
    "LBONAMES", "LOCATIONLBODIRICHLETS", "LOCATIONLBODIRICHLETTS", "LOCATIONLBOFLUXSINES", "LOCATIONLBOGROUNDWATERS",
    "LOCATIONLBOGROUNDWATERTS", "LOCATIONLBOHEADS", "LOCATIONLBOQHS", "LOCATIONS", "METEOSTATIONS", "PROJECTS",
    "RUNPRINTOUTPUTDEPTHS", "RUNS", "SOILBUILDINGBLOCKS", "SOILPROFILESXSOILBUILDINGBLOCKS", "SOILPROFILES",
    "SUBSTANCES", "SUBSTANCETRANSFORMATIONS", "TILLAGESCHEMES", "TORTNAMES"};

// The vertical-profile print columns and their checks.
struct TPrintColumn {
    // Name of the column added to RUNPRINTVARIABLES.
    const char* column;
    // Name of the check constraint on that column, also used as the code of its message row.
    const char* check;
    // Body of the check; it is prefixed with "CHECK " when the constraint is added and shown as-is
    // in the message row.
    const char* clause;
};
// Eight entries, one per vertical-profile print variable. VerticalProfileColumns reads them twice:
// once to add columns and checks, and once to commit the messages.
const TPrintColumn kVerticalProfileColumns[] = {
    {"CONGAS_VPRF", "RUNPRINTVARIABLES_79", "(ConGas_VPrf='Yes' Or ConGas_VPrf='No')"},
    {"CONLIQ_VPRF", "RUNPRINTVARIABLES_80", "(ConLiq_VPrf='Yes' Or ConLiq_VPrf='No')"},
    {"CONSYS_VPRF", "RUNPRINTVARIABLES_81", "(ConSys_VPrf='Yes' Or ConSys_VPrf='No')"},
    {"CONSYSEQL_VPRF", "RUNPRINTVARIABLES_82", "(ConSysEql_VPrf='Yes' Or ConSysEql_VPrf='No')"},
    {"CONSYSNEQ_VPRF", "RUNPRINTVARIABLES_83", "(ConSysNeq_VPrf='Yes' Or ConSysNeq_VPrf='No')"},
    {"PREHEA_VPRF", "RUNPRINTVARIABLES_84", "(PreHea_VPrf='Yes' Or PreHea_VPrf='No')"},
    {"TEM_VPRF", "RUNPRINTVARIABLES_85", "(Tem_VPrf='Yes' Or Tem_VPrf='No')"},
    {"THETA_VPRF", "RUNPRINTVARIABLES_86", "(Theta_VPrf='Yes' Or Theta_VPrf='No')"},
};

// Short form of QuotedSQL, used wherever program text becomes an SQL string literal, such as a
// constraint name or a file name.
QString Q(const QString& text) { return QuotedSQL(text); }

// A check constraint together with its message row.
void AddCheck(TScriptBuilder& s, const QString& table, const QString& name, const QString& clause,
              const QString& shownRule = {})
{
    // The constraint is added only through a guarded block. The message row on the next line is
    // committed whether or not the constraint was already present, so a rerun refreshes the
    // message.
    s.Execute(GuardedBlock({AddConstraint(table, name, QStringLiteral("CHECK ") + clause)}));
    // When shownRule is given, the message shows that text instead of the SQL clause. Step 24 uses
    // this to show the crop rule with a line break between its comparisons.
    s.Commit(CheckMessage(name, table, shownRule.isEmpty() ? clause : shownRule));
}

// A check whose rule changed: replaced in one statement while its rule differs.
void ReplaceCheck(TScriptBuilder& s, const QString& table, const QString& name, const QString& clause)
{
    // The condition joins Firebird's system tables to read the stored source of the named check
    // and compares it, cast to text, with "CHECK " plus the new clause. It is true only when a
    // check of that name exists and its source differs.
    const QString differs =
        QStringLiteral("EXISTS(SELECT 1 FROM RDB$CHECK_CONSTRAINTS CC JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = "
                       "CC.RDB$TRIGGER_NAME WHERE CC.RDB$CONSTRAINT_NAME = ") +
        Q(name) + QStringLiteral(" AND CAST(T.RDB$TRIGGER_SOURCE AS VARCHAR(1000)) <> ") +
        Q(QStringLiteral("CHECK ") + clause) + QLatin1Char(')');
    // Dropping and re-adding happen in a single ALTER TABLE, so the table never sits between the
    // two without the check. Once the stored source equals the new clause, a rerun finds the
    // condition false and does nothing.
    s.Execute(GuardedBlock({{differs, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") +
                                          name + QStringLiteral(", ADD CONSTRAINT ") + name +
                                          QStringLiteral(" CHECK ") + clause}}));
    // The message row is rewritten with the new clause, so the rule shown matches the one the
    // database enforces.
    s.Commit(CheckMessage(name, table, clause));
}

// Message row for a primary-key violation on table; steps 28 and 70 use it.
QString KeyMessage(const QString& code, const QString& table)
{
    return ConstraintMessage(code, table, QStringLiteral("Primary key"),
                             QStringLiteral("A record with this code already exists in ") + table +
                                 QStringLiteral(", please choose another code."));
}

// Message row for a foreign key whose code must exist in master, the referenced table.
QString ForeignKeyMessage(const QString& code, const QString& table, const QString& master)
{
    return ConstraintMessage(code, table, QStringLiteral("Foreign key"),
                             QStringLiteral("The chosen code does not exist in ") + master + QLatin1Char('.'));
}

// Runs build against a fresh builder and returns its lines. Every step's SQL comes from here or
// from Data, so each step's lines are independent of every other step's.
QStringList Script(const std::function<void(TScriptBuilder&)>& build)
{
    TScriptBuilder s;
    build(s);
    return s.Lines();
}

// A data-only step: the statements are committed with no Execute part.
QStringList Data(const QStringList& statements) { return TScriptBuilder().Commit(statements).Lines(); }
// Single-statement overload, so a step can pass one SQL string directly.
QStringList Data(const QString& statement) { return Data(QStringList{statement}); }

// ---- steps with structure -------------------------------------------------------

// The report flag moves from REPORTAVAILABLE to RESULTSREPORT over five steps.
QStringList ReportPart1()
{
    // First of five steps (11 to 15) that must run in order. This one adds RESULTSREPORT, nullable
    // with default 'No'. The next steps copy the old values, make the column NOT NULL, drop the
    // old column and reposition the new one, then add the check.
    return Script([](TScriptBuilder& s) {
        s.Execute(GuardedBlock({AddColumn("RUNS", "RESULTSREPORT", "VARCHAR(3) DEFAULT 'No'")}));
    });
}
QStringList ReportPart2()
{
    return Script([](TScriptBuilder& s) {
        // Values are copied only while REPORTAVAILABLE is present, so a rerun after part 4 has
        // dropped it skips the copy. Only 'Yes' and 'No' are carried over.
        s.Commit(GuardedBlock({WhileColumnExists("RUNS", "REPORTAVAILABLE",
                                                 "UPDATE RUNS SET RESULTSREPORT=REPORTAVAILABLE "
                                                 "WHERE REPORTAVAILABLE IN ('Yes', 'No')")}));
        // Any remaining NULL or other value becomes 'No'. Without this, part 3's NOT NULL and part
        // 5's check could fail on existing rows.
        s.Commit("UPDATE RUNS SET RESULTSREPORT='No' WHERE RESULTSREPORT IS NULL OR RESULTSREPORT NOT IN ('Yes', 'No')");
    });
}
QStringList ReportPart3()
{
    // Safe only after part 2 has filled every row.
    return Script([](TScriptBuilder& s) { s.Execute(GuardedBlock({SetNotNull("RUNS", "RESULTSREPORT")})); });
}
QStringList ReportPart4()
{
    return Script([](TScriptBuilder& s) {
        // The old column is dropped before the new one is placed at position 38.
        s.Execute(GuardedBlock({DropColumn("RUNS", "REPORTAVAILABLE")}));
        s.Execute(GuardedBlock({SetPosition("RUNS", "RESULTSREPORT", 38)}));
    });
}
QStringList ReportPart5()
{
    return Script([](TScriptBuilder& s) {
        // The check can succeed because part 2 left only 'Yes' and 'No' in the column.
        AddCheck(s, "RUNS", "RUNS_6", "(ResultsReport='Yes' Or ResultsReport='No')");
    });
}

// Message row for a key on SUBSTANCES; kind is "Primary key" for step 18 and "Unique key" for step
// 19.
QStringList SubstanceKeyMessage(const QString& code, const QString& kind, const QString& message)
{
    return Data(ConstraintMessage(code, QStringLiteral("SUBSTANCES"), kind, message));
}

// Chooses one of four steps (20 to 23) by part: 1 fills NULLs with -100, 2 caps larger values at
// -100, 3 sets NOT NULL, and any other number sets the default. Each part is guarded on
// CROPS.PREHEAIRRSTA through WhileColumnExists or SetNotNull, because step 81 later drops that
// column from CROPS.
QStringList PreHeaIrrStaPart(int part)
{
    const QString table = QStringLiteral("CROPS");
    const QString column = QStringLiteral("PREHEAIRRSTA");
    // The lambda captures table, column and part by reference. This holds because Script calls it
    // before PreHeaIrrStaPart returns.
    return Script([&](TScriptBuilder& s) {
        switch (part) {
        case 1:
            s.Commit(GuardedBlock({WhileColumnExists(table, column,
                                                     "UPDATE CROPS SET PREHEAIRRSTA=-100 WHERE PREHEAIRRSTA IS NULL")}));
            break;
        case 2:
            // Example: -50 is above -100 and becomes -100, while -150 and -100 are left unchanged.
            s.Commit(GuardedBlock({WhileColumnExists(table, column,
                                                     "UPDATE CROPS SET PREHEAIRRSTA=-100 WHERE PREHEAIRRSTA>-100")}));
            break;
        case 3:
            // Runs after parts 1 and 2 have removed the NULLs, so the constraint change finds no
            // empty values.
            s.Execute(GuardedBlock({SetNotNull(table, column)}));
            break;
        default:
            s.Execute(GuardedBlock(
                {WhileColumnExists(table, column, "ALTER TABLE CROPS ALTER PREHEAIRRSTA SET DEFAULT -100")}));
            break;
        }
    });
}

// Wraps AddCheck as a complete step, with an optional display text for the message row.
QStringList RecordConstraint(const QString& table, const QString& name, const QString& clause,
                             const QString& shownRule = {})
{
    return Script([&](TScriptBuilder& s) { AddCheck(s, table, name, clause, shownRule); });
}

QStringList DbInfoAccessed()
{
    // Written as in the original step where Firebird allows it; the column is added
    // nullable first because Firebird refuses a NOT NULL column without a default on
    // a table that has a row.
    return Script([](TScriptBuilder& s) {
        // The order matters: add, fill every row with 'Yes', then NOT NULL and position 3, then
        // the check. Setting NOT NULL before the fill would find NULLs in the existing rows.
        s.Execute(GuardedBlock({AddColumn("DBINFO", "ACCESSED", "VARCHAR(3)")}));
        s.Commit(GuardedBlock({WhileColumnExists("DBINFO", "ACCESSED", "UPDATE DBINFO SET ACCESSED='Yes'")}));
        s.Execute(GuardedBlock({SetNotNull("DBINFO", "ACCESSED"), SetPosition("DBINFO", "ACCESSED", 3)}));
        // Added last, when every row already holds 'Yes'.
        AddCheck(s, "DBINFO", "DBINFO_1", "(Accessed='Yes' Or Accessed='No')");
    });
}

// Renames the result states 'There' and 'NotThere'. The order is: drop the old checks, rewrite the
// values, change the defaults, then re-add the checks with the new set, which also allows 'Error'.
QStringList ResultStates()
{
    return Script([](TScriptBuilder& s) {
        // The old checks would reject 'Available' and 'NotAvailable', so they must go before the
        // updates.
        s.Execute(GuardedBlock({DropConstraint("RUNS", "RUNS_7"), DropConstraint("RUNS", "RUNS_8")}));
        s.Commit("UPDATE RUNS SET RESULTSDETAILED='Available' WHERE RESULTSDETAILED='There'");
        s.Commit("UPDATE RUNS SET RESULTSDETAILED='NotAvailable' WHERE RESULTSDETAILED='NotThere'");
        s.Commit("UPDATE RUNS SET RESULTSSUMMARY='Available' WHERE RESULTSSUMMARY='There'");
        s.Commit("UPDATE RUNS SET RESULTSSUMMARY='NotAvailable' WHERE RESULTSSUMMARY='NotThere'");
        // New rows then start as 'NotAvailable', which the new checks accept.
        s.Execute("ALTER TABLE RUNS ALTER RESULTSDETAILED SET DEFAULT 'NotAvailable', "
                  "ALTER RESULTSSUMMARY SET DEFAULT 'NotAvailable'");
        // Re-added under the same names, so their message rows are rewritten by AddCheck.
        AddCheck(s, "RUNS", "RUNS_7",
                 "(ResultsDetailed='Available' Or ResultsDetailed='NotAvailable' Or ResultsDetailed='Error')");
        AddCheck(s, "RUNS", "RUNS_8",
                 "(ResultsSummary='Available' Or ResultsSummary='NotAvailable' Or ResultsSummary='Error')");
    });
}

// One change per table in kCommentTables, 35 in all, each setting COMMENTS to VARCHAR(250). All of
// them go into the single script of step 44.
QStringList CommentsTo250()
{
    std::vector<TColumnChange> changes;
    for (const char* table : kCommentTables)
        changes.push_back({table, "COMMENTS", "VARCHAR(250)", 250});
    return Script([&](TScriptBuilder& s) { AddColumnChanges(s, changes); });
}

// A one-column change as its own step. Steps 46, 48 and 49 also pass the names and definitions of
// the keys that involve the column.
QStringList ColumnChange(const TColumnChange& change)
{
    return Script([&](TScriptBuilder& s) { AddColumnChanges(s, {change}); });
}

// Shared by steps 46 and 49: both change a METEOSTATIONCODE column whose foreign key references
// METEOSTATIONS.
const QString kMeteoKey = QStringLiteral("FOREIGN KEY (METEOSTATIONCODE) REFERENCES METEOSTATIONS (METEOSTATIONCODE) "
                                         "ON UPDATE CASCADE ON DELETE CASCADE");

// The irrigation settings lived on CROPS until they moved to the calendar crops
// (81 -> 82); once moved they are never added to CROPS again.
TGuarded AddCropIrrigationColumn(const QString& column, const QString& type)
{
    // Keeps the usual add-column condition and also requires that CULTIVATIONSEQUENCEXCROPSA lacks
    // the column. For example, rerunning step 65 on a database past step 81 finds IRGTHRESHOLD on
    // CULTIVATIONSEQUENCEXCROPSA and leaves CROPS unchanged.
    TGuarded add = AddColumn("CROPS", column, type);
    add.condition = Both(add.condition, ColumnMissing("CULTIVATIONSEQUENCEXCROPSA", column));
    return add;
}

// The threshold column is added nullable, filled with 15 where NULL, then made NOT NULL, and then
// gets check CROPS_12.
QStringList IrrigationThreshold()
{
    return Script([](TScriptBuilder& s) {
        s.Execute(GuardedBlock({AddCropIrrigationColumn("IRGTHRESHOLD", "DOUBLE PRECISION")}));
        s.Commit(GuardedBlock(
            {WhileColumnExists("CROPS", "IRGTHRESHOLD", "UPDATE CROPS SET IRGTHRESHOLD=15 WHERE IRGTHRESHOLD IS NULL")}));
        s.Execute(GuardedBlock({SetNotNull("CROPS", "IRGTHRESHOLD")}));
        // The check is added only when the column is present and CROPS_12 is not. After step 81
        // has moved the column away, a rerun adds nothing.
        s.Execute(GuardedBlock({{Both(ColumnExists("CROPS", "IRGTHRESHOLD"), ConstraintMissing("CROPS_12")),
                                 "ALTER TABLE CROPS ADD CONSTRAINT CROPS_12 CHECK (IrgThreshold>=0)"}}));
        s.Commit(CheckMessage("CROPS_12", "CROPS", "(IrgThreshold>=0)"));
    });
}

// The four period columns are added nullable in one block; step 67 fills them.
QStringList IrrigationPeriods()
{
    return Script([](TScriptBuilder& s) {
        s.Execute(GuardedBlock({AddCropIrrigationColumn("IRGEARLIESTDATEINYEAR", "VARCHAR(50)"),
                                AddCropIrrigationColumn("IRGEARLIESTYEAROFFSET", "INTEGER"),
                                AddCropIrrigationColumn("IRGLATESTDATEINYEAR", "VARCHAR(50)"),
                                AddCropIrrigationColumn("IRGLATESTYEAROFFSET", "INTEGER")}));
        s.Commit(CheckMessage("CROPS_15", "CROPS", "(IrgThreshold>=0)"));
    });
}

// Builds four guarded updates, one per column, each replacing NULLs with its fill value. For
// IRGEARLIESTDATEINYEAR this gives "UPDATE CROPS SET IRGEARLIESTDATEINYEAR='1 Jan' WHERE
// IRGEARLIESTDATEINYEAR IS NULL". Because each update has its own guard, a missing column skips
// only its own update.
QStringList IrrigationFocusData()
{
    return Script([](TScriptBuilder& s) {
        const char* const fills[][2] = {{"IRGEARLIESTDATEINYEAR", "'1 Jan'"},
                                        {"IRGEARLIESTYEAROFFSET", "0"},
                                        {"IRGLATESTDATEINYEAR", "'31 Dec'"},
                                        {"IRGLATESTYEAROFFSET", "0"}};
        std::vector<TGuarded> updates;
        for (const auto& fill : fills)
            updates.push_back(WhileColumnExists("CROPS", fill[0],
                                                QStringLiteral("UPDATE CROPS SET ") + fill[0] + QLatin1Char('=') +
                                                    fill[1] + QStringLiteral(" WHERE ") + fill[0] +
                                                    QStringLiteral(" IS NULL")));
        // All four updates are committed as one guarded block.
        s.Commit(GuardedBlock(updates));
    });
}

// The irrigation threshold and period move from the crop to each crop of a calendar.
QStringList IrrigationToCalendarCrops()
{
    // A column moving from CROPS to CULTIVATIONSEQUENCEXCROPSA, with its definition and default on
    // the new table and its position there.
    struct TMoved {
        const char* column;
        const char* definition;
        int position;
    };
    // Six columns: the four period columns, PREHEAIRRSTA and IRGTHRESHOLD.
    const TMoved moved[] = {
        {"IRGEARLIESTDATEINYEAR", "VARCHAR(50) DEFAULT '1 Jan'", 9},
        {"IRGEARLIESTYEAROFFSET", "INTEGER DEFAULT 0", 10},
        {"IRGLATESTDATEINYEAR", "VARCHAR(50) DEFAULT '31 Dec'", 11},
        {"IRGLATESTYEAROFFSET", "INTEGER DEFAULT 0", 12},
        {"PREHEAIRRSTA", "DOUBLE PRECISION DEFAULT -100", 13},
        {"IRGTHRESHOLD", "DOUBLE PRECISION DEFAULT 15", 14},
    };
    const QString cropsA = QStringLiteral("CULTIVATIONSEQUENCEXCROPSA");
    return Script([&](TScriptBuilder& s) {
        // One loop fills five lists, which run as separate blocks in a fixed order: add, copy,
        // override, NOT NULL, position, keys, checks, drop CROPS_12, drop. Copying needs both
        // tables' columns to exist, NOT NULL needs the copied values, and CROPS_12 must go before
        // the IRGTHRESHOLD column it checks.
        std::vector<TGuarded> add, copy, notNull, positions, drop;
        for (const TMoved& m : moved) {
            add.push_back(AddColumn(cropsA, m.column, m.definition));
            // Each calendar crop takes the value of its crop. COALESCE keeps the row's own value,
            // which is the default given by the add, when no crop matches or the crop's value is
            // NULL. %1 is replaced in all three places with the column name.
            copy.push_back(WhileColumnExists(
                "CROPS", m.column,
                QStringLiteral("UPDATE CULTIVATIONSEQUENCEXCROPSA A SET %1 = COALESCE((SELECT C.%1 FROM CROPS C WHERE "
                               "C.CROPCODE = A.CROPCODE), %1)")
                    .arg(QLatin1String(m.column))));
            notNull.push_back(SetNotNull(cropsA, m.column));
            positions.push_back(SetPosition(cropsA, m.column, m.position));
            drop.push_back(DropColumn("CROPS", m.column));
        }
        // The add runs through Execute, and the copy, which reads the new columns, is committed in
        // the next block.
        s.Execute(GuardedBlock(add));
        s.Commit(GuardedBlock(copy));
        // Runs after the copy, since the copy would otherwise overwrite it. -200 lies inside the
        // range -1000000 to -100 that the CULTIVATIONSEQUENCEXCROPSA_5 check later enforces.
        s.Commit("UPDATE CULTIVATIONSEQUENCEXCROPSA SET PREHEAIRRSTA=-200 WHERE CULTIVATIONSEQUENCECODE IN "
                 "('CHAT-APPLES', 'CHAT-VINES')");
        // Can succeed because every row now holds a copied value or the column default.
        s.Execute(GuardedBlock(notNull));
        s.Execute(GuardedBlock(positions));
        // Both date columns must name an existing DATEINYEAR in DATETIMECOUNTING; the fill values
        // '1 Jan' and '31 Dec' are among the values these keys check.
        s.Execute(GuardedBlock(
            {AddConstraint(cropsA, "FK_DATETIME_CROPSA_IRGE_125",
                           "FOREIGN KEY (IRGEARLIESTDATEINYEAR) REFERENCES DATETIMECOUNTING (DATEINYEAR) "
                           "ON UPDATE CASCADE ON DELETE CASCADE"),
             AddConstraint(cropsA, "FK_DATETIME_CROPSA_IRGL_126",
                           "FOREIGN KEY (IRGLATESTDATEINYEAR) REFERENCES DATETIMECOUNTING (DATEINYEAR) "
                           "ON UPDATE CASCADE ON DELETE CASCADE")}));
        s.Commit(ForeignKeyMessage("FK_DATETIME_CROPSA_IRGE_125", cropsA, "DATETIMECOUNTING"));
        s.Commit(ForeignKeyMessage("FK_DATETIME_CROPSA_IRGL_126", cropsA, "DATETIMECOUNTING"));
        AddCheck(s, cropsA, "CULTIVATIONSEQUENCEXCROPSA_5", "(PREHEAIRRSTA>=-1000000 AND PREHEAIRRSTA<=-100)");
        AddCheck(s, cropsA, "CULTIVATIONSEQUENCEXCROPSA_6", "(IRGTHRESHOLD>=0)");
        // CROPS_12 refers to CROPS.IRGTHRESHOLD, so it is dropped before that column is dropped.
        s.Execute(GuardedBlock({DropConstraint("CROPS", "CROPS_12")}));
        // Removes the six columns from CROPS. This is the point after which
        // AddCropIrrigationColumn and the CROPS guards stop acting.
        s.Execute(GuardedBlock(drop));
    });
}

// Upserts the ORBA scheme and its ORBAIRRIGATIONSCHEMES row first, so the runs update can point at
// a row that exists. Restricted runs whose scheme is neither 'No' nor already 'ORBA' are then
// switched to it.
QStringList OrbaIrrigation()
{
    return Data({"UPDATE OR INSERT INTO IRRIGATIONSCHEMES (IRRIGATIONSCHEMECODE, IRRIGATIONTYPECODE, DESCRIPTION, "
                 "LOCKED) VALUES ('ORBA', 'Sprinkler_Auto', 'Standard scenarios: sprinkler whenever the soil gets "
                 "too dry', 'Yes') MATCHING (IRRIGATIONSCHEMECODE)",
                 "UPDATE OR INSERT INTO ORBAIRRIGATIONSCHEMES (IRRIGATIONSCHEMECODE) VALUES ('ORBA') "
                 "MATCHING (IRRIGATIONSCHEMECODE)",
                 "UPDATE RUNS SET IRRIGATIONSCHEMECODE='ORBA' WHERE ISRESTRICTEDRUN='Yes' AND "
                 "IRRIGATIONSCHEMECODE<>'No' AND IRRIGATIONSCHEMECODE<>'ORBA'"});
}

// Creates the vertical-profile dates table only when it is missing, with its key and cascading
// foreign key to RUNS, then commits the two message rows.
QStringList VerticalProfileTable()
{
    return Script([](TScriptBuilder& s) {
        s.Execute(GuardedBlock({{TableMissing("RUNPRINTVERTPROFDATES"),
                                 "CREATE TABLE RUNPRINTVERTPROFDATES (RUNID INTEGER NOT NULL, OUTPUTDATE TIMESTAMP NOT "
                                 "NULL, CONSTRAINT RUNPRINTVERTPROFDATES_PK PRIMARY KEY (RUNID, OUTPUTDATE), CONSTRAINT "
                                 "RUNPRINTVERTPROFDATES_FK_001 FOREIGN KEY (RUNID) REFERENCES RUNS (RUNID) ON UPDATE "
                                 "CASCADE ON DELETE CASCADE)"}}));
        s.Commit(KeyMessage("RUNPRINTVERTPROFDATES_PK", "RUNPRINTVERTPROFDATES"));
        s.Commit(ForeignKeyMessage("RUNPRINTVERTPROFDATES_FK_001", "RUNPRINTVERTPROFDATES", "RUNS"));
    });
}

// Example: categories numbered 6 and 7 become 7 and 8, and the new category takes 6. The existence
// test stops a rerun from shifting the sequence again.
QStringList VerticalProfileCategory()
{
    // Inserting the category and moving the later ones down happen together.
    return Data(
        "EXECUTE BLOCK AS\n"
        "BEGIN\n"
        "  IF (NOT EXISTS(SELECT 1 FROM RUNPRINTCATEGORIES WHERE CATEGORYCODE = 'VeldaVerticalProfiles')) THEN\n"
        "  BEGIN\n"
        "    UPDATE RUNPRINTCATEGORIES SET SEQUENCENUMBER = SEQUENCENUMBER + 1 WHERE SEQUENCENUMBER >= 6;\n"
        "    INSERT INTO RUNPRINTCATEGORIES (CATEGORYCODE, DESCRIPTION, SEQUENCENUMBER)\n"
        "      VALUES ('VeldaVerticalProfiles', 'Velda Vertical Profiles', 6);\n"
        "  END\n"
        "END");
}

// The eight columns are added NOT NULL with default 'No', so existing rows get a value at once.
// The checks go in a later block because they refer to the new columns.
QStringList VerticalProfileColumns()
{
    return Script([](TScriptBuilder& s) {
        std::vector<TGuarded> add, checks;
        for (const TPrintColumn& c : kVerticalProfileColumns) {
            add.push_back(AddColumn("RUNPRINTVARIABLES", c.column, "VARCHAR(3) DEFAULT 'No' NOT NULL"));
            checks.push_back(
                AddConstraint("RUNPRINTVARIABLES", c.check, QStringLiteral("CHECK ") + QLatin1String(c.clause)));
        }
        s.Execute(GuardedBlock(add));
        // Each check constraint is added under the name from the table above.
        s.Execute(GuardedBlock(checks));
        // One message row per column, showing the same clause the check uses.
        for (const TPrintColumn& c : kVerticalProfileColumns)
            s.Commit(CheckMessage(c.check, "RUNPRINTVARIABLES", c.clause));
    });
}

// The order is fixed: add the flag column, add its check, then upsert the eight vertical-profile
// rows, which write that column.
QStringList VerticalProfileDictionary()
{
    return Script([](TScriptBuilder& s) {
        s.Execute(GuardedBlock(
            {AddColumn("RUNPRINTVARIABLESDICTIONARY", "ISVERTPROFVARIABLE", "VARCHAR(3) DEFAULT 'No' NOT NULL")}));
        AddCheck(s, "RUNPRINTVARIABLESDICTIONARY", "RUNPRINTVARIABLESDICTIONARY_5",
                 "(IsVertProfVariable='Yes' Or IsVertProfVariable='No')");
        s.Commit(VerticalProfileRows());
    });
}

// Marks every run as having no report and no results, and turns ORBASELECTED 2 into 1 in both
// CROPS and LOCATIONS.
QStringList InvalidateOutput()
{
    return Data({"UPDATE RUNS SET ResultsReport='No'", "UPDATE RUNS SET ResultsDetailed='NotAvailable'",
                 "UPDATE RUNS SET ResultsSummary='NotAvailable'",
                 "UPDATE CROPS SET ORBASELECTED=1 WHERE ORBASELECTED=2",
                 "UPDATE LOCATIONS SET ORBASELECTED=1 WHERE ORBASELECTED=2"});
}

// Sets the default, then clamps out-of-range values before the check is added. For example, 0 and
// 45 become 30 while 12 stays 12, so RUNS_18 finds no row outside 1 to 30.
QStringList MaxIterations()
{
    return Script([](TScriptBuilder& s) {
        s.Execute("ALTER TABLE RUNS ALTER MAXITHDL SET DEFAULT 30");
        s.Commit("UPDATE RUNS SET MAXITHDL=30 WHERE MAXITHDL>30 OR MAXITHDL<1");
        AddCheck(s, "RUNS", "RUNS_18", "(MaxItHdl>=1 And MaxItHdl<=30)");
    });
}

// Drops OPTREPORTCODE only when it is still present, so a rerun does nothing.
QStringList DropReportOption()
{
    return Script([](TScriptBuilder& s) {
        s.Execute(GuardedBlock({{ColumnExists("RUNS", "OPTREPORTCODE"), "ALTER TABLE RUNS DROP OPTREPORTCODE"}}));
    });
}

// The weekly sprinkler type arrives, the old scheme code of the weekly scheme is
// renamed; renaming the master row carries the code into runs and the standard
// scenario tables through their cascading keys.
QStringList WeeklyIrrigation()
{
    // The type is changed before the rename, because afterwards the old code would no longer
    // match. The rename runs only when the new code is not already taken, which avoids a duplicate
    // key on a rerun.
    return Data({"UPDATE OR INSERT INTO IRRIGATIONTYPES (IRRIGATIONTYPECODE, NAME, LOCKED) VALUES "
                 "('Sprinkler_Weekly', 'Sprinkler_Weekly', 'Yes') MATCHING (IRRIGATIONTYPECODE)",
                 "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONTYPECODE='Sprinkler_Weekly' WHERE "
                 "IRRIGATIONSCHEMECODE='ROZOVEZIRORU'",
                 "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONSCHEMECODE='N_KALDA_IRR' WHERE "
                 "IRRIGATIONSCHEMECODE='ROZOVEZIRORU' AND NOT EXISTS(SELECT 1 FROM IRRIGATIONSCHEMES WHERE "
                 "IRRIGATIONSCHEMECODE='N_KALDA_IRR')"});
}

// Schemes are moved off 'Sprinkler' and 'Surface' before those types are deleted, so no scheme is
// left referring to a deleted type.
QStringList IrrigationTypesPart2()
{
    // The automatic types stay: the standard scheme ORBA and the input file use them.
    return Data({"UPDATE IRRIGATIONTYPES SET NAME='Sprinkler Weekly, irrigation depth calculated by model' WHERE "
                 "IRRIGATIONTYPECODE='Sprinkler_Weekly'",
                 "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONTYPECODE='Sprinkler_Fixed' WHERE IRRIGATIONTYPECODE='Sprinkler'",
                 "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONTYPECODE='Surface_Fixed' WHERE IRRIGATIONTYPECODE='Surface'",
                 "DELETE FROM IRRIGATIONTYPES WHERE IRRIGATIONTYPECODE IN ('Sprinkler', 'Surface')"});
}

// Builds the SET list from whichever arguments are non-empty. For example, an empty email and a
// given website give "UPDATE DBINFO SET WEBSITE=" plus the quoted site. Every caller in BuildSteps
// passes at least one value.
QStringList SupportAddress(const QString& email, const QString& website)
{
    QStringList set;
    if (!email.isEmpty())
        set << QStringLiteral("EMAILSUPPORTADDRESS=") + Q(email);
    if (!website.isEmpty())
        set << QStringLiteral("WEBSITE=") + Q(website);
    return Data(QStringLiteral("UPDATE DBINFO SET ") + set.join(QStringLiteral(", ")));
}

// from is the step's own version and decides whether the flag column is written. Step 6 has from
// 6, not above 73, so ZPnd is written without ISVERTPROFVARIABLE; step 83 has from 83, so Theta's
// row includes it.
QStringList Dictionary(const QStringList& variables, int from)
{
    QStringList rows;
    for (const QString& v : variables)
        rows << DictionaryRow(v, from > 73);
    return Data(rows);
}

// Each entry holds its starting version, a description and its SQL lines. Many data fixes carry a
// WHERE that skips rows already corrected; for example, step 10 has LBONAMECODE<>'GrwLev', and
// step 55 has a NOT EXISTS that avoids creating two constraint codes equal after UPPER.
std::vector<TUpgradeStep> BuildSteps()
{
    // %1 becomes the quoted file name in all three places. Only the case changes: a row holding
    // 'leaching.SET' becomes 'Leaching.set', and a row already spelled exactly is skipped by the
    // <> test.
    const QString standardSet = QStringLiteral("UPDATE ORBASETFILES SET ORBASETFILENAME=%1 WHERE "
                                               "UPPER(ORBASETFILENAME)=UPPER(%1) AND ORBASETFILENAME<>%1");
    // Every entry runs in the listed order. Step 76 has no SQL lines of its own and sets the
    // entry's fourth field.
    std::vector<TUpgradeStep> steps = {
        {5, "Update test", Data("UPDATE PROJECTLAST SET PROJECTID=-7000 WHERE PROJECTID=-7000")},
        {6, "Adding ZPnd part 1", Dictionary({"ZPnd"}, 6)},
        {7, "Adding ZPnd part 2",
         Data("UPDATE RUNPRINTVARIABLESDICTIONARY SET SELECTEDFORGRAPH=' ' WHERE VARIABLENAME='ZPnd' AND "
              "SELECTEDFORGRAPH IS NULL")},
        {8, "Adding ZPnd part 3",
         Data("UPDATE RUNPRINTVARIABLESDICTIONARY SET SELECTEDFORPRINT=' ' WHERE VARIABLENAME='ZPnd' AND "
              "SELECTEDFORPRINT IS NULL")},
        {9, "Adding ZPnd part 4",
         Data("UPDATE RUNPRINTVARIABLES SET ZPND='No' WHERE ZPND IS NULL")},
        {10, "Correcting error in lowerboundary condition JOKIOINEN",
         Data("UPDATE LOCATIONS SET LBONAMECODE='GrwLev' WHERE LOCATIONCODE='JOKIOINEN' AND LBONAMECODE<>'GrwLev'")},
        {11, "Changing Report data part 1", ReportPart1()},
        {12, "Changing Report data part 2", ReportPart2()},
        {13, "Changing Report data part 3", ReportPart3()},
        {14, "Changing Report data part 4", ReportPart4()},
        {15, "Changing Report data part 5", ReportPart5()},
        {16, "Correcting orbasetfile 1", Data(standardSet.arg(Q("Leaching.set")))},
        {17, "Correcting orbasetfile 2", Data(standardSet.arg(Q("WaterBalance.set")))},
        {18, "Adding duplication message Substances code",
         SubstanceKeyMessage("PK_077_SUBSTANCES", "Primary key",
                             "A substance with this code already exists, please choose another code.")},
        {19, "Adding duplication message Substances name",
         SubstanceKeyMessage("UK_076_NAME_SUBSTANCES", "Unique key",
                             "A substance with this name already exists, please choose another name.")},
        {20, "Change PreHeaIrrSta part 1", PreHeaIrrStaPart(1)},
        {21, "Change PreHeaIrrSta part 2", PreHeaIrrStaPart(2)},
        {22, "Change PreHeaIrrSta part 3", PreHeaIrrStaPart(3)},
        {23, "Change PreHeaIrrSta part 4", PreHeaIrrStaPart(4)},
        {24, "Adding record constraint crops",
         RecordConstraint("CROPS", "RC_CROPS",
                          "(HLim4<=HLim3L And HLim3L<=HLim3U And HLim3U<=HLim2 And HLim2<=HLim1)",
                          "(HLim4<=HLim3L And HLim3L<=HLim3U And\r\nHLim3U<=HLim2 And HLim2<=HLim1)")},
        {25, "Adding record constraint crop calendar",
         RecordConstraint("CULTIVATIONSEQUENCEXCROPSA", "TC_CULTSEQCROPSA",
                          "(HarvestYearOffSet>=EmergenceYearOffset)")},
        {26, "Adding record constraint drainages", RecordConstraint("DRAINAGES", "RC_DRAINAGES", "(ZSurWat<=ZDra)")},
        {27, "Adding record constraint soil building blocks",
         RecordConstraint("SOILBUILDINGBLOCKS", "RC_SOILBUILDBLOCKS", "(Abs(FraSand+FraSilt+FraClay-1)<=0.001)")},
        {28, "Change of error message", Data(KeyMessage("PK_PROJECTS", "PROJECTS"))},
        {29, "Changed output variable volume flux of groundwater recharge", Dictionary({"FlvLiqGrw"}, 29)},
        {30, "Change output variable substance concentrations in drainage water", Dictionary({"ConLiqDra"}, 30)},
        {31, "Change PenmanMonteith evaporation to Penman",
         Data("UPDATE METEOSTATIONS SET EVAPORATIONOPTIONCODE='Penman' WHERE EVAPORATIONOPTIONCODE='PenmanMonteith'")},
        {32, "Delete PenmanMonteith evaporation option",
         Data("DELETE FROM EVAPORATIONOPTIONS WHERE EVAPORATIONOPTIONCODE='PenmanMonteith'")},
        {33, "Delete water balance error part 1",
         Data("DELETE FROM RUNPRINTVARIABLESDICTIONARY WHERE VARIABLENAME='WatBalErr'")},
        {34, "Delete water balance error part 2",
         Script([](TScriptBuilder& s) {
             // Step 34 drops the check that refers to WATBALERR, so step 35 can drop the column.
             s.Execute(GuardedBlock({DropConstraint("RUNPRINTVARIABLES", "RUNPRINTVARIABLES_WATBALERR")}));
         })},
        {35, "Delete water balance error part 3",
         Script([](TScriptBuilder& s) {
             // Drops the column while it exists, then removes its message row from CONSTRAINTS,
             // whose code matches the check dropped in step 34.
             s.Execute(GuardedBlock({DropColumn("RUNPRINTVARIABLES", "WATBALERR")}));
             s.Commit("DELETE FROM CONSTRAINTS WHERE CODE='RUNPRINTVARIABLES_WATBALERR'");
         })},
        {36, "Unit change pressure head boundary condition",
         Data("UPDATE LBONAMES SET DESCRIPTION='Pressure head time series at the bottom of the profile' WHERE "
              "LBONAMECODE='Dirichlet'")},
        {37, "Change of GraphTemplates",
         Data({"UPDATE XYGRAPHTEMPLATES SET XUSE='Yes' WHERE XUSE IS NULL",
               "UPDATE XYGRAPHTEMPLATES SET YUSE='Yes' WHERE YUSE IS NULL"})},
        {38, "Adding Torven series to database", Data(TorvenBlocks())},
        {39, "Add column to system table", DbInfoAccessed()},
        {40, "Adjust valid range of HLim values",
         Script([](TScriptBuilder& s) { ReplaceCheck(s, "CROPS", "CROPS_6", "(HLim4>=-16000 And HLim4<=100)"); })},
        {41, "Changed 'There' and 'NotThere' into 'Available' and 'NotAvailable'", ResultStates()},
        {42, "Correction of Pressure Head display unit", Dictionary({"PreHea"}, 42)},
        {43, "Correct flags for Cultivationsequences",
         Data("UPDATE CULTIVATIONSEQUENCES SET REPEATCROPS='Yes' WHERE UPPER(REPEATCROPS)='YES' AND "
              "REPEATCROPS<>'Yes'")},
        {44, "Truncation to 250 characters of all Comments fields", CommentsTo250()},
        {45, "Change e-mail support address", SupportAddress("support@kaldavelda.example.org", {})},
        {46, "Shorten Locations.MeteoStationCode",
         ColumnChange({"LOCATIONS", "METEOSTATIONCODE", "VARCHAR(7)", 7, true,
                       {{"FK_METEOSTATIONS_LOCATIONS_035", kMeteoKey}}})},
        {47, "Change ModelErrorText to 2000 characters",
         ColumnChange({"RUNS", "MODELERRORTEXT", "VARCHAR(2000)", 2000})},
        {48, "Shorten DepthDependentSubstProperties.SubstanceCode",
         ColumnChange({"DEPTHDEPENDENTSUBSTPROPERTIES", "SUBSTANCECODE", "VARCHAR(5)", 5, true,
                       {{"PK_018_DEPTHDEPENDENTSUBST", "PRIMARY KEY (SOILPROFILECODE, HORIZONSEQNO, SUBSTANCECODE)"},
                        {"FK_SUBSTANCES_DEPTHDEPENDE_015",
                         "FOREIGN KEY (SUBSTANCECODE) REFERENCES SUBSTANCES (SUBSTANCECODE) ON UPDATE CASCADE ON "
                         "DELETE CASCADE"}}})},
        {49, "Shorten MeteoData.MeteoStationCode",
         ColumnChange({"METEODATA", "METEOSTATIONCODE", "VARCHAR(7)", 7, true,
                       {{"PK_038_METEODATA", "PRIMARY KEY (METEOSTATIONCODE, MDATE)"},
                        {"FK_METEOSTATIONS_METEODATA_037", kMeteoKey}}})},
        {50, "Change lowerboundary of Sevilla",
         Data("UPDATE LOCATIONS SET LBONAMECODE='FreeDrain' WHERE LOCATIONCODE='SEVILLA' AND LBONAMECODE<>'FreeDrain'")},
        {51, "Change Soybeen into Soybean", Data("UPDATE CROPS SET NAME='Soybean' WHERE NAME='Soybeen'")},
        {52, "Change of unit of FlvLiqGrw", Dictionary({"FlvLiqGrw"}, 52)},
        {53, "Change of unit of StoCap", Dictionary({"StoCap"}, 53)},
        {54, "Change VELDA Website address", SupportAddress({}, "http://www.kaldavelda.example.org/velda")},
        {55, "Change in uppercase of constraint codes",
         Data("UPDATE CONSTRAINTS C SET CODE=UPPER(CODE) WHERE CODE<>UPPER(CODE) AND NOT EXISTS(SELECT 1 FROM "
              "CONSTRAINTS D WHERE D.CODE=UPPER(C.CODE))")},
        {56, "Change of ThetaRes valid range",
         Script([](TScriptBuilder& s) {
             // Replaces the ThetaRes range only when the stored rule differs, so a rerun leaves
             // the constraint in place.
             ReplaceCheck(s, "SOILBUILDINGBLOCKS", "SOILBUILDINGBLOCKS_8", "(ThetaRes>=0 And ThetaRes<=0.4)");
         })},
        {57, "Add print_AvoLiqSol", Dictionary({"AvoLiqSol"}, 57)},
        {58, "Change e-mail support address", SupportAddress("helpdesk@kaldavelda.example.org", {})},
        {59, "Correction of LAI for Apples in Porto",
         Data("UPDATE CULTIVATIONSEQUENCEXCROPSB SET LAI=4 WHERE LAI>4 AND CULTIVATIONSEQUENCEXCROPID IN (SELECT "
              "CULTIVATIONSEQUENCEXCROPID FROM CULTIVATIONSEQUENCEXCROPSA WHERE CULTIVATIONSEQUENCECODE='PORT-APPLES')")},
        {60, "Change in website and email address",
         SupportAddress("helpdesk@kaldavelda.example.org", "https://www.kaldavelda.example.org")},
        {61, "Change of name of Dutch standard scenario",
         Data("UPDATE LOCATIONS SET NAME='Kalda-VELDA standard, The Netherlands' WHERE LOCATIONCODE='KALDA-NL'")},
        {62, "Change of name of Dutch standard scenario in project table",
         Data("UPDATE PROJECTS SET DESCRIPTION=REPLACE(DESCRIPTION, 'Kalda standard NL', 'Kalda-VELDA standard, The "
              "Netherlands') WHERE DESCRIPTION LIKE '%Kalda standard NL%'")},
        {63, "Change in valid range of Crop Wash-off factor",
         Script([](TScriptBuilder& s) {
             // Same replace-when-different pattern as step 56, for the crop wash-off range on
             // SUBSTANCES.
             ReplaceCheck(s, "SUBSTANCES", "SUBSTANCES_35", "(FacWasCrp>=0.000001 And FacWasCrp<=100.0)");
         })},
        {64, "Change in constraint text", Data("UPDATE CONSTRAINTS SET XTEXT='' WHERE XTEXT IS NULL")},
        {65, "Add irrigation threshold", IrrigationThreshold()},
        {66, "Add irrigation periods", IrrigationPeriods()},
        {67, "Set focus data for irrigation period", IrrigationFocusData()},
        {68, "Correct rooting depth for all crops",
         Data("UPDATE CULTIVATIONSEQUENCEXCROPSB SET ZROOT=0 WHERE ZROOT<0")},
        {69, "Replace ORBA irrigation schemes", OrbaIrrigation()},
        {70, "Create table for vertical profiles", VerticalProfileTable()},
        {71, "Add output category for vertical profiles", VerticalProfileCategory()},
        {72, "Add extra columns for vertical profiles", VerticalProfileColumns()},
        {73, "Add extra column in print dictionary", VerticalProfileDictionary()},
        {74, "Small changes in ORBA 2009 crop data",
         Data("UPDATE CROPS SET ZTENSIOMETER=0.2 WHERE CROPCODE IN ('CHAT-APPLES', 'CHAT-VINES') AND ZTENSIOMETER<>0.2")},
        {75, "Small changes in ORBA 2009 soil data",
         Data("UPDATE SOILBUILDINGBLOCKS SET CNTOM=0.012 WHERE SOILBUILDINGBLOCKCODE='PORT-SU2' AND CNTOM<>0.012")},
        {76, "Update of ETRef data", {}, true},
        {77, "Invalidate all output and reset wizard settings", InvalidateOutput()},
        {78, "Correct PreHeaIrrSta",
         Script([](TScriptBuilder& s) {
             // Repeats the cap from part 2 of the PreHeaIrrSta steps, still guarded on the column,
             // since step 81 removes it from CROPS.
             s.Commit(GuardedBlock({WhileColumnExists("CROPS", "PREHEAIRRSTA",
                                                      "UPDATE CROPS SET PREHEAIRRSTA=-100 WHERE PREHEAIRRSTA>-100")}));
         })},
        {79, "Correct Thiva soil pH",
         Data("UPDATE SOILBUILDINGBLOCKS SET PH=6.5 WHERE SOILBUILDINGBLOCKCODE='THIV-SU1' AND PH<>6.5")},
        {80, "Correct Porto irrigation",
         Data("UPDATE ORBACROPSXLOCATIONS SET IRRIGATIONSCHEMECODE='ORBA' WHERE LOCATIONCODE='PORTO' AND "
              "IRRIGATIONSCHEMECODE<>'ORBA'")},
        {81, "Structural change of irrigation data", IrrigationToCalendarCrops()},
        {82, "Change of RUNS.MAXITHDL", MaxIterations()},
        {83, "Changes of print variables", Dictionary({"Theta"}, 83)},
        {84, "Change print variable AmaErrMic", Dictionary({"AmaErrMic"}, 84)},
        {85, "Remove column OptReportCode", DropReportOption()},
        {86, "Correct print variables", Dictionary({"Tem"}, 86)},
        {87, "Correct irrigations and substances", WeeklyIrrigation()},
        {88, "Correct irrigations part 2", IrrigationTypesPart2()},
    };
    // The chain must cover every version once, in order.
    for (std::size_t i = 0; i < steps.size(); ++i)
        Check(steps[i].from == kLowestUpgradableVersion + int(i), QStringLiteral("Upgrade steps out of order"));
    // With the first step at 5 and consecutive versions, both checks pass only when
    // kLowestUpgradableVersion is 5 and kCurrentSchemaVersion is 89, one above the last step's 88.
    Check(steps.back().from + 1 == kCurrentSchemaVersion, QStringLiteral("Upgrade steps incomplete"));
    // The list is returned after both checks, so a caller only sees a chain that passed them.
    return steps;
}

} // namespace

// Entry point for callers that need the whole chain. The vector is built and checked once; later
// calls return the same object.
const std::vector<TUpgradeStep>& UpgradeSteps()
{
    // A function-local static is initialised on the first call, with C++11 making that
    // initialisation thread-safe. BuildSteps' checks therefore run once, when the chain is first
    // requested.
    static const std::vector<TUpgradeStep> steps = BuildSteps();
    return steps;
}
