// The store's dialect over the real SQLite ODBC driver: Boolean words, date-times,
// new keys, the cascading deletes, and what happens to a missing, foreign or
// locked database file.
#include "GandaStoreFixture.h"

#include "DACErrors.h"
#include "TApplicationSettings.h"
#include "TDACDatabaseConnection.h"
#include "TDatabaseConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include <clocale>
#include <cstdio>

using P = ProjectsTable;
using A = AssessmentsTable;

namespace {

// Switches the whole process (C library and Qt) to a user's locale for the length
// of a block. The locale is compiled into `folder` from the system's locale
// sources, so no system-wide locale needs to be generated.
class TLocaleScope {
public:
    // The constructor saves the current default QLocale in m_qt first, so the destructor can put
    // it back. It then compiles the locale into folder/name.UTF-8. The exit code of localedef is
    // not checked, so the only sign of success is whether setlocale later accepts the name.
    TLocaleScope(const QString& folder, const QString& name) : m_qt(QLocale())
    {
        QDir().mkpath(folder);
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), name, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                           folder + QLatin1Char('/') + name + QStringLiteral(".UTF-8")});
        // LOCPATH must be set before setlocale is called, so that the C library looks for
        // name.UTF-8 in folder rather than only among the system's locales.
        qputenv("LOCPATH", QFile::encodeName(folder));
        // This is true only when the C library accepted the locale. The Qt default below is
        // switched either way, which is why callers must check Active().
        m_active = std::setlocale(LC_ALL, (name + QStringLiteral(".UTF-8")).toLatin1().constData()) != nullptr;
        QLocale::setDefault(QLocale(name));
    }
    // This does not restore the earlier C library locale. It always returns to "C", and it clears
    // LOCPATH whatever that variable held before.
    ~TLocaleScope()
    {
        QLocale::setDefault(m_qt);
        std::setlocale(LC_ALL, "C");
        qunsetenv("LOCPATH");
    }
    bool Active() const { return m_active; }

private:
    // The Qt default locale as it was at construction, put back in the destructor.
    QLocale m_qt;
    bool m_active = false;
};

} // namespace

// Writing always produces the word "True" or "False". Reading counts True, true, TRUE, 1 and -1 as
// true and everything else, "Yes" included, as false. A NULL is refused by the database itself.
TEST_F(GandaStoreTest, BooleansAreWrittenAsWordsAndReadInEveryForm)
{
    const TStoredProject stored = StoreProject("P", 0);
    const QString row = QStringLiteral("PROJECTID=%1").arg(stored.projectId);
    EXPECT_EQ(Scalar("SELECT LOCKED FROM PROJECTS WHERE " + row), "False");

    {
        // The table object lives in its own block, so it is gone before the raw read of BUSY
        // below.
        TdcProjects projects;
        projects.Open();
        projects.Item()->set<P::Busy>(true);
        projects.Item()->Save();
    }
    EXPECT_EQ(Scalar("SELECT BUSY FROM PROJECTS WHERE " + row), "True");

    // Each stored text is paired with the Boolean that IsLocked must return for it. "Yes" shows
    // that a word outside the accepted forms reads as false, not as an error.
    const struct {
        const char* stored;
        bool reads;
    } cases[] = {{"True", true},  {"true", true},  {"TRUE", true},  {"1", true},
                 {"-1", true},    {"False", false}, {"0", false},   {"Yes", false}};
    for (const auto& c : cases) {
        // The raw text goes in through plain SQL, bypassing the item's writer. A fresh TdcProjects
        // then reads it, so each case is read on its own.
        Db().ExecSQL(QStringLiteral("UPDATE PROJECTS SET LOCKED='%1' WHERE %2").arg(c.stored, row));
        TdcProjects projects;
        projects.Open();
        EXPECT_EQ(projects.Item()->IsLocked(), c.reads) << c.stored;
    }
    // A flag never goes missing.
    EXPECT_THROW(Db().ExecSQL("UPDATE PROJECTS SET LOCKED=NULL WHERE " + row), EDatabaseError);
}

