// The rules the database enforces, as the main window's error handler meets
// them: the constraint named in the error text, and its row in CONSTRAINTS.
#include "SchemaFixture.h"

// One statement the schema must refuse, paired with the exact name of the constraint expected to
// refuse it; both stay Latin-1 C strings and are converted where they are used.
struct TViolation {
    const char* statement;
    const char* constraint;
};

// For each statement, RefusingConstraint must report the constraint the engine names. That name
// must also have exactly one CONSTRAINTS row, found through UPPER(CODE), because the error handler
// looks the name up that way.
TEST_F(TTemplateDbTest, ViolationsAreRefusedNamingTheirConstraint)
{
    // Ranges are probed from both sides where possible: MAXITHDL 31 and 0 both hit RUNS_18, whose
    // rule is checked below as 1 to 30. Record rules get their own cases: FRACLAY raised by 0.002
    // is refused by RC_SOILBUILDBLOCKS, while BoundaryValuesAreAccepted lets +0.0009 through. The
    // key cases re-insert DEMO, reuse another substance's name, point at the unknown code
    // 'NOWHERE' or at RUNID 999.
    const TViolation violations[] = {
        {"UPDATE RUNS SET MAXITHDL=31 WHERE RUNID=1", "RUNS_18"},
        {"UPDATE RUNS SET MAXITHDL=0 WHERE RUNID=1", "RUNS_18"},
        {"UPDATE RUNS SET RESULTSSUMMARY='Bogus' WHERE RUNID=1", "RUNS_8"},
        {"UPDATE RUNS SET RESULTSDETAILED='Bogus' WHERE RUNID=1", "RUNS_7"},
        {"UPDATE RUNS SET RESULTSREPORT='yes' WHERE RUNID=1", "RUNS_6"},
        {"UPDATE RUNS SET RESULTSSUMMARY='There' WHERE RUNID=1", "RUNS_8"},
        {"UPDATE SOILBUILDINGBLOCKS SET THETARES=0.5 WHERE SOILBUILDINGBLOCKCODE='SAND-A'", "SOILBUILDINGBLOCKS_8"},
        {"UPDATE SOILBUILDINGBLOCKS SET THETARES=-0.01 WHERE SOILBUILDINGBLOCKCODE='SAND-A'", "SOILBUILDINGBLOCKS_8"},
        {"UPDATE SOILBUILDINGBLOCKS SET FRASAND=0.5 WHERE SOILBUILDINGBLOCKCODE='SAND-A'", "RC_SOILBUILDBLOCKS"},
        {"UPDATE SOILBUILDINGBLOCKS SET FRACLAY=FRACLAY+0.002 WHERE SOILBUILDINGBLOCKCODE='SAND-A'",
         "RC_SOILBUILDBLOCKS"},
        {"UPDATE CROPS SET HLIM3U=-700 WHERE CROPCODE='MAIZE'", "RC_CROPS"},
        {"UPDATE CROPS SET HLIM1=-40 WHERE CROPCODE='MAIZE'", "RC_CROPS"},
        {"UPDATE CROPS SET HLIM1=101 WHERE CROPCODE='MAIZE'", "CROPS_2"},
        {"UPDATE CROPS SET HLIM2=-1001, HLIM3U=-2000, HLIM3L=-3000 WHERE CROPCODE='MAIZE'", "CROPS_3"},
        {"UPDATE CROPS SET HLIM4=-16001 WHERE CROPCODE='MAIZE'", "CROPS_6"},
        {"UPDATE DRAINAGES SET ZSURWAT=1.5 WHERE LOCATIONCODE='KLEIPOLDER' AND DRAINAGELEVEL=1", "RC_DRAINAGES"},
        {"UPDATE SUBSTANCES SET FACWASCRP=0 WHERE SUBSTANCECODE='DEMO'", "SUBSTANCES_35"},
        {"UPDATE SUBSTANCES SET FACWASCRP=100.5 WHERE SUBSTANCECODE='DEMO'", "SUBSTANCES_35"},
        {"UPDATE CULTIVATIONSEQUENCEXCROPSA SET PREHEAIRRSTA=-50 WHERE CULTIVATIONSEQUENCEXCROPID=1",
         "CULTIVATIONSEQUENCEXCROPSA_5"},
        {"UPDATE CULTIVATIONSEQUENCEXCROPSA SET PREHEAIRRSTA=-1000001 WHERE CULTIVATIONSEQUENCEXCROPID=1",
         "CULTIVATIONSEQUENCEXCROPSA_5"},
        {"UPDATE CULTIVATIONSEQUENCEXCROPSA SET IRGTHRESHOLD=-1 WHERE CULTIVATIONSEQUENCEXCROPID=1",
         "CULTIVATIONSEQUENCEXCROPSA_6"},
        {"UPDATE CULTIVATIONSEQUENCEXCROPSA SET HARVESTYEAROFFSET=-1 WHERE CULTIVATIONSEQUENCEXCROPID=1",
         "TC_CULTSEQCROPSA"},
        {"UPDATE DBINFO SET ACCESSED='Ja'", "DBINFO_1"},
        {"UPDATE LOCATIONS SET OPTDRA='yes' WHERE LOCATIONCODE='ZANDVLIET'", "LOCATIONS_1"},
        {"UPDATE SUBSTANCES SET NAME='Demonstration metabolite 1' WHERE SUBSTANCECODE='DEMO'",
         "UK_076_NAME_SUBSTANCES"},
        {"INSERT INTO SUBSTANCES (SUBSTANCECODE, NAME, FACWASCRP) VALUES ('DEMO', 'Another name', 1)",
         "PK_077_SUBSTANCES"},
        {"UPDATE RUNS SET IRRIGATIONSCHEMECODE='NOWHERE' WHERE RUNID=1", "FK_IRRIGATIONSCHEMES_RUNS_046"},
        {"UPDATE LOCATIONS SET METEOSTATIONCODE='NOWHERE' WHERE LOCATIONCODE='ZANDVLIET'",
         "FK_METEOSTATIONS_LOCATIONS_035"},
        {"INSERT INTO DEPTHDEPENDENTSUBSTPROPERTIES (SOILPROFILECODE, HORIZONSEQNO, SUBSTANCECODE, FACZTRA, FACZSOR) "
         "VALUES ('ZAND1', 1, 'NONE', 1, 1)",
         "FK_SUBSTANCES_DEPTHDEPENDE_015"},
        {"INSERT INTO RUNPRINTVERTPROFDATES (RUNID, OUTPUTDATE) VALUES (1, '1995-07-01 00:00:00')",
         "RUNPRINTVERTPROFDATES_PK"},
        {"INSERT INTO RUNPRINTVERTPROFDATES (RUNID, OUTPUTDATE) VALUES (999, '1995-07-01 00:00:00')",
         "RUNPRINTVERTPROFDATES_FK_001"},
        {"INSERT INTO METEODATA (METEOSTATIONCODE, MDATE, RDD, TMMN, TMMX, VP, WN, RAIN, ETREF) "
         "VALUES ('WESTDAL', '2000-01-01', 1, 1, 1, 1, 1, 1, 1)",
         "PK_038_METEODATA"},
    };
    for (const TViolation& v : violations) {
        // Attaches the statement to every failure in this iteration, so a mismatch names the SQL
        // that caused it.
        SCOPED_TRACE(v.statement);
        // Gives the constraint name read from the engine's error, or "(accepted)" when the
        // statement succeeds, as the boundary test expects. A statement that slips through
        // therefore fails here with that marker as its name.
        const QString name = RefusingConstraint(QString::fromLatin1(v.statement));
        // Comparing against QLatin1String lets the C-string table be used without building a
        // QString for each expected name.
        EXPECT_EQ(name, QLatin1String(v.constraint));
        // The error handler finds a row for it, as it looks it up.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CONSTRAINTS WHERE UPPER(CODE)='%1'").arg(name)), 1);
    }
    // Print options hold Yes or No only; a blank never reaches a run.
    for (const char* value : {"", " ", "YES", "Ja"}) {
        // The four values are empty, one blank, upper-case "YES" and a word in another language.
        // All must be refused, so the check is case-sensitive, unlike SELECTEDFOREXECUTION, which
        // accepts a blank.
        const QString name =
            RefusingConstraint(QStringLiteral("UPDATE RUNPRINTVARIABLES SET THETA='%1' WHERE RUNID=1").arg(value));
        // Only the table prefix is checked, so any of that table's checks may be the one reported.
        // An accepted statement yields "(accepted)", which fails the prefix check and prints the
        // value and the name.
        EXPECT_TRUE(name.startsWith("RUNPRINTVARIABLES_")) << value << ": " << name.toStdString();
    }
}

