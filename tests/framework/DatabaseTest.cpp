/*
 * Tests the database layer against a live database file: connecting and its error messages, the
 * version table, the per-table ID counters, transactions, queries, literal formatting, Boolean
 * text and file backups. ConnectionTest works on the connection singleton or on bare TDACDatabase
 * objects and destroys the singleton after each test. The DatabaseTest cases come from
 * FrameworkDbTest, whose db, path, sqlLog and Peek serve here as the connected database, its file,
 * the statements sent so far and a side query. Many checks compare sqlLog with exact SQL text, and
 * error messages are compared verbatim through MessageOf for the named exception type, so
 * rewording either breaks these tests.
 */
#include "FrameworkDbFixture.h"

#include "TDACDatabaseConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// --- connecting ------------------------------------------------------------------

class ConnectionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Destroying only an existing singleton lets tests that never create one, such as
        // RefusedKindsAndEmptyPath, end cleanly, and keeps one test's connection from reaching the
        // next.
        if (TDACDatabaseConnection::SingletonExists())
            TDACDatabaseConnection::DestroySingleton();
    }
    TScratch scratch;
};

TEST_F(ConnectionTest, MissingFileIsReportedAndNotCreated)
{
    auto& connection = TDACDatabaseConnection::CreateSingleton();
    const QString missing = scratch.Path(QStringLiteral("missing.fdb"));
    // The expected text breaks its lines with carriage returns and ends with the underlying
    // message and its exception class in parentheses.
    EXPECT_EQ(MessageOf<DacError>([&] {
                  connection.Connect(DAC_DBTYPE_FIREBIRD, missing, QStringLiteral("secretuser"),
                                     QStringLiteral("secretpw"), true);
              }),
              "Could not connect to database.\rPlease verify the database settings in the .ini file.\r\r"
              "(ErrorMessage = File " + missing + " does not exist, ErrorClass = DacError)");
    // Even with the final flag true, the flag that OnCheckVersion receives as autoUpgrade, a
    // missing file must not be created.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(connection.GetDatabase().IsConnected());
}

TEST_F(ConnectionTest, FileThatIsNoDatabaseIsLeftAlone)
{
    auto& connection = TDACDatabaseConnection::CreateSingleton();
    const QString bogus = scratch.Path(QStringLiteral("notes.fdb"));
    const QByteArray content("These are my notes, not a database.\n");
    {
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString message = MessageOf<DacError>([&] {
        connection.Connect(DAC_DBTYPE_FIREBIRD, bogus, QStringLiteral("secretuser"), QStringLiteral("secretpw"), true);
    });
    EXPECT_TRUE(message.startsWith("Could not connect to database.\rPlease verify the database settings in the .ini "
                                   "file.\r\r(ErrorMessage = "))
        << message;
    EXPECT_TRUE(message.endsWith(", ErrorClass = EDatabaseError)")) << message;
    EXPECT_TRUE(message.contains(bogus)) << message; // the engine names the file it could not read
    // Neither the user name nor the password may appear in the text shown to the user.
    EXPECT_FALSE(message.contains("secret")) << message;
    EXPECT_FALSE(connection.GetDatabase().IsConnected());
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed connect must leave the foreign file byte for byte as written.
    EXPECT_EQ(file.readAll(), content);
}

TEST_F(ConnectionTest, RefusedKindsAndEmptyPath)
{
    TDACDatabase db;
    const QString fixture = QStringLiteral(FW_FIXTURE_DB);
    // Type 0 and type 7 give different messages: 0 is reported as the named Unknown type, 7 as a
    // type not known at all.
    EXPECT_EQ(MessageOf<DacError>([&] { db.Connect(0, fixture, {}, {}, false); }),
              "TDACDatabase.Connect: DBType=Unknown is illegal");
    EXPECT_EQ(MessageOf<DacError>([&] { db.Connect(7, fixture, {}, {}, false); }), "TDACDatabase.Connect: Unknown DBType");
    // A path of only spaces counts as empty, and it raises an assertion rather than a DacError.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { db.Connect(DAC_DBTYPE_FIREBIRD, "  ", {}, {}, false); }),
              "TDACDatabase.Connect: Path is empty");
    EXPECT_FALSE(db.IsConnected());
    // Without a connection, any statement is refused at the connection check before any SQL runs.
    EXPECT_EQ(MessageOf<DacError>([&] { db.ExecSQL("DELETE FROM EVENTS"); }),
              "TDACDatabase.CheckConnectStatus: Database connection does not exist.");
}

