// The input file of a run and the files it names, compared byte for byte with
// files written by hand from the file format.
#include "InputFixture.h"

#include <QDir>
#include <QLocale>

#include <clocale>

namespace {

struct TGoldenCase {
    int runId;
    QStringList files; // everything the run directory must hold afterwards
};

void PrintTo(const TGoldenCase& c, std::ostream* os) { *os << "run " << c.runId; }

class GoldenFileTest : public ::testing::TestWithParam<TGoldenCase> {
protected:
    void ExpectGolden(const TInputFixture& fixture, const QStringList& files)
    {
        EXPECT_EQ(fixture.RunDirectoryFiles(), files);
        for (const QString& name : files) {
            const QByteArray expected =
                FileBytes(QDir(SourceDir()).filePath(QStringLiteral("tests/inputsections/golden/") + name));
            ASSERT_FALSE(expected.isEmpty()) << "no golden file " << name;
            const QString difference = FirstDifference(expected, FileBytes(fixture.RunFile(name)));
            EXPECT_TRUE(difference.isEmpty()) << name << ": " << difference;
        }
    }
};

TEST_P(GoldenFileTest, InputFileAndItsFilesMatchByteForByte)
{
    const TGoldenCase& c = GetParam();
    TInputFixture fixture;
    TTestUserInterface ui;
    fixture.WriteInput(c.runId, ui);
    EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join(QLatin1Char('\n'));
    ExpectGolden(fixture, c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenFileTest,
    ::testing::Values(
        // Groundwater series, drainage with a gap, dated irrigation, metabolites, output depths.
        TGoldenCase{101, {"101.bot", "101.vld", "IRR-SCHEME-DATED18.irr", "ZUIDWND.met"}},
        // Dirichlet series; no irrigation file, no substance, no crops.
        TGoldenCase{102, {"102.bot", "102.vld", "NOORD.met"}},
        // Cauchy: no boundary file; automatic irrigation: no irrigation file.
        TGoldenCase{103, {"103.vld", "NOORD.met"}}));

// The process's language must not leak into numbers and month names.
TEST_F(GoldenFileTest, GermanLocaleWritesTheSameBytes)
{
    TInputFixture fixture;
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // when installed; QLocale alone already catches most leaks
    TTestUserInterface ui;
    try {
        fixture.WriteInput(101, ui);
    } catch (...) {
        QLocale::setDefault(previous);
        std::setlocale(LC_ALL, previousC.c_str());
        throw;
    }
    QLocale::setDefault(previous);
    std::setlocale(LC_ALL, previousC.c_str());
    ExpectGolden(fixture, {"101.bot", "101.vld", "IRR-SCHEME-DATED18.irr", "ZUIDWND.met"});
}

// Writing again replaces the files instead of appending to them.
TEST_F(GoldenFileTest, WritingTwiceOverwrites)
{
    TInputFixture fixture;
    TTestUserInterface ui;
    fixture.WriteInput(102, ui);
    fixture.WriteInput(102, ui);
    ExpectGolden(fixture, {"102.bot", "102.vld", "NOORD.met"});
}

} // namespace
