// The demonstration data: present, complete enough to calculate at once, and
// linked so that renames and deletes cascade the way the program relies on.
#include "SchemaFixture.h"

#include <QDate>

// Lower bounds let the demonstration data grow. The exact values pin rows that other tests update,
// such as drainage level 1 of KLEIPOLDER.
TEST_F(TTemplateDbTest, DemonstrationScenarioIsPresent)
{
    EXPECT_GE(Count("SELECT COUNT(*) FROM LOCATIONS"), 3);
    EXPECT_GE(Count("SELECT COUNT(*) FROM METEOSTATIONS"), 2);
    // Three distinct lower-boundary codes across locations, so at least three boundary types are
    // demonstrated.
    EXPECT_GE(Count("SELECT COUNT(DISTINCT LBONAMECODE) FROM LOCATIONS"), 3);
    EXPECT_EQ(Text("SELECT LBONAMECODE FROM LOCATIONS WHERE LOCATIONCODE='ZANDVLIET'"), "GrwLev");
    // ZANDVLIET uses the GrwLev boundary, so its groundwater time series must be substantial: more
    // than 100 rows.
    EXPECT_GT(Count("SELECT COUNT(*) FROM LOCATIONLBOGROUNDWATERTS WHERE LOCATIONCODE='ZANDVLIET'"), 100);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DRAINAGES WHERE LOCATIONCODE='KLEIPOLDER'"), 2);
    EXPECT_EQ(Text("SELECT OPTDRA FROM LOCATIONS WHERE LOCATIONCODE='KLEIPOLDER'"), "Yes");

    // Every location holds data for all five lower-boundary types.
    for (const char* table : {"LOCATIONLBOGROUNDWATERS", "LOCATIONLBODIRICHLETS", "LOCATIONLBOFLUXSINES",
                              "LOCATIONLBOHEADS", "LOCATIONLBOQHS"})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LOCATIONS L WHERE NOT EXISTS "
                                       "(SELECT 1 FROM %1 B WHERE B.LOCATIONCODE = L.LOCATIONCODE)")
                            .arg(QLatin1String(table))),
                  0)
            << table;
    // The correlated subquery counts each location's time-series rows. A location with 0 or 1 rows
    // is counted, and any count above zero fails.
    for (const char* table : {"LOCATIONLBOGROUNDWATERTS", "LOCATIONLBODIRICHLETTS"})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LOCATIONS L WHERE (SELECT COUNT(*) FROM %1 S "
                                       "WHERE S.LOCATIONCODE = L.LOCATIONCODE) < 2")
                            .arg(QLatin1String(table))),
                  0)
            << table;

    // A parent with two metabolites: one formed from the parent, one from the other metabolite.
    EXPECT_EQ(Text("SELECT SUBSTANCECODEOUT FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEIN='DEMO'"), "MET1");
    // A two-step chain, DEMO to MET1 to MET2. MET2 must not be marked as a parent, because it is
    // formed from MET1.
    EXPECT_EQ(Text("SELECT SUBSTANCECODEOUT FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEIN='MET1'"), "MET2");
    EXPECT_EQ(Text("SELECT ISPARENT FROM SUBSTANCES WHERE SUBSTANCECODE='MET2'"), "No");
    // Exactly one depth-dependent row, the one the substance and soil-profile rename cases below
    // follow.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES"), 1);

    // Schemes: irrigation none, automatic and dated; absolute and relative applications.
    EXPECT_GT(Count("SELECT COUNT(*) FROM IRRIGATIONS WHERE IRRIGATIONSCHEMECODE='DEMO_DATED'"), 20);
    // ORBA is the automatic sprinkler scheme; DEMO_DATED holds the dated irrigations counted
    // above.
    EXPECT_EQ(Text("SELECT IRRIGATIONTYPECODE FROM IRRIGATIONSCHEMES WHERE IRRIGATIONSCHEMECODE='ORBA'"),
              "Sprinkler_Auto");
    // Both application tables must be non-empty, so absolute and relative timing are each
    // demonstrated.
    EXPECT_GT(Count("SELECT COUNT(*) FROM APPLICATIONSABSOLUTE"), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM APPLICATIONSRELATIVE"), 0);
    // Non-placeholder deposition schemes have at least one date (the deposition check).
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DEPOSITIONSCHEMES S WHERE UPPER(S.DEPOSITIONSCHEMECODE) <> 'NO' "
                    "AND NOT EXISTS (SELECT 1 FROM DEPOSITIONS D WHERE D.DEPOSITIONSCHEMECODE = S.DEPOSITIONSCHEMECODE)"),
              0);

    // The project shown first has several runs selected for execution.
    EXPECT_EQ(Value("SELECT PROJECTID FROM PROJECTLAST").toInt(), 1);
    // UPPER makes the comparison ignore case, so 'Yes' and 'yes' both count as selected.
    EXPECT_GE(Count("SELECT COUNT(*) FROM RUNS WHERE PROJECTID=1 AND UPPER(SELECTEDFOREXECUTION)='YES'"), 3);
    // Runs of the first project spread over at least three locations and three cultivation
    // sequences.
    EXPECT_GE(Count("SELECT COUNT(DISTINCT LOCATIONCODE) FROM RUNS WHERE PROJECTID=1"), 3);
    EXPECT_GE(Count("SELECT COUNT(DISTINCT CULTIVATIONSEQUENCECODE) FROM RUNS WHERE PROJECTID=1"), 3);
}

