#include "FrameworkDbFixture.h"

#include "TDACDatabaseConnection.h"

#include <QCoreApplication>

// The default user interface and sleeper, no application object.
TEST(HeadlessTest, ConnectAndFailingScriptWithoutApplication)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    TScratch scratch;
    const QString path = scratch.CopyDatabase(QStringLiteral(FW_FIXTURE_DB));
    auto& connection = TDACDatabaseConnection::CreateSingleton();
    TDACDatabase& db = connection.GetDatabase();
    connection.Connect(DAC_DBTYPE_FIREBIRD, path, {}, {}, true);
    ASSERT_TRUE(db.IsConnected());
    // The error dialog goes to standard error; the script reports -1 and nothing waits.
    EXPECT_EQ(db.ExecuteScript({"UPDATE NOSUCHTABLE SET X=1", "<COMMIT>"}), -1);
    EXPECT_EQ(db.NewID("EVENTS"), 0);
    EXPECT_EQ(db.GetDBVersion(), 1);
    TDACDatabaseConnection::DestroySingleton();
}
