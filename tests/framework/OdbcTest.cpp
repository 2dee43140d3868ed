/*
 * Checks the SQL dialect the database layer speaks to an SQLite store reached through the SQLite
 * ODBC driver with a DSN-less connection string. SetUp creates the file, builds the two tables the
 * tests need, and reconnects with creation forbidden. It then installs True/False words and the
 * statement monitor, and creates the saver singleton. Tests compare the logged SQL against the
 * exact text expected. They also read values back through a TrsT record set, and check that a
 * missing file is neither opened nor created.
 */
#include "FrameworkDbFixture.h"

#include "TableDef.h"
#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"

#include <QFileInfo>

// The assessment store's dialect over the SQLite ODBC driver, DSN-less.
namespace {

// The test is skipped in SetUp when this file is absent.
const char* const kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

QString ConnectionString(const QString& file, bool mayCreate)
{
    // For example, ConnectionString("a.db", false) gives
    // "DRIVER=<kDriver>;Database=a.db;Timeout=5000;NoCreat=1". With mayCreate true, the trailing
    // option is left off.
    return QStringLiteral("DRIVER=%1;Database=%2;Timeout=5000%3")
        .arg(QString::fromLatin1(kDriver), file, mayCreate ? QString() : QStringLiteral(";NoCreat=1"));
}

// Column list in the X-macro form DAC_TABLE expands. Each entry gives the enumerator, the column
// spelling and its DacType.
#define PROJECTS_COLS(X)                                                                                               \
    X(ProjectId, "PROJECTID", Integer)                                                                                 \
    X(Caption, "CAPTION", Text)                                                                                        \
    X(CreationDate, "CREATIONDATE", DateTime)                                                                          \
    X(Locked, "LOCKED", Boolean)                                                                                       \
    X(Share, "SHARE", Float)
DAC_TABLE(Projects, "PROJECTS", ProjectId, KeyKind::Integer, PROJECTS_COLS)
using P = ProjectsTable;

class OdbcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP here skips the test body, but TearDown still runs. That is why TearDown
        // checks that the saver singleton exists before destroying it.
        if (!QFileInfo::exists(QString::fromLatin1(kDriver)) || !QSqlDatabase::isDriverAvailable("QODBC"))
            GTEST_SKIP() << "SQLite ODBC driver or Qt ODBC plug-in not installed (scripts/install-deps.sh)";
        file = scratch.Path("store.db");
        // The driver creates the file on this first connection only.
        db.Connect(DAC_DBTYPE_ODBC, ConnectionString(file, true), {}, {}, false);
        db.ExecSQL("CREATE TABLE SYSTABLES (TABLENAME VARCHAR(31) NOT NULL PRIMARY KEY, HIGHESTID INTEGER)");
        db.ExecSQL("CREATE TABLE PROJECTS (PROJECTID INTEGER NOT NULL PRIMARY KEY, CAPTION VARCHAR(100), "
                   "CREATIONDATE TIMESTAMP, LOCKED VARCHAR(5) NOT NULL DEFAULT 'False', SHARE DOUBLE)");
        // Reconnecting with NoCreat keeps later connections from silently creating an empty file.
        db.Disconnect();
        db.Connect(DAC_DBTYPE_ODBC, ConnectionString(file, false), {}, {}, false);
        db.SetTrueString("True");
        db.SetFalseString("False");
        // The monitor is installed only after the tables exist, so the CREATE statements never
        // appear in sqlLog.
        db.SetSQLMonitor([this](const QString& sql) { sqlLog << sql; });
        saver = &TDACSaver::CreateSingleton(&db);
    }
    void TearDown() override
    {
        // Needed because a skipped SetUp never created the saver.
        if (TDACSaver::SingletonExists())
            TDACSaver::DestroySingleton();
    }

    TScratch scratch;
    QString file;
    QStringList sqlLog;
    TDACDatabase db;
    TDACSaver* saver = nullptr;
};

} // namespace

