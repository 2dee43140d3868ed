// Structure of the scenario databases: version row, pinned columns, column
// types, cascading links, the print table against the output-variable table,
// fixed lookup codes, and what a new run needs from an otherwise empty database.
#include "SchemaFixture.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QSet>

TEST_F(TTemplateDbTest, SystemRowCarriesVersion89AndWasNeverAccessed)
{
    // DBINFO must hold exactly one row, because the single-value queries below would otherwise
    // read an arbitrary row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DBINFO"), 1);
    EXPECT_EQ(Value("SELECT DBVERSION FROM DBINFO").toInt(), 89);
    EXPECT_EQ(Text("SELECT ACCESSED FROM DBINFO"), "No");
    EXPECT_TRUE(Text("SELECT WEBSITE FROM DBINFO").startsWith("https://"));
    EXPECT_TRUE(Text("SELECT EMAILSUPPORTADDRESS FROM DBINFO").contains('@'));
    EXPECT_TRUE(Value("SELECT DBDATE FROM DBINFO").toDateTime().isValid());
}

struct TPinnedColumn {
    const char* table;
    const char* column;
    // With position 0 only the type and the NOT NULL flag are compared.
    int position;  // 1-based; 0 when only the type matters
    const char* type;
    bool notNull;
};

TEST_F(TTemplateDbTest, PinnedColumnsHaveTheirPlaceAndType)
{
    const TPinnedColumn pinned[] = {
        {"LOCATIONS", "METEOSTATIONCODE", 8, "VARCHAR(7)", true},
        {"RUNS", "MODELERRORTEXT", 37, "VARCHAR(2000)", false},
        {"RUNS", "RESULTSREPORT", 0, "VARCHAR(3)", true},
        {"RUNS", "NAME", 0, "VARCHAR(255)", false},
        {"RUNS", "SUBSTANCECODE", 0, "VARCHAR(5)", true},
        {"METEODATA", "METEOSTATIONCODE", 1, "VARCHAR(7)", true},
        {"METEODATA", "MDATE", 0, "DATE", true},
        {"METEOSTATIONS", "METEOSTATIONCODE", 1, "VARCHAR(7)", true},
        {"SUBSTANCES", "SUBSTANCECODE", 1, "VARCHAR(5)", true},
        {"DEPTHDEPENDENTSUBSTPROPERTIES", "SUBSTANCECODE", 3, "VARCHAR(5)", true},
        {"RUNPRINTVERTPROFDATES", "RUNID", 1, "INTEGER", true},
        {"RUNPRINTVERTPROFDATES", "OUTPUTDATE", 2, "TIMESTAMP", true},
        {"CULTIVATIONSEQUENCEXCROPSA", "IRGEARLIESTDATEINYEAR", 0, "VARCHAR(50)", true},
        {"CULTIVATIONSEQUENCEXCROPSA", "IRGEARLIESTYEAROFFSET", 0, "INTEGER", true},
        {"CULTIVATIONSEQUENCEXCROPSA", "IRGLATESTDATEINYEAR", 0, "VARCHAR(50)", true},
        {"CULTIVATIONSEQUENCEXCROPSA", "IRGLATESTYEAROFFSET", 0, "INTEGER", true},
        {"CULTIVATIONSEQUENCEXCROPSA", "PREHEAIRRSTA", 0, "DOUBLE PRECISION", true},
        {"CULTIVATIONSEQUENCEXCROPSA", "IRGTHRESHOLD", 0, "DOUBLE PRECISION", true},
        {"CULTIVATIONSEQUENCEXCROPSB", "CULTIVATIONSEQUENCEXCROPID", 1, "INTEGER", true},
        {"CULTIVATIONSEQUENCEXCROPSB", "DEVELOPMENTSTAGE", 2, "DOUBLE PRECISION", true},
        {"CULTIVATIONSEQUENCEXCROPSB", "LAI", 3, "DOUBLE PRECISION", true},
        {"CULTIVATIONSEQUENCEXCROPSB", "FACCRP", 4, "DOUBLE PRECISION", true},
        {"CULTIVATIONSEQUENCEXCROPSB", "ZROOT", 5, "DOUBLE PRECISION", true},
        {"CULTIVATIONSEQUENCEXCROPSB", "HEIGHTCRP", 6, "DOUBLE PRECISION", true},
        {"DBINFO", "ACCESSED", 0, "VARCHAR(3)", true},
        {"RUNS", "COMMENTS", 0, "VARCHAR(250)", false},
        {"SOILBUILDINGBLOCKS", "COMMENTS", 0, "VARCHAR(250)", false},
    };
    for (const TPinnedColumn& p : pinned) {
        SCOPED_TRACE(std::string(p.table) + "." + p.column);
        const QList<TColumnInfo> columns = Columns(QString::fromLatin1(p.table));
        int position = 0;
        // The search scans the whole list, so position stays 0 when the column is absent. It is a
        // 1-based index into the catalogue order that Columns returns.
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name == QLatin1String(p.column))
                position = i + 1;
        // ASSERT ends the test at the first missing column, because the indexing below would
        // otherwise read columns[-1].
        ASSERT_GT(position, 0) << "column missing";
        if (p.position) {
            EXPECT_EQ(position, p.position);
        }
        EXPECT_EQ(columns[position - 1].type, QString::fromLatin1(p.type));
        EXPECT_EQ(columns[position - 1].notNull, p.notNull);
    }
}