TEST_F(ConnectionTest, VersionHandlerSeesVersionAndFlagAndCanRefuse)
{
    const QString path = scratch.CopyDatabase(QStringLiteral(FW_FIXTURE_DB));
    TTestUserInterface ui;
    TDACDatabase db;
    db.SetUserInterface(&ui);
    // Each call records the busy depth at that moment, which shows whether the hourglass is raised
    // while the handler runs.
    struct Call {
        qint32 version;
        bool autoUpgrade;
        int busy;
    };
    std::vector<Call> calls;
    bool answer = false;
    db.OnCheckVersion = [&](TDACDatabase& d, qint32 version, bool autoUpgrade) {
        EXPECT_EQ(&d, &db);
        calls.push_back({version, autoUpgrade, ui.BusyDepth()});
        return answer;
    };
    // With the handler answering false, Connect returns without throwing, but the database stays
    // unconnected and the busy depth is back at 0.
    db.Connect(DAC_DBTYPE_FIREBIRD, path, {}, {}, true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].version, 1); // a database without SYSDBINFO starts at 1
    EXPECT_TRUE(calls[0].autoUpgrade);
    EXPECT_EQ(calls[0].busy, 1); // the hourglass is on while connecting
    EXPECT_FALSE(db.IsConnected());
    EXPECT_EQ(ui.BusyDepth(), 0);

    answer = true;
    db.Connect(DAC_DBTYPE_FIREBIRD, path, {}, {}, false);
    EXPECT_TRUE(db.IsConnected());
    EXPECT_FALSE(calls.back().autoUpgrade);
    // CheckConnectStatus(false) requires that no connection exists, so it throws once connected.
    EXPECT_EQ(MessageOf<DacError>([&] { db.CheckConnectStatus(false); }),
              "TDACDatabase.CheckConnectStatus: Database connection already exists, disconnect first");

    // An exception from the handler passes through Connect unchanged, leaves no connection and
    // still lowers the busy indicator.
    db.OnCheckVersion = [](TDACDatabase&, qint32, bool) -> bool { throw EAssertionFailed("internal error"); };
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { db.Connect(DAC_DBTYPE_FIREBIRD, path, {}, {}, true); }),
              "internal error");
    EXPECT_FALSE(db.IsConnected());
    EXPECT_EQ(ui.BusyDepth(), 0);
}

// --- versions and IDs ------------------------------------------------------------

using DatabaseTest = FrameworkDbTest;

TEST_F(DatabaseTest, VersionTableIsCreatedOnDemand)
{
    EXPECT_FALSE(db.TableExists("SYSDBINFO"));
    EXPECT_EQ(db.GetDBVersion(), 1);
    // The first read finds no table, creates it and seeds version 1; the second read at the next
    // step sends only the SELECT.
    EXPECT_EQ(sqlLog, (QStringList{"SELECT DBVERSION AS MVALUE FROM SYSDBINFO", "CREATE TABLE SYSDBINFO (DBVERSION INTEGER)",
                                   "INSERT INTO SYSDBINFO (DBVERSION) VALUES (1)"}));
    EXPECT_EQ(db.GetDBVersion(), 1);
    EXPECT_EQ(db.IncrementDBVersion(), 2);
    // The first read sent 3 statements and the second 1, filling entries 0 to 3. Entry 4 belongs
    // to the increment and is left unchecked; the increment then writes the new value and reads it
    // back as its result.
    EXPECT_EQ(sqlLog.mid(5, 2), (QStringList{"UPDATE SYSDBINFO SET DBVERSION=2", "SELECT DBVERSION AS MVALUE FROM SYSDBINFO"}));
}