TEST_F(TTemplateDbTest, EveryStationHasTwentyYearsOfDailyWeatherWithoutGaps)
{
    // The inner join drops stations without any weather; the next assertion catches that by
    // comparing against all stations.
    const auto rows = Rows("SELECT S.METEOSTATIONCODE, MIN(M.MDATE), MAX(M.MDATE), COUNT(*) "
                           "FROM METEOSTATIONS S JOIN METEODATA M ON M.METEOSTATIONCODE = S.METEOSTATIONCODE "
                           "GROUP BY S.METEOSTATIONCODE");
    // The cast gives rows.size() the same type as Count's result for EXPECT_EQ.
    ASSERT_EQ(qlonglong(rows.size()), Count("SELECT COUNT(*) FROM METEOSTATIONS"));
    for (const QVariantList& row : rows) {
        SCOPED_TRACE(row[0].toString().toStdString());
        const QDate first = row[1].toDate();
        const QDate last = row[2].toDate();
        // At least twenty years: data starting 1990-01-01 must reach 2009-12-31, since
        // addYears(20) gives 2010-01-01 and one day is taken off.
        EXPECT_GE(last, first.addYears(20).addDays(-1));
        // The row count must equal the inclusive day span: 1990-01-01 to 1990-01-03 gives daysTo
        // 2, plus 1, so 3 rows. PK_038_METEODATA rules out duplicate days, so a gap cannot be
        // hidden by a duplicate.
        EXPECT_EQ(row[3].toLongLong(), first.daysTo(last) + 1);
    }
    // Plausible values: a temperate climate, rain on part of the days.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM METEODATA WHERE TMMN > TMMX OR RAIN < 0 OR ETREF < 0 OR RDD <= 0 "
                    "OR VP <= 0 OR WN < 0"),
              0);
    // Casting to DOUBLE PRECISION keeps the division from truncating to an integer 0; the share is
    // pooled over all stations.
    const double rainyShare =
        Value("SELECT CAST(SUM(CASE WHEN RAIN > 0 THEN 1 ELSE 0 END) AS DOUBLE PRECISION) / COUNT(*) FROM METEODATA")
            .toDouble();
    // Rain on 25 to 75 percent of days, both bounds exclusive.
    EXPECT_GT(rainyShare, 0.25);
    EXPECT_LT(rainyShare, 0.75);
    // Mean daily rain times 365.25 gives a yearly total; for example, 2 mm a day averages 730.5
    // mm.
    const double annualRain = Value("SELECT SUM(RAIN) * 365.25 / COUNT(*) FROM METEODATA").toDouble();
    EXPECT_GT(annualRain, 400);
    EXPECT_LT(annualRain, 1200);
    // July's mean maximum must exceed January's by more than 10 degrees, a northern-hemisphere
    // seasonal pattern.
    EXPECT_GT(Value("SELECT AVG(TMMX) FROM METEODATA WHERE EXTRACT(MONTH FROM MDATE) = 7").toDouble(),
              Value("SELECT AVG(TMMX) FROM METEODATA WHERE EXTRACT(MONTH FROM MDATE) = 1").toDouble() + 10);
    // Station codes become file names of the weather files.
    for (const QString& code : Column("SELECT METEOSTATIONCODE FROM METEOSTATIONS")) {
        // The station code is used as a file name, so it must not contain a path separator or a
        // space, nor be "." or "..".
        EXPECT_FALSE(code.contains('/') || code.contains('\\') || code.contains(' ') || code == "." ||
                     code == "..")
            << code.toStdString();
        // Codes are limited to seven characters.
        EXPECT_LE(code.size(), 7);
    }
}

