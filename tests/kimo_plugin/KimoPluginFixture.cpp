/*
 * Builds scratch installations for the plug-in tests: a read-only copy of the template database
 * that is registered with the test library in the machine scope, database paths written to the
 * user or machine store, and a fixture that gives the plug-in a scripted interface and a sleeper
 * that does not pause. On tear-down the plug-in is destroyed before its hooks are cleared, and
 * every scripted answer must have been used. ExecOn and ValueOn each open their own QIBASE
 * connection under a fixed name and remove it again before they return.
 */
#include "KimoPluginFixture.h"

#include "KimoPlugin.h"

#include "CommonKIMOConstants.h"
#include "RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

TPluginScratch::TPluginScratch()
{
    QDir().mkpath(Path(QStringLiteral("template")));
    CopyDatabase(DataDir() + QStringLiteral("/kimo_db_template.fdb"), QStringLiteral("template/kimo_db_template.fdb"));
    // As an installer leaves it: read-only for everybody.
    QFile::setPermissions(TemplateCopy(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    InstallKimoRegistry(TemplateCopy(), QStringLiteral(KIMO_TEST_LIBRARY));
}

void TInProcessPluginTest::SetUp()
{
    SetKimoUserInterface(&ui);
    SetKimoSleeper(&sleeper);
}

void TInProcessPluginTest::TearDown()
{
    // The plug-in is destroyed while its interface and sleeper are still set, so its shutdown can
    // still reach them.
    KimoDestroy();
    SetKimoUserInterface(nullptr);
    SetKimoSleeper(nullptr);
    SetKimoUpgradeLogFactory(nullptr);
    EXPECT_TRUE(ui.AllConsumed());
}

void TPluginScratch::SetUserDatabase(const QString& path) const
{
    TRegistryStore(TRegistryScope::User).WriteString(KimoStoreKey(), KIMO_REGVALUE_DB, path);
}

void TPluginScratch::SetTemplate(const QString& path) const
{
    TRegistryStore(TRegistryScope::Machine).WriteString(KimoStoreKey(), KIMO_REGVALUE_DB_TEMPLATE, path);
}

QString TPluginScratch::UserDatabase(const QString& name) const
{
    const QString path = CopyDatabase(DataDir() + QStringLiteral("/kimo_db_template.fdb"), name);
    SetUserDatabase(path);
    return path;
}

namespace {

template <class F>
void WithConnection(const QString& path, F&& work)
{
    // There is one fixed connection name, so each call must remove its connection before another
    // can be added.
    const QString name = QStringLiteral("kimo_plugin_test_direct");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            ADD_FAILURE() << "cannot open " << path << ": " << db.lastError().text();
        } else {
            work(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void ExecOn(const QString& path, const QStringList& statements)
{
    WithConnection(path, [&](QSqlDatabase& db) {
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            // A failing statement is recorded as a failure, but the statements after it still run.
            if (!query.exec(sql))
                ADD_FAILURE() << sql << ": " << query.lastError().text();
        }
    });
}

QVariant ValueOn(const QString& path, const QString& sql)
{
    QVariant value;
    WithConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // If the query fails or returns no rows, the value stays an invalid QVariant.
        if (!query.exec(sql) || !query.next())
            ADD_FAILURE() << sql << ": " << query.lastError().text();
        else
            value = query.value(0);
    });
    return value;
}

void MakeVersion31(const QString& path)
{
    // Sets the stored version back to 31 and rewrites the default value and description of
    // attribute 76.
    ExecOn(path, {QStringLiteral("UPDATE SYSDBINFO SET DBVERSION = 31"),
                  QStringLiteral("UPDATE ATTRIBUTES SET DEFAULTVALUE = 65.4, DESCRIPTION = 'Molar activation energy "
                                 "of transformation in water (Arrhenius equation' WHERE ATTRIBUTEID = 76")});
}

QStringList FilesLike(const QString& folder, const QString& pattern)
{
    // Only files are listed, sorted by name.
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}