TEST_F(DatabaseTest, EmptyVersionTableIsAnErrorNotANewTable)
{
    db.ExecSQL("CREATE TABLE SYSDBINFO (DBVERSION INTEGER)");
    // An existing table without a row is not reseeded; the empty-recordset error reaches the
    // caller.
    EXPECT_EQ(MessageOf<DacError>([&] { db.GetDBVersion(); }),
              "TDACDatabase.SingleValueFetch: Empty recordset for query \"SELECT DBVERSION AS MVALUE FROM SYSDBINFO\".");
}

TEST_F(DatabaseTest, NewIDCountsPerTableFromZeroWhateverTheCase)
{
    EXPECT_FALSE(db.IDTableExists());
    EXPECT_EQ(db.NewID("MODELVERSIONS"), 0);
    // The counter row starts at -1 and is raised before it is read, so the first ID of a table is
    // 0. The COUNT query decides whether the row must be inserted first.
    EXPECT_EQ(sqlLog, (QStringList{
                          "CREATE TABLE SYSTABLES (TABLENAME VARCHAR(31) NOT NULL, HIGHESTID INTEGER)",
                          "ALTER TABLE SYSTABLES ADD CONSTRAINT SYSTABLES_PK PRIMARY KEY (TABLENAME)",
                          "SELECT COUNT(*) AS MVALUE FROM SYSTABLES WHERE TABLENAME='MODELVERSIONS'",
                          "INSERT INTO SYSTABLES (TABLENAME, HIGHESTID) VALUES('MODELVERSIONS', -1)",
                          "UPDATE SYSTABLES SET HIGHESTID=HIGHESTID+1 WHERE TABLENAME='MODELVERSIONS'",
                          "SELECT HIGHESTID AS MVALUE FROM SYSTABLES WHERE TABLENAME='MODELVERSIONS'",
                      }));
    EXPECT_TRUE(db.IDTableExists());

    const struct {
        const char* name;
        qint32 expected;
    } calls[] = {{"modelversions", 1}, {" ModelVersions ", 2}, {"Events", 0}, {"MODELVERSIONS", 3}, {"events", 1}};
    for (const auto& call : calls)
        EXPECT_EQ(db.NewID(call.name), call.expected) << call.name;
    // NewID ends its own transaction before it returns.
    EXPECT_FALSE(db.InTransaction());

    // The counters survive a new connection, which also finds the table again.
    db.Disconnect();
    db.Connect(DAC_DBTYPE_FIREBIRD, path, {}, {}, false);
    EXPECT_TRUE(db.IDTableExists());
    // The counters are stored in SYSTABLES, so after reconnecting MODELVERSIONS continues at 4.
    EXPECT_EQ(db.NewID("modelVERSIONS"), 4);
}

TEST_F(DatabaseTest, NewIDRefusesBadTableNamesBeforeAnySQL)
{
    const QString name31(31, QLatin1Char('T'));
    const QString name32(32, QLatin1Char('T'));
    // The length is checked after trimming: 32 characters are refused, a blank name is reported as
    // "", and 31 characters padded with spaces are accepted. Refused names send no SQL at all.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { db.NewID(name32); }),
              "TDACDatabase.NewID: Table name \"" + name32 + "\" must have 1 to 31 characters");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { db.NewID("   "); }),
              "TDACDatabase.NewID: Table name \"\" must have 1 to 31 characters");
    EXPECT_TRUE(sqlLog.isEmpty()) << sqlLog.join("\n");
    EXPECT_EQ(db.NewID(" " + name31 + " "), 0);
}

TEST_F(DatabaseTest, NewIDQuotesTheTableName)
{
    EXPECT_EQ(db.NewID("O'NEIL"), 0);
    EXPECT_EQ(db.NewID("o'neil"), 1);
    // The name is upper-cased and its quote doubled in the literal, so both spellings raise one
    // row, now at 1.
    EXPECT_EQ(Peek("SELECT HIGHESTID FROM SYSTABLES WHERE TABLENAME='O''NEIL'").toInt(), 1);
}