// What the input-file writer reads for a run, checked for every demonstration
// run, so that each one can be written and calculated as it stands.
TEST_F(TTemplateDbTest, EveryRunHasWhatItsInputFileNeeds)
{
    // Inner joins to LOCATIONS and SOILPROFILES drop any run whose location or profile is missing.
    // The count check that follows catches that.
    const auto runs = Rows("SELECT R.RUNID, R.LOCATIONCODE, R.TIMSTART, R.TIMEND, L.METEOSTATIONCODE, "
                           "L.SOILPROFILECODE, P.TORTNAMECODE, R.CULTIVATIONSEQUENCECODE "
                           "FROM RUNS R JOIN LOCATIONS L ON L.LOCATIONCODE = R.LOCATIONCODE "
                           "JOIN SOILPROFILES P ON P.SOILPROFILECODE = L.SOILPROFILECODE");
    ASSERT_EQ(qlonglong(runs.size()), Count("SELECT COUNT(*) FROM RUNS"));
    // At least four runs, so the loop below checks a real spread of scenarios.
    ASSERT_GE(runs.size(), 4);
    for (const QVariantList& run : runs) {
        const QString id = run[0].toString();
        SCOPED_TRACE("run " + id.toStdString());
        const QString station = run[4].toString();
        const QString profile = run[5].toString();
        // The weather covers the simulation period.
        EXPECT_LE(Value(QStringLiteral("SELECT MIN(MDATE) FROM METEODATA WHERE METEOSTATIONCODE='%1'").arg(station))
                      .toDate(),
                  run[2].toDate());
        // The last weather day must reach TIMEND, just as the first must precede TIMSTART.
        EXPECT_GE(Value(QStringLiteral("SELECT MAX(MDATE) FROM METEODATA WHERE METEOSTATIONCODE='%1'").arg(station))
                      .toDate(),
                  run[3].toDate());
        // Horizons numbered 1..n, and a tortuosity row in the table the profile's option selects.
        const qlonglong horizons =
            Count(QStringLiteral("SELECT COUNT(*) FROM SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='%1'")
                      .arg(profile));
        EXPECT_GT(horizons, 0);
        // If the highest sequence number equals the row count, the horizons are numbered 1 to n
        // without gaps, given distinct numbers. For example, 1, 2, 4 gives a maximum of 4 against
        // a count of 3.
        EXPECT_EQ(Value(QStringLiteral("SELECT MAX(HORIZONSEQNO) FROM SOILPROFILESXSOILBUILDINGBLOCKS "
                                       "WHERE SOILPROFILECODE='%1'").arg(profile))
                      .toLongLong(),
                  horizons);
        const QString tortuosity = run[6].toString();
        // Any tortuosity code other than MillingtonQuirk or Troeh is looked for in SOILTORTCURRIE,
        // and exactly one row is required.
        const QString tortTable = tortuosity == "MillingtonQuirk" ? "SOILTORTMILLQUIRK"
                                  : tortuosity == "Troeh"         ? "SOILTORTTROEH"
                                                                  : "SOILTORTCURRIE";
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SOILPROFILECODE='%2'").arg(tortTable, profile)),
                  1);
        // Crops with development stages and root densities.
        const auto crops = Rows(QStringLiteral("SELECT CULTIVATIONSEQUENCEXCROPID, CROPCODE FROM "
                                               "CULTIVATIONSEQUENCEXCROPSA WHERE CULTIVATIONSEQUENCECODE='%1'")
                                    .arg(run[7].toString()));
        // A run whose cultivation sequence has no crop rows fails here.
        EXPECT_FALSE(crops.isEmpty());
        for (const QVariantList& crop : crops) {
            // Each crop row needs at least two development stages in CULTIVATIONSEQUENCEXCROPSB.
            EXPECT_GE(Count(QStringLiteral("SELECT COUNT(*) FROM CULTIVATIONSEQUENCEXCROPSB "
                                           "WHERE CULTIVATIONSEQUENCEXCROPID=%1").arg(crop[0].toInt())),
                      2);
            // Each crop needs at least two root-density rows.
            EXPECT_GE(Count(QStringLiteral("SELECT COUNT(*) FROM CROPROOTDENSITIES WHERE CROPCODE='%1'")
                                .arg(crop[1].toString())),
                      2);
        }
        // The rows a saved run carries.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM RUNPRINTVARIABLES WHERE RUNID=" + id), 1);
        // The nine depths are compared as text, so Column's string form must give "0.1" and "1"
        // exactly. These nine rows per run are what the cascade test's 9 * COUNT(*) relies on.
        EXPECT_EQ(Column("SELECT OUTPUTDEPTH FROM RUNPRINTOUTPUTDEPTHS WHERE RUNID=" + id + " ORDER BY OUTPUTDEPTH"),
                  QStringList({"0.05", "0.1", "0.2", "0.3", "0.4", "0.5", "0.75", "1", "2"}));
        // Two rows, at Z 0 and 50, in each of the two tables; this is the 2 * COUNT(*) used in the
        // cascade test.
        EXPECT_EQ(Column("SELECT Z FROM CNTSYSEQL WHERE RUNID=" + id + " ORDER BY Z"), QStringList({"0", "50"}));
        EXPECT_EQ(Column("SELECT Z FROM CNTSYSNEQ WHERE RUNID=" + id + " ORDER BY Z"), QStringList({"0", "50"}));
        // No demonstration run starts with results.
        EXPECT_EQ(Text("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=" + id), "NotAvailable");
    }
    // Profile output is asked for only where profile dates exist.
    EXPECT_EQ(Text("SELECT THETA_VPRF FROM RUNPRINTVARIABLES WHERE RUNID=1"), "Yes");
    // Run 1 asks for profile output, so it has the two profile dates to print at.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RUNPRINTVERTPROFDATES WHERE RUNID=1"), 2);
}