// The comments window allows 250 characters on every table that has comments.
TEST_F(TTemplateDbTest, CommentsHold250CharactersWhereverTheyExist)
{
    // Each of these tables must have a COMMENTS column. If it has none, type stays empty and the
    // expectation fails for that table.
    const char* tables[] = {
        "APPLICATIONSABSOLUTE", "APPLICATIONSCHEMES", "APPLICATIONSRELATIVE", "APPLICATIONTYPES", "CNTSYSEQL",
        "CNTSYSNEQ", "CROPROOTDENSITIES", "CROPS", "CULTIVATIONSEQUENCES", "CULTIVATIONSEQUENCEXCROPSA",
        "CULTIVATIONSEQUENCEXCROPSB", "DEPOSITIONSCHEMES", "IRRIGATIONSCHEMES", "IRRIGATIONS", "IRRIGATIONTYPES",
        "LBONAMES", "LOCATIONLBODIRICHLETS", "LOCATIONLBODIRICHLETTS", "LOCATIONLBOFLUXSINES",
        "LOCATIONLBOGROUNDWATERS", "LOCATIONLBOGROUNDWATERTS", "LOCATIONLBOHEADS", "LOCATIONLBOQHS", "LOCATIONS",
        "METEOSTATIONS", "PROJECTS", "RUNPRINTOUTPUTDEPTHS", "RUNS", "SOILBUILDINGBLOCKS",
        "SOILPROFILESXSOILBUILDINGBLOCKS", "SOILPROFILES", "SUBSTANCES", "SUBSTANCETRANSFORMATIONS", "TILLAGESCHEMES",
        "TORTNAMES",
    };
    for (const char* table : tables) {
        QString type;
        for (const TColumnInfo& c : Columns(QString::fromLatin1(table)))
            if (c.name == "COMMENTS")
                type = c.type;
        EXPECT_EQ(type, "VARCHAR(250)") << table;
    }
    // Runs the reverse check over the whole catalogue, including tables not in the list. Codes 37
    // and 250 stand for VARCHAR(250) in TypeName's mapping, and any COMMENTS column of another
    // type or length is reported by table name.
    const QStringList others = Column(
        "SELECT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$FIELD_NAME = 'COMMENTS' AND NOT (F.RDB$FIELD_TYPE = 37 AND F.RDB$CHARACTER_LENGTH = 250)");
    EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
}

