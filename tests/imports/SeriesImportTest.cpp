// Importing a location's groundwater levels or pressure heads: the file is read and
// checked whole before the old series is replaced in one transaction; a bad file or
// a refused row leaves the old series as it was.
#include "DataModuleFixtures.h"
#include "ImportFiles.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "imports/SeriesImport.h"

#include <QSqlQuery>

namespace {

// The groundwater series table; Series reads its values from GRWLEV, while every other table is
// read from MVALUE.
const QString kGroundwater = QStringLiteral("LOCATIONLBOGROUNDWATERTS");
const QString kLocation = QStringLiteral("ZANDVLIET");

// The fixture writes import files into the scratch folder, reads a series back as text, and queues
// the answers for the explanation box and the file dialog.
class SeriesImportTest : public DataModuleTest {
protected:
    QString WriteFile(const QString& name, const QByteArray& content) const
    {
        return WriteImportFile(scratch, name, content);
    }

    // The series of a location as "yyyy-MM-dd value" lines, in date order.
    QStringList Series(const QString& table, const QString& location = kLocation) const
    {
        const QString value = table == kGroundwater ? "GRWLEV" : "MVALUE";
        // The location is quoted with QuotedSQL, so a code such as O'HARE still gives valid SQL.
        QSqlQuery query = ExecSQL(db, "SELECT MDATE, " + value + " FROM " + table + " WHERE LOCATIONCODE = " +
                                          QuotedSQL(location) + " ORDER BY MDATE");
        QStringList lines;
        while (query.next())
            lines << query.value(0).toDate().toString(Qt::ISODate) + " " + GeneralFloat(query.value(1).toDouble());
        return lines;
    }