// The option codes are not linked by foreign keys (a cascade from a lookup
// would delete user data), so check that every code used is a known one.
TEST_F(TTemplateDbTest, EveryOptionCodeInUseIsAKnownLookupCode)
{
    // Links an option column to its lookup table and key column. The key name can differ from the
    // column name, as with OPTSHAPEGRWLEV and OPTSHAPEGRWLEVCODE.
    struct TUse {
        const char* table;
        const char* column;
        const char* lookup;
        const char* key;
    };
    const TUse uses[] = {
        {"RUNS", "OPTDELTIMPRNCODE", "OPTDELTIMPRNS", "OPTDELTIMPRNCODE"},
        {"RUNS", "OPTHYD", "OPTHYDS", "OPTHYD"},
        {"RUNS", "OPTHYSTERESISCODE", "OPTHYSTERESISCODES", "OPTHYSTERESISCODE"},
        {"RUNS", "OPTDATEFORMATCODE", "OPTDATEFORMATS", "OPTDATEFORMATCODE"},
        {"RUNS", "OPTOUTPUTDEPTHTYPECODE", "OPTOUTPUTDEPTHTYPECODES", "OPTOUTPUTDEPTHTYPECODE"},
        {"LOCATIONS", "LBONAMECODE", "LBONAMES", "LBONAMECODE"},
        {"SOILPROFILES", "TORTNAMECODE", "TORTNAMES", "TORTNAMECODE"},
        {"SOILPROFILES", "OPTRHO", "OPTRHOS", "OPTRHO"},
        {"METEOSTATIONS", "EVAPORATIONOPTIONCODE", "EVAPORATIONOPTIONS", "EVAPORATIONOPTIONCODE"},
        {"IRRIGATIONSCHEMES", "IRRIGATIONTYPECODE", "IRRIGATIONTYPES", "IRRIGATIONTYPECODE"},
        {"APPLICATIONSABSOLUTE", "APPLICATIONTYPECODE", "APPLICATIONTYPES", "APPLICATIONTYPECODE"},
        {"APPLICATIONSRELATIVE", "APPLICATIONTYPECODE", "APPLICATIONTYPES", "APPLICATIONTYPECODE"},
        {"APPLICATIONSRELATIVE", "CROPEVENTCODE", "CROPEVENTS", "CROPEVENTCODE"},
        {"DRAINAGES", "OPTDRAINAGETYPECODE", "OPTDRAINAGETYPES", "OPTDRAINAGETYPECODE"},
        {"LOCATIONLBOHEADS", "OPTSHAPEGRWLEV", "OPTSHAPEGRWLEVS", "OPTSHAPEGRWLEVCODE"},
        {"SUBSTANCES", "OPTCOFFRECODE", "OPTCOFFRES", "OPTCOFFRECODE"},
        {"SUBSTANCES", "OPTDSPCRP", "OPTDSPCRPS", "OPTDSPCRP"},
        {"CULTIVATIONSEQUENCES", "OPTLENCRP", "OPTLENCRPS", "OPTLENCRP"},
    };
    for (const TUse& u : uses) {
        // The placeholders are filled in order: %1 table, %2 column, %3 lookup, %4 key. A NULL in
        // the column matches no key, so it is reported as unknown too.
        const QStringList unknown = Column(QStringLiteral("SELECT DISTINCT T.%2 FROM %1 T WHERE NOT EXISTS "
                                                          "(SELECT 1 FROM %3 K WHERE K.%4 = T.%2)")
                                               .arg(QLatin1String(u.table), QLatin1String(u.column),
                                                    QLatin1String(u.lookup), QLatin1String(u.key)));
        // The message lists every unknown value found, joined by commas.
        EXPECT_TRUE(unknown.isEmpty()) << u.table << "." << u.column << ": " << unknown.join(", ").toStdString();
    }
}

