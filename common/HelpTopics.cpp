/*
 * Maps the suite's windows to sections of the HTML user guide and builds local addresses for them.
 * One lazily built table holds two kinds of rows. Rows by help context have an empty book and
 * window and a nonzero context; rows by window object name belong to a book and have context 0.
 * The two lookups search this table linearly and return an invalid topic when nothing matches, and
 * HelpBookStart and HelpContents supply fallbacks. UserGuideFolder finds the guide beside an
 * installed or a built program, and UserGuideAddress turns a folder and a topic into a file URL.
 */
#include "HelpTopics.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Appends ".html" to the page: "editors-soil" names the file editors-soil.html.
THelpTopic T(const char* page, const char* anchor)
{
    return THelpTopic{QString::fromLatin1(page) + QStringLiteral(".html"), QString::fromLatin1(anchor)};
}

// A row found by help context only, with book and window left empty.
THelpTopicEntry C(int context, const char* page, const char* anchor)
{
    return THelpTopicEntry{QString(), context, QString(), T(page, anchor)};
}

// A row found by object name within one book. Its context of 0 is what HelpTopicForContext guards
// against.
THelpTopicEntry W(const QString& book, const char* window, const char* page, const char* anchor)
{
    return THelpTopicEntry{book, 0, QString::fromLatin1(window), T(page, anchor)};
}

// Books come from HelpBook, so rows compare equal to what callers pass in. A topic may appear
// twice, by context and by name: context 320 and TfrmSoilProfiles both lead to soil-profiles.
QList<THelpTopicEntry> Table()
{
    const QString& kv = HelpBook::ScenarioManager;
    const QString& ganda = HelpBook::Ganda;
    const QString& kimo = HelpBook::Substances;
    return {
        // The help contexts the windows carry.
        C(320, "editors-soil", "soil-profiles"),
        C(326, "editors-soil", "depth-factors"),
        C(330, "editors-soil", "building-blocks"),
        C(332, "editors-soil", "relative-diffusion"),
        C(380, "editors-crops", "crop-calendars"),
        C(384, "editors-crops", "crops"),
        C(386, "editors-crops", "root-density"),
        C(388, "editors-crops", "crop-stages"),
        C(900, "output", "detailed-output-options"),
        C(910, "output", "user-defined-graphs"),
        C(915, "output", "graph-templates"),
        C(917, "output", "graph-using-template"),
        C(930, "runs-wizard", "runs-wizard"),

        // The scenario manager's windows by name.
        W(kv, "frmMain", "main-window", "main-window"),
        W(kv, "frmMultipleRunOptions", "main-window", "multiple-run-options"),
        W(kv, "frmFileView", "output", "file-viewer"),
        W(kv, "TfrmComments", "editors", "conventions"),
        W(kv, "TfrmProjects", "editors-sites", "projects"),
        W(kv, "TfrmLocations", "editors-sites", "locations"),
        W(kv, "TfrmBoundaries", "editors-sites", "lower-boundary"),
        W(kv, "TfrmDrainage", "editors-sites", "drainage"),
        W(kv, "TfrmInitial", "editors-sites", "initial-pesticide"),
        W(kv, "TfrmInitialGroundWater", "editors-sites", "initial-groundwater"),
        W(kv, "TfrmSoilProfiles", "editors-soil", "soil-profiles"),
        W(kv, "TfrmDepthDependentSubstProperties", "editors-soil", "depth-factors"),
        W(kv, "TfrmSoilBuildingBlocks", "editors-soil", "building-blocks"),
        W(kv, "TfrmTortuosity", "editors-soil", "relative-diffusion"),
        W(kv, "TfrmCropCalendar", "editors-crops", "crop-calendars"),
        W(kv, "TfrmCrops", "editors-crops", "crops"),
        W(kv, "TfrmRootDensity", "editors-crops", "root-density"),
        W(kv, "TfrmStages", "editors-crops", "crop-stages"),
        W(kv, "TfrmSubstances", "editors-substances", "substances"),
        W(kv, "TfrmMetaboliteEditor2", "editors-substances", "transformation-scheme"),
        W(kv, "TfrmApplicationSchemes", "editors-schemes", "application-schemes"),
        W(kv, "TfrmIrrigationSchemes", "editors-schemes", "irrigation-schemes"),
        W(kv, "TfrmTillageSchemes", "editors-schemes", "tillage-schemes"),
        W(kv, "TfrmDepositions", "editors-schemes", "deposition-schemes"),
        W(kv, "frmDetailedOutputOptions2", "output", "detailed-output-options"),
        W(kv, "frmDetailedOutputGraphs2", "output", "user-defined-graphs"),
        W(kv, "frmGraphTemplates", "output", "graph-templates"),
        W(kv, "frmGraphUsingTemplate", "output", "graph-using-template"),
        W(kv, "frmReportOptions", "output", "reports"),
        W(kv, "frmProjectSummary", "output", "project-summary"),
        W(kv, "frmCreateRunsWizard", "runs-wizard", "runs-wizard"),
        W(kv, "frmCopyProgress", "copy-archive-upgrade", "copy-run"),
        W(kv, "frmArchiveRun", "copy-archive-upgrade", "archive-run"),
        W(kv, "frmMoveRun", "copy-archive-upgrade", "move-run"),

        // Ganda's windows.
        W(ganda, "frmAssessments", "ganda", "assessments"),
        W(ganda, "frmProjects", "ganda", "projects"),
        W(ganda, "frmApplicationSchemes", "ganda", "application-schemes"),
        W(ganda, "frmInceptions", "ganda", "interception"),
        W(ganda, "frmScenarios", "ganda", "scenarios"),
        W(ganda, "frmResults", "ganda", "results"),
        W(ganda, "frmAbout", "ganda", "help"),

        // The substance editor's windows, in whichever program the plug-in runs.
        W(kimo, "frmMain", "substance-editor", "editor-window"),
        W(kimo, "frmMetabolites", "substance-editor", "metabolites"),
        W(kimo, "frmAttributes", "substance-editor", "attribute-information"),
        W(kimo, "frmModelVersions", "substance-editor", "model-versions"),
        W(kimo, "frmModelNotes", "substance-editor", "model-notes"),
        W(kimo, "frmSubstanceErrors", "substance-editor", "substance-errors"),
        W(kimo, "frmDBUpdateLog", "substance-editor", "database-upgrade"),
        W(kimo, "frmAbout", "substance-editor", "substance-editor"),
        W(kimo, "frmSplash", "substance-editor", "substance-editor"),
    };
}

} // namespace

