/*
 * Tests the writing of a run's Kalda-VELDA input file and the kvbatch commands around it. The
 * fixture copies the template database into a scratch folder, opens it under one connection name
 * before each test and closes it after. A test user interface and a fixed clock are handed to
 * TInputFile and TInputContext, so messages can be read back and the written bytes stay the same
 * from run to run. The tests compare the file's start with a golden file and check its line
 * endings, trailer and section order. Others cover a partial file after a missing value, lookups
 * of absent rows, a failing list query, and kvbatch run as a separate process.
 */
#include "batch/BatchCommands.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "database/ScenarioDatabase.h"
#include "inputfile/TInputFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Empty on failure, so a missing file and an empty one look alike to the checks.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class InputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test works on its own copy of the template database.
        m_path = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb");
        m_db = OpenScenarioDatabase(m_path, {}, {}, QStringLiteral("inputfile-test"));
    }
    void TearDown() override
    {
        // The handle is released before the named connection is closed, so the connection is no
        // longer in use when it is removed.
        m_db = QSqlDatabase();
        CloseScenarioDatabase(QStringLiteral("inputfile-test"));
    }
    void Exec(const QString& sql) { ExecSQL(m_db, sql); }

    // Run 1 of the demonstration data with values that exercise the field rules.
    void MakeFixtureRun()
    {
        // The doubled '' stores a single quote in the run's name, and ASCII_CHAR(13) ||
        // ASCII_CHAR(10) puts a CR LF inside the comments. The values are chosen to cover the
        // field rules.
        Exec("UPDATE RUNS SET NAME='Fixture run with a quote '' in its name', TIMSTART='1991-03-05', "
             "TIMEND='2010-12-31', AMASYSEND=0, THETATOL=0.001, OPTDELTIMPRNCODE='Other', DELTIMPRN=7, "
             "REPEATHYDROLOGY='Yes', OPTHYD='OnLine', DELTIMHDLMIN=1E-7, DELTIMHDLMAX=0.2, PRINTCUMULATIVES='No', "
             "GWLTOL=1, MAXITHDL=30, OPTHYSTERESISCODE='HysteresisScanning', PREHEAWETDRYMIN=-20, "
             "SELECTEDFOREXECUTION='Yes', DISABLERESULTS='Yes', MODELERRORTEXT=NULL, MODIFICATIONDATE=NULL, "
             "CREATIONDATE='2010-12-01', CHANGEDETECTION='0.5', "
             "COMMENTS='first line' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'second line' WHERE RUNID=1");
    }

    TScratch m_scratch;
    QString m_path;
    QSqlDatabase m_db;
    TTestUserInterface m_ui;
    TFixedClock m_clock{QDateTime(QDate(2011, 3, 5), QTime(14, 5, 9))};
};

} // namespace

TEST_F(InputFileTest, HeaderCharacterizationAndControlSectionByteForByte)
{
    MakeFixtureRun();
    // The German locale writes decimal commas. Writing under it and matching the golden file shows
    // the numbers do not follow the default locale, which is reset to C right after.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString path = m_scratch.Path("1.vld");
    // 200 lines of an older file are written first. The check for "older, longer file" below shows
    // the writer replaces the file rather than overwriting its start.
    WriteTextFile(path, QStringLiteral("an older, longer file that must disappear entirely\r\n").repeated(200));
    TInputFile(1, path, m_db, m_ui, m_clock).Write();
    QLocale::setDefault(QLocale::c());

    const QByteArray written = ReadAll(path);
    const QByteArray golden = ReadAll(SourceDir() + "/tests/inputfile/golden/run1_head.vld");
    ASSERT_FALSE(golden.isEmpty());
    // Only the start of the output, as long as the golden file, is compared byte for byte.
    EXPECT_EQ(written.left(golden.size()), golden);

    // every line ends in CR LF, and the file closes with the trailer
    EXPECT_EQ(written.count("\n"), written.count("\r\n"));
    const QString rule = RuleLine();
    // The file must end with a rule line, the end marker and a second rule line, each followed by
    // CR LF.
    EXPECT_TRUE(written.endsWith((rule + "\r\n* End of Kalda-VELDA input file\r\n" + rule + "\r\n").toUtf8()));
    EXPECT_FALSE(written.contains("older, longer file"));

    // the nine sections in their fixed order, crop before output, 4a and 4b apart
    const char* headers[] = {"* Section 1: Control section", "* Section 2: Soil section",
                             "* Section 3: Weather and irrigation section", "* Section 4a: Lower boundary flux",
                             "* Section 4b: Drainage/infiltration section", "* Section 5: Compound section",
                             "* Section 6: Management section", "* Section 7: Crop section",
                             "* Section 8: Output control"};
    // Each header must lie strictly after the previous one and be framed by CR LF. That fixes
    // their order and keeps 4a and 4b as separate headers.
    qsizetype from = 0;
    for (const char* header : headers) {
        const qsizetype at = written.indexOf(QByteArray("\r\n") + header + "\r\n", from);
        EXPECT_GT(at, from) << header;
        from = at;
    }
}

TEST_F(InputFileTest, MissingRequiredValueEndsTheWritingWithAConversionError)
{
    // A NULL end date is a required value the writer cannot convert, so Write throws
    // EConvertError.
    Exec("UPDATE RUNS SET TIMEND=NULL WHERE RUNID=1");
    const QString path = m_scratch.Path("1.vld");
    EXPECT_THROW(TInputFile(1, path, m_db, m_ui, m_clock).Write(), EConvertError);
    // the part written before the failure stays for inspection
    const QByteArray partial = ReadAll(path);
    EXPECT_TRUE(partial.contains("* Run characterization:"));
    EXPECT_FALSE(partial.contains("End of Kalda-VELDA input file"));
}

