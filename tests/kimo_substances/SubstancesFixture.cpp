/*
 * Gives each substances test a private copy of the template database and opens the fixture's
 * substance list on it. SetUp connects the database, lets a subclass's Seed add rows, then builds
 * the attribute registry, so the registry sees those rows. TearDown undoes these steps in reverse
 * order. The helpers read single SQL values, save new substances and metabolite links through the
 * data layer, and reopen the stored substances. MiniModelTest seeds two extra model versions and
 * fills the six values its MINI version requires.
 */
#include "SubstancesFixture.h"

#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"

#include <QSqlError>
#include <QSqlQuery>

void SubstancesTest::SetUp()
{
    path = scratch.CopyDatabase(DataDir() + QStringLiteral("/kimo_db_template.fdb"), QStringLiteral("kimo_db.fdb"));
    TDACDatabaseConnection::CreateSingleton();
    // Db() and every later helper reach the database through this singleton, so it must exist
    // before anything else uses the database.
    TDACDatabaseConnection::GetSingleton().Connect(DAC_DBTYPE_FIREBIRD, path, QString(), QString(), true);
    // Booleans are stored as these texts, which is why the seeded MODELVERSIONS rows end in 'Yes'.
    Db().SetTrueString(QStringLiteral("Yes"));
    Db().SetFalseString(QStringLiteral("No"));
    TDACSaver::CreateSingleton();
    // Seed runs after the connection and saver exist but before TAttributeInfo is created, so any
    // model versions it inserts are read by the registry.
    Seed();
    TAttributeInfo::CreateSingleton();
    substances.Open();
}

void SubstancesTest::TearDown()
{
    // The list is closed while the registry and connection still exist; the singletons then go in
    // reverse order of creation.
    substances.Close();
    if (TAttributeInfo::SingletonExists())
        TAttributeInfo::DestroySingleton();
    TDACSaver::DestroySingleton();
    Db().Disconnect();
    TDACDatabaseConnection::DestroySingleton();
}

TDACDatabase& SubstancesTest::Db() const { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

QVariant SubstancesTest::Value(const QString& sql)
{
    QSqlQuery query(Db().SqlDatabase());
    // A failed exec and an empty result are handled alike: a non-fatal failure is recorded and an
    // invalid QVariant is returned, so Count then yields 0.
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << "query failed: " << sql << " " << query.lastError().text();
        return {};
    }
    return query.value(0);
}

qint64 SubstancesTest::Count(const QString& table)
{
    // The table name is appended unquoted, so it must be a plain table name.
    return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

QString SubstancesTest::NewSubstance(const QString& code, const std::function<void(TdciSubstances&)>& fill)
{
    substances.Insert();
    TdciSubstances* item = substances.Item();
    item->set<S::SubstanceCode>(code);
    item->set<S::Name>(code + QStringLiteral(" name"));
    // fill runs after the code and name are set, so it may also overwrite the name.
    if (fill)
        fill(*item);
    item->Save();
    return item->ItemID();
}

qint32 SubstancesTest::Link(const QString& parent, const QString& metabolite, qint32 compartment, double fraction)
{
    // Uses its own metabolites list, which lives only for this call; the ID is read back after
    // Save.
    TdcMetabolites links;
    links.Open();
    links.Insert();
    TdciMetabolites* link = links.Item();
    link->set<M::ParentGuid>(parent);
    link->set<M::MetaboliteGuid>(metabolite);
    link->set<M::CompartmentId>(compartment);
    link->set<M::FraPrtDau>(fraction);
    link->Save();
    return link->get<M::MetaboliteId>();
}

std::unique_ptr<TdcSubstances> SubstancesTest::Open(const QString& guid)
{
    auto list = std::make_unique<TdcSubstances>();
    list->Open();
    // EXPECT rather than ASSERT: the list is returned even when the GUID is not found, and the
    // test goes on with it.
    EXPECT_TRUE(list->LocateByItemID(guid, false)) << guid;
    return list;
}

void MiniModelTest::Seed()
{
    Db().ExecSQL(QStringLiteral("INSERT INTO MODELVERSIONS VALUES (8, 'MODEL=MINI/SHELL=TEST', 1, 'MINI for tests', "
                                "NULL, 'Yes')"));
    Db().ExecSQL(QStringLiteral("INSERT INTO MODELVERSIONS VALUES (9, 'MODEL=ONE/SHELL=TEST', 1, 'ONE for tests', "
                                "NULL, 'Yes')"));
    // Model version 8 gets six attribute rows and model version 9 gets one. The third column is
    // NULL except on the row carrying '1;2'.
    for (const char* row : {"8, 7, NULL", "8, 8, NULL", "8, 15, NULL", "8, 26, '1;2'", "8, 49, NULL", "8, 302, NULL",
                            "9, 8, NULL"})
        Db().ExecSQL(QStringLiteral("INSERT INTO ATTRIBUTESPERMODEL VALUES (%1)").arg(QLatin1String(row)));
}

QString MiniModelTest::NewMiniSubstance(const QString& code, const std::function<void(TdciSubstances&)>& change)
{
    return NewSubstance(code, [&](TdciSubstances& s) {
        s.set<S::MolMass>(20);
        s.set<S::PreVapRef>(1.5E-7);
        s.set<S::KomEql>(0.5);
        s.set<S::OptCofFreCode>(3);
        s.set<S::OptCntLiqTraRef>(true);
        s.set<S::NumDayLagTraBip>(0);
        // change runs after the defaults, so a test can override any of the six values or clear
        // one.
        if (change)
            change(s);
    });
}
