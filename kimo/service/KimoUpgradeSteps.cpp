/*
 * Builds the ordered list of substance-database upgrade scripts once and hands it out by
 * reference. Small helpers in the anonymous namespace each return a script fragment: one statement
 * followed by its <commit> or <execute> marker. MakeSteps joins those fragments with QStringList +
 * into the script of each step. Schema helpers guard their DDL with Firebird EXECUTE BLOCK tests
 * on the RDB$ system tables. Data helpers use UPDATE OR INSERT … MATCHING, NOT EXISTS filters or
 * conditional WHERE clauses, so a script rerun on an upgraded database changes nothing.
 */
#include "KimoUpgradeSteps.h"

#include "Format.h"

namespace {

// The markers are list elements of their own, placed after the statement they end, so every script
// alternates statement and marker.
const QString kCommit = QStringLiteral("<commit>");
const QString kExecute = QStringLiteral("<execute>");

// Each helper returns a whole statement-and-marker pair, so any number of fragments can be
// concatenated without breaking that alternation.
QStringList Data(const QString& statement) { return {statement, kCommit}; }

// Schema changes are guarded by the system tables, so a step that already ran
// (completely or up to a later statement) can run again.
QStringList AddColumn(const QString& table, const QString& column, const QString& type)
{
    // The column name is upper-cased only for the lookup in RDB$RELATION_FIELDS, where unquoted
    // identifiers are stored in upper case; the ALTER keeps the caller's spelling. The type text
    // lands inside a quoted EXECUTE STATEMENT string and is not escaped here, so any quote in it
    // must come already doubled, as in the OptTraBip default ''No''. Example:
    // AddColumn("SUBSTANCES", "PfTra", "INTEGER") tests for 'PFTRA' and only when it is absent
    // runs ALTER TABLE SUBSTANCES ADD PfTra INTEGER.
    return {Format(QStringLiteral("EXECUTE BLOCK AS BEGIN IF (NOT EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS WHERE "
                                  "RDB$RELATION_NAME='%s' AND RDB$FIELD_NAME='%s')) THEN EXECUTE STATEMENT "
                                  "'ALTER TABLE %s ADD %s %s'; END"),
                   {table, column.toUpper(), table, column, type}),
            kExecute};
}

// The guard tests the constraint name alone, so each check needs a name of its own (CK00, CK01 and
// MODELNOTESSHOWN_CK00 below).
QStringList AddCheck(const QString& table, const QString& name, const QString& condition)
{
    QString quoted = condition;
    // The condition goes inside the EXECUTE STATEMENT string, so its quotes are doubled here:
    // ('YES','NO') becomes (''YES'',''NO'').
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return {Format(QStringLiteral("EXECUTE BLOCK AS BEGIN IF (NOT EXISTS(SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE "
                                  "RDB$CONSTRAINT_NAME='%s')) THEN EXECUTE STATEMENT 'ALTER TABLE %s ADD CONSTRAINT "
                                  "%s CHECK (%s)'; END"),
                   {name, table, name, quoted}),
            kExecute};
}

// Used for every text value. Numbers and the NULL keyword are not passed through it, so they reach
// the SQL unquoted.
QString Text(const QString& text) { return QuotedSQL(text); }

// One attribute row as the current template has it.
QStringList Attribute(int id, const QString& name, const QString& unit, const QString& caption,
                      const QString& description, const QString& minimum, const QString& maximum,
                      const QString& defaultValue, const QString& dataType)
{
    // Keyed on ATTRIBUTEID, so a rerun rewrites the same row. Minimum, maximum and default are
    // spliced in raw, which lets callers pass numbers and the keyword NULL (DT50TraBip,
    // CntLiqTraMea). Name, unit, caption, description and data type are quoted.
    return Data(Format(QStringLiteral("UPDATE OR INSERT INTO ATTRIBUTES (ATTRIBUTEID, NAME, UNITTEXT, CAPTION, "
                                      "DESCRIPTION, MINVALUE, MAXVALUE, DEFAULTVALUE, DATATYPE) VALUES (%d, %s, %s, "
                                      "%s, %s, %s, %s, %s, %s) MATCHING (ATTRIBUTEID)"),
                       {id, Text(name), Text(unit), Text(caption), Text(description), minimum, maximum, defaultValue,
                        Text(dataType)}));
}

QStringList AttributeCounter()
{
    // Sets the stored highest id of ATTRIBUTES to the largest ATTRIBUTEID present, so the counter
    // matches rows written with explicit ids; it follows every batch of Attribute calls.
    return Data(QStringLiteral(
        "update systables set highestid=(select max(attributeid) from attributes) where tablename='ATTRIBUTES'"));
}

QStringList ModelVersionCounter()
{
    // The same counter update for MODELVERSIONS, run after each batch of ModelVersion calls.
    return Data(QStringLiteral("update systables set highestid=(select max(modelversionid) from modelversions) "
                               "where tablename='MODELVERSIONS'"));
}

QStringList ModelVersion(int id, const QString& code, const QString& caption)
{
    // Always writes MODELVERSION 1 and matches on MODELVERSIONID, so repeating a definition in a
    // later step rewrites the row. Version 4 is defined in three steps.
    return Data(Format(QStringLiteral("UPDATE OR INSERT INTO MODELVERSIONS (MODELVERSIONID, MODELCODE, MODELVERSION, "
                                      "MODELCAPTION) VALUES (%d, %s, 1, %s) MATCHING (MODELVERSIONID)"),
                       {id, Text(code), Text(caption)}));
}

// The attributes a model version requires (rows added when missing).
QStringList Required(int modelVersionID, const QString& attributeIDs)
{
    // attributeIDs is a raw comma list placed in IN (...). Only ids present in ATTRIBUTES are
    // linked, and the NOT EXISTS filter skips pairs already linked, so a rerun or an overlapping
    // list adds nothing and never removes a link. Example: after Required(5, "7"), Required(5,
    // kZolvarRequired) adds only the other twenty ids of that list that exist in ATTRIBUTES.
    return Data(Format(QStringLiteral("INSERT INTO ATTRIBUTESPERMODEL (MODELVERSIONID, ATTRIBUTEID) SELECT %d, "
                                      "A.ATTRIBUTEID FROM ATTRIBUTES A WHERE A.ATTRIBUTEID IN (%s) AND NOT EXISTS "
                                      "(SELECT 1 FROM ATTRIBUTESPERMODEL P WHERE P.MODELVERSIONID = %d AND "
                                      "P.ATTRIBUTEID = A.ATTRIBUTEID)"),
                       {modelVersionID, attributeIDs, modelVersionID}));
}

QStringList Exclude(const QString& modelVersionIDs, int attributeID, const QString& values)
{
    // Only updates links that already exist; a model version that does not require the attribute
    // gets nothing. modelVersionIDs is a raw list such as "4, 7", and values is quoted, for
    // example '1;2'.
    return Data(Format(QStringLiteral("UPDATE ATTRIBUTESPERMODEL SET EXCLUDEVALUES = %s WHERE MODELVERSIONID IN (%s) "
                                      "AND ATTRIBUTEID = %d"),
                       {Text(values), modelVersionIDs, attributeID}));
}

QStringList Default(const QString& name, const QString& value)
{
    // The name is matched case-insensitively and the value is raw SQL, so "65.4" is written as a
    // number; a name with no row updates nothing.
    return Data(Format(QStringLiteral("UPDATE ATTRIBUTES SET DEFAULTVALUE = %s WHERE UPPER(NAME) = UPPER(%s)"),
                       {value, Text(name)}));
}

// Comma lists of ATTRIBUTEIDs for Required. One list serves every model version built on the same
// model: kZolvarRequired for versions 2, 3 and 5, and kVeldaRequired for 1 and 6.
const QString kVeldaRequired = QStringLiteral(
    "7,8,9,10,11,12,13,15,18,19,20,21,24,25,26,42,45,48,49,50,51,61,62,63,64,65,66,67,68,69,70,71,72,73,74");
const QString kZolvarRequired = QStringLiteral("7,8,9,10,11,12,13,22,23,28,31,32,33,34,43,44,46,47,69,75,76");
const QString kMurvaRequired = QStringLiteral("7,8,9,10,11,12,13,15,20,21,26,42,43,44,45,46,47,48,75,76,200,201");
const QString kTolkaRequired = QStringLiteral("7,15,20,21,26,42,45,200,201,300,301,302,303,304,305");
const QString kTestRequired = QStringLiteral("7,15,16,26,27,42,49,51,63,64,65,66,67,201,300,301");

// HTML stored in MODELNOTES, which step "Addition of model notes" creates as VARCHAR(4000), so the
// text must stay within that length.
const QString kGandaNotes = QStringLiteral(
    "<p><b>Substance data for Ganda</b></p>"
    "<p>Ganda calculates rice paddies with VELDA and ZOLVAR in a chain. For these calculations:</p>"
    "<ul><li>only the sorption on soil option \"Kom, pH-independent\" is available;</li>"
    "<li>the canopy processes should be \"Lumped\", with a half-life of 10 d;</li>"
    "<li>the half-life in soil should be measured under optimum moisture conditions (pF = 2 or wetter).</li></ul>"
    "<p>Metabolites formed in the pond water and in the sediment are not calculated.</p>");

QStringList GandaNotes()
{
    // Overwrites the notes of model version 2 unconditionally and leaves MODELNOTESSHOWN as it is.
    // The step "ModelNotes for Ganda" differs: it writes only where the notes are still null and
    // sets the flag to 'No'.
    return Data(Format(QStringLiteral("UPDATE MODELVERSIONS SET MODELNOTES = %s WHERE MODELVERSIONID = 2"),
                       {Text(kGandaNotes)}));
}

// Each push_back is the next version, so a new step goes at the end; inserting one would shift the
// version of every later script. Within a step, fragments run in list order, so a column is added
// before any statement that uses it. In the pFTra step, for example, EXCLUDEVALUES is added before
// Exclude writes it.
std::vector<TKimoUpgradeStep> MakeSteps()
{
    // Bound as a quoted literal and applied to a fixed id list, so a rerun writes the same unit
    // again.
    const QString degrees = QStringLiteral("°C");
    std::vector<TKimoUpgradeStep> steps;
    steps.push_back({QStringLiteral("Correction of temperature degree symbol and ExpFre caption"),
                     Data(Format(QStringLiteral("UPDATE ATTRIBUTES SET UNITTEXT = %s WHERE ATTRIBUTEID IN "
                                                "(9, 12, 19, 45, 46, 47, 70, 72)"),
                                 {Text(degrees)})) +
                         Data(QStringLiteral("UPDATE ATTRIBUTES SET DESCRIPTION = 'Freundlich exponent of the "
                                             "sorption on soil' WHERE ATTRIBUTEID = 21"))});
    // Attributes above 200 that no later step defines were experiments; the ones
    // the later steps define are kept (they put them back anyway).
    steps.push_back({QStringLiteral("Cleanup of attribute table"),
                     Data(QStringLiteral("DELETE FROM ATTRIBUTES WHERE ATTRIBUTEID >= 200 AND ATTRIBUTEID NOT IN "
                                         "(200, 201, 300, 301, 302, 303, 304, 305)"))});
    // The columns are added before their ATTRIBUTES rows, and both must be present by the step
    // that drops unused columns. That step removes every SUBSTANCES column, apart from the six
    // fixed ones, whose name has no attribute row.
    steps.push_back(
        {QStringLiteral("Addition of 4 MURVA substance attributes"),
         AddColumn("SUBSTANCES", "MolEntTraSed", "DOUBLE PRECISION") +
             AddColumn("SUBSTANCES", "MolEntTraWat", "DOUBLE PRECISION") +
             AddColumn("SUBSTANCES", "ExpTemTra", "DOUBLE PRECISION") + AddColumn("SUBSTANCES", "PfTra", "INTEGER") +
             Attribute(75, "MolEntTraSed", "kJ.mol-1", "Molar activation energy sediment",
                       "Molar activation energy of transformation in sediment", "0", "200", "65.4", "float") +
             Attribute(76, "MolEntTraWat", "kJ.mol-1", "Molar activation energy water",
                       "Molar activation energy of transformation in water (Arrhenius equation", "0", "200", "65.4",
                       "float") +
             Attribute(200, "ExpTemTra", "K-1", "Exponent temperature transformation",
                       "Exponent for the effect of the temperature on transformation", "0", "1", "0.0948", "float") +
             Attribute(201, "PfTra", "", "pF transformation",
                       "pF of the soil moisture at which the half-life was measured (1 or 2)", "1", "2", "2",
                       "integer") +
             AttributeCounter() + ModelVersion(4, "MODEL=MURVA/SHELL=ORBA_TAVIK", "MURVA/TOLKA for ORBA TAVIK") +
             ModelVersionCounter()});
    // Runs after step 3 has written attributes 75, 76, 200 and 201, because Required links only
    // ids found in ATTRIBUTES.
    steps.push_back({QStringLiteral("Set required attributes for MURVA"), Required(4, kMurvaRequired)});
    // The constraint name SUBSTANCES_CK00 is what lets AddCheck skip this check on a rerun.
    steps.push_back({QStringLiteral("Change default of MolEntTraWat and OptCntLiqTraRef, extra constraint on "
                                    "OptCntLiqTraRef"),
                     Default("MolEntTraWat", "65.4") + Default("OptCntLiqTraRef", "1") +
                         AddCheck("SUBSTANCES", "SUBSTANCES_CK00", "Upper(OptCntLiqTraRef) in ('YES','NO')")});
    // OptTraBip is added NOT NULL with a default. Any row that still reads null is then set to
    // 'NO' before the CK01 check is put over the column.
    steps.push_back(
        {QStringLiteral("Addition of 6 TOLKA substance attributes"),
         AddColumn("SUBSTANCES", "OptTraBip", "VARCHAR(3) DEFAULT ''No'' NOT NULL") +
             Data(QStringLiteral("UPDATE SUBSTANCES SET OptTraBip = 'NO' WHERE OptTraBip IS NULL")) +
             AddCheck("SUBSTANCES", "SUBSTANCES_CK01", "Upper(OptTraBip) in ('YES','NO')") +
             AddColumn("SUBSTANCES", "DT50TraBip", "DOUBLE PRECISION") +
             AddColumn("SUBSTANCES", "NumDayLagTraBip", "INTEGER") +
             AddColumn("SUBSTANCES", "CntLiqTraMea", "DOUBLE PRECISION") +
             AddColumn("SUBSTANCES", "OptCntLiqTraMea", "INTEGER") +
             AddColumn("SUBSTANCES", "Q10FacTraSol", "DOUBLE PRECISION") +
             Attribute(300, "OptTraBip", "", "Bi-phasic transformation", "Option for bi-phasic transformation in soil",
                       "0", "1", "0", "boolean") +
             Attribute(301, "DT50TraBip", "d", "DT50 second phase",
                       "Half-life of the second phase of bi-phasic transformation in soil", "0.001", "100000", "NULL",
                       "float") +
             Attribute(302, "NumDayLagTraBip", "d", "Lag phase",
                       "Number of days before the second phase of bi-phasic transformation starts", "0", "1000", "0",
                       "integer") +
             Attribute(303, "CntLiqTraMea", "kg.kg-1", "Measured liquid content",
                       "Liquid content of the soil during the transformation experiment", "0", "1", "NULL", "float") +
             Attribute(304, "OptCntLiqTraMea", "", "Liquid content option",
                       "Option for the reference of the measured liquid content", "1", "2", "1", "integer") +
             Attribute(305, "Q10FacTraSol", "-", "Q10 factor", "Q10 factor of transformation in soil", "1", "10",
                       "2.58", "float") +
             AttributeCounter() + ModelVersion(7, "MODEL=TOLKA/SHELL=ORBA_TAVIK", "MURVA for ORBA  TAVIK") +
             ModelVersionCounter() + Required(7, kTolkaRequired)});
    // The columns of attributes given up long ago: every attribute column has its
    // ATTRIBUTES row, the six fixed columns aside.
    steps.push_back(
        {QStringLiteral("Drop unused columns in substances"),
         {QStringLiteral(
              "EXECUTE BLOCK AS DECLARE FIELD VARCHAR(63); BEGIN FOR SELECT TRIM(RF.RDB$FIELD_NAME) FROM "
              "RDB$RELATION_FIELDS RF WHERE RF.RDB$RELATION_NAME = 'SUBSTANCES' AND TRIM(RF.RDB$FIELD_NAME) NOT IN "
              "('SUBSTANCEGUID', 'SUBSTANCECODE', 'NAME', 'LOCKED', 'CREATIONDATE', 'LASTMODIFIED') AND NOT EXISTS "
              "(SELECT 1 FROM ATTRIBUTES A WHERE UPPER(A.NAME) = TRIM(RF.RDB$FIELD_NAME)) INTO :FIELD DO EXECUTE "
              "STATEMENT 'ALTER TABLE SUBSTANCES DROP ' || FIELD; END"),
          kExecute}});
    // The primary key is dropped and restored around the type change, all under one guard on the
    // current length, so a column already 250 characters long is left alone.
    steps.push_back(
        {QStringLiteral("Increase size of ModelVersions.ModelCode to 250 chars"),
         {QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                         "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'MODELVERSIONS' AND "
                         "RF.RDB$FIELD_NAME = 'MODELCODE' AND F.RDB$CHARACTER_LENGTH < 250)) THEN BEGIN EXECUTE "
                         "STATEMENT 'ALTER TABLE MODELVERSIONS DROP CONSTRAINT MODELVERSIONS_PK'; EXECUTE STATEMENT "
                         "'ALTER TABLE MODELVERSIONS ALTER MODELCODE TYPE VARCHAR(250)'; EXECUTE STATEMENT 'alter "
                         "table modelversions add constraint modelversions_pk primary key (modelcode,modelversion)'; "
                         "END END"),
          kExecute}});
    // The model versions are written before their required attributes are linked.
    steps.push_back({QStringLiteral("Change of required attribs info"),
                     ModelVersion(1, "MODEL=VELDA/SHELL=GANDA", "VELDA for Ganda") +
                         ModelVersion(2, "MODEL=ZOLVAR/SHELL=GANDA", "ZOLVAR for Ganda") + ModelVersionCounter() +
                         Required(1, kVeldaRequired) + Required(2, kZolvarRequired)});
    // Matches case-insensitively, so 'Example' and 'EXAMPLE' both become SUB1; a rerun finds no
    // row.
    steps.push_back({QStringLiteral("Change of example substance code"),
                     Data(QStringLiteral("UPDATE SUBSTANCES SET SUBSTANCECODE = 'SUB1' WHERE UPPER(SUBSTANCECODE) = "
                                         "'EXAMPLE'"))});
    // Guarded on the constraint name, so a database that never had the constraint passes
    // unchanged.
    steps.push_back({QStringLiteral("Drop of yes / no constraint"),
                     {QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS(SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE "
                                     "RDB$CONSTRAINT_NAME = 'SUBSTANCES_CK_YESNO')) THEN EXECUTE STATEMENT 'ALTER "
                                     "TABLE SUBSTANCES DROP CONSTRAINT SUBSTANCES_CK_YESNO'; END"),
                      kExecute}});
    // Repeats model version 4 from step 3; UPDATE OR INSERT turns that into a rewrite.
    steps.push_back({QStringLiteral("Addition of host definitions"),
                     ModelVersion(3, "MODEL=ZOLVAR/SHELL=ORBA_ZOLVAR", "ORBA ZOLVAR") +
                         ModelVersion(4, "MODEL=MURVA/SHELL=ORBA_TAVIK", "MURVA/TOLKA for ORBA TAVIK") +
                         ModelVersionCounter() + Required(3, kZolvarRequired) + Required(4, kMurvaRequired)});
    // The description update for attribute 21 is the same statement as in step 1 and changes
    // nothing where step 1 already ran.
    steps.push_back({QStringLiteral("Addition for VARNAK"),
                     Default("TemRefTra", "20") + Default("TemRefTraSed", "20") + Default("TemRefTraWat", "20") +
                         Data(QStringLiteral("UPDATE ATTRIBUTES SET DESCRIPTION = 'Freundlich exponent of the "
                                             "sorption on soil' WHERE ATTRIBUTEID = 21"))});
    steps.push_back({QStringLiteral("Additions part 2 for VARNAK"),
                     ModelVersion(5, "MODEL=ZOLVAR/SHELL=VARNAK", "ZOLVAR for VARNAK") +
                         ModelVersion(6, "MODEL=VELDA/SHELL=VARNAK", "VELDA for VARNAK") + ModelVersionCounter()});
    steps.push_back({QStringLiteral("Additions part 3 for VARNAK"), Required(5, QStringLiteral("7"))});
    // Version 5 already has attribute 7 from the step before, and Required's NOT EXISTS filter
    // skips it.
    steps.push_back({QStringLiteral("Additions part 4 for VARNAK"),
                     Required(5, kZolvarRequired) + Required(6, kVeldaRequired)});
    steps.push_back(
        {QStringLiteral("Corrections in attribute definitions"),
         Data(QStringLiteral("UPDATE ATTRIBUTES SET CAPTION = 'DT50 penetration canopy', DESCRIPTION = 'Half-life of "
                             "the penetration into the crop canopy' WHERE UPPER(NAME) = 'DT50PENCRP'")) +
             Data(QStringLiteral("UPDATE ATTRIBUTES SET MINVALUE = 0, MAXVALUE = 1 WHERE UPPER(NAME) = "
                                 "'OPTCNTLIQTRAREF'"))});
    // Model version 0 is written inline rather than through ModelVersion; the pFTra step and the
    // model-notes step address it by id 0.
    steps.push_back(
        {QStringLiteral("Add test data"),
         Data(QStringLiteral("UPDATE OR INSERT INTO MODELVERSIONS (MODELVERSIONID, MODELCODE, MODELVERSION, "
                             "MODELCAPTION) VALUES (0, 'TEST', 1, 'TEST for KIMO') MATCHING (MODELVERSIONID)")) +
             Required(0, kTestRequired)});
    // PFTRA was a float once; an integer column is only rebuilt while it is not one.
    steps.push_back(
        {QStringLiteral("Change pFTra datatype and attributes per model"),
         QStringList{QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                         "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'SUBSTANCES' AND "
                         "RF.RDB$FIELD_NAME = 'PFTRA' AND F.RDB$FIELD_TYPE <> 8)) THEN BEGIN EXECUTE STATEMENT 'ALTER "
                         "TABLE SUBSTANCES ALTER PFTRA TO PFTRA_OLD'; EXECUTE STATEMENT 'ALTER TABLE SUBSTANCES ADD "
                         "PFTRA INTEGER'; END END"),
          kExecute,
          // The new column takes the old one's place: the store reads columns by position.
          QStringLiteral("EXECUTE BLOCK AS DECLARE POS INTEGER; BEGIN SELECT RDB$FIELD_POSITION FROM "
                         "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SUBSTANCES' AND RDB$FIELD_NAME = 'PFTRA_OLD' "
                         "INTO :POS; IF (POS IS NOT NULL) THEN EXECUTE STATEMENT 'ALTER TABLE SUBSTANCES ALTER PFTRA "
                         "POSITION ' || (POS + 1); END"),
          kExecute,
          QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS WHERE "
                         "RDB$RELATION_NAME = 'SUBSTANCES' AND RDB$FIELD_NAME = 'PFTRA_OLD')) THEN BEGIN EXECUTE "
                         "STATEMENT 'UPDATE SUBSTANCES SET PFTRA = CAST(ROUND(PFTRA_OLD) AS INTEGER)'; END END"),
          kCommit,
          QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS WHERE "
                         "RDB$RELATION_NAME = 'SUBSTANCES' AND RDB$FIELD_NAME = 'PFTRA_OLD')) THEN EXECUTE STATEMENT "
                         "'ALTER TABLE SUBSTANCES DROP PFTRA_OLD'; END"),
          kExecute} +
             AddColumn("ATTRIBUTESPERMODEL", "EXCLUDEVALUES", "VARCHAR(250)") + Exclude("0", 26, "1;2")});
    // EXCLUDEVALUES exists from the step before; only existing links of version 6 to attribute 26
    // are touched.
    steps.push_back({QStringLiteral("Change in VARNAK requirements"), Exclude("6", 26, "1;2")});
    // MODELNOTESSHOWN is added nullable, so existing rows can be set to 'Yes' first. NOT NULL is
    // applied only while the column's null flag is unset. The default 'No' set afterwards covers
    // rows inserted later. The SET DEFAULT statement has no guard; a rerun sets the same default
    // again.
    steps.push_back(
        {QStringLiteral("Addition of model notes"),
         AddColumn("MODELVERSIONS", "MODELNOTES", "VARCHAR(4000)") +
             // The existing model versions count as shown; new ones are not.
             AddColumn("MODELVERSIONS", "MODELNOTESSHOWN", "VARCHAR(3)") +
             Data(QStringLiteral("UPDATE MODELVERSIONS SET MODELNOTESSHOWN = 'Yes' WHERE MODELNOTESSHOWN IS NULL")) +
             QStringList{QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS WHERE "
                                        "RDB$RELATION_NAME = 'MODELVERSIONS' AND RDB$FIELD_NAME = 'MODELNOTESSHOWN' "
                                        "AND RDB$NULL_FLAG IS NULL)) THEN EXECUTE STATEMENT 'ALTER TABLE "
                                        "MODELVERSIONS ALTER MODELNOTESSHOWN SET NOT NULL'; END"),
                         kExecute,
                         QStringLiteral("ALTER TABLE MODELVERSIONS ALTER MODELNOTESSHOWN SET DEFAULT 'No'"),
                         kExecute} +
             AddCheck("MODELVERSIONS", "MODELNOTESSHOWN_CK00", "Upper(MODELNOTESSHOWN) in ('YES','NO')") +
             Data(QStringLiteral(
                 "UPDATE MODELVERSIONS SET MODELNOTES = '<p>These are the notes of the <b>TEST</b> model.</p><p>They "
                 "are shown once, the first time the model is selected.</p>' WHERE MODELVERSIONID = 0 AND MODELNOTES "
                 "IS NULL"))});
    steps.push_back({QStringLiteral("Change op caption"),
                     Data(QStringLiteral("UPDATE ATTRIBUTES SET DESCRIPTION = 'Option for the sorption on soil' WHERE "
                                         "UPPER(NAME) = 'OPTCOFFRECODE'"))});
    // Writes the notes only where none exist yet and sets MODELNOTESSHOWN to 'No' in the same
    // statement.
    steps.push_back({QStringLiteral("ModelNotes for Ganda"),
                     Data(Format(QStringLiteral("UPDATE MODELVERSIONS SET MODELNOTES = %s, MODELNOTESSHOWN = 'No' "
                                                "WHERE MODELVERSIONID = 2 AND MODELNOTES IS NULL"),
                                 {Text(kGandaNotes)}))});
    // Rewrites versions 4 and 7 and adds any of their required links still missing; a database
    // that had them all is unchanged.
    steps.push_back({QStringLiteral("Adaptations for TAVIK"),
                     ModelVersion(4, "MODEL=MURVA/SHELL=ORBA_TAVIK", "MURVA/TOLKA for ORBA TAVIK") +
                         ModelVersion(7, "MODEL=TOLKA/SHELL=ORBA_TAVIK", "MURVA for ORBA  TAVIK") +
                         ModelVersionCounter() + Required(4, kMurvaRequired) + Required(7, kTolkaRequired)});
    // Applies to model versions 4 and 7, the two ORBA_TAVIK definitions.
    steps.push_back({QStringLiteral("Change in MODEL=ZOLVAR/SHELL=ORBA_ZOLVAR and MODEL=MURVA/SHELL=ORBA_TAVIK "
                                    "requirements"),
                     Exclude("4, 7", 26, "1;2")});
    // Six steps share this name, so the log shows the same text for each, but each is its own
    // version.
    steps.push_back({QStringLiteral("Changes for Ganda"),
                     Default("OptCofFreCode", "3") + Default("OptDspCrp", "1") + Default("DT50DspCrp", "10")});
    // Reruns Required for versions 1 and 2. This adds any listed attribute that exists now but was
    // absent when those lists were first applied.
    steps.push_back({QStringLiteral("Changes for Ganda"),
                     Default("OptCntLiqTraRef", "1") + Required(1, kVeldaRequired) + Required(2, kZolvarRequired) +
                         GandaNotes()});
    // Raises the lower bound of attribute 73 only where it is below 0.1; the next step sets it to
    // 1.0 outright.
    steps.push_back({QStringLiteral("Changes for Ganda"),
                     Default("MolEntTraWat", "65.4") +
                         Data(QStringLiteral("UPDATE ATTRIBUTES SET MINVALUE = 0.1 WHERE ATTRIBUTEID = 73 AND "
                                             "MINVALUE < 0.1")) +
                         GandaNotes()});
    steps.push_back({QStringLiteral("Changes for Ganda"),
                     Data(QStringLiteral("UPDATE ATTRIBUTES SET MINVALUE = 1.0 WHERE ATTRIBUTEID = 73"))});
    // Unlinks attribute 52 from versions 1 and 6, and sets the exclusions of attribute 26 for
    // version 1.
    steps.push_back({QStringLiteral("Changes for Ganda"),
                     Data(QStringLiteral("DELETE FROM ATTRIBUTESPERMODEL WHERE ATTRIBUTEID = 52 AND MODELVERSIONID "
                                         "IN (1, 6)")) +
                         Exclude("1", 26, "1;2")});
    // The closing parenthesis goes on once only, so the step can run again.
    steps.push_back(
        {QStringLiteral("Changes for Ganda"),
         Default("MolEntTraWat", "75.0") +
             Data(QStringLiteral("UPDATE ATTRIBUTES SET DESCRIPTION = DESCRIPTION || ')' WHERE UPPER(NAME) = "
                                 "'MOLENTTRAWAT' AND DESCRIPTION NOT LIKE '%)'"))});
    return steps;
}

} // namespace

// Built on the first call and kept for the life of the process; C++ runs the initialisation of a
// function-local static once, even with concurrent first callers.
const std::vector<TKimoUpgradeStep>& KimoUpgradeSteps()
{
    static const std::vector<TKimoUpgradeStep> steps = MakeSteps();
    return steps;
}
