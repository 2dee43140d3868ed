// The user guide as the programs use it: built from docs/ by the build's own script,
// every section a window names for F1 exists, every picture a page shows is there,
// and the command-line programs point to a page that exists.
#include "../batch/ProcessTools.h"
#include "HelpTopics.h"
#include "TestSupport.h"
#include "editors/TfrmBoundaries.h"
#include "editors/TfrmCropCalendar.h"
#include "editors/TfrmDrainage.h"
#include "editors/TfrmInitial.h"
#include "editors/TfrmLocations.h"
#include "editors/TfrmProjects.h"
#include "editors/TfrmSchemes.h"
#include "editors/TfrmSoilProfiles.h"
#include "editors/TfrmSubstances.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Runs the guide's build script on `source` into `output`; its exit code.
int BuildGuide(const QString& source, const QString& output, QString* errors = nullptr)
{
    // Runs the interpreter named by KV_GUIDE_PYTHON with the builder script, the source folder and
    // the output folder as its arguments. Standard output is dropped (nullptr), and standard error
    // goes to `errors` when one is given, so a failed build's messages can be printed by the
    // assertion that checks it.
    return RunProgram(QStringLiteral(KV_GUIDE_PYTHON), {QStringLiteral(KV_GUIDE_BUILDER), source, output}, nullptr,
                      errors);
}

// Gives the whole file decoded as UTF-8, or an empty string when it cannot be opened. Callers
// treat empty as missing, so an existing but empty page also counts as absent.
QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// All tests share one built guide. It is built once per suite, and each test's SetUp stops that
// test when the build did not succeed.
class UserGuideTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The scratch folder lives on the heap so it lasts from the suite's setup to its teardown,
        // across every test.
        s_scratch = new TScratch;
        s_guide = s_scratch->Path(QStringLiteral("guide"));
        QString errors;
        // The exit code and errors are stored rather than asserted here, so that every test can
        // report the build's failure and its messages for itself.
        s_built = BuildGuide(SourceDir() + QStringLiteral("/docs"), s_guide, &errors);
        s_errors = errors;
    }
    static void TearDownTestSuite()
    {
        delete s_scratch;
        s_scratch = nullptr;
    }
    // s_built starts at -1, so this also stops the test when the build never ran; any non-zero
    // exit ends the test before its body.
    void SetUp() override { ASSERT_EQ(s_built, 0) << s_errors; }

    // Why `topic` does not lead anywhere in the built guide; empty when it does.
    static QString Broken(const THelpTopic& topic)
    {
        // The checks run from coarse to fine: a topic without a section, then a page that cannot
        // be read, then an anchor missing from the page. For example, {"output.html",
        // "detailed-output-options"} passes only if output.html contains the literal text `
        // id="detailed-output-options"`.
        if (!topic.IsValid())
            return QStringLiteral("no section");
        const QString page = ReadAll(s_guide + QLatin1Char('/') + topic.page);
        if (page.isEmpty())
            return topic.page + QStringLiteral(" does not exist");
        // An empty anchor asks only for the page, so a link to the top of a page passes once the
        // page exists.
        if (!topic.anchor.isEmpty() && !page.contains(QStringLiteral(" id=\"%1\"").arg(topic.anchor)))
            return topic.page + QStringLiteral(" has no section #") + topic.anchor;
        return {};
    }

    static inline TScratch* s_scratch = nullptr;
    static inline QString s_guide;
    // -1 means the build has not run; a completed build stores the builder's exit code here.
    static inline int s_built = -1;
    static inline QString s_errors;
};

TEST_F(UserGuideTest, EveryWindowsSectionExists)
{
    for (const THelpTopicEntry& entry : AllHelpTopics()) {
        // Entries found by a non-zero help context are named by that number; the others are named
        // by book and window name.
        const QString what = entry.context ? QStringLiteral("help context %1").arg(entry.context)
                                           : entry.book + QLatin1Char('/') + entry.window;
        EXPECT_EQ(Broken(entry.topic), QString()) << what;
    }
    // Besides the per-window entries, each book's start page and the contents page must also
    // resolve.
    for (const QString& book : {HelpBook::ScenarioManager, HelpBook::Ganda, HelpBook::Substances})
        EXPECT_EQ(Broken(HelpBookStart(book)), QString()) << book;
    EXPECT_EQ(Broken(HelpContents()), QString());
}