TEST_F(DatabaseTest, FailedNewIDLeavesNoHalfDoneCounter)
{
    EXPECT_EQ(db.NewID("GOOD"), 0);
    // The counter row of BROKEN can be inserted at -1, but never be raised.
    db.ExecSQL("ALTER TABLE SYSTABLES ADD CONSTRAINT SYSTABLES_CK CHECK (TABLENAME <> 'BROKEN' OR HIGHESTID < 0)");
    sqlLog.clear();
    const QString message = MessageOf<EDatabaseError>([&] { db.NewID("broken"); });
    EXPECT_TRUE(message.contains("SYSTABLES_CK")) << message;
    // The three statements are the COUNT, the INSERT at -1 and the refused UPDATE. The whole
    // transaction is rolled back, so the inserted row disappears as well, and GOOD's counter
    // carries on at 1.
    EXPECT_EQ(sqlLog.size(), 3) << sqlLog.join("\n"); // count, insert, the refused update
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM SYSTABLES WHERE TABLENAME='BROKEN'").toInt(), 0);
    EXPECT_EQ(db.NewID("GOOD"), 1);
}

TEST_F(DatabaseTest, NestedTransactionsAreRefused)
{
    db.StartTransaction(TDACIsolationLevel::RepeatableRead);
    db.ExecSQL("INSERT INTO EVENTS VALUES ('inside', 1)");
    EXPECT_EQ(MessageOf<DacError>([&] { db.StartTransaction(TDACIsolationLevel::ReadCommitted); }),
              "TDACDatabase.StartTransaction: Already within transaction.");
    // NewID runs its own transaction and so cannot run inside another one.
    EXPECT_EQ(MessageOf<DacError>([&] { db.NewID("EVENTS"); }),
              "TDACDatabase.StartTransaction: Already within transaction.");
    EXPECT_TRUE(db.InTransaction());
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM EVENTS").toInt(), 0);

    db.StartTransaction(TDACIsolationLevel::ReadCommitted);
    db.ExecSQL("INSERT INTO EVENTS VALUES ('kept', 1)");
    db.Commit();
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM EVENTS").toInt(), 1);
}

TEST_F(DatabaseTest, SingleValueFetchAndOpenQuery)
{
    EXPECT_EQ(db.SingleValueFetch("MODELCODE", "MODELVERSIONS", "MODELVERSIONID=1").toString(), "MODEL=VELDA/SHELL=GANDA");
    // SingleValueFetch builds SELECT field AS MVALUE FROM table WHERE condition; a query that
    // returns no row is an error that quotes the query.
    EXPECT_EQ(sqlLog.back(), "SELECT MODELCODE AS MVALUE FROM MODELVERSIONS WHERE MODELVERSIONID=1");
    EXPECT_EQ(MessageOf<DacError>([&] { db.SingleValueFetch("MODELCODE", "MODELVERSIONS", "MODELVERSIONID=9"); }),
              "TDACDatabase.SingleValueFetch: Empty recordset for query \"SELECT MODELCODE AS MVALUE FROM "
              "MODELVERSIONS WHERE MODELVERSIONID=9\".");

    std::unique_ptr<QSqlQuery> query;
    // A null list and an empty list fail as two separate assertions. Otherwise the fragments make
    // up one statement, and the call fills query with it.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { db.OpenQuery(nullptr, query); }),
              "TDACDatabase.OpenQuery: SQLList not assigned");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { db.OpenQuery(QStringList(), query); }),
              "TDACDatabase.OpenQuery: empty SQLList");
    db.OpenQuery(QStringList{"SELECT MODELVERSIONID", "FROM MODELVERSIONS", "ORDER BY MODELVERSIONID DESC"}, query);
    ASSERT_TRUE(query);
    QList<int> ids;
    while (query->next())
        ids << query->value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{2, 1, 0}));
}

TEST_F(DatabaseTest, FailedStatementLeavesTheDatabaseAsItWas)
{
    const QString message =
        MessageOf<EDatabaseError>([&] { db.ExecSQL("INSERT INTO MODELVERSIONS (MODELVERSIONID) VALUES (1)"); });
    // The primary key refuses the duplicate, so the three rows and row 1's caption stay as they
    // were.
    EXPECT_TRUE(message.contains("MODELVERSIONS_PK")) << message;
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM MODELVERSIONS").toInt(), 3);
    EXPECT_EQ(Peek("SELECT MODELCAPTION FROM MODELVERSIONS WHERE MODELVERSIONID=1").toString(), "Velda");
}

