// What the shipped store holds: the tables as the program declares them, and the
// rows a new user needs before creating anything.
#include "GandaStoreFixture.h"

#include "GandaInstall.h"
#include "GandaQueries.h"
#include "RegistryStore.h"
#include "CommonKIMOConstants.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

using Sc = ScenariosTable;
using AS = ApplicationSchemesTable;
using Ap = ApplicationsTable;

namespace {

// The declared type of a column as the store spells it, per framework type.
bool TypeFits(DacType type, const QString& declared)
{
    // The comparison ignores case. VARCHAR(5) is reserved for Boolean: for example, VARCHAR(50)
    // fits Text, but VARCHAR(5) does not.
    const QString t = declared.toUpper();
    switch (type) {
    case DacType::Integer: return t == QLatin1String("INTEGER");
    case DacType::Float: return t == QLatin1String("DOUBLE");
    case DacType::DateTime: return t == QLatin1String("TIMESTAMP");
    case DacType::Boolean: return t == QLatin1String("VARCHAR(5)");
    case DacType::Text: return t == QLatin1String("TEXT") || (t.startsWith("VARCHAR(") && t != "VARCHAR(5)");
    }
    // Reached only for a DacType value outside the listed cases.
    return false;
}

template <class T>
void ExpectTableMatches(TDACDatabase& db)
{
    std::unique_ptr<QSqlQuery> query;
    db.OpenQuery(QStringList{QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info('%1') ORDER BY cid")
                                 .arg(QLatin1String(T::def.table))},
                 query);
    int col = 0;
    while (query->next()) {
        // An extra column stops at this ASSERT, which returns only from this helper. A missing
        // column is caught by the count after the loop.
        ASSERT_LT(col, T::ColCount) << T::def.table << ": more columns than declared";
        const FieldDef& field = T::fields[col];
        EXPECT_EQ(query->value(0).toString().toUpper(), QString::fromLatin1(field.spelling).toUpper())
            << T::def.table << " column " << col;
        EXPECT_TRUE(TypeFits(field.type, query->value(1).toString()))
            << T::def.table << "." << field.spelling << " declared " << query->value(1).toString();
        if (field.type == DacType::Boolean) {
            // Column 2 is the not-null flag; Boolean columns must not accept NULL.
            EXPECT_EQ(query->value(2).toInt(), 1) << T::def.table << "." << field.spelling << " may be NULL";
        }
        ++col;
    }
    EXPECT_EQ(col, T::ColCount) << T::def.table;
}

} // namespace

TEST_F(GandaStoreTest, EveryTableIsStoredAsDeclared)
{
    ExpectTableMatches<ProjectsTable>(Db());
    ExpectTableMatches<AssessmentsTable>(Db());
    ExpectTableMatches<ScenariosTable>(Db());
    ExpectTableMatches<ApplicationSchemesTable>(Db());
    ExpectTableMatches<ApplicationsTable>(Db());
    ExpectTableMatches<ApplicationTypesTable>(Db());
}

