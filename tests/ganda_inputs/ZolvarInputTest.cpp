// Zolvar's input of a paddy assessment against hand-written expected files.
#include "PaddyFixture.h"
#include "TestSupport.h"
#include "ZolvarInput.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The row format follows the "Loadings:" colon and uses lower-case @dosage. The block lines carry
// @ for the substance code.
const QString kFullTemplate = QStringLiteral("* Zolvar test template\r\n"
                                             "@START\r\n"
                                             "@STOP\r\n"
                                             "@METEO\r\n"
                                             "@APPLICATIONSCHEME\r\n"
                                             "@APPLICATIONSTABLE\r\n"
                                             "Loadings: @APPDATE   @dosage\r\n"
                                             "* parameters follow\r\n"
                                             "@SUBSTANCE\r\n"
                                             "12.5               DT50SedRef_@ (d)   ! from the scenario\r\n"
                                             "7                  MolEntTra_@ (kJ.mol-1)\r\n"
                                             "@END_SUBSTANCE\r\n"
                                             "* end\r\n");

TPaddyAssessmentData FullAssessment()
{
    TPaddyAssessmentData d = PaddyAssessment();
    d.Scenario.ZolvarData = kFullTemplate;
    // The weather text has no final line ending, yet it still yields two lines.
    d.Scenario.ZolvarMeteo = QStringLiteral("* weather\n01 05 2001  14.1 26.3  18.2  2.1");
    d.Scenario.ZolvarRain = QStringLiteral("* rain\n01 05 2001  0.0\n02 05 2001  3.2\n");
    // Ordered by the whole stored date, so February comes first in every year.
    d.Applications = {Application("2002-01-01T00:00:00", "AppCrpUsr", 2, 0, 1.5),
                      Application("2001-02-01T00:00:00", "AppCrpUsr", 1, 0, 0.5)};
    return d;
}

class ZolvarInputTest : public ::testing::Test {
protected:
    // Only the Zolvar model folder is needed; this writer has no cache.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(ModelDir())); }
    QString ModelDir() const { return scratch.Path(QStringLiteral("work/projects/1/42/ZOLVAR")); }

    TScratch scratch;
    TFakeKIMOClient plugin;
};

TEST_F(ZolvarInputTest, WritesLoadingsOverridesAndTheParentsParameters)
{
    AddParentWithMetabolites(plugin);
    const QString path = WriteZolvarInput(FullAssessment(), ModelDir(), plugin);

    // The input is named after the assessment, 42.zvr.
    EXPECT_EQ(path, QDir(ModelDir()).filePath("42.zvr"));
    ExpectSameLines(CrLfLines(path), GoldenLines("zolvar_full.zvr"));
    EXPECT_EQ(CrLfLines(QDir(ModelDir()).filePath("Paddy_Test.met")),
              QStringList({"* weather", "01 05 2001  14.1 26.3  18.2  2.1"}));
    EXPECT_EQ(CrLfLines(QDir(ModelDir()).filePath("Paddy_Test.rai")),
              QStringList({"* rain", "01 05 2001  0.0", "02 05 2001  3.2"}));
    // Only the input and the weather and rain files are written.
    EXPECT_EQ(FilesIn(ModelDir()), QStringList({"42.zvr", "Paddy_Test.met", "Paddy_Test.rai"}));
}

TEST_F(ZolvarInputTest, SedimentTemperatureTakesThePluginsOwnAttributeWhenItHasOne)
{
    plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR", {{"TemRefSed", "12"}}));
    TPaddyAssessmentData d = PaddyAssessment();
    // The block is empty, yet the TemRefSed line appears with the plugin's 12. The writer adds it
    // from the attribute.
    d.Scenario.ZolvarData = QStringLiteral("@SUBSTANCE\r\n@END_SUBSTANCE");
    EXPECT_TRUE(ExpandZolvarTemplate(d, plugin).contains("12                 TemRefSed_PAR (C)"));
}

TEST_F(ZolvarInputTest, ARowFormatWithoutColonIsUsedWhole)
{
    plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR"));
    TPaddyAssessmentData d = FullAssessment();
    d.Scenario.StartYear = d.Scenario.EndYear = 2004;
    // With no colon the whole line is the row format. Mixed-case @AppDate still matches, and "%%"
    // prints as one '%'.
    d.Scenario.ZolvarData = QStringLiteral("@APPLICATIONSTABLE\r\n@AppDate %% @DOSAGE\r\n");
    // Drift loadings are 1 × 0.5 = 0.50 and 2 × 1.5 = 3.00. Both dates are moved into 2004 but
    // keep their stored order, so February comes before January.
    EXPECT_EQ(ExpandZolvarTemplate(d, plugin),
              QStringList({"table Loadings", "01-Feb-2004 % 0.50", "01-Jan-2004 % 3.00", "end_table"}));
}