TEST_F(InputFileTest, LookupsOfAbsentRowsAndNulls)
{
    TInputContext context(m_db, m_ui, m_scratch.Path());
    // An absent row gives "" for text and false for yes/no, but throws EConvertError for real,
    // integer and date lookups.
    EXPECT_EQ(context.LookupText("Runs", "RunID", 999, "Name"), "");
    // The key holds a single quote; the lookup must still run and find no row.
    EXPECT_EQ(context.LookupText("Locations", "LocationCode", "O'Neil", "Name"), ""); // quoted, not broken
    EXPECT_THROW(context.LookupReal("Runs", "RunID", 999, "GWLTol"), EConvertError);
    EXPECT_THROW(context.LookupInteger("Runs", "RunID", 999, "MaxItHdl"), EConvertError);
    EXPECT_THROW(context.LookupDate("Runs", "RunID", 999, "TimStart"), EConvertError);
    EXPECT_FALSE(context.LookupYesNo("Runs", "RunID", 999, "PrintCumulatives"));
    Exec("UPDATE RUNS SET DETAILEDOUTPUT='Yes' WHERE RUNID=1");
    EXPECT_TRUE(context.LookupYesNo("Runs", "RunID", 1, "DetailedOutput"));
    EXPECT_EQ(context.LookupReal("Runs", "RunID", 1, "ThetaTol"), 0.001);
}

TEST_F(InputFileTest, FailingListQueryShowsItsBoxAndMakesTheFileIncomplete)
{
    TInputContext context(m_db, m_ui, m_scratch.Path());
    QSqlQuery query(m_db);
    // The query's lines are joined with a newline in the message, which reads "Error in query.", a
    // CR, then SQL= and Message= with their quoted texts.
    EXPECT_FALSE(context.OpenList(query, {"SELECT NOSUCHCOLUMN", "FROM RUNS"}));
    ASSERT_EQ(m_ui.Texts().size(), 1);
    const QString text = m_ui.Texts().first();
    EXPECT_TRUE(text.startsWith("Error in query.\rSQL= \"SELECT NOSUCHCOLUMN\nFROM RUNS\", Message= \"")) << text;
    EXPECT_TRUE(text.endsWith("\"")) << text;
    EXPECT_TRUE(text.contains("NOSUCHCOLUMN", Qt::CaseInsensitive));
    EXPECT_TRUE(context.IsIncomplete());

    // After a success the query already stands on its first row, since value(0) gives run 1
    // without a call to next.
    EXPECT_TRUE(context.OpenList(query, {"SELECT RUNID FROM RUNS", "ORDER BY RUNID"}));
    EXPECT_EQ(query.value(0).toInt(), 1);
}

// kvbatch as a real process: the files it writes and the way it refuses bad input.
TEST(KvbatchTest, CreateDatabaseWriteInputAndBadInput)
{
    TScratch scratch;
    const QString kvbatch = BinDir() + "/kvbatch";
    // Every call puts --yes first and waits up to 60 seconds for kvbatch to finish.
    auto run = [&](const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
        QProcess p;
        p.start(kvbatch, QStringList{"--yes"} + args);
        p.waitForFinished(60000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    const QString db = scratch.Path("Demo.fdb");
    QString out, err;
    ASSERT_EQ(run({"create-db", db}, &out), 0);
    // create-db prints the path of the database it made.
    EXPECT_EQ(out.trimmed(), db);
    const QByteArray before = ReadAll(db);
    // A second create-db on the same path exits with 1, and the file's bytes stay as they were.
    EXPECT_EQ(run({"create-db", db}, nullptr, &err), 1); // never overwrites a database
    EXPECT_TRUE(err.contains("already exists")) << err;
    EXPECT_EQ(ReadAll(db), before);

    ASSERT_EQ(run({"write-input", db, "2"}, &out, &err), 0) << err;
    // The input file goes into a folder named after the database, beside it: Demo.fdb gives
    // Demo/2.vld.
    EXPECT_EQ(out.trimmed(), scratch.Path("Demo/2.vld"));
    EXPECT_TRUE(ReadAll(scratch.Path("Demo/2.vld")).contains("* RUNID = 2\r\n"));

    // An unknown run exits with 1 and writes no file.
    EXPECT_EQ(run({"write-input", db, "4711"}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("Run 4711 does not exist")) << err;
    EXPECT_FALSE(QFile::exists(scratch.Path("Demo/4711.vld")));
    EXPECT_EQ(run({"write-input", scratch.Path("missing.fdb"), "1"}, nullptr, &err), 1);
    EXPECT_FALSE(err.isEmpty());
    // A file that is not a database is refused and left byte for byte as it was.
    WriteTextFile(scratch.Path("junk.fdb"), "not a database");
    EXPECT_EQ(run({"write-input", scratch.Path("junk.fdb"), "1"}, nullptr, &err), 1);
    EXPECT_EQ(ReadAll(scratch.Path("junk.fdb")), QByteArray("not a database"));

    const QString empty = scratch.Path("Empty.fdb");
    // A database made with --empty lists no runs. After trimming, its output is the header line
    // alone, with no newline in it.
    ASSERT_EQ(run({"create-db", "--empty", empty}), 0);
    ASSERT_EQ(run({"runs", empty}, &out), 0);
    EXPECT_EQ(out.trimmed().count('\n'), 0) << out; // only the header: no projects
    ASSERT_EQ(run({"runs", db}, &out), 0);
    // The demonstration database lists run 2 as a tab-separated field.
    EXPECT_TRUE(out.contains("\t2\t")) << out;
}
