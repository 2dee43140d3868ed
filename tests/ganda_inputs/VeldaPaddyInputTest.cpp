// Velda's input of a paddy assessment against hand-written expected files.
#include "PaddyFixture.h"
#include "TestSupport.h"
#include "VeldaPaddyInput.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The template mixes CRLF, bare LF and a lone CR ending, and has an indented marker with trailing
// text. The golden file therefore pins both line splitting and marker handling.
const QString kFullTemplate = QStringLiteral("* Paddy test template\r\n"
                                             "@START\r\n"
                                             "@STOP\r\n"
                                             "Year             OptDelTimPrn\r\n"
                                             "  @METEO here\r\n"
                                             "@PONDINGDEPTHFILE\r\n"
                                             "@APPLICATIONSCHEME\n"
                                             "@APPLICATIONSTABLE\n"
                                             "@SUBSTANCE\r"
                                             "* L1: between the two horizon tables\r\n"
                                             "* L2: closes the compound block\r\n"
                                             "* after the block\r\n");

// Scenario 7 is the scenario the writer names in its interception errors.
TInterceptionRow Interception(qint32 id, int beginMonth, int beginDay, int endMonth, int endDay, double fraction)
{
    TInterceptionRow row;
    row.InterceptionID = id;
    row.ScenarioID = 7;
    row.BeginMonth = beginMonth;
    row.BeginDay = beginDay;
    row.EndMonth = endMonth;
    row.EndDay = endDay;
    row.InterceptionFraction = fraction;
    return row;
}

TPaddyAssessmentData FullAssessment()
{
    TPaddyAssessmentData d = PaddyAssessment();
    d.Scenario.VeldaData = kFullTemplate;
    d.Scenario.VeldaMeteo = QStringLiteral("* weather\n'PT'  01 05 2001  18.2 14.1 26.3  1.6  2.1  0.0  4.1\n");
    d.Scenario.VeldaPond = QStringLiteral("* ponding\r\n01 05 0.00\r\n15 05 0.05");
    // The periods run 10 Jan–20 Feb, 25 Feb–31 Mar and 1 Mar–30 Apr, so the second and third
    // overlap in March.
    d.Scenario.Interceptions = {Interception(1, 1, 10, 2, 20, 0.3), Interception(2, 2, 25, 3, 31, 0.75),
                                Interception(3, 3, 1, 4, 30, 0.9)};
    // Stored out of order; the input lists them by date.
    d.Applications = {Application("2001-03-01T00:00:00", "AppCrpUsr", 1.5),
                      Application("2001-01-15T00:00:00", "AppCrpUsr", 0.25),
                      Application("2001-06-05T00:00:00", "AppCrpUsr", 2),
                      Application("2001-04-10T00:00:00", "AppSolInj", 1, 0.05),
                      Application("2001-05-01T00:00:00", "", 0.1),
                      // the last day of an interception period counts, whatever the time of day
                      Application("2001-02-20T15:30:00", "AppCrpUsr", 0.5)};
    return d;
}

class VeldaPaddyInputTest : public ::testing::Test {
protected:
    // The writer expects both the model folder and the cache root to exist.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(ModelDir()));
        ASSERT_TRUE(QDir().mkpath(CacheDir()));
    }
    QString ModelDir() const { return scratch.Path(QStringLiteral("work/projects/1/42/VELDA")); }
    QString CacheDir() const { return scratch.Path(QStringLiteral("work/projects")); }

    TScratch scratch;
    TFakeKIMOClient plugin;
};

TEST_F(VeldaPaddyInputTest, WritesTheExpandedTemplateAndItsSideFiles)
{
    AddParentWithMetabolites(plugin);
    const QString path = WriteVeldaPaddyInput(FullAssessment(), ModelDir(), CacheDir(), plugin, "True");

    // The input is named after the assessment, 42.vld, inside the model folder.
    EXPECT_EQ(path, QDir(ModelDir()).filePath("42.vld"));
    ExpectSameLines(CrLfLines(path), GoldenLines("velda_full.vld"));
    EXPECT_EQ(CrLfLines(QDir(ModelDir()).filePath("Paddy_Test.met")),
              QStringList({"* weather", "'PT'  01 05 2001  18.2 14.1 26.3  1.6  2.1  0.0  4.1"}));
    EXPECT_EQ(CrLfLines(QDir(ModelDir()).filePath("Paddy_Test.pnd")),
              QStringList({"* ponding", "01 05 0.00", "15 05 0.05"}));
    // The cache is empty here, so no hydrology file is copied in; only the input and the two side
    // files appear.
    EXPECT_EQ(FilesIn(ModelDir()), QStringList({"42.vld", "Paddy_Test.met", "Paddy_Test.pnd"}));
}