// All bounds are inclusive, and values that merely look odd stay allowed.
TEST_F(TTemplateDbTest, BoundaryValuesAreAccepted)
{
    // Each statement sits on a bound that the violations test crosses by one step: MAXITHDL 1 and
    // 30 against 0 and 31, THETARES 0 and 0.4 against -0.01 and 0.5, FACWASCRP 100 against 100.5,
    // and PREHEAIRRSTA -1000000 against -1000001. WWHEAT with every HLIM at 100 and ZSURWAT=ZDRA
    // show that the record rules' <= comparisons allow equality.
    const char* accepted[] = {
        "UPDATE RUNS SET MAXITHDL=1 WHERE RUNID=1",
        "UPDATE RUNS SET MAXITHDL=30 WHERE RUNID=1",
        "UPDATE RUNS SET SELECTEDFOREXECUTION=' ' WHERE RUNID=1",
        "UPDATE RUNS SET RESULTSSUMMARY='Error', RESULTSDETAILED='Available', RESULTSREPORT='Yes' WHERE RUNID=1",
        "UPDATE SOILBUILDINGBLOCKS SET THETARES=0.4 WHERE SOILBUILDINGBLOCKCODE='SAND-A'",
        "UPDATE SOILBUILDINGBLOCKS SET THETARES=0 WHERE SOILBUILDINGBLOCKCODE='SAND-A'",
        "UPDATE SOILBUILDINGBLOCKS SET FRACLAY=FRACLAY+0.0009 WHERE SOILBUILDINGBLOCKCODE='SAND-A'",
        "UPDATE SUBSTANCES SET FACWASCRP=0.000001 WHERE SUBSTANCECODE='DEMO'",
        "UPDATE SUBSTANCES SET FACWASCRP=100 WHERE SUBSTANCECODE='DEMO'",
        "UPDATE CULTIVATIONSEQUENCEXCROPSA SET PREHEAIRRSTA=-100, IRGTHRESHOLD=0 WHERE CULTIVATIONSEQUENCEXCROPID=1",
        "UPDATE CULTIVATIONSEQUENCEXCROPSA SET PREHEAIRRSTA=-1000000 WHERE CULTIVATIONSEQUENCEXCROPID=1",
        "UPDATE CULTIVATIONSEQUENCEXCROPSA SET HARVESTYEAROFFSET=0, EMERGENCEYEAROFFSET=0 "
        "WHERE CULTIVATIONSEQUENCEXCROPID=2",
        "UPDATE CROPS SET HLIM1=100, HLIM2=100, HLIM3U=100, HLIM3L=100, HLIM4=100 WHERE CROPCODE='WWHEAT'",
        "UPDATE CROPS SET HLIM1=-100, HLIM2=-1000, HLIM3U=-10000, HLIM3L=-10000, HLIM4=-16000 WHERE CROPCODE='MAIZE'",
        "UPDATE DRAINAGES SET ZSURWAT=ZDRA WHERE LOCATIONCODE='KLEIPOLDER'",
        "UPDATE DBINFO SET ACCESSED='Yes'",
    };
    // Each statement must come back as the "(accepted)" marker; any constraint name printed here
    // is the rule that is too strict.
    for (const char* statement : accepted)
        EXPECT_EQ(RefusingConstraint(QString::fromLatin1(statement)), "(accepted)") << statement;
}