// The editors are built from descriptions: each one's context and name must reach
// its section, so a new editor or context cannot go without help unnoticed.
TEST_F(UserGuideTest, EveryEditorDescriptionNamesItsSection)
{
    const QList<EditorPlan> plans = {
        TfrmProjects::Description(),      TfrmLocations::Description(),
        TfrmBoundaries::Description(),    TfrmDrainage::Description(),
        TfrmInitial::Description(),       TfrmInitialGroundWater::Description(),
        TfrmSoilProfiles::Description(),  TfrmSoilBuildingBlocks::Description(),
        TfrmDepthDependentSubstProperties::Description(), TfrmTortuosity::Description(),
        TfrmCropCalendar::Description(),  TfrmStages::Description(),
        TfrmCrops::Description(),         TfrmRootDensity::Description(),
        TfrmSubstances::Description(),    TfrmMetaboliteEditor2::Description(),
        TfrmApplicationSchemes::Description(), TfrmIrrigationSchemes::Description(),
        TfrmTillageSchemes::Description(), TfrmDepositions::Description(),
    };
    for (const EditorPlan& plan : plans) {
        // The lookup by window name is checked for every editor. The lookup by help context is
        // checked only when the context is positive, so an editor with context 0 is found by name
        // alone.
        const THelpTopic byName = HelpTopicForWindow(HelpBook::ScenarioManager, plan.name);
        EXPECT_EQ(Broken(byName), QString()) << plan.name;
        if (plan.helpContext > 0) {
            EXPECT_EQ(Broken(HelpTopicForContext(plan.helpContext)), QString()) << plan.name;
            // One window, one section, however it is found.
            EXPECT_EQ(HelpTopicForContext(plan.helpContext), byName) << plan.name;
        }
    }
}

