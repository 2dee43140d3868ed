// Every window of the substance editor: the editor and its metabolites, and the
// small windows (information on an attribute, model versions and notes, the
// substance's errors, the splash, find, about, the database update log).
#include "WindowFit.h"

#include "../kimo_editor/EditorWindowFixture.h"
#include "KimoGuiServices.h"
#include "KimoHtmlPage.h"
#include "TSubstanceInfo.h"
#include "TVersionInfo.h"
#include "TfrmAbout.h"
#include "TfrmAttributes.h"
#include "TfrmDBUpdateLog.h"
#include "TfrmFindInGrid.h"
#include "TfrmHtmlPage.h"
#include "TfrmMain.h"
#include "TfrmMetabolites.h"
#include "TfrmModelVersions.h"
#include "TfrmSplash.h"

#include "Sleeper.h"

#include <QTabWidget>

namespace {

// Shows each window of the substance editor once and holds it to the screen limit through
// ExpectFitsTheScreen. When screenshots are asked for, each window is also photographed. The
// editor is checked once as opened and then once for each visible page. The small windows are
// built directly with made-up content, so none of them needs a door. Their fixture derives from
// MiniModelTest and adds a UI of its own, since they need model versions and a substance of that
// model.
class SubstanceEditorWindowsTest : public EditorWindowTest {};

TEST_F(SubstanceEditorWindowsTest, EditorAndMetabolitesFitALaptopScreen)
{
    TfrmMain editor(Guid(QStringLiteral("DEMO")), false, ui, QLatin1Char(','));
    // The notes hook answers true without showing anything.
    editor.OnShowNotes = [](const QString&, const QString&, bool) { return true; };
    ExpectFitsTheScreen(editor, QStringLiteral("kimo-editor"));
    // Each page as the user brings it to the front.
    QTabWidget* pages = editor.Pages();
    // Hidden pages are skipped; picture names count from 1, so the first page is
    // kimo-editor-page1.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i)) {
            pages->setCurrentIndex(i);
            ExpectFitsTheScreen(editor, QStringLiteral("kimo-editor-page%1").arg(i + 1));
        }
    TfrmMetabolites metabolites(Guid(QStringLiteral("DEMO")), ui, QLatin1Char(','));
    ExpectFitsTheScreen(metabolites, QStringLiteral("kimo-metabolites"));
}

class SubstanceEditorSmallWindowsTest : public MiniModelTest {
protected:
    TTestUserInterface ui;
};

TEST_F(SubstanceEditorSmallWindowsTest, SmallWindowsFitALaptopScreen)
{
    TAttributeInfo& info = TAttributeInfo::GetSingleton();
    // Model versions go into the attribute singleton; the test stops if they are refused.
    ASSERT_TRUE(info.SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
    QWidget owner;
    // The attributes window belongs to `owner` and is shown for the attribute of one button.
    TfrmAttributes& attributes = TfrmAttributes::ForOwner(&owner, info, QStringLiteral("."));
    attributes.ShowForButton(QStringLiteral("btnInfoPreVapRef"));
    ExpectFitsTheScreen(attributes, QStringLiteral("kimo-attributes"));
    TfrmModelVersions versions(info, true, QStringLiteral("KIMO 1.0.3.2"), ui);
    ExpectFitsTheScreen(versions, QStringLiteral("kimo-model-versions"));
    TfrmModelNotes notes(QStringLiteral("<h3>MINI for tests</h3><p>Notes on the <b>MINI</b> model: the values "
                                        "marked * are required.</p>"));
    ExpectFitsTheScreen(notes, QStringLiteral("kimo-model-notes"));
    // A substance with no molar mass and a name full of HTML's special characters, whose error
    // report fills the errors window.
    const QString guid = NewMiniSubstance("P", [&](TdciSubstances& s) {
        s.set<S::Name>(QStringLiteral("P <b>&\"q'</b>"));
        s.set<S::MolMass>(DacNullFloat());
        s.set<S::OptCofFreCode>(1);
    });
    TfrmSubstanceErrors errors(TSubstanceInfo(QLatin1Char('.')).SubstanceErrorReport(guid));
    ExpectFitsTheScreen(errors, QStringLiteral("kimo-substance-errors"));
    TSystemClock clock;
    TNoSleeper sleeper;
    TfrmSplash splash(QStringLiteral("KIMO 1.0.3.2"), QStringLiteral("KIMO 1.0.3.2"), sleeper, clock);
    ExpectFitsTheScreen(splash, QStringLiteral("kimo-splash"));
    TfrmFindInGrid find;
    // Three column titles, so the column choice has entries to show.
    find.SetColumnTitles({"ItemID", "Code", "Name"});
    ExpectFitsTheScreen(find, QStringLiteral("kimo-find"));
    // TKimoAboutInfo::Current() reads these singletons while they exist; they are destroyed before
    // the check, and the about window keeps what it was given.
    TVersionInfo::CreateSingleton();
    TDBVersion::CreateSingleton();
    TfrmAbout about(TKimoAboutInfo::Current());
    TDBVersion::DestroySingleton();
    TVersionInfo::DestroySingleton();
    ExpectFitsTheScreen(about, QStringLiteral("kimo-about"));
    TfrmDBUpdateLog log(QStringLiteral("KIMO 1.0.3.2 - Database update"));
    ExpectFitsTheScreen(log, QStringLiteral("kimo-database-update"));
    // The attribute singleton outlives the test, so the selection made on it is cleared.
    info.ClearSelection();
}

} // namespace