// --- literals and Booleans -------------------------------------------------------

TEST_F(DatabaseTest, LiteralFormatsAreReadBackExactly)
{
    const struct {
        QDateTime value;
        const char* text;
    } dates[] = {
        {QDateTime(QDate(2011, 3, 1), QTime(0, 0, 0)), "2011/03/01"},
        {QDateTime(QDate(2011, 3, 1), QTime(14, 5, 9)), "2011/03/01 14:05:09"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "1999/12/31 23:59:59"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1)), "2024/02/29 00:00:01"},
        {QDateTime(QDate(987, 7, 4), QTime(9, 0, 0)), "0987/07/04 09:00:00"},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.text);
        // The date is written as year/month/day, with the time added only when it is not midnight,
        // and the year padded to four digits (987 becomes 0987). Each text is cast back by the
        // database to check that it round-trips.
        EXPECT_EQ(db.ServerDateTimeToStr(d.value), d.text);
        const QVariant back = Peek("SELECT CAST('" + db.ServerDateTimeToStr(d.value) + "' AS TIMESTAMP) FROM RDB$DATABASE");
        EXPECT_EQ(back.toDateTime(), d.value);
    }

    const struct {
        double value;
        const char* text;
        // ServerFloatToStr keeps at most 15 significant digits, drops trailing zeros, writes -0.0
        // as 0 and uses an E exponent for values such as 1e-5 and 1e15. For example, 0.1+0.2 is
        // 0.30000000000000004 and rounds to 0.3, and 999999999999999.9 rounds up to 1E15. Inexact
        // cases are therefore compared as text through GeneralFloat.
        bool exact; // whether 15 digits carry the value unchanged
    } floats[] = {
        {20, "20", true},
        {0.5, "0.5", true},
        {0.0001, "0.0001", true},
        {1e-5, "1E-5", true},
        {1.5e-7, "1.5E-7", true},
        {1e15, "1E15", true},
        {-3, "-3", true},
        {999999999999999.9, "1E15", false},
        {0.1 + 0.2, "0.3", false},
        {-0.0, "0", true},
        {1.0 / 3.0, "0.333333333333333", false},
        {123456.789, "123456.789", true},
        {-2.5e-300, "-2.5E-300", true},
    };
    for (const auto& f : floats) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(db.ServerFloatToStr(f.value), f.text);
        const double back =
            Peek("SELECT CAST('" + db.ServerFloatToStr(f.value) + "' AS DOUBLE PRECISION) FROM RDB$DATABASE").toDouble();
        if (f.exact)
            EXPECT_EQ(back, f.value);
        else
            EXPECT_EQ(GeneralFloat(back), f.text);
    }
    // The upper-case expression is built by wrapping the field in UPPER().
    EXPECT_EQ(db.ServerSQLUpperCase("SUBSTANCECODE"), "UPPER(SUBSTANCECODE)");
}

TEST_F(DatabaseTest, BooleansAsText)
{
    // Once set up, this database uses Yes and No. StrToBoolean is true only for "yes" in any case;
    // "True", "1", "Y" and "Yes " are all false. Blank input is only detected after trimming, and
    // it throws rather than returning false.
    EXPECT_EQ(db.BooleanToStr(true), "Yes");
    EXPECT_EQ(db.BooleanToStr(false), "No");
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"Yes", true}, {"YES", true}, {"yEs", true}, {"No", false}, {"no", false}, {"True", false},
                 {"1", false},  {"Y", false},  {"Yes ", false}};
    for (const auto& c : cases)
        EXPECT_EQ(db.StrToBoolean(c.text), c.expected) << c.text;
    for (const char* blank : {"", "   ", "\t"})
        EXPECT_EQ(MessageOf<EAssertionFailed>([&] { db.StrToBoolean(blank); }), "TDACDatabase.StrToBoolean: empty string");

    TDACDatabase fresh; // before the plug-in sets its words
    // The defaults are YES and NO, and matching on "yes" is case-insensitive here too.
    EXPECT_EQ(fresh.BooleanToStr(true), "YES");
    EXPECT_EQ(fresh.BooleanToStr(false), "NO");
    EXPECT_TRUE(fresh.StrToBoolean("yes"));
}