TEST_F(VeldaPaddyInputTest, ParentWithoutMetabolitesAndATemplateEndingAtTheMarker)
{
    plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR", {{"OptDspCrp", "2"}}));
    TPaddyAssessmentData d = PaddyAssessment();
    // A single year, 2005, is used for the golden parent-only file.
    d.Scenario.StartYear = d.Scenario.EndYear = 2005;
    d.Scenario.VeldaData = QStringLiteral("@START\r\n@STOP\r\n@SUBSTANCE\r\n");

    // This template ends at @SUBSTANCE with no lines after it, and the writer must still close the
    // compound block.
    ExpectSameLines(ExpandVeldaPaddyTemplate(d, plugin, "True"), GoldenLines("velda_parent_only.vld"));

    // One line after the marker: it is the block's first inner line.
    d.Scenario.VeldaData = QStringLiteral("@SUBSTANCE\r\n* only L1");
    const QStringList lines = ExpandVeldaPaddyTemplate(d, plugin, "True");
    const qsizetype l1 = lines.indexOf("* only L1");
    ASSERT_GT(l1, 0);
    // With only L1 present it sits right before the horizon sorption table, and nothing stands in
    // for L2.
    EXPECT_EQ(lines[l1 + 1], "table horizon FacZSor (-)");
    // The block ends with the parent's last parameter. The empty last element comes from the final
    // line ending.
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"65.4             MolEntTraAna_PAR (kJ.mol-1)", ""}));
}

TEST_F(VeldaPaddyInputTest, AMetaboliteFormedTwiceIsListedOnceWithBothFormations)
{
    AddParentWithMetabolites(plugin);
    // M2 is now formed both from M1 and directly from PAR.
    plugin.AddSoilMetabolite(kParentGuid, kM2Guid);
    TPaddyAssessmentData d = PaddyAssessment();
    d.Scenario.VeldaData = QStringLiteral("@SUBSTANCE");
    const QStringList lines = ExpandVeldaPaddyTemplate(d, plugin, "True");
    // M2 appears once in the compound table, although two formations lead to it.
    EXPECT_EQ(lines.mid(1, 5), QStringList({"table compounds", "PAR", "M1", "M2", "end_table"}));
    EXPECT_EQ(lines.mid(7, 5), QStringList({"table FraPrtDau (mol.mol-1)", "0.5 PAR -> M1", "0.25 M1 -> M2",
                                            "0.25 PAR -> M2", "end_table"}));
    // Each horizon table lists the three compounds once, so the header appears in both tables and
    // nowhere else.
    EXPECT_EQ(lines.count("hor PAR M1 M2"), 2);
}

struct TRefusal {
    const char* name;
    std::function<void(TPaddyAssessmentData&, TFakeKIMOClient&)> change;
    const char* message;
};