TEST_F(TTemplateDbTest, NoFloatOrCharColumnAnywhere)
{
    // FLOAT prints 0.1 as 0.100000001490116 and CHAR pads codes with blanks:
    // both would corrupt values written "as text" into the engine's input.
    const auto offenders = Column(
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_TYPE IN (10, 14)");
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(", ").toStdString();
}

TEST_F(TTemplateDbTest, EveryForeignKeyCascadesOnUpdateAndDelete)
{
    const auto rows = Rows(
        "SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(REF.RDB$UPDATE_RULE), TRIM(REF.RDB$DELETE_RULE) "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
        "WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0");
    // A lower bound on the row count, so an empty or mis-joined query cannot pass the loop below
    // without checking anything.
    ASSERT_GT(rows.size(), 30);
    for (const QVariantList& row : rows) {
        SCOPED_TRACE(row[0].toString().toStdString());
        EXPECT_EQ(row[1].toString(), "CASCADE");
        EXPECT_EQ(row[2].toString(), "CASCADE");
    }
}

TEST_F(TTemplateDbTest, NamedKeysOtherPartsRelyOnExist)
{
    struct TNamed {
        const char* name;
        const char* table;
        const char* type;
    };
    const TNamed named[] = {
        {"RUNPRINTVERTPROFDATES_PK", "RUNPRINTVERTPROFDATES", "PRIMARY KEY"},
        {"RUNPRINTVERTPROFDATES_FK_001", "RUNPRINTVERTPROFDATES", "FOREIGN KEY"},
        {"PK_018_DEPTHDEPENDENTSUBST", "DEPTHDEPENDENTSUBSTPROPERTIES", "PRIMARY KEY"},
        {"FK_SUBSTANCES_DEPTHDEPENDE_015", "DEPTHDEPENDENTSUBSTPROPERTIES", "FOREIGN KEY"},
        {"PK_038_METEODATA", "METEODATA", "PRIMARY KEY"},
        {"FK_METEOSTATIONS_METEODATA_037", "METEODATA", "FOREIGN KEY"},
        {"FK_METEOSTATIONS_LOCATIONS_035", "LOCATIONS", "FOREIGN KEY"},
        {"FK_ORBAIRRIGA_ORBACROPSX_020", "ORBACROPSXLOCATIONS", "FOREIGN KEY"},
        {"FK_IRRIGATIONSCHEMES_RUNS_046", "RUNS", "FOREIGN KEY"},
        {"PK_077_SUBSTANCES", "SUBSTANCES", "PRIMARY KEY"},
        {"UK_076_NAME_SUBSTANCES", "SUBSTANCES", "UNIQUE"},
        {"DBINFO_1", "DBINFO", "CHECK"},
    };
    for (const TNamed& n : named) {
        SCOPED_TRACE(n.name);
        // The lookup is by exact constraint name. ASSERT_EQ 1 stops the test when the constraint
        // is missing, before rows[0] is read.
        const auto rows = Rows(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$CONSTRAINT_TYPE) "
                                              "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = '%1'")
                                   .arg(QLatin1String(n.name)));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), QLatin1String(n.table));
        EXPECT_EQ(rows[0][1].toString(), QLatin1String(n.type));
    }
    // The irrigation link of the runs is the one on IRRIGATIONSCHEMECODE.
    EXPECT_EQ(Text("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = "
                   "(SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS "
                   "WHERE RDB$CONSTRAINT_NAME = 'FK_IRRIGATIONSCHEMES_RUNS_046')"),
              "IRRIGATIONSCHEMECODE");
}