// A rename or delete of a master reaches every table that names it.
struct TCascadeCase {
    // The name is shown through SCOPED_TRACE on every failure of the case.
    const char* name;
    const char* precondition;  // must count more than 0 before the action
    const char* action;
    // Pairs: the count after the action must equal the count of the second
    // query before it.
    std::vector<std::pair<const char*, const char*>> checks;
};

TEST_F(TTemplateDbTest, RenamesAndDeletesCascade)
{
    // A constant 0 from the one-row system table RDB$DATABASE, for checks that expect nothing to
    // be left.
    static const char* kZero = "SELECT 0 FROM RDB$DATABASE";
    // Several expected counts come from the shape asserted in EveryRunHasWhatItsInputFileNeeds:
    // one RUNPRINTVARIABLES row, two CNTSYSEQL rows and nine output depths per run.
    // SOILTORTMILLQUIRK expects exactly 1 after the rename. METEODATA compared with itself shows
    // that deleting a location leaves the weather untouched.
    const std::vector<TCascadeCase> cases = {
        {"deleting an irrigation scheme deletes its runs",
         "SELECT COUNT(*) FROM RUNS WHERE IRRIGATIONSCHEMECODE='DEMO_DATED'",
         "DELETE FROM IRRIGATIONSCHEMES WHERE IRRIGATIONSCHEMECODE='DEMO_DATED'",
         {{"SELECT COUNT(*) FROM RUNS", "SELECT COUNT(*) FROM RUNS WHERE IRRIGATIONSCHEMECODE<>'DEMO_DATED'"},
          {"SELECT COUNT(*) FROM RUNS WHERE IRRIGATIONSCHEMECODE='DEMO_DATED'", kZero},
          {"SELECT COUNT(*) FROM IRRIGATIONS WHERE IRRIGATIONSCHEMECODE='DEMO_DATED'", kZero},
          {"SELECT COUNT(*) FROM RUNPRINTVARIABLES",
           "SELECT COUNT(*) FROM RUNS WHERE IRRIGATIONSCHEMECODE<>'DEMO_DATED'"},
          {"SELECT COUNT(*) FROM CNTSYSEQL", "SELECT 2 * COUNT(*) FROM RUNS WHERE IRRIGATIONSCHEMECODE<>'DEMO_DATED'"},
          {"SELECT COUNT(*) FROM RUNPRINTOUTPUTDEPTHS",
           "SELECT 9 * COUNT(*) FROM RUNS WHERE IRRIGATIONSCHEMECODE<>'DEMO_DATED'"}}},
        {"renaming a substance renames its depth factors, runs, transformations and wizard choice",
         "SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SUBSTANCECODE='DEMO'",
         "UPDATE SUBSTANCES SET SUBSTANCECODE='DEMOX' WHERE SUBSTANCECODE='DEMO'",
         {{"SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SUBSTANCECODE='DEMOX'",
           "SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SUBSTANCECODE='DEMO'"},
          {"SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SUBSTANCECODE='DEMO'", kZero},
          {"SELECT COUNT(*) FROM RUNS WHERE SUBSTANCECODE='DEMOX'", "SELECT COUNT(*) FROM RUNS WHERE SUBSTANCECODE='DEMO'"},
          {"SELECT COUNT(*) FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEIN='DEMOX'",
           "SELECT COUNT(*) FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEIN='DEMO'"},
          {"SELECT COUNT(*) FROM ORBASUBSTANCE WHERE SUBSTANCECODE='DEMOX'",
           "SELECT COUNT(*) FROM ORBASUBSTANCE WHERE SUBSTANCECODE='DEMO'"}}},
        {"renaming a metabolite renames it as the product of a transformation",
         "SELECT COUNT(*) FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEOUT='MET1'",
         "UPDATE SUBSTANCES SET SUBSTANCECODE='M1' WHERE SUBSTANCECODE='MET1'",
         {{"SELECT COUNT(*) FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEOUT='M1' OR SUBSTANCECODEIN='M1'",
           "SELECT COUNT(*) FROM SUBSTANCETRANSFORMATIONS WHERE SUBSTANCECODEOUT='MET1' OR SUBSTANCECODEIN='MET1'"}}},
        {"renaming a weather station renames it in locations and weather",
         "SELECT COUNT(*) FROM LOCATIONS WHERE METEOSTATIONCODE='WESTDAL'",
         "UPDATE METEOSTATIONS SET METEOSTATIONCODE='WDAL2' WHERE METEOSTATIONCODE='WESTDAL'",
         {{"SELECT COUNT(*) FROM LOCATIONS WHERE METEOSTATIONCODE='WDAL2'",
           "SELECT COUNT(*) FROM LOCATIONS WHERE METEOSTATIONCODE='WESTDAL'"},
          {"SELECT COUNT(*) FROM METEODATA WHERE METEOSTATIONCODE='WDAL2'",
           "SELECT COUNT(*) FROM METEODATA WHERE METEOSTATIONCODE='WESTDAL'"},
          {"SELECT COUNT(*) FROM METEODATA WHERE METEOSTATIONCODE='WESTDAL'", kZero}}},
        {"renaming a soil profile reaches the horizons and, through them, the depth factors",
         "SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE='ZAND1'",
         "UPDATE SOILPROFILES SET SOILPROFILECODE='ZAND9' WHERE SOILPROFILECODE='ZAND1'",
         {{"SELECT COUNT(*) FROM SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND9'",
           "SELECT COUNT(*) FROM SOILPROFILESXSOILBUILDINGBLOCKS WHERE SOILPROFILECODE='ZAND1'"},
          {"SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE='ZAND9'",
           "SELECT COUNT(*) FROM DEPTHDEPENDENTSUBSTPROPERTIES WHERE SOILPROFILECODE='ZAND1'"},
          {"SELECT COUNT(*) FROM SOILTORTMILLQUIRK WHERE SOILPROFILECODE='ZAND9'", "SELECT 1 FROM RDB$DATABASE"},
          {"SELECT COUNT(*) FROM LOCATIONS WHERE SOILPROFILECODE='ZAND9'",
           "SELECT COUNT(*) FROM LOCATIONS WHERE SOILPROFILECODE='ZAND1'"}}},
        {"deleting a location deletes its runs, boundary rows and standard scenarios",
         "SELECT COUNT(*) FROM RUNS WHERE LOCATIONCODE='KORENDAL'",
         "DELETE FROM LOCATIONS WHERE LOCATIONCODE='KORENDAL'",
         {{"SELECT COUNT(*) FROM RUNS", "SELECT COUNT(*) FROM RUNS WHERE LOCATIONCODE<>'KORENDAL'"},
          {"SELECT COUNT(*) FROM LOCATIONLBOFLUXSINES WHERE LOCATIONCODE='KORENDAL'", kZero},
          {"SELECT COUNT(*) FROM LOCATIONLBOGROUNDWATERTS WHERE LOCATIONCODE='KORENDAL'", kZero},
          {"SELECT COUNT(*) FROM ORBACROPSXLOCATIONS WHERE LOCATIONCODE='KORENDAL'", kZero},
          {"SELECT COUNT(*) FROM METEODATA", "SELECT COUNT(*) FROM METEODATA"}}},
        {"renaming a crop-calendar row's id reaches its development stages",
         "SELECT COUNT(*) FROM CULTIVATIONSEQUENCEXCROPSB WHERE CULTIVATIONSEQUENCEXCROPID=1",
         "UPDATE CULTIVATIONSEQUENCEXCROPSA SET CULTIVATIONSEQUENCEXCROPID=101 WHERE CULTIVATIONSEQUENCEXCROPID=1",
         {{"SELECT COUNT(*) FROM CULTIVATIONSEQUENCEXCROPSB WHERE CULTIVATIONSEQUENCEXCROPID=101",
           "SELECT COUNT(*) FROM CULTIVATIONSEQUENCEXCROPSB WHERE CULTIVATIONSEQUENCEXCROPID=1"}}},
    };
    for (const TCascadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the demonstration data as built.
        TearDown();
        OpenCopyOf(kTemplateDb);
        // ASSERT stops the whole test, not just this case, if the data the action should reach is
        // absent.
        ASSERT_GT(Count(QString::fromLatin1(c.precondition)), 0);
        // Expected values are taken before the action, because the second queries change their
        // answer afterwards; for example, the DEMO count drops to 0 once DEMO is renamed.
        std::vector<qlonglong> expected;
        for (const auto& check : c.checks)
            expected.push_back(Count(QString::fromLatin1(check.second)));
        // The action runs as plain SQL, so only the database's own cascades act, not the program's
        // code.
        Exec(QString::fromLatin1(c.action));
        // Each after-count is compared with the value its paired query gave before the action, in
        // order.
        for (size_t i = 0; i < c.checks.size(); ++i)
            EXPECT_EQ(Count(QString::fromLatin1(c.checks[i].first)), expected[i]) << c.checks[i].first;
    }
}