// Under de_DE the C library writes 1.5 as "1,5", so a formatter that follows the locale would
// write a date or number the store cannot read back. Each locale has to give the same text.
TEST_F(GandaStoreTest, DateTimesRoundTripToTheSecondWhateverTheLocale)
{
    const struct {
        const char* locale;
        const char* decimal; // 1.5 as the C library then writes it
    } cases[] = {{"de_DE", "1,5"}, {"en_US", "1.5"}};
    for (const auto& c : cases) {
        const char* locale = c.locale;
        TLocaleScope scope(scratch.Path("locales"), QString::fromLatin1(locale));
        ASSERT_TRUE(scope.Active()) << "cannot compile the locale " << locale << " (package locales)";
        // This proves the C library really switched, because printf's decimal separator follows
        // LC_NUMERIC. Under de_DE it prints "1,5".
        char decimal[16];
        std::snprintf(decimal, sizeof decimal, "%.1f", 1.5);
        ASSERT_STREQ(decimal, c.decimal);
        const QDateTime stamp(QDate(2011, 3, 1), QTime(14, 5, 9));
        // The extra 678 ms are dropped on storing. The column holds 14:05:09, and the value read
        // back equals stamp, which has no milliseconds.
        SetNow(stamp.addMSecs(678));
        const TStoredProject stored = StoreProject("P", 0);
        const QString row = QStringLiteral("PROJECTID=%1").arg(stored.projectId);
        EXPECT_EQ(Scalar("SELECT CAST(CREATIONDATE AS TEXT) FROM PROJECTS WHERE " + row), "2011/03/01 14:05:09")
            << locale;

        TdcProjects projects;
        // Every pass of the loop stores another project, so the filter picks out this pass's row.
        // Without it, Item() could be the other locale's project.
        projects.SetColumnFilter(P::ProjectId, stored.projectId);
        projects.Open();
        EXPECT_EQ(projects.Item()->get<P::CreationDate>(), stamp) << locale;
        EXPECT_EQ(projects.Item()->get<P::ModificationDate>(), stamp) << locale;

        // Midnight keeps its time too, and a cleared date is stored as NULL.
        projects.Item()->set<P::ModificationDate>(QDateTime(QDate(2012, 12, 31), QTime(0, 0)));
        // An invalid QDateTime is the cleared date. It is written as SQL NULL, which Scalar
        // renders as "<null>", and it reads back as invalid.
        projects.Item()->set<P::CreationDate>(QDateTime());
        projects.Item()->Save();
        EXPECT_EQ(Scalar("SELECT CAST(MODIFICATIONDATE AS TEXT) FROM PROJECTS WHERE " + row), "2012/12/31 00:00:00");
        EXPECT_EQ(Scalar("SELECT CREATIONDATE FROM PROJECTS WHERE " + row), "<null>");
        projects.Open();
        EXPECT_EQ(projects.Item()->get<P::ModificationDate>(), QDateTime(QDate(2012, 12, 31), QTime(0, 0)));
        EXPECT_FALSE(projects.Item()->get<P::CreationDate>().isValid());

        // Numbers keep their point as well.
        TdcApplications applications;
        // The new application needs a scheme, and this sets the one it is given on Insert.
        applications.SetDefaultApplicationSchemeID(1);
        applications.Open();
        applications.Insert();
        applications.Item()->set<ApplicationsTable::Dosage>(1.25);
        applications.Item()->Save();
        const QString id = applications.Item()->ItemID();
        // The table is reopened, so the dosage comes from the database and not from the item just
        // saved. LocateByItemID then finds the new row by its key.
        applications.Open();
        ASSERT_TRUE(applications.LocateByItemID(id, false));
        EXPECT_EQ(applications.Item()->get<ApplicationsTable::Dosage>(), 1.25) << locale;
        EXPECT_EQ(Scalar("SELECT CAST(DOSAGE AS TEXT) FROM APPLICATIONS WHERE APPLICATIONID=" + id), "1.25") << locale;
    }
}