// The output section writes one print_ line per column in column order, and
// the stand-in engine knows the variables from the same table.
TEST_F(TTemplateDbTest, PrintColumnsFollowTheOutputVariableTableInOrder)
{
    QStringList header;
    // csv excludes the header, and header receives the field names used to find the COLUMNNAME
    // position.
    const QList<QStringList> csv = OutputVariablesCsv(&header);
    ASSERT_FALSE(csv.isEmpty());
    const int colName = header.indexOf("COLUMNNAME");
    ASSERT_GE(colName, 0);

    const QList<TColumnInfo> columns = Columns("RUNPRINTVARIABLES");
    // The extra column is RUNID, which comes first, so CSV row i matches table column i + 1.
    ASSERT_EQ(columns.size(), csv.size() + 1);
    EXPECT_EQ(columns[0].name, "RUNID");
    for (int i = 0; i < csv.size(); ++i) {
        SCOPED_TRACE(csv[i][colName].toStdString());
        EXPECT_EQ(columns[i + 1].name, csv[i][colName]);
        // Every print flag is a three-character, not-null text column that holds values such as
        // "Yes" and "No".
        EXPECT_EQ(columns[i + 1].type, "VARCHAR(3)");
        EXPECT_TRUE(columns[i + 1].notNull);
    }
    const QStringList profileColumns = {"CONGAS_VPRF", "CONLIQ_VPRF", "CONSYS_VPRF", "CONSYSEQL_VPRF",
                                        "CONSYSNEQ_VPRF", "PREHEA_VPRF", "TEM_VPRF", "THETA_VPRF"};
    QStringList names;
    for (const TColumnInfo& c : columns)
        names << c.name;
    // Each vertical-profile column is checked by name anywhere in the table, on top of the order
    // check above.
    for (const QString& profile : profileColumns)
        EXPECT_TRUE(names.contains(profile)) << profile.toStdString();
    // STOCAP is followed by the extra print_FlvLiqGrwSur line, which is not a column.
    EXPECT_TRUE(names.contains("STOCAP"));
    EXPECT_FALSE(names.contains("FLVLIQGRWSUR"));
}

TEST_F(TTemplateDbTest, EveryPrintColumnHasExactlyOneDictionaryRowAsInTheTable)
{
    QStringList header;
    const QList<QStringList> csv = OutputVariablesCsv(&header);
    // indexOf gives -1 for a field the header lacks. Only ISVERTPROFVARIABLE is asserted before
    // use.
    const auto at = [&](const char* name) { return header.indexOf(QLatin1String(name)); };
    ASSERT_GE(at("ISVERTPROFVARIABLE"), 0);

    // The dictionary must have the same number of rows as the CSV has variables, so extra
    // dictionary rows also fail.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RUNPRINTVARIABLESDICTIONARY"), csv.size());
    for (const QStringList& v : csv) {
        const QString column = v[at("COLUMNNAME")];
        SCOPED_TRACE(column.toStdString());
        // The output section's own lookup.
        const auto rows = Rows(QStringLiteral(
            "SELECT VARIABLENAME, CATEGORYCODE, DEFAULTVALUE, HASDEPTH, ISCOMPOUND, ISZOLVARVARIABLE, "
            "ISVERTPROFVARIABLE, BASICTODISPLAYUNITCONVERSION, UNITXYNORMAL "
            "FROM RUNPRINTVARIABLESDICTIONARY WHERE UPPER(VARIABLENAME)='%1'").arg(column));
        // The match is on the upper-cased name, so two dictionary rows that differ only in case
        // would make this fail.
        ASSERT_EQ(rows.size(), 1);
        const QVariantList& r = rows[0];
        EXPECT_EQ(r[0].toString(), v[at("VARIABLENAME")]);
        EXPECT_EQ(r[1].toString(), v[at("CATEGORYCODE")]);
        EXPECT_EQ(r[2].toString(), v[at("DEFAULTVALUE")]);
        EXPECT_EQ(r[3].toString(), v[at("HASDEPTH")]);
        EXPECT_EQ(r[4].toString(), v[at("ISCOMPOUND")]);
        EXPECT_EQ(r[5].toString(), v[at("ISZOLVARVARIABLE")]);
        EXPECT_EQ(r[6].toString(), v[at("ISVERTPROFVARIABLE")]);
        // Compared as numbers, so the database's text form of the factor does not need to match
        // the CSV spelling.
        EXPECT_DOUBLE_EQ(r[7].toDouble(), v[at("BASICTODISPLAYUNITCONVERSION")].toDouble());
        EXPECT_EQ(r[8].toString(), v[at("UNITXYNORMAL")]);
        // A variable is flagged as a vertical profile exactly when its category is
        // VeldaVerticalProfiles, in both directions.
        EXPECT_EQ(v[at("ISVERTPROFVARIABLE")] == "Yes", v[at("CATEGORYCODE")] == "VeldaVerticalProfiles");
    }
    // The stored names keep their mixed case even though lookups compare upper-cased.
    EXPECT_EQ(Text("SELECT VARIABLENAME FROM RUNPRINTVARIABLESDICTIONARY WHERE UPPER(VARIABLENAME)='AVOLIQSOL'"),
              "AvoLiqSol");
    EXPECT_EQ(Text("SELECT VARIABLENAME FROM RUNPRINTVARIABLESDICTIONARY WHERE UPPER(VARIABLENAME)='THETA_VPRF'"),
              "Theta_VPrf");
    EXPECT_EQ(Value("SELECT SEQUENCENUMBER FROM RUNPRINTCATEGORIES WHERE CATEGORYCODE='VeldaVerticalProfiles'")
                  .toInt(),
              6);
    // Every category that holds variables is listed, in a strict order.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RUNPRINTVARIABLESDICTIONARY D WHERE NOT EXISTS "
                    "(SELECT 1 FROM RUNPRINTCATEGORIES C WHERE C.CATEGORYCODE = D.CATEGORYCODE)"),
              0);
    // The distinct sequence numbers equal the row count, so no two categories share a place in the
    // order.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT SEQUENCENUMBER) FROM RUNPRINTCATEGORIES"),
              Count("SELECT COUNT(*) FROM RUNPRINTCATEGORIES"));
}