const QList<THelpTopicEntry>& AllHelpTopics()
{
    // Built on the first call and shared afterwards; C++ runs this initialisation once, even with
    // concurrent first callers.
    static const QList<THelpTopicEntry> table = Table();
    return table;
}

THelpTopic HelpTopicForContext(int context)
{
    // Rows by window name carry context 0, so without this check a context of 0 would return the
    // first of them.
    if (context <= 0)
        return {};
    for (const THelpTopicEntry& e : AllHelpTopics())
        if (e.context == context)
            return e.topic;
    return {};
}

THelpTopic HelpTopicForWindow(const QString& book, const QString& windowName)
{
    if (windowName.isEmpty())
        return {};
    // Book and name must both match exactly, letter case included. frmMain leads to main-window in
    // the scenario manager's book but to editor-window in the substance editor's book.
    for (const THelpTopicEntry& e : AllHelpTopics())
        if (e.context == 0 && e.book == book && e.window == windowName)
            return e.topic;
    return {};
}

// Each known book starts at its own page. Any other book, the empty one included, gets the guide's
// contents page.
THelpTopic HelpBookStart(const QString& book)
{
    if (book == HelpBook::Ganda)
        return T("ganda", "ganda");
    if (book == HelpBook::Substances)
        return T("substance-editor", "substance-editor");
    if (book == HelpBook::ScenarioManager)
        return T("main-window", "main-window");
    return HelpContents();
}

// The empty anchor makes UserGuideAddress add no fragment, so the page opens at its top.
THelpTopic HelpContents() { return T("index", ""); }

QString UserGuideFolder(const QString& programDir)
{
    // Installed, the programs are in <prefix>/lib/kaldavelda; in a build tree they are
    // in bin/ beside share/.
    const QString installed = QDir::cleanPath(programDir + QStringLiteral("/../../share/doc/kaldavelda/guide"));
    const QString built = QDir::cleanPath(programDir + QStringLiteral("/../share/doc/kaldavelda/guide"));
    // The installed layout is tried first: "/usr/lib/kaldavelda" leads to
    // /usr/share/doc/kaldavelda/guide, while a build's bin folder leads to
    // share/doc/kaldavelda/guide beside it. A folder counts only if its index.html is a file.
    for (const QString& folder : {installed, built})
        if (QFileInfo(folder + QStringLiteral("/index.html")).isFile())
            return folder;
    // When neither layout has the guide, the installed path is still returned, so a message can
    // name where it is expected.
    return installed;
}

QString UserGuideAddress(const QString& guideFolder, const THelpTopic& topic)
{
    // The result is a file: URL; a non-empty anchor follows a '#', e.g.
    // .../editors-soil.html#soil-profiles.
    QUrl url = QUrl::fromLocalFile(QDir(guideFolder).filePath(topic.page));
    if (!topic.anchor.isEmpty())
        url.setFragment(topic.anchor);
    return url.toString();
}