TEST(FormatLoadingRow, AcceptsOnlyADateThenALoad)
{
    struct TCase {
        const char* format;
        const char* result; // empty: refused
    };
    // Only one date then one number is accepted, with flags, width and precision allowed. A bare
    // %f prints 1.25 without printf's trailing zeros.
    const TCase cases[] = {
        {" %s   %f", " 05-Jun-2001   1.25"},
        {"%-12s|%8.3f|", "05-Jun-2001 |   1.250|"},
        {"%s 100%% %f", "05-Jun-2001 100% 1.25"},
        {"%s %f %n", ""},
        {"%s %s %f", ""},
        {"%s %f %s", ""},
        {"%f %s", ""},
        {"%s only", ""},
        {"%s %d", ""},
        {"%s 5% %f", ""},
        {"%s %f %", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.format);
        const QString format = QString::fromLatin1(c.format);
        // An empty result marks a format that must be refused.
        if (*c.result)
            EXPECT_EQ(FormatLoadingRow(format, "05-Jun-2001", 1.25), QString::fromLatin1(c.result));
        else
            EXPECT_EQ(MessageOf<EConvertError>([&] { FormatLoadingRow(format, "05-Jun-2001", 1.25); }),
                      "Invalid row format \"" + format +
                          "\" of the loadings table: it must hold @APPDATE, then @DOSAGE, and may hold \"%%\" but "
                          "no other '%'");
    }
}

TEST_F(ZolvarInputTest, RefusesBadTemplatesAndInputsWithoutWritingAnything)
{
    struct TCase {
        const char* name;
        QString templateText;
        QString caption;
        QString guid;
        const char* message;
        bool withApplications = true;
    };
    // Each case sets the template, caption and substance, and the message the writer must throw.
    const TCase cases[] = {
        {"ends after the table marker", "@START\r\n@APPLICATIONSTABLE\r\n", "Paddy_Test", kParentGuid,
         "Template ends after @APPLICATIONSTABLE."},
        {"stray placeholder", "@APPLICATIONSTABLE\r\nLoadings: %s @APPDATE @DOSAGE\r\n", "Paddy_Test", kParentGuid,
         "Invalid row format \"Loadings: %s @APPDATE @DOSAGE\" of the loadings table: it must hold @APPDATE, then @DOSAGE, and may "
         "hold \"%%\" but no other '%'"},
        {"pointer write", "@APPLICATIONSTABLE\r\nLoadings: @APPDATE %n @DOSAGE\r\n", "Paddy_Test", kParentGuid,
         "Invalid row format \"Loadings: @APPDATE %n @DOSAGE\" of the loadings table: it must hold @APPDATE, then @DOSAGE, and may "
         "hold \"%%\" but no other '%'"},
        {"no row format, nothing to load", "@APPLICATIONSTABLE\r\n@SUBSTANCE\r\n@END_SUBSTANCE\r\n", "Paddy_Test",
         kParentGuid,
         "Invalid row format \"@SUBSTANCE\" of the loadings table: it must hold @APPDATE, then @DOSAGE, and may "
         "hold \"%%\" but no other '%'",
         false},
        {"no end of the substance block", "@SUBSTANCE\r\n20 TemRefSed_@ (C)\r\n* rest\r\n", "Paddy_Test",
         kParentGuid, "Template ends inside @SUBSTANCE without @END_SUBSTANCE."},
        {"unknown substance", "@SUBSTANCE\r\n@END_SUBSTANCE\r\n", "Paddy_Test", "{GONE}",
         "Substance {GONE} not found in the substance database"},
        {"caption leaves the folder", "@START\r\n", "../x", kParentGuid,
         "The scenario caption \"../x\" cannot name a file in the model folder."},
    };
    plugin.AddSubstance(kParentGuid, SubstanceAttributes("PAR"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPaddyAssessmentData d = FullAssessment();
        d.Scenario.ZolvarData = c.templateText;
        d.Scenario.Caption = c.caption;
        d.SubstanceGuid = c.guid;
        // With no applications the row format is still checked, so "@SUBSTANCE" taken as a format
        // is refused.
        if (!c.withApplications)
            d.Applications.clear();
        EXPECT_EQ(MessageOf<EKaldaError>([&] { WriteZolvarInput(d, ModelDir(), plugin); }),
                  QString::fromUtf8(c.message));
        // A refusal leaves the model folder empty and adds nothing else under work.
        EXPECT_EQ(FilesIn(ModelDir()), QStringList());
        EXPECT_EQ(QDir(scratch.Path("work")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"projects"}));
    }
}

} // namespace