    // Answers the explanation with Yes and the file dialog with `file`.
    void AgreeAndChoose(TSeriesKind kind, const QString& file, const QString& location = kLocation)
    {
        // Answers are queued in the order the import asks for them: first the confirmation, then
        // the file name. An empty file name stands for cancelling the dialog.
        ui.Expect(TMsgKind::Confirmation, SeriesExplanation(kind, location), TAnswer::Yes);
        ui.ExpectDialog(file);
    }
};

TEST_F(SeriesImportTest, GoodFilesReplaceTheSeries)
{
    struct TCase {
        const char* name;
        QByteArray content;
        QStringList series;
    };
    // Each case replaces the whole series. In the second case -8.6E1 is read as -86 and -1e2 as
    // -100, and the last line is read without a trailing line break.
    const TCase cases[] = {
        {"one data line", "5 2 2002 -100\n", {"2002-02-05 -100"}},
        {"header lines, runs of blanks, CR LF, exponent, no final line break",
         "* groundwater of Zandvliet\r\n*day month year level\r\n  1    1   1990   -85.5\r\n2 1 1990 -8.6E1\r\n"
         "31 12 1990 -1e2",
         {"1990-01-01 -85.5", "1990-01-02 -86", "1990-12-31 -100"}},
        {"a star later in the file is not a header", "*\n1 1 2000 -1\n", {"2000-01-01 -1"}},
        {"fields beyond the fourth are not read", "29 2 2004 -120 measured\n", {"2004-02-29 -120"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same file name. Each import replaces the previous case's series,
        // so only the current case's lines are expected.
        AgreeAndChoose(TSeriesKind::GroundwaterLevels, WriteFile("good.txt", c.content));
        EXPECT_TRUE(ImportGroundwaterLevels(*dm, kLocation));
        // The last message reports how many records were imported, here the number of expected
        // lines.
        EXPECT_EQ(ui.Transcript().last(), QString("Information: Imported: %1 record(s)").arg(c.series.size()));
        EXPECT_EQ(Series(kGroundwater), c.series);
    }
    // The other locations keep their series.
    EXPECT_FALSE(Series(kGroundwater, "KLEIPOLDER").isEmpty());
    // A series nobody shows is not read back.
    EXPECT_FALSE(T(kGroundwater).Active());
}

TEST_F(SeriesImportTest, BadFilesLeaveTheOldSeries)
{
    // At least three existing rows are needed, so that "unchanged" compares real data.
    const QStringList before = Series(kGroundwater);
    ASSERT_GT(before.size(), 2);
    // One line for every day from 1900-01-01 to 2099-12-31: 200 years of 365 days plus 49 leap
    // days make 73,049 lines. The bad line therefore follows the whole large file.
    QByteArray large;
    for (QDate d(1900, 1, 1); d.year() < 2100; d = d.addDays(1))
        large += QByteArray::number(d.day()) + " " + QByteArray::number(d.month()) + " " +
                 QByteArray::number(d.year()) + " -123.25\n";
    struct TCase {
        const char* name;
        QByteArray content;
        QString error;
    };
    // Each expected text is a prefix of the outcome. Control characters are quoted in \xNN form,
    // and a huge field is cut to its first 80 characters followed by its length, here 100,001. The
    // NUL case gives its length, 29, explicitly so that the byte after '7' is kept. A date twice
    // passes the file check and is refused by the database, yet the old series must still remain.
    const TCase cases[] = {
        {"three columns", "5 2 2002\n", "EKaldaError: '' is not a valid floating point value"},
        {"a date that does not exist", "1 1 2002 -5\n31 2 2002 -5\n", "EKaldaError: Invalid argument to date encode"},
        {"a number with a comma", "5 2 2002 -1,5\n", "EKaldaError: '-1,5' is not a valid floating point value"},
        {"a day that is not an integer", "5.0 2 2002 -1\n", "EKaldaError: '5.0' is not a valid integer value"},
        {"tabs are no separators", "5\t2\t2002\t-1\n",
         "EKaldaError: Line 1 holds a control character: \"5\\x092\\x092002\\x09-1\""},
        {"a NUL inside a field", QByteArray("1 1 2002 -5\n7\0 99 3 2002 -55\n", 29),
         "EKaldaError: Line 2 holds a control character: \"7\\x00 99 3 2002 -55\""},
        {"a terminal escape sequence", "5 2 2002 \x1b]0;owned\x07-1\n",
         "EKaldaError: Line 1 holds a control character: \"5 2 2002 \\x1b]0;owned\\x07-1\""},
        {"a huge field is quoted cut short", "5 2 2002 " + QByteArray(100000, '9') + "x\n",
         "EKaldaError: '" + QString(80, '9') + "... (100001 characters)' is not a valid floating point value"},
        {"an empty line among the data", "5 2 2002 -1\n\n6 2 2002 -1\n", "EKaldaError: '' is not a valid integer value"},
        {"a bad last line after 73,000 good ones", large + "1 1 2100 x\n",
         "EKaldaError: 'x' is not a valid floating point value"},
        {"a date twice", "5 2 2002 -1\n5 2 2002 -2\n", "EDatabaseError"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        AgreeAndChoose(TSeriesKind::GroundwaterLevels, WriteFile("bad.txt", c.content));
        // The outcome's text is compared by its start only, because the messages of database
        // errors continue past the class name.
        const QString outcome = Outcome([&] { ImportGroundwaterLevels(*dm, kLocation); });
        EXPECT_TRUE(outcome.startsWith(c.error)) << outcome;
        EXPECT_EQ(Series(kGroundwater), before);
        // A busy depth of 0 after each failure shows that any busy state the import entered was
        // left again.
        EXPECT_EQ(ui.BusyDepth(), 0);
    }
    // No case in the loop may have reported an import.
    EXPECT_FALSE(ui.Transcript().join("\n").contains("Imported:"));
}

TEST_F(SeriesImportTest, FileWithoutDataLinesIsReportedAndChangesNothing)
{
    const QStringList before = Series(kGroundwater);
    // Both an empty file and one holding only header lines count as having no data lines.
    for (const QByteArray& content : {QByteArray(), QByteArray("* header only\n*\n")}) {
        const QString file = WriteFile("empty.txt", content);
        AgreeAndChoose(TSeriesKind::GroundwaterLevels, file);
        EXPECT_EQ(Outcome([&] { ImportGroundwaterLevels(*dm, kLocation); }),
                  "EKaldaError: The file \"" + file + "\" holds no data lines; nothing was imported.");
        EXPECT_EQ(Series(kGroundwater), before);
    }
}

TEST_F(SeriesImportTest, PressureHeadsOfALocationWithAQuoteInItsCode)
{
    // Renaming the location carries the code into its boundary rows and series.
    Exec("UPDATE LOCATIONS SET LOCATIONCODE = 'O''HARE' WHERE LOCATIONCODE = 'KLEIPOLDER'");
    // The file has one header line and two data lines, one of them with a fractional value.
    const QString file = WriteFile("heads.txt", "* pressure heads\n1 1 2000 -150\n1 7 2000 -90.5\n");
    // A window shows the series: it shows the imported one afterwards.
    T("LOCATIONLBODIRICHLETTS").Open();
    AgreeAndChoose(TSeriesKind::PressureHeads, file, "O'HARE");
    EXPECT_TRUE(ImportPressureHeads(*dm, "O'HARE"));
    EXPECT_EQ(Series("LOCATIONLBODIRICHLETTS", "O'HARE"), (QStringList{"2000-01-01 -150", "2000-07-01 -90.5"}));
    // The same file again gives the same series, not a longer one.
    AgreeAndChoose(TSeriesKind::PressureHeads, file, "O'HARE");
    EXPECT_TRUE(ImportPressureHeads(*dm, "O'HARE"));
    EXPECT_EQ(Series("LOCATIONLBODIRICHLETTS", "O'HARE"), (QStringList{"2000-01-01 -150", "2000-07-01 -90.5"}));
    // The boundary table, unlike the series table, is checked for keeping the renamed code.
    EXPECT_EQ(T("LOCATIONLBODIRICHLETS").Text("LOCATIONCODE"), "O'HARE");
    EXPECT_TRUE(T("LOCATIONLBODIRICHLETTS").Active());
    EXPECT_EQ(T("LOCATIONLBODIRICHLETTS").RecordCount(), 2);
}

TEST_F(SeriesImportTest, DecliningOrCancellingChangesNothing)
{
    const QStringList before = Series(kGroundwater);
    // Answering No ends the import with false before any file is asked for. The queued empty file
    // name then ends the second attempt with false as well.
    ui.Expect(TMsgKind::Confirmation, SeriesExplanation(TSeriesKind::GroundwaterLevels, kLocation), TAnswer::No);
    EXPECT_FALSE(ImportGroundwaterLevels(*dm, kLocation));
    AgreeAndChoose(TSeriesKind::GroundwaterLevels, QString());
    EXPECT_FALSE(ImportGroundwaterLevels(*dm, kLocation));
    EXPECT_EQ(Series(kGroundwater), before);
    // The last transcript entry is the file dialog's title, so the cancelled attempt stopped at
    // the dialog.
    EXPECT_EQ(ui.Transcript().last(), "Dialog: Import groundwater level data");
}

TEST_F(SeriesImportTest, PredefinedBoundaryIsNotChanged)
{
    // Marking ZANDVLIET's boundary row as locked makes the import throw the predefined-record
    // error before anything is replaced.
    Exec("UPDATE LOCATIONLBOGROUNDWATERS SET LOCKED = 'Yes' WHERE LOCATIONCODE = 'ZANDVLIET'");
    const QStringList before = Series(kGroundwater);
    AgreeAndChoose(TSeriesKind::GroundwaterLevels, WriteFile("good.txt", "5 2 2002 -100\n"));
    EXPECT_EQ(Outcome([&] { ImportGroundwaterLevels(*dm, kLocation); }),
              "EKaldaError: Record is locked because it is a predefined record");
    EXPECT_EQ(Series(kGroundwater), before);
}

TEST(SeriesExplanationTest, TextsNameTheirQuantity)
{
    const QStringList groundwater = SeriesExplanation(TSeriesKind::GroundwaterLevels, "L1").split('\r');
    ASSERT_EQ(groundwater.size(), 21);
    EXPECT_EQ(groundwater[0], "Important:");
    EXPECT_EQ(groundwater[2], "selected location: L1");
    EXPECT_EQ(groundwater[3], " ");
    EXPECT_EQ(groundwater[11], "7) the groundwater level in cm (below soil surface is negative).");
    EXPECT_EQ(groundwater[15], "5    2    2002    -100");
    EXPECT_EQ(groundwater[18], "Don't use tabs or commas, and remove all empty lines from the file.");
    EXPECT_EQ(groundwater[20], "Do you want to proceed importing data ?");
    const QStringList heads = SeriesExplanation(TSeriesKind::PressureHeads, "L1").split('\r');
    ASSERT_EQ(heads.size(), 21);
    EXPECT_EQ(heads[1], "Importing Pressure head at the lower boundary data will erase any existing pressure head data "
                        "for the");
    EXPECT_EQ(heads[13], "A pressure head of -100 cm on the 5th of February 2002");
    // Everything else is shared.
    for (int line : {0, 2, 3, 4, 6, 8, 10, 12, 14, 15, 16, 17, 18, 19, 20})
        EXPECT_EQ(heads[line], groundwater[line]) << line;
}

} // namespace