// Each table keeps a counter row in SYSTABLES. Where none was shipped, the first NewID creates it
// and returns 0. Where one was shipped, NewID continues after the shipped rows, for example 2 then
// 3 for APPLICATIONSCHEMES. Each call adds one.
TEST_F(GandaStoreTest, NewKeysStartAtZeroOrAfterTheShippedRows)
{
    const struct {
        const char* table;
        qint32 first;
    } cases[] = {{"PROJECTS", 0}, {"ASSESSMENTS", 0}, {"APPLICATIONSCHEMES", 2}, {"APPLICATIONS", 3}, {"SCENARIOS", 3}};
    for (const auto& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        // The count is taken before any NewID, so the last check can tell a shipped counter row
        // from one that NewID created.
        const qint32 rowsBefore = Count("SYSTABLES", "TABLENAME='" + table + "'");
        EXPECT_EQ(Db().NewID(table), c.first) << c.table;
        EXPECT_EQ(Db().NewID(table), c.first + 1) << c.table;
        EXPECT_EQ(Count("SYSTABLES", "TABLENAME='" + table + "'"), 1) << c.table;
        // The counter row is made only where none was shipped.
        EXPECT_EQ(rowsBefore, c.first == 0 ? 0 : 1) << c.table;
    }
    // NewID's own work must not leave a transaction open on the connection.
    EXPECT_FALSE(Db().InTransaction());
}

// The foreign keys cascade. Deleting the doomed project takes the assessment count from 3 to 1.
// Deleting scenario 2 removes that last assessment, which belongs to the kept project. Deleting
// scheme 7 removes its two applications, 70 and 71, and leaves the two that belong to scheme 1.
TEST_F(GandaStoreTest, DeletingARowDeletesTheRowsThatDependOnIt)
{
    const TStoredProject doomed = StoreProject("Doomed", 2, 1);
    const TStoredProject kept = StoreProject("Kept", 1, 2);
    Db().ExecSQL("INSERT INTO APPLICATIONSCHEMES VALUES (7, 'Mine', '', 'False')");
    Db().ExecSQL("INSERT INTO APPLICATIONS VALUES (70, 7, 1, '2001/06/01 00:00:00', 1, 0, 0)");
    Db().ExecSQL("INSERT INTO APPLICATIONS VALUES (71, 7, 1, '2001/06/02 00:00:00', 1, 0, 0)");

    const struct {
        const char* deleteSQL;
        const char* dependants;
        qint32 before;
        qint32 after;
    } cases[] = {
        {"DELETE FROM PROJECTS WHERE PROJECTID=%1", "ASSESSMENTS", 3, 1},
        {"DELETE FROM SCENARIOS WHERE SCENARIOID=2", "ASSESSMENTS", 1, 0},
        {"DELETE FROM APPLICATIONSCHEMES WHERE APPLICATIONSCHEMEID=7", "APPLICATIONS", 4, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Count(c.dependants), c.before) << c.deleteSQL;
        // Only the first statement has a %1, which takes the doomed project's id.
        Db().ExecSQL(QString::fromLatin1(c.deleteSQL).arg(doomed.projectId));
        EXPECT_EQ(Count(c.dependants), c.after) << c.deleteSQL;
    }
    EXPECT_EQ(Count("PROJECTS"), 1);
    EXPECT_EQ(Count("APPLICATIONS", "APPLICATIONSCHEMEID=1"), 2);
    (void)kept;
}

// The item deletes only the project row. The assessments go because the database cascades, not
// because the client sends statements for them.
TEST_F(GandaStoreTest, TheItemDeleteIsOneStatementAndTheDatabaseCascades)
{
    const TStoredProject stored = StoreProject("P", 2);
    TdcProjects projects;
    projects.Open();
    // This first call empties the statement log, so the next call sees only what Delete sent.
    TakeSQL();
    projects.Delete();
    // SELECTs are filtered out, so only statements that change data are compared.
    const QStringList sent = TakeSQL().filter(QRegularExpression("^(DELETE|UPDATE|INSERT)"));
    EXPECT_EQ(sent, QStringList{QStringLiteral("DELETE FROM PROJECTS WHERE PROJECTID=%1").arg(stored.projectId)});
    EXPECT_EQ(Count("ASSESSMENTS"), 0);
}

