/*
 * Tests the helpers that work on the files of one run in a run folder: deleting all of a run's
 * files or only its output, existence checks, the project summary marker, line counting,
 * error-text reading and field splitting. The fixture gives each test its own temporary folder.
 * Touch fills it with one-byte files, and Remaining lists everything left in it, folders included,
 * so a test can compare the whole folder against an expected set. Bad input shows up as
 * EInOutError or EConvertError.
 */
#include "EngineTestSupport.h"
#include "Errors.h"
#include "LineFields.h"
#include "engine/RunFiles.h"
#include "TestSupport.h"

#include <QSet>

namespace {

class RunFilesTest : public ::testing::Test {
protected:
    QString Dir() const { return m_dir.path(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The content "x" never matters; only the names do.
    void Touch(const QStringList& names)
    {
        for (const QString& name : names)
            WriteBytes(Path(name), "x");
    }
    QSet<QString> Remaining() const
    {
        // AllEntries also lists folders, so a folder that wrongly got deleted would be missed in
        // the comparison.
        const QStringList entries = QDir(Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        return QSet<QString>(entries.begin(), entries.end());
    }

    QTemporaryDir m_dir;
};

TEST_F(RunFilesTest, DeleteRunFilesRemovesExactlyTheFilesOfTheRun)
{
    // Only names starting with "1." belong to run 1, in any letter case and with any extension,
    // even an empty one as in "1.". The names 17.*, 10.vld, "1vld" and "x1.out" share the digit
    // but not that prefix, so they must stay.
    Touch({"1.vld", "1.BOT", "1.out", "1.Sum", "1.err", "1.", "17.out", "17.vld", "10.vld", "1vld", "x1.out",
           "run.sh", "MET01.met"});
    // A folder named like a run file must survive: only files are deleted.
    QDir().mkpath(Path("1.folder"));

    // The six are 1.vld, 1.BOT, 1.out, 1.Sum, 1.err and "1.".
    EXPECT_EQ(DeleteRunFiles(Dir(), 1), 6);
    EXPECT_EQ(Remaining(), (QSet<QString>{"17.out", "17.vld", "10.vld", "1vld", "x1.out", "run.sh", "MET01.met",
                                          "1.folder"}));
    EXPECT_EQ(DeleteRunFiles(Dir(), 1), 0); // nothing left is not an error
}

TEST_F(RunFilesTest, DeleteRunOutputKeepsInputAndErrorFile)
{
    // Output files go in any letter case (17.SUM, 17.LOG). The input 17.vld, the boundary file
    // 17.bot and the error file stay, and run 170 and run 1 are untouched.
    Touch({"17.out", "17.SUM", "17.log", "17.LOG", "17.err", "17.vld", "17.bot", "170.out", "1.sum"});
    DeleteRunOutput(Dir(), 17);
    EXPECT_EQ(Remaining(), (QSet<QString>{"17.err", "17.vld", "17.bot", "170.out", "1.sum"}));
    // A second call on an already cleaned folder must not throw.
    DeleteRunOutput(Dir(), 17);
}

TEST_F(RunFilesTest, RefusesRunDirectoryThatIsNotAnExistingAbsoluteFolder)
{
    Touch({"1.vld"});
    const QString cwd = QDir::currentPath();
    // With the run folder as the current directory, "." and "runs" would resolve to real places,
    // yet they must still be refused for not being absolute. The empty string and a missing
    // absolute path are refused too.
    QDir::setCurrent(Dir());
    for (const QString& dir : {QString(), QString("."), QString("runs"), Path("missing")}) {
        EXPECT_THROW(DeleteRunFiles(dir, 1), EInOutError) << dir;
        EXPECT_THROW(DeleteRunOutput(dir, 1), EInOutError) << dir;
    }
    // The current directory is process-wide, so it is restored before later tests see it.
    QDir::setCurrent(cwd);
    // The refused calls deleted nothing.
    EXPECT_TRUE(QFile::exists(Path("1.vld")));
}

TEST_F(RunFilesTest, ExistenceTestsIgnoreLetterCase)
{
    Touch({"5.SUM", "5.out", "5.log", "5.Err"});
    EXPECT_TRUE(HasSummary(Dir(), 5));
    EXPECT_TRUE(HasDetailed(Dir(), 5));
    EXPECT_TRUE(HasLog(Dir(), 5));
    EXPECT_TRUE(HasError(Dir(), 5));
    // Run 55 starts with the same digit as run 5, but "5.SUM" is not "55.", so every check is
    // false.
    for (auto has : {HasSummary, HasDetailed, HasLog, HasError, HasReport})
        EXPECT_FALSE(has(Dir(), 55));
    // The path comes back with the letter case found on disk.
    EXPECT_EQ(FindRunFile(Dir(), 5, "sum"), Path("5.SUM"));
}

TEST_F(RunFilesTest, ReportMarkerNeedsTheFourExactFields)
{
    struct Case {
        QByteArray line;
        bool marker;
    };
    // The marker rule: the first four blank-separated fields must be exactly "*", "VELDA",
    // "REPORT:", "Project_Summary". Letter case counts, tabs don't separate fields, leading blanks
    // and more words are allowed, and a last line without a line end still counts.
    const Case cases[] = {
        {"* VELDA REPORT: Project_Summary\r\n", true},
        {"   *    VELDA   REPORT:  Project_Summary  more words", true},
        {"* VELDA REPORT: Project_Summary", true}, // last line without a line end
        {"* velda REPORT: Project_Summary\r\n", false},
        {"*VELDA REPORT: Project_Summary\r\n", false},
        {"* VELDA REPORT: Header\r\n", false},
        {"* End of VELDA REPORT: Project_Summary\r\n", false},
        {"*\tVELDA\tREPORT:\tProject_Summary\r\n", false},
        {"# VELDA REPORT: Project_Summary\r\n", false},
    };
    for (const Case& c : cases) {
        // Each file starts with a full Header block, so the marker must be found on a later line
        // and another block's start or end line must not count.
        WriteBytes(Path("9.sum"), "* VELDA REPORT: Header\r\n* run 9\r\n* End of VELDA REPORT: Header\r\n" + c.line);
        EXPECT_EQ(HasReport(Dir(), 9), c.marker) << c.line.toStdString();
    }
}

TEST(CountLinesTest, CountsEveryKindOfLineEnd)
{
    struct Case {
        QByteArray content;
        int lines;
    };
    // CR LF, a lone LF and a lone CR each end a line, and unterminated text counts as a line. So
    // "a\n\n" is 2 lines ("a" and an empty one), and Lines(12) plus one more CR LF is 13.
    const Case cases[] = {
        {"", 0},         {"a", 1},           {"a\r\n", 1}, {"a\n\n", 2},
        {"a\rb", 2},     {"\r\n\r\n", 2},    {"a\r\nb", 2}, {Lines(12), 12},
        {Lines(12, false), 12}, {Lines(12) + "\r\n", 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountLines(c.content), c.lines) << c.content.toStdString();
}

TEST_F(RunFilesTest, ErrorTextKeepsLinesAndDropsCharactersAbove127)
{
    // Every byte above 127 is dropped, including the two after "ab" and the trailing \xff. Every
    // line end becomes CR LF, and the final "x" keeps having none.
    WriteBytes(Path("3.err"), "ab\xc3\xa9" "c\nline two\r\nlast\rx\xff");
    EXPECT_EQ(ReadErrorText(Path("3.err")), "abc\r\nline two\r\nlast\r\nx");
    // A missing file throws instead of giving empty text.
    EXPECT_THROW(ReadErrorText(Path("missing.err")), EInOutError);
}

TEST(LineFieldsTest, SplitsAtRunsOfBlanksOrAtEverySeparator)
{
    struct Case {
        const char* separator;
        const char* line;
        QStringList fields;
    };
    // With a blank separator, runs of blanks act as one and leading or trailing blanks give no
    // field, and a tab is part of a word. Any other separator splits at every occurrence, so ",,"
    // gives an empty field and a trailing comma a final empty one. "^I" in either case means tab.
    // An empty line gives no fields.
    const Case cases[] = {
        {" ", "  a  b c ", {"a", "b", "c"}},
        {" ", "", {}},
        {" ", "   ", {}},
        {" ", "a\tb c", {"a\tb", "c"}},
        {"^I", "a\t\tb", {"a", "", "b"}},
        {"^i", "\ta", {"", "a"}},
        {",", "x, y,,", {"x", " y", "", ""}},
        {";", "", {}},
    };
    for (const Case& c : cases) {
        TLineFields fields(TLineFields::SeparatorFromText(c.separator));
        fields.Split(c.line);
        EXPECT_EQ(fields.Fields(), c.fields) << c.separator << " [" << c.line << "]";
    }

    // The default separator splits at blanks. Fields are numbered from 1, and 0 or a number past
    // the end gives an empty string.
    TLineFields fields;
    fields.Split("* VELDA REPORT: Header");
    EXPECT_EQ(fields.Field(1), "*");
    EXPECT_EQ(fields.Field(4), "Header");
    EXPECT_EQ(fields.Field(5), "");
    EXPECT_EQ(fields.Field(0), "");

    QStringList many;
    for (int i = 1; i <= 300; ++i)
        many << QString::number(i);
    // Of 300 fields, "255" is kept and field 256 is empty while Count equals MaxFields, so the cap
    // is 255 fields.
    fields.Split(many.join("  "));
    EXPECT_EQ(fields.Count(), TLineFields::MaxFields);
    EXPECT_EQ(fields.Field(255), "255");
    EXPECT_EQ(fields.Field(256), "");

    EXPECT_THROW(TLineFields::SeparatorFromText("ab"), EConvertError);
    EXPECT_THROW(TLineFields::SeparatorFromText(""), EConvertError);
}

} // namespace