TEST_F(OdbcTest, NewIDUsesTheExistingTable)
{
    // First call on an empty SYSTABLES: the count is 0, so a row starting at -1 is inserted,
    // incremented to 0, and read back as 0. The table name is upper-cased, so "Projects" next
    // finds the row and yields 1.
    EXPECT_EQ(db.NewID("projects"), 0);
    EXPECT_EQ(sqlLog, (QStringList{"SELECT COUNT(*) AS MVALUE FROM SYSTABLES WHERE TABLENAME='PROJECTS'",
                                   "INSERT INTO SYSTABLES VALUES('PROJECTS', -1)",
                                   "UPDATE SYSTABLES SET HIGHESTID=HIGHESTID+1 WHERE TABLENAME='PROJECTS'",
                                   "SELECT HIGHESTID AS MVALUE FROM SYSTABLES WHERE TABLENAME='PROJECTS'"}));
    EXPECT_EQ(db.NewID("Projects"), 1);

    // The store's ID table is never created by the program.
    db.ExecSQL("DROP TABLE SYSTABLES");
    // With the ID table gone, NewID throws, leaves no transaction open and does not recreate the
    // table.
    EXPECT_THROW(db.NewID("PROJECTS"), EDatabaseError);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_FALSE(db.TableExists("SYSTABLES"));
}

TEST_F(OdbcTest, ValuesRoundTripInTheStoresFormats)
{
    // Starting from all-null stored values makes every column count as changed, so the saver
    // writes all of them.
    std::array<DacValue, P::ColCount> stored;
    for (int c = 0; c < P::ColCount; ++c)
        stored[size_t(c)] = DacNullValue(P::fields[c].type);
    auto current = stored;
    current[P::ProjectId] = qint32(7);
    current[P::Caption] = QStringLiteral("Paddy 'A'");
    current[P::CreationDate] = QDateTime(QDate(2011, 3, 1), QTime(0, 0));
    current[P::Locked] = true;
    current[P::Share] = 1e-5;
    DacPutValuesInSaver<P>(*saver, stored, current);
    // Expected literals: the quote in the caption is doubled, the Boolean becomes the quoted true
    // word, and the Float 1e-5 is written quoted as '1E-5'.
    saver->InsertWithKey("PROJECTS", "PROJECTID", DacKeyLiteral<P>(current[P::ProjectId]));
    // Dates always carry their time here; Booleans are quoted words.
    EXPECT_EQ(sqlLog.back(), "INSERT INTO PROJECTS (PROJECTID,CAPTION,CREATIONDATE,LOCKED,SHARE) "
                             "VALUES(7,'Paddy ''A''','2011/03/01 00:00:00','True','1E-5')");

    TrsT<P> rs(&db);
    rs.Open();
    ASSERT_FALSE(rs.Eof());
    const auto back = rs.readAll();
    // Each column, Boolean and DateTime included, must read back equal to what was written.
    for (int c = 0; c < P::ColCount; ++c)
        EXPECT_TRUE(DacValuesEqual(back[size_t(c)], current[size_t(c)])) << P::fields[c].spelling;
}

TEST_F(OdbcTest, BooleanWordsAndTheirSQLiteForms)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"True", true}, {"TRUE", true}, {"1", true}, {"-1", true}, {"False", false}, {"0", false}, {"Yes", false}};
    for (const auto& c : cases)
        EXPECT_EQ(db.StrToBoolean(c.text), c.expected) << c.text;
}

TEST_F(OdbcTest, MissingDatabaseIsNotCreated)
{
    db.Disconnect();
    auto& connection = TDACDatabaseConnection::CreateSingleton();
    const QString missing = scratch.Path("missing.db");
    // MessageOf captures the text of the DacError the connection singleton throws. That message
    // wraps the driver's failure with its error message and error class.
    const QString message = MessageOf<DacError>(
        [&] { connection.Connect(DAC_DBTYPE_ODBC, ConnectionString(missing, false), "user", "pw", false); });
    TDACDatabaseConnection::DestroySingleton();
    EXPECT_TRUE(message.startsWith("Could not connect to database.\rPlease verify the database settings in the .ini "
                                   "file.\r\r(ErrorMessage = "))
        << message;
    EXPECT_TRUE(message.endsWith(", ErrorClass = EDatabaseError)")) << message;
    // NoCreat=1 must leave no file behind after the failed connect.
    EXPECT_FALSE(QFileInfo::exists(missing));
}