// A removed store file must make the connection fail, not make the driver create an empty
// database.
TEST_F(GandaStoreTest, AMissingDatabaseFileIsRefusedAtOpenAndNotCreated)
{
    Disconnect();
    ASSERT_TRUE(QFile::remove(StoreFile()));
    TApplicationSettings::CreateSingleton(SettingsFile());
    TTestUserInterface ui;
    // The test user interface answers OK to every question or message, so the error dialog cannot
    // block the test.
    ui.ExpectAny(TAnswer::OK);
    const QString message = MessageOf<DacError>(
        [&] { TDatabaseConnection::CreateSingleton(TApplicationSettings::GetSingleton(), &ui); });
    EXPECT_TRUE(message.startsWith(kGandaConnectFailure)) << message;
    EXPECT_TRUE(message.endsWith(", ErrorClass = EDatabaseError)")) << message;
    // The program shows the error before it ends.
    EXPECT_EQ(ui.Transcript(), QStringList{"Error: " + message});
    // After the refusal there is still no file, and neither connection singleton is left behind.
    EXPECT_FALSE(QFileInfo::exists(StoreFile()));
    EXPECT_FALSE(TDatabaseConnection::SingletonExists());
    EXPECT_FALSE(TDACDatabaseConnection::SingletonExists());
}

// A file that is not SQLite is refused with the driver's error 26. The file's bytes stay
// unchanged, and no side file such as a journal appears in the data folder.
TEST_F(GandaStoreTest, AFileThatIsNoDatabaseIsRefusedAndLeftAsItWas)
{
    Disconnect();
    const QByteArray foreign = "This is a shopping list, not a database.\nmilk\nrice\n";
    {
        QFile file(StoreFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(foreign);
    }
    // Hidden entries are listed too, so a journal file left beside the store would show up in the
    // comparison.
    const QStringList filesBefore = QDir(DataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    TApplicationSettings::CreateSingleton(SettingsFile());
    const QString message =
        MessageOf<DacError>([&] { TDatabaseConnection::CreateSingleton(TApplicationSettings::GetSingleton()); });
    EXPECT_EQ(message, kGandaConnectFailure + "[SQLite]file is not a database (26), ErrorClass = EDatabaseError)") << message;
    QFile file(StoreFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), foreign);
    EXPECT_EQ(QDir(DataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), filesBefore);
}

// A second connection holds an open write transaction, so NewID must wait for the lock. It should
// give up after at least 4 s and well under 30 s.
TEST_F(GandaStoreTest, ALockedFileGivesUpAfterTheTimeOut)
{
    // Another program holds a write lock on the store.
    TDACDatabase other;
    other.Connect(DAC_DBTYPE_ODBC, QStringLiteral("GandaDB"), {}, {}, false);
    other.StartTransaction(TDACIsolationLevel::ReadCommitted);
    // An UPDATE that changes no value still takes SQLite's write lock for the rest of the
    // transaction.
    other.ExecSQL("UPDATE SYSTABLES SET HIGHESTID=HIGHESTID WHERE TABLENAME='SCENARIOS'");

    QElapsedTimer timer;
    timer.start();
    const QString message = MessageOf<EDatabaseError>([&] { Db().NewID("PROJECTS"); });
    const qint64 waited = timer.elapsed();
    // The lock is released only after the time has been taken, so the measurement covers the whole
    // wait.
    other.Rollback();

    // The driver's own words say what happened.
    EXPECT_EQ(message, "[SQLite]database is locked (5)");
    EXPECT_GE(waited, 4000);
    EXPECT_LT(waited, 30000); // not the driver's default of 100 s
    EXPECT_FALSE(Db().InTransaction());
    // The failed attempt neither used up key 0 nor left a transaction open. Once the lock is gone,
    // the first key is still 0.
    EXPECT_EQ(Db().NewID("PROJECTS"), 0);
}