// Each message row names a constraint of the same name on the same table, and
// each named constraint has its row: the handler can explain every refusal.
TEST_F(TTemplateDbTest, ConstraintsTableMatchesTheSchemaBothWays)
{
    // Lists user constraints from the Firebird system tables. A RDB$SYSTEM_FLAG of 0 or null keeps
    // only user relations. NOT NULL entries are left out because the loop at the end would
    // otherwise demand CONSTRAINTS rows for them. TRIM strips the padding of the fixed-width name
    // columns.
    const QString schemaConstraints = QStringLiteral(
        "SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$CONSTRAINT_TYPE) "
        "FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND RC.RDB$CONSTRAINT_TYPE <> 'NOT NULL'");
    // Both maps are keyed by constraint name: tableOf gives the owning table, typeOf the type such
    // as CHECK or FOREIGN KEY.
    QHash<QString, QString> tableOf;
    QHash<QString, QString> typeOf;
    for (const QVariantList& row : Rows(schemaConstraints)) {
        tableOf.insert(row[0].toString(), row[1].toString());
        typeOf.insert(row[0].toString(), row[2].toString());
    }
    // Guards against a system query that matches nothing, which would let both directions of the
    // comparison pass with nothing compared.
    ASSERT_GT(tableOf.size(), 200);

    // Columns are read by index below: 0 code, 1 table, 2 rule text, 3 message.
    const auto rows = Rows("SELECT CODE, TABLENAME, XCONSTRAINT, XTEXT FROM CONSTRAINTS");
    QSet<QString> codes;
    for (const QVariantList& row : rows) {
        const QString code = row[0].toString();
        const QString table = row[1].toString();
        SCOPED_TRACE(code.toStdString());
        codes.insert(code);
        // Codes and table names must be stored in upper case, matching the names the engine
        // reports.
        EXPECT_EQ(code, code.toUpper());
        EXPECT_EQ(table, table.toUpper());
        EXPECT_FALSE(row[2].toString().isEmpty());
        // These two rows have no constraint in the schema. They are checked for their fixed
        // content and skipped, and they account for the +2 in the final count.
        if (code == "CROPS_12" || code == "CROPS_15") {
            // Kept from when the irrigation threshold lived on CROPS.
            EXPECT_EQ(table, "CROPS");
            EXPECT_EQ(row[2].toString(), "(IrgThreshold>=0)");
            EXPECT_FALSE(tableOf.contains(code));
            continue;
        }
        // ASSERT ends the test at the first row naming no schema constraint, since the table and
        // type lookups below would only compare against empty strings.
        ASSERT_TRUE(tableOf.contains(code)) << "no such constraint in the schema";
        EXPECT_EQ(tableOf.value(code), table);
        const QString type = typeOf.value(code);
        // CHECK rows hold the condition in parentheses, like "(ZSurWat<=ZDra)", and may leave the
        // message empty. Every other constraint type must carry a message.
        if (type == "CHECK") {
            EXPECT_TRUE(row[2].toString().startsWith('(')) << row[2].toString().toStdString();
        } else {
            EXPECT_FALSE(row[3].toString().isEmpty()) << "a key violation needs a message";
        }
    }
    // The reverse direction: every schema constraint must be named by some row.
    for (auto it = tableOf.cbegin(); it != tableOf.cend(); ++it)
        EXPECT_TRUE(codes.contains(it.key())) << it.key().toStdString() << " has no CONSTRAINTS row";
    // With both directions holding, a duplicate CODE row is the only thing left that can push the
    // count higher. For example, 201 schema constraints must give exactly 203 rows.
    EXPECT_EQ(rows.size(), tableOf.size() + 2);
}