TEST_F(DatabaseTest, ServerTimeIsNow)
{
    // Two seconds of slack on each side cover clock skew and query time, since the time is the
    // database's NOW, not the local clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const QDateTime server = db.ServerDateTime();
    EXPECT_EQ(sqlLog.back(), "SELECT CAST('NOW' AS TIMESTAMP) AS DATENOW FROM RDB$DATABASE");
    EXPECT_GE(server, before);
    EXPECT_LE(server, QDateTime::currentDateTime().addSecs(2));
}

// --- backups -----------------------------------------------------------------------

TEST(BackupNameTest, ExtensionIsReplaced)
{
    const QDateTime stamp(QDate(2011, 3, 1), QTime(14, 5, 9));
    // Only the file name's extension is dropped, so the dot in "/da.ta" stays. The name then gets
    // _Backup_v, the version, _ and the stamp as fourteen digits, and always ends in .fdb, even
    // for ".ib".
    EXPECT_EQ(TDACDatabase::BackupFileName("/data/kimo_db.fdb", 31, stamp), "/data/kimo_db_Backup_v31_20110301140509.fdb");
    EXPECT_EQ(TDACDatabase::BackupFileName("/data/kimo.db.ib", 3, QDateTime(QDate(2011, 3, 1), QTime(0, 0))),
              "/data/kimo.db_Backup_v3_20110301000000.fdb");
    EXPECT_EQ(TDACDatabase::BackupFileName("/da.ta/kimo", 3, stamp), "/da.ta/kimo_Backup_v3_20110301140509.fdb");
}

TEST_F(DatabaseTest, BackupCopiesTheFileAndReconnects)
{
    db.ExecSQL("INSERT INTO EVENTS VALUES ('before backup', 1)");
    // MakeBackup returns the copy's path, next to the database, and leaves the database connected
    // again. So the row inserted after the backup reaches only the original, and the copy counts
    // 1.
    const QString backup = db.MakeBackup(31);
    EXPECT_TRUE(db.IsConnected());
    EXPECT_TRUE(QFileInfo(backup).fileName().startsWith("test_Backup_v31_")) << backup;
    EXPECT_EQ(QFileInfo(backup).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(QFileInfo(backup).fileName().endsWith(".fdb"));
    // The stamp is the current time, so only the length of the name is compared with a sample.
    EXPECT_EQ(QFileInfo(backup).fileName().size(), QStringLiteral("test_Backup_v31_20110301140509.fdb").size());

    db.ExecSQL("INSERT INTO EVENTS VALUES ('after backup', 2)");
    TDACDatabase copy;
    copy.Connect(DAC_DBTYPE_FIREBIRD, backup, {}, {}, false);
    EXPECT_EQ(copy.SingleValueFetch("COUNT(*)", "EVENTS").toInt(), 1);
}

TEST_F(DatabaseTest, FailedBackupCopyIsReportedAfterReconnecting)
{
    // Occupy every name the copy could get in the next seconds with a folder.
    const QDateTime now = db.ServerDateTime();
    // Folders take every name from one second before to ten seconds after the database's time. Any
    // name the copy picks is then a folder, and MakeBackup must throw EInOutError after
    // reconnecting, leaving the database usable.
    for (int s = -1; s <= 10; ++s)
        ASSERT_TRUE(QDir().mkpath(TDACDatabase::BackupFileName(path, 5, now.addSecs(s)) + "/x"));
    const QString message = MessageOf<EInOutError>([&] { db.MakeBackup(5); });
    EXPECT_TRUE(message.startsWith("Cannot replace the existing backup ")) << message;
    EXPECT_TRUE(db.IsConnected());
    EXPECT_EQ(db.SingleValueFetch("COUNT(*)", "MODELVERSIONS").toInt(), 3);
}