TEST_F(TTemplateDbTest, DateInYearCodesCoverEveryDayOfALeapYear)
{
    // Both counts are 366, so each day of a leap year has exactly one row and no DAYINYEAR
    // repeats.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DATETIMECOUNTING"), 366);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT DAYINYEAR) FROM DATETIMECOUNTING"), 366);
    struct TDay {
        const char* code;
        int dayInYear;
        int dayInMonth;
        const char* month;
    };
    const TDay days[] = {
        {"1 Jan", 1, 1, "Jan"},   {"31 Jan", 31, 31, "Jan"}, {"29 Feb", 60, 29, "Feb"}, {"1 Mar", 61, 1, "Mar"},
        {"15 Mar", 75, 15, "Mar"}, {"1 Apr", 92, 1, "Apr"},  {"1 Oct", 275, 1, "Oct"},  {"31 Dec", 366, 31, "Dec"},
    };
    // The samples check the Feb 29 shift. 31 + 29 = 60 for 29 Feb, then 61 for 1 Mar. 1 Oct is 274
    // days after the first nine months plus 1, which gives 275.
    for (const TDay& d : days) {
        SCOPED_TRACE(d.code);
        const auto rows = Rows(QStringLiteral("SELECT DAYINYEAR, DAYINMONTH, MONTHSHORTENGLISH FROM DATETIMECOUNTING "
                                              "WHERE DATEINYEAR='%1'").arg(QLatin1String(d.code)));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toInt(), d.dayInYear);
        EXPECT_EQ(rows[0][1].toInt(), d.dayInMonth);
        EXPECT_EQ(rows[0][2].toString(), QLatin1String(d.month));
    }
    // Codes have no leading zero and no padding: "1 Oct", not "01 Oct".
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DATETIMECOUNTING WHERE DATEINYEAR STARTING WITH '0'"), 0);
}

// The codes the program compares against, and the placeholder records coded
// 'No' that a new run points at; both databases carry them.
class TLookupRowsTest : public TScenarioDbTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The parameter is the database file name, so the same checks run against each file listed in
    // the instantiation below.
    void SetUp() override { OpenCopyOf(QString::fromLatin1(GetParam())); }
};

