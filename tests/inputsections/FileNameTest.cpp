// Codes that become file names next to the input file must stay in its folder.
#include "Errors.h"
#include "InputFixture.h"

#include <QFileInfo>

namespace {

struct TFileNameCase {
    const char* name;
    QString setup;
    QString error; // empty: the code is fine
    QString file;  // the file that must (or, on error, must not) exist, relative to the run directory
};

void PrintTo(const TFileNameCase& c, std::ostream* os) { *os << c.name; }

class FileNameTest : public ::testing::TestWithParam<TFileNameCase> {};

TEST_P(FileNameTest, OnlyPlainNamesBecomeFiles)
{
    const TFileNameCase& c = GetParam();
    TInputFixture fixture;
    fixture.Exec(c.setup);
    TTestUserInterface ui;
    const QString target = QFileInfo(fixture.RunFile(c.file)).absoluteFilePath();
    if (c.error.isEmpty()) {
        fixture.WriteInput(101, ui);
        EXPECT_TRUE(QFileInfo::exists(target)) << target;
        return;
    }
    try {
        fixture.WriteInput(101, ui);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), c.error);
    }
    EXPECT_FALSE(QFileInfo::exists(target)) << target;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FileNameTest,
    ::testing::Values(
        TFileNameCase{"station code climbing out",
                      "UPDATE METEOSTATIONS SET METEOSTATIONCODE='../up' WHERE METEOSTATIONCODE='ZUIDWND'",
                      "Code \"../up\" cannot be used as a file name.", "../up.met"},
        TFileNameCase{"station code ..",
                      "UPDATE METEOSTATIONS SET METEOSTATIONCODE='..' WHERE METEOSTATIONCODE='ZUIDWND'",
                      "Code \"..\" cannot be used as a file name.", "...met"},
        TFileNameCase{"scheme code with a folder",
                      "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONSCHEMECODE='sub/dir' "
                      "WHERE IRRIGATIONSCHEMECODE='IRR-SCHEME-DATED18'",
                      "Code \"sub/dir\" cannot be used as a file name.", "sub/dir.irr"},
        TFileNameCase{"scheme code climbing out",
                      "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONSCHEMECODE='../../evil' "
                      "WHERE IRRIGATIONSCHEMECODE='IRR-SCHEME-DATED18'",
                      "Code \"../../evil\" cannot be used as a file name.", "../../evil.irr"},
        TFileNameCase{"scheme code with a backslash",
                      "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONSCHEMECODE='a\\b' "
                      "WHERE IRRIGATIONSCHEMECODE='IRR-SCHEME-DATED18'",
                      "Code \"a\\b\" cannot be used as a file name.", "a\\b.irr"},
        // Quoted in the message with its control character written out, not sent to a terminal.
        TFileNameCase{"scheme code with a terminal escape sequence",
                      "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONSCHEMECODE='x' || ASCII_CHAR(27) || '[2J' "
                      "WHERE IRRIGATIONSCHEMECODE='IRR-SCHEME-DATED18'",
                      "Code \"x\\x1b[2J\" cannot be used as a file name.", "x\x1b[2J.irr"},
        // Blanks and quotes are ordinary characters of a file name.
        TFileNameCase{"scheme code with a blank and a quote",
                      "UPDATE IRRIGATIONSCHEMES SET IRRIGATIONSCHEMECODE='Farmer''s plan' "
                      "WHERE IRRIGATIONSCHEMECODE='IRR-SCHEME-DATED18'",
                      {}, "Farmer's plan.irr"}));

} // namespace