TEST_F(UserGuideTest, EveryPictureAndLinkOfThePagesExists)
{
    // Captures the src of each img tag whose src attribute follows whitespace, for example `<img
    // alt="x" src="images/a.png">` gives "images/a.png".
    const QRegularExpression image(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
    // Group 1 is the page and group 2 the optional anchor after '#'. The page part may not contain
    // ':', so hrefs with a scheme such as https: or mailto: never match and are not checked.
    const QRegularExpression link(QStringLiteral("href=\"([^\":#]*)(?:#([^\"]*))?\""));
    const QStringList pages = QDir(s_guide).entryList({QStringLiteral("*.html")});
    // More than ten pages guards against an empty or partial output folder, which would let both
    // loops pass without checking anything.
    ASSERT_GT(pages.size(), 10);
    int pictures = 0;
    for (const QString& page : pages) {
        const QString html = ReadAll(s_guide + QLatin1Char('/') + page);
        for (auto m = image.globalMatch(html); m.hasNext();) {
            const QString src = m.next().captured(1);
            ++pictures;
            EXPECT_TRUE(QFile::exists(s_guide + QLatin1Char('/') + src)) << page << " shows " << src;
        }
        for (auto m = link.globalMatch(html); m.hasNext();) {
            const auto match = m.next();
            // An href of only "#anchor" leaves group 1 empty, and the anchor is then looked for in
            // the page that holds the link.
            const QString target = match.captured(1).isEmpty() ? page : match.captured(1);
            EXPECT_EQ(Broken({target, match.captured(2)}), QString()) << page << " links to " << match.captured(0);
        }
    }
    // At least one picture must have been found, so an image pattern that matches nothing cannot
    // pass unnoticed.
    EXPECT_GT(pictures, 0);
}

// The build stops on a link to a section that is not there, rather than shipping a
// guide in which F1 lands on the top of a page.
TEST_F(UserGuideTest, TheBuildRefusesABrokenLinkAndAMissingPicture)
{
    // Each case names the source page to extend, the Markdown appended to it, and a text the
    // builder's errors must contain.
    struct Case {
        const char* page;
        const char* added;
        const char* message;
    } cases[] = {
        {"runs-wizard.md", "\nSee [nothing](output.md#no-such-section).\n", "output.html#no-such-section"},
        {"runs-wizard.md", "\nSee [nothing](no-such-page.md).\n", "no-such-page.html"},
        {"runs-wizard.md", "\n![none](images/no-such-picture.png)\n", "images/no-such-picture.png"},
    };
    for (const Case& c : cases) {
        // A fresh scratch folder for each case keeps one case's altered source and output away
        // from the next.
        TScratch scratch;
        const QString source = scratch.Path(QStringLiteral("docs"));
        // Only the top-level files of docs and those of docs/images are copied. mkpath creates
        // both folders at once.
        QDir().mkpath(source + QStringLiteral("/images"));
        const QDir docs(SourceDir() + QStringLiteral("/docs"));
        for (const QString& name : docs.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(docs.filePath(name), source + QLatin1Char('/') + name));
        for (const QString& name : QDir(docs.filePath(QStringLiteral("images"))).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(docs.filePath(QStringLiteral("images/") + name),
                                    source + QStringLiteral("/images/") + name));
        // Opening for appending keeps the page and adds the broken reference at its end. The added
        // text starts with a newline so it forms a line of its own.
        QFile page(source + QLatin1Char('/') + QLatin1String(c.page));
        ASSERT_TRUE(page.open(QIODevice::Append));
        page.write(c.added);
        page.close();
        QString errors;
        const QString output = scratch.Path(QStringLiteral("guide"));
        EXPECT_NE(BuildGuide(source, output, &errors), 0) << c.added;
        // The expected message names the built target, so a link written to output.md is reported
        // as output.html.
        EXPECT_TRUE(errors.contains(QLatin1String(c.message))) << errors;
        // The output folder must not exist at all after a refused build, not merely be incomplete.
        EXPECT_FALSE(QFile::exists(output)) << "a refused build left a guide behind";
    }
}

// kvbatch --help and Ganda --help end with the address of the scripting page of the
// guide the build made.
TEST_F(UserGuideTest, TheProgramsHelpPointsToTheScriptingPage)
{
    struct Case {
        const char* program;
        const char* usage;
        const char* anchor;
    } cases[] = {{"kvbatch", "usage: kvbatch", ""}, {"Ganda", "usage: Ganda", "ganda"}};
    for (const Case& c : cases) {
        QString out, err;
        EXPECT_EQ(RunProgram(BinDir() + QLatin1Char('/') + QLatin1String(c.program), {QStringLiteral("--help")},
                             &out, &err),
                  0)
            << c.program << err;
        EXPECT_TRUE(out.startsWith(QLatin1String(c.usage))) << out;
        const QRegularExpressionMatch address =
            QRegularExpression(QStringLiteral("User guide: (\\S+)")).match(out);
        ASSERT_TRUE(address.hasMatch()) << out;
        // The captured address is read as a URL whose local file must lie in KV_GUIDE_DIR;
        // cleanPath removes differences such as a trailing slash or "..".
        const QUrl url(address.captured(1));
        EXPECT_EQ(QDir::cleanPath(QFileInfo(url.toLocalFile()).absolutePath()),
                  QDir::cleanPath(QStringLiteral(KV_GUIDE_DIR)))
            << out;
        EXPECT_EQ(url.fileName(), "scripting.html");
        EXPECT_EQ(url.fragment(), QLatin1String(c.anchor));
        EXPECT_TRUE(QFile::exists(url.toLocalFile())) << url.toString();
        // The page is searched for the section's id only when an anchor is expected.
        if (*c.anchor) {
            EXPECT_TRUE(ReadAll(url.toLocalFile()).contains(QStringLiteral(" id=\"%1\"").arg(c.anchor)));
        }
    }
}

} // namespace