// Rule texts are compared verbatim, including the CR LF inside RC_CROPS, so reformatting the
// stored CONSTRAINTS data breaks this test.
TEST_F(TTemplateDbTest, RecordRulesReadAsTheUserKnowsThem)
{
    // Returns the first matching row as XCONSTRAINT, then XTEXT; the code is spliced into the SQL,
    // so it must contain no quote.
    const auto rule = [&](const char* code) {
        return Rows(QStringLiteral("SELECT XCONSTRAINT, XTEXT FROM CONSTRAINTS WHERE CODE='%1'")
                        .arg(QLatin1String(code)))
            .value(0);
    };
    EXPECT_EQ(rule("RC_CROPS").value(0).toString(),
              "(HLim4<=HLim3L And HLim3L<=HLim3U And\r\nHLim3U<=HLim2 And HLim2<=HLim1)");
    EXPECT_EQ(rule("TC_CULTSEQCROPSA").value(0).toString(), "(HarvestYearOffSet>=EmergenceYearOffset)");
    EXPECT_EQ(rule("RC_DRAINAGES").value(0).toString(), "(ZSurWat<=ZDra)");
    // Only the tolerance is pinned; it is the 0.001 that the FRACLAY cases straddle with +0.002
    // refused and +0.0009 accepted.
    EXPECT_TRUE(rule("RC_SOILBUILDBLOCKS").value(0).toString().contains("0.001"));
    // An inclusive range, which is why MAXITHDL 1 and 30 are accepted and 0 and 31 are refused
    // with this code.
    EXPECT_EQ(rule("RUNS_18").value(0).toString(), "(MaxItHdl>=1 And MaxItHdl<=30)");
    // Without a message the handler shows the rule itself.
    for (const char* code : {"RC_CROPS", "TC_CULTSEQCROPSA", "RC_DRAINAGES", "RC_SOILBUILDBLOCKS", "SUBSTANCES_35",
                             "CROPS_12", "CROPS_15"})
        EXPECT_TRUE(rule(code).value(1).toString().isEmpty()) << code;
    // Key constraints carry their own message; these only have to mention the field, "code" or
    // "name".
    EXPECT_TRUE(rule("PK_077_SUBSTANCES").value(1).toString().contains("code"));
    EXPECT_TRUE(rule("UK_076_NAME_SUBSTANCES").value(1).toString().contains("name"));
}

// Two text shapes: after a CHECK the name follows "constraint" bare and is ended by a space, while
// key violations put it in double quotes. Text naming no constraint gives an empty string.
TEST(ConstraintNameOf, ReadsBothShapesOfTheEngineText)
{
    EXPECT_EQ(ConstraintNameOf("Operation violates CHECK constraint RUNS_18 on view or table RUNS - At trigger "
                               "'CHECK_1'"),
              "RUNS_18");
    EXPECT_EQ(ConstraintNameOf("violation of FOREIGN KEY constraint \"FK_X_046\" on table \"RUNS\""), "FK_X_046");
    EXPECT_EQ(ConstraintNameOf("violation of PRIMARY or UNIQUE KEY constraint \"PK_A\" on table \"A\""), "PK_A");
    EXPECT_EQ(ConstraintNameOf("Table unknown"), "");
}