TEST_F(VeldaPaddyInputTest, RefusesBadInputWithoutWritingAnything)
{
    // Each case changes a fresh assessment or store, and names the exact message the writer
    // throws.
    const TRefusal cases[] = {
        {"cycle", [](TPaddyAssessmentData&, TFakeKIMOClient& p) { p.AddSoilMetabolite(kM2Guid, kParentGuid); },
         "The metabolites of substance PAR form a cycle through {00000000-0000-0000-0000-0000000000A1}"},
        {"self", [](TPaddyAssessmentData&, TFakeKIMOClient& p) { p.AddSoilMetabolite(kM1Guid, kM1Guid); },
         "The metabolites of substance PAR form a cycle through {00000000-0000-0000-0000-0000000000B1}"},
        {"unknown substance", [](TPaddyAssessmentData& d, TFakeKIMOClient&) { d.SubstanceGuid = "{GONE}"; },
         "Substance {GONE} not found in the substance database"},
        {"sorption option",
         [](TPaddyAssessmentData&, TFakeKIMOClient& p) {
             p.AddSubstance(kM2Guid, SubstanceAttributes("M2", {{"OptCofFreCode", "2"}}));
         },
         "Invalid option for OptCofFre"},
        {"caption leaves the folder",
         [](TPaddyAssessmentData& d, TFakeKIMOClient&) { d.Scenario.Caption = "../../escape"; },
         "The scenario caption \"../../escape\" cannot name a file in the model folder."},
        {"caption with a slash", [](TPaddyAssessmentData& d, TFakeKIMOClient&) { d.Scenario.Caption = "a/b"; },
         "The scenario caption \"a/b\" cannot name a file in the model folder."},
        {"caption dots only", [](TPaddyAssessmentData& d, TFakeKIMOClient&) { d.Scenario.Caption = " .. "; },
         "The scenario caption \"..\" cannot name a file in the model folder."},
        {"interception day",
         [](TPaddyAssessmentData& d, TFakeKIMOClient&) {
             // 30 February does not exist in 2001, so the writer refuses interception 9 before
             // writing anything.
             d.Scenario.Interceptions.insert(d.Scenario.Interceptions.begin(), Interception(9, 2, 1, 2, 30, 0.2));
         },
         "Interception 9 of scenario 7: day 30 of month 2 does not exist in 2001"},
    };
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own client, so a cycle or a changed substance does not carry over into
        // the next case.
        TFakeKIMOClient p;
        AddParentWithMetabolites(p);
        TPaddyAssessmentData d = FullAssessment();
        c.change(d, p);
        // The " .. " case shows the caption is trimmed before the check, since its message quotes
        // "..".
        EXPECT_EQ(MessageOf<EKaldaError>([&] { WriteVeldaPaddyInput(d, ModelDir(), CacheDir(), p, "True"); }),
                  QString::fromUtf8(c.message));
        // A refusal leaves the model folder empty.
        EXPECT_EQ(FilesIn(ModelDir()), QStringList());
        // No other folder appears under work either.
        EXPECT_EQ(QDir(scratch.Path("work")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"projects"}));
        // The cache root still holds only the folder chain down to the model folder, so no
        // hydrology was copied.
        EXPECT_EQ(QDir(CacheDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"1"}));
    }
}

// A failing ASSERT here only returns from this helper, so the caller goes on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray ContentOf(const QString& path)
{
    QFile file(path);
    // "<missing>" keeps an absent file distinct from an empty one in comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(VeldaPaddyInputTest, HydrologyCacheComesInBeforeTheRunAndGoesBackAfterIt)
{
    plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR"));
    TPaddyAssessmentData d = PaddyAssessment();
    const QDir model(ModelDir());
    const QDir cache(CacheDir());

    // Only the second file cached: the first step fails, so neither comes in.
    WriteFile(cache.filePath("Paddy_Test.swe"), "cached swe\r\n");
    // The writer does not fail on a half-filled cache; it only copies nothing in.
    WriteVeldaPaddyInput(d, ModelDir(), CacheDir(), plugin, "True");
    EXPECT_FALSE(model.exists("Paddy_Test.bfo"));
    EXPECT_FALSE(model.exists("Paddy_Test.swe"));

    // Both cached: both come in.
    WriteFile(cache.filePath("Paddy_Test.bfo"), "cached bfo\r\n");
    WriteVeldaPaddyInput(d, ModelDir(), CacheDir(), plugin, "True");
    EXPECT_EQ(ContentOf(model.filePath("Paddy_Test.bfo")), "cached bfo\r\n");
    EXPECT_EQ(ContentOf(model.filePath("Paddy_Test.swe")), "cached swe\r\n");

    // After a run only what the cache lacks goes back; nothing is overwritten.
    ASSERT_TRUE(QFile::remove(cache.filePath("Paddy_Test.bfo")));
    WriteFile(model.filePath("Paddy_Test.bfo"), "engine bfo\r\n");
    WriteFile(model.filePath("Paddy_Test.swe"), "engine swe\r\n");
    // The padded caption is trimmed, so the cache files keep the plain name.
    StoreVeldaPaddyCache(" Paddy_Test ", ModelDir(), CacheDir());
    EXPECT_EQ(ContentOf(cache.filePath("Paddy_Test.bfo")), "engine bfo\r\n");
    // The cached .swe is kept, although the engine's .swe in the model folder differs.
    EXPECT_EQ(ContentOf(cache.filePath("Paddy_Test.swe")), "cached swe\r\n");
}

} // namespace