TEST_P(TLookupRowsTest, FixedCodesAndPlaceholdersArePresent)
{
    struct TCode {
        const char* table;
        const char* key;
        const char* code;
    };
    const TCode codes[] = {
        {"LBONAMES", "LBONAMECODE", "GrwLev"},
        {"LBONAMES", "LBONAMECODE", "Dirichlet"},
        {"LBONAMES", "LBONAMECODE", "Flux"},
        {"LBONAMES", "LBONAMECODE", "Cauchy"},
        {"LBONAMES", "LBONAMECODE", "FncGrwLev"},
        {"TORTNAMES", "TORTNAMECODE", "MillingtonQuirk"},
        {"TORTNAMES", "TORTNAMECODE", "Troeh"},
        {"TORTNAMES", "TORTNAMECODE", "Currie"},
        {"OPTRHOS", "OPTRHO", "Calculate"},
        {"EVAPORATIONOPTIONS", "EVAPORATIONOPTIONCODE", "Penman"},
        {"EVAPORATIONOPTIONS", "EVAPORATIONOPTIONCODE", "Input"},
        {"IRRIGATIONTYPES", "IRRIGATIONTYPECODE", "No"},
        {"IRRIGATIONTYPES", "IRRIGATIONTYPECODE", "Sprinkler_Auto"},
        {"IRRIGATIONTYPES", "IRRIGATIONTYPECODE", "Surface_Auto"},
        {"IRRIGATIONTYPES", "IRRIGATIONTYPECODE", "Sprinkler_Weekly"},
        {"OPTCOFFRES", "OPTCOFFRECODE", "pH-independent"},
        {"OPTCOFFRES", "OPTCOFFRECODE", "pH-dependent"},
        {"OPTCOFFRES", "OPTCOFFRECODE", "UserDefined"},
        {"OPTDSPCRPS", "OPTDSPCRP", "Lumped"},
        {"APPLICATIONTYPES", "APPLICATIONTYPECODE", "AppSolSur"},
        {"APPLICATIONTYPES", "APPLICATIONTYPECODE", "AppCrpUsr"},
        {"APPLICATIONTYPES", "APPLICATIONTYPECODE", "AppSolTil"},
        {"APPLICATIONTYPES", "APPLICATIONTYPECODE", "AppSolInj"},
        {"CROPEVENTS", "CROPEVENTCODE", "Emg"},
        {"OPTDRAINAGETYPES", "OPTDRAINAGETYPECODE", "Channel"},
        {"OPTSHAPEGRWLEVS", "OPTSHAPEGRWLEVCODE", "ELLIPTIC"},
        {"OPTLENCRPS", "OPTLENCRP", "Fixed"},
        {"OPTOUTPUTDEPTHTYPECODES", "OPTOUTPUTDEPTHTYPECODE", "Other"},
        {"OPTOUTPUTDEPTHTYPECODES", "OPTOUTPUTDEPTHTYPECODE", "All"},
        {"OPTOUTPUTDEPTHTYPECODES", "OPTOUTPUTDEPTHTYPECODE", "None"},
        {"OPTDELTIMPRNS", "OPTDELTIMPRNCODE", "Other"},
        {"OPTDELTIMPRNS", "OPTDELTIMPRNCODE", "Month"},
        {"OPTDATEFORMATS", "OPTDATEFORMATCODE", "DaysFromSta"},
        {"OPTHYDS", "OPTHYD", "OnLine"},
        {"OPTDELTIMEVTS", "OPTDELTIMEVT", "NoRepeat"},
        {"OPTHYSTERESISCODES", "OPTHYSTERESISCODE", "No"},
        {"RUNPRINTCATEGORIES", "CATEGORYCODE", "VeldaVerticalProfiles"},
        {"IRRIGATIONSCHEMES", "IRRIGATIONSCHEMECODE", "No"},
        {"DEPOSITIONSCHEMES", "DEPOSITIONSCHEMECODE", "No"},
        {"APPLICATIONSCHEMES", "APPLICATIONSCHEMECODE", "No"},
        {"TILLAGESCHEMES", "TILLAGESCHEMECODE", "No"},
        {"CULTIVATIONSEQUENCES", "CULTIVATIONSEQUENCECODE", "No"},
        {"SUBSTANCES", "SUBSTANCECODE", "No"},
    };
    // Count must be exactly 1 for each code, so a missing code or a duplicate both fail. The table
    // and code are printed with the failure.
    for (const TCode& c : codes) {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2='%3'")
                            .arg(QLatin1String(c.table), QLatin1String(c.key), QLatin1String(c.code))),
                  1)
            << c.table << " " << c.code;
    }
    // The irrigation scheme "No" really means none, and the placeholders are
    // protected: deleting one would cascade into every run that uses it.
    EXPECT_EQ(Text("SELECT IRRIGATIONTYPECODE FROM IRRIGATIONSCHEMES WHERE IRRIGATIONSCHEMECODE='No'"), "No");
    for (const TCode& c : codes) {
        // Skipped are the codes other than "No", the type tables, and OPTHYSTERESISCODES. That
        // leaves the six scheme, sequence and substance placeholders, which must be locked.
        if (QLatin1String(c.code) != QLatin1String("No") || QLatin1String(c.table).endsWith(QLatin1String("TYPES")) ||
            QLatin1String(c.table) == QLatin1String("OPTHYSTERESISCODES"))
            continue;
        EXPECT_EQ(Text(QStringLiteral("SELECT LOCKED FROM %1 WHERE %2='No'")
                           .arg(QLatin1String(c.table), QLatin1String(c.key))),
                  "Yes")
            << c.table;
    }
    // These rows sit outside the code table, and both databases must hold them with the same
    // values.
    EXPECT_EQ(Text("SELECT ISPARENT FROM SUBSTANCES WHERE SUBSTANCECODE='No'"), "Yes");
    EXPECT_EQ(Value("SELECT DBVERSION FROM DBINFO").toInt(), 89);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PROJECTLAST"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM XYGRAPHTEMPLATES"), 3);
}