TEST_F(GandaStoreTest, TheInstallationLeavesWhatTheProgramLooksFor)
{
    const TRegistryStore machine(TRegistryScope::Machine);
    // The machine-scope value DataPath must hold the absolute data path, and the fixture's
    // installation writes no plug-in value.
    EXPECT_EQ(machine.ReadString(GandaRegistryKey(), "DataPath").value_or("<none>"),
              QFileInfo(DataPath()).absoluteFilePath());
    EXPECT_FALSE(machine.ValueExists("SOFTWARE/" + KIMO_REGISTRY_KEY_NAME, KIMO_REGVALUE_DLL));

    // A second installation keeps the user's store and settings and names the plug-in.
    Db().ExecSQL("INSERT INTO PROJECTS (PROJECTID, CAPTION) VALUES (5, 'Mine')");
    Disconnect();
    // Only a plug-in file that is there is recorded.
    QFile plugin(scratch.Path("program/KIMO_DLL.so"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.close();
    Install(scratch.Path("program/KIMO_DLL.so"));
    EXPECT_EQ(machine.ReadString("SOFTWARE\\Orvalis\\KIMO", "kimo_dll").value_or("<none>"),
              scratch.Path("program/KIMO_DLL.so"));
    Connect();
    // The user's project row survived the reinstall.
    EXPECT_EQ(Count("PROJECTS"), 1);
}

TEST_F(GandaStoreTest, TheShippedRowsServeANewUser)
{
    // Application types: the windows offer type 1, the writer knows the others.
    EXPECT_EQ(Scalar("SELECT VELDACODE FROM APPLICATIONTYPES WHERE APPLICATIONTYPEID=1"), "AppCrpUsr");
    EXPECT_EQ(Scalar("SELECT VELDACODE FROM APPLICATIONTYPES WHERE APPLICATIONTYPEID=2"), "AppSolTil");
    EXPECT_EQ(Scalar("SELECT VELDACODE FROM APPLICATIONTYPES WHERE APPLICATIONTYPEID=3"), "AppSolInj");
    // The growth-stage table holds more than five rows.
    EXPECT_GT(Count("BBCH"), 5);

    // The default scheme of a new assessment: predefined, with type-1 applications.
    TdcApplicationSchemes schemes;
    schemes.Open();
    ASSERT_TRUE(schemes.LocateByItemID("1", false));
    EXPECT_TRUE(schemes.Item()->IsLocked());
    TdcApplications& applications = schemes.Item()->GetApplications();
    applications.Open();
    EXPECT_GE(applications.Count(), 1);
    for (int i = 0; i < applications.Count(); ++i)
        EXPECT_EQ(applications.ItemAt(i)->get<Ap::ApplicationTypeId>(), 1);

    // New keys never collide with shipped ones.
    for (const char* table : {"APPLICATIONSCHEMES", "APPLICATIONS", "SCENARIOS", "APPLICATIONTYPES"}) {
        // The key column is the table name minus its final S plus ID, for example
        // APPLICATIONSCHEMES becomes APPLICATIONSCHEMEID. HIGHESTID must equal that column's
        // maximum.
        const QString key = QString::fromLatin1(table).chopped(1) + "ID";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT HIGHESTID FROM SYSTABLES WHERE TABLENAME='%1'").arg(table)),
                  Scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)))
            << table;
    }

    // Scenarios: at least two, usable as file stems, complete, with interception periods.
    TdcScenarios scenarios;
    scenarios.Open();
    ASSERT_GE(scenarios.Count(), 2);
    const QStringList veldaMarkers{"@START", "@STOP", "@APPLICATIONSCHEME", "@APPLICATIONSTABLE", "@METEO",
                                   "@PONDINGDEPTHFILE", "@SUBSTANCE"};
    const QStringList zolvarMarkers{"@START", "@STOP", "@APPLICATIONSCHEME", "@APPLICATIONSTABLE", "@METEO",
                                    "@SUBSTANCE", "@END_SUBSTANCE"};
    for (int i = 0; i < scenarios.Count(); ++i) {
        const TdciScenarios* s = scenarios.ItemAt(i);
        const QString caption = s->get<Sc::Caption>();
        EXPECT_GE(s->get<Sc::ScenarioId>(), 1);
        // The caption may contain only letters, digits and underscores, so it works as a file
        // stem.
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_]+$").match(caption).hasMatch()) << caption;
        EXPECT_LE(s->get<Sc::StartYear>(), s->get<Sc::EndYear>()) << caption;
        for (int col : {Sc::VeldaMeteo, Sc::ZolvarMeteo, Sc::VeldaPond, Sc::ZolvarRain})
            EXPECT_FALSE(std::get<QString>(s->value(col)).trimmed().isEmpty()) << caption << " column " << col;

        const QStringList velda = s->get<Sc::VeldaData>().split('\n');
        for (const QString& marker : veldaMarkers)
            EXPECT_TRUE(s->get<Sc::VeldaData>().contains(marker)) << caption << " " << marker;
        // The two lines after @SUBSTANCE belong to the compound block.
        const qsizetype substance = velda.indexOf(QRegularExpression("^@SUBSTANCE"));
        EXPECT_LE(substance + 2, velda.size() - 1) << caption;

        const QStringList zolvar = s->get<Sc::ZolvarData>().split('\n');
        for (const QString& marker : zolvarMarkers)
            EXPECT_TRUE(s->get<Sc::ZolvarData>().contains(marker)) << caption << " " << marker;
        const qsizetype table = zolvar.indexOf(QRegularExpression("^@APPLICATIONSTABLE"));
        ASSERT_LT(table + 1, zolvar.size()) << caption;
        // The line right after @APPLICATIONSTABLE is the row template and must carry both @APPDATE
        // and @DOSAGE.
        EXPECT_TRUE(zolvar[table + 1].contains("@APPDATE") && zolvar[table + 1].contains("@DOSAGE")) << caption;

        const auto rows = ReadInterceptions(Db(), s->get<Sc::ScenarioId>());
        EXPECT_FALSE(rows.empty()) << caption;
        // Both readers must return the same number of rows for every shipped scenario.
        EXPECT_EQ(ReadInterceptionsWithBBCH(Db(), s->get<Sc::ScenarioId>()).size(), rows.size()) << caption;
    }
}

TEST_F(GandaStoreTest, InterceptionsComeInTheirOrderWithTheirGrowthStage)
{
    // Scenario 2 now has four rows. The new row has InterceptionID 0, so ordering by id puts it
    // first, read back with its stage code and description.
    Db().ExecSQL("INSERT INTO Interceptions VALUES (0, 2, 4, 3, 1, 3, 31, 0.25)");
    const auto rows = ReadInterceptionsWithBBCH(Db(), 2);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].InterceptionID, 0);
    EXPECT_EQ(rows[0].BBCHCode, "30-39");
    EXPECT_EQ(rows[0].BBCHDescription, "Stem elongation");
    EXPECT_EQ(rows[0].BeginMonth, 3);
    EXPECT_EQ(rows[0].EndDay, 31);
    EXPECT_DOUBLE_EQ(rows[0].InterceptionFraction, 0.25);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].InterceptionID, rows[i].InterceptionID);

    // The writer's lookup reads the same rows, also those without a known stage.
    Db().ExecSQL("INSERT INTO Interceptions VALUES (99, 2, 999, 12, 1, 12, 31, NULL)");
    const auto lookup = ReadInterceptions(Db(), 2);
    ASSERT_EQ(lookup.size(), 5u);
    EXPECT_EQ(lookup.back().BBCH_ID, 999);
    EXPECT_TRUE(IsNullFloat(lookup.back().InterceptionFraction));
    EXPECT_TRUE(lookup.back().BBCHCode.isEmpty());
    // An unknown scenario yields no rows rather than an error.
    EXPECT_TRUE(ReadInterceptions(Db(), 42).empty());
}