// Each test runs once for the template file and once for the empty file.
INSTANTIATE_TEST_SUITE_P(BothDatabases, TLookupRowsTest, ::testing::Values("scenario_template.fdb",
                                                                          "scenario_empty.fdb"));

TEST_F(TEmptyDbTest, HoldsNoScenarioDataAndTheSameSchemaAsTheTemplate)
{
    // These scenario tables must be empty, while the reference tables checked below still hold
    // their rows. The dictionary and CONSTRAINTS counts are lower bounds only.
    for (const char* table : {"PROJECTS", "RUNS", "LOCATIONS", "METEOSTATIONS", "METEODATA", "SOILPROFILES",
                              "SOILBUILDINGBLOCKS", "CROPS", "RUNPRINTVARIABLES", "ORBACROPSXLOCATIONS"})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DATETIMECOUNTING"), 366);
    EXPECT_GT(Count("SELECT COUNT(*) FROM RUNPRINTVARIABLESDICTIONARY"), 80);
    EXPECT_GT(Count("SELECT COUNT(*) FROM CONSTRAINTS"), 200);
    EXPECT_EQ(Text("SELECT ACCESSED FROM DBINFO"), "No");
}

// A run as the program inserts it: only the insert defaults, every scheme,
// calendar and substance code "No", no location or dates yet. The empty
// database must take it together with the rows saved with it.
TEST_F(TEmptyDbTest, TakesANewRunWithOnlyItsInsertDefaults)
{
    // The project is inserted before the run that names PROJECTID 1, and the run before the rows
    // keyed on RUNID 1. Exec records failures without stopping, so each refused insert is reported
    // separately.
    Exec("INSERT INTO PROJECTS (PROJECTID, DESCRIPTION, CREATIONDATE, MODIFICATIONDATE, LOCKED) "
         "VALUES (1, 'ProjectID0Description', CURRENT_DATE, CURRENT_DATE, 'No')");
    Exec("INSERT INTO RUNS (RUNID, PROJECTID, NAME, DISABLERESULTS, ISRESTRICTEDRUN, SELECTEDFOREXECUTION, "
         "CULTIVATIONSEQUENCECODE, SUBSTANCECODE, APPLICATIONSCHEMECODE, IRRIGATIONSCHEMECODE, DEPOSITIONSCHEMECODE, "
         "TILLAGESCHEMECODE, RESULTSREPORT, RESULTSDETAILED, RESULTSSUMMARY, DETAILEDOUTPUT, PRINTCUMULATIVES, "
         "AMASYSEND, OPTDELTIMEVT, REPEATHYDROLOGY, OPTDELTIMPRNCODE, DELTIMPRN, DELTIMHDLMIN, DELTIMHDLMAX, THETATOL, "
         "OPTDATEFORMATCODE, OPTHYD, ZGRWLEVSTA, ZFOC, GWLTOL, MAXITHDL, OPTHYSTERESISCODE, PREHEAWETDRYMIN, "
         "OPTOUTPUTDEPTHTYPECODE, REALFORMAT, CREATIONDATE, MODIFICATIONDATE) VALUES ("
         "1, 1, 'Run 1', 'Yes', 'No', 'Yes', 'No', 'No', 'No', 'No', 'No', 'No', 'No', 'NotAvailable', 'NotAvailable', "
         "'Yes', 'Yes', 0, 'NoRepeat', 'No', 'Other', 1, 1E-7, 0.2, 0.001, 'DaysFromSta', 'OnLine', -100, 1, 1, 30, "
         "'No', 0.2, 'Other', 'G12.4', CURRENT_DATE, CURRENT_DATE)");
    // Only RUNID is given, so every print flag must come from its column default. THETA is read
    // below to confirm the default "No".
    Exec("INSERT INTO RUNPRINTVARIABLES (RUNID) VALUES (1)");
    Exec("INSERT INTO RUNPRINTOUTPUTDEPTHS (RUNID, OUTPUTDEPTH) VALUES (1, 0.05)");
    Exec("INSERT INTO CNTSYSEQL (RUNID, Z, CNTSYSEQL) VALUES (1, 0, 0)");
    Exec("INSERT INTO CNTSYSNEQ (RUNID, Z, CNTSYSNEQ) VALUES (1, 50, 0)");
    // The timestamp is given as a literal string, and the database has to convert it for the
    // OUTPUTDATE column.
    Exec("INSERT INTO RUNPRINTVERTPROFDATES (RUNID, OUTPUTDATE) VALUES (1, '2000-07-01 00:00:00')");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RUNS"), 1);
    EXPECT_EQ(Text("SELECT THETA FROM RUNPRINTVARIABLES WHERE RUNID=1"), "No");
    // A successful calculation leaves a blank selection, which must be storable.
    Exec("UPDATE RUNS SET SELECTEDFOREXECUTION=' ', RESULTSSUMMARY='Available', RESULTSDETAILED='Error', "
         "RESULTSREPORT='Yes', DISABLERESULTS='No' WHERE RUNID=1");
    // Reading RESULTSSUMMARY back confirms that the update above was applied, not just accepted
    // without error.
    EXPECT_EQ(Text("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID=1"), "Available");
}

TEST(ConnectionTestDatabase, IsAnEmptyDatabaseThatOpens)
{
    // This test uses no fixture. Its own scratch copy and the separate connection name
    // "connectionTest" keep it apart from the named connection the fixtures use.
    TScratch scratch;
    const QString source = QDir(BinDir()).filePath("Bin/ConnectionTest.ib");
    ASSERT_TRUE(QFile::exists(source)) << source.toStdString();
    const QString copy = scratch.CopyDatabase(source, "ConnectionTest.ib");
    try {
        // The empty arguments are passed as default-constructed values, and the last argument
        // names the connection that is closed below.
        QSqlDatabase db = OpenScenarioDatabase(copy, {}, {}, "connectionTest");
        // Counts only user relations. System tables are always present, so 0 here means the file
        // holds no tables of its own.
        EXPECT_EQ(SingleValue(db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                      .toLongLong(),
                  0);
    } catch (const EKaldaError& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    // This call is outside the try block, so the named connection is closed whether the open and
    // query succeeded or threw.
    CloseScenarioDatabase("connectionTest");
}
