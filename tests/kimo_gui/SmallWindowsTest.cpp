// The substance editor's small windows, offscreen, on a private copy of the
// substances database.
#include "SubstancesFixture.h"

#include "KimoGuiServices.h"
#include "KimoHtmlPage.h"
#include "KimoPlugin.h"
#include "TSubstanceInfo.h"
#include "TVersionInfo.h"
#include "TfrmAbout.h"
#include "TfrmAttributes.h"
#include "TfrmFindInGrid.h"
#include "TfrmHtmlPage.h"
#include "TfrmModelVersions.h"
#include "TfrmSplash.h"

#include "FileHelpers.h"
#include "Sleeper.h"

#include <QCheckBox>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

class SmallWindowsTest : public MiniModelTest {
protected:
    void SetUp() override
    {
        // The old TMPDIR is saved before it is overwritten so that TearDown can put it back, and
        // the folder is made before the base SetUp runs so that temporary pages land inside the
        // scratch area.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(scratch.Path(QStringLiteral("tmp"))));
        QDir().mkpath(scratch.Path(QStringLiteral("tmp")));
        MiniModelTest::SetUp();
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while TMPDIR still points into scratch, and only
        // then is the variable restored.
        MiniModelTest::TearDown();
        qputenv("TMPDIR", m_oldTmp);
    }
    // A process-wide singleton, so model versions selected in one test stay set until the next
    // test selects them again.
    TAttributeInfo& Info() { return TAttributeInfo::GetSingleton(); }

    // Records the messages the windows show, which are read back through Texts and Transcript.
    TTestUserInterface ui;
    QByteArray m_oldTmp;
};

TEST_F(SmallWindowsTest, AttributeInformationComesFromTheButtonNameAndTheStore)
{
    QWidget owner;
    ASSERT_TRUE(Info().SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
    // The separator given here is the one the number labels use later, which is why the minimum of
    // ExpFre reads as "0,1".
    TfrmAttributes& window = TfrmAttributes::ForOwner(&owner, Info(), QStringLiteral(","));
    // A second request for the same owner gives back the same window instead of making a new one.
    EXPECT_EQ(&TfrmAttributes::ForOwner(&owner, Info(), QStringLiteral(",")), &window);

    // Only the first seven characters go: a misspelt prefix still finds the attribute.
    window.ShowForButton(QStringLiteral("btnInf0SlbWatRef"));
    // Dropping seven characters from "btnInf0SlbWatRef" leaves "SlbWatRef", the attribute whose
    // caption appears in the title.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Information on \"Solubility in water\""));
    EXPECT_EQ(window.ValueText("lblUnit"), QStringLiteral("mg.L-1"));
    EXPECT_EQ(window.ValueText("lblDescription"), QStringLiteral("Solubility in water at the reference temperature"));
    EXPECT_EQ(window.ValueText("lblMinimum"), QStringLiteral("0"));
    EXPECT_EQ(window.ValueText("lblMaximum"), QStringLiteral("1000000"));
    // With no default stored, the label shows a placeholder text rather than staying empty.
    EXPECT_EQ(window.ValueText("lblDefault"), QStringLiteral("<no value given>"));
    EXPECT_EQ(window.ValueText("lblRequiredFor"), Info().RequiredForText(QStringLiteral("SlbWatRef")));
    EXPECT_FALSE(window.ValueText("lblRequiredFor").isEmpty());
    // The internal name is followed by the attribute's id in brackets.
    EXPECT_EQ(window.ValueText("lblInternalName"), QStringLiteral("SlbWatRef (id=11)"));

    window.ShowForButton(QStringLiteral("btnInfoPreVapRef"));
    EXPECT_TRUE(window.ValueText("lblRequiredFor").contains(QStringLiteral("MINI for tests")));
    // Numbers with the host's separator.
    window.ShowForButton(QStringLiteral("btnInfoExpFre"));
    EXPECT_EQ(window.ValueText("lblMinimum"), QStringLiteral("0,1"));
    EXPECT_EQ(window.ValueText("lblDefault"), QStringLiteral("0,9"));
    window.ShowForButton(QStringLiteral("btnInfoConLiqRef"));
    // A very small minimum is written in exponent form instead of as a long decimal.
    EXPECT_EQ(window.ValueText("lblMinimum"), QStringLiteral("1E-6"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());

    // The message names only what is left after the seven-character prefix, here "Nothing".
    EXPECT_EQ(MessageOf<DacError>([&] { window.ShowForButton(QStringLiteral("btnInfoNothing")); }),
              QStringLiteral("TfrmAttributes.ShowAttribute: Cannot locate attribute \"Nothing\""));

    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SmallWindowsTest, ModelVersionsStandAloneReplaceTheSelectionWithTheCheckedOnes)
{
    ASSERT_TRUE(Info().SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
    TfrmModelVersions window(Info(), true, QStringLiteral("KIMO 1.0.3.2"), ui);
    QListWidget* list = window.List();
    // The versions from 1 up, in store order: the seven of the template and the two of the fixture.
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(window.CheckedIDs(), QList<qint32>({8}));
    // The height grows with the row count, so nine rows of 20 pixels would give 9 * 20 + 150 =
    // 330.
    EXPECT_EQ(window.height(), list->count() * list->sizeHintForRow(0) + 150);
    window.show();
    EXPECT_TRUE(list->isEnabled());

    list->setFocus();
    list->setCurrentRow(0);
    // Space at row 0 checks version 1, and space at row 7 unchecks version 8, so OK stores exactly
    // {1}.
    QTest::keyClick(list, Qt::Key_Space);
    list->setCurrentRow(7);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::mouseClick(window.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(Info().SelectedModelVersionIDs(), QList<qint32>({1}));
    // A stand-alone run changes the selection without showing any message.
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

TEST_F(SmallWindowsTest, ModelVersionsInsideAHostOnlyShowTheHostsChoice)
{
    ASSERT_TRUE(Info().SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
    TfrmModelVersions window(Info(), false, QStringLiteral("KIMO 1.0.3.2"), ui);
    window.show();
    // In a host the window explains why it is locked and disables the list.
    EXPECT_EQ(ui.Texts(),
              QStringList({"Changes in the model context are allowed only when KIMO 1.0.3.2 is run stand-alone."}));
    EXPECT_FALSE(window.List()->isEnabled());
    window.List()->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(window.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    // A check set from code while the list is disabled is not saved, so the selection stays {8}.
    EXPECT_EQ(Info().SelectedModelVersionIDs(), QList<qint32>({8}));

    TfrmModelVersions cancelled(Info(), true, QStringLiteral("KIMO 1.0.3.2"), ui);
    cancelled.show();
    cancelled.List()->item(0)->setCheckState(Qt::Checked);
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // Escape rejects the dialog, and the item checked beforehand is discarded.
    EXPECT_EQ(Info().SelectedModelVersionIDs(), QList<qint32>({8}));
}

TEST_F(SmallWindowsTest, TheErrorsPageShowsNamesAsTextInAPrivateFile)
{
    ASSERT_TRUE(Info().SetModelVersions("MODEL=MINI/SHELL=TEST;1"));
    // The name holds markup characters, both quote kinds and a non-ASCII degree sign, so escaping
    // and encoding both show up in the page.
    const QString name = QStringLiteral("P <b>&\"q'</b> 20 \u00B0C");
    const QString guid = NewMiniSubstance("P", [&](TdciSubstances& s) {
        s.set<S::Name>(name);
        // A null molar mass is the error that gives this substance a non-empty report.
        s.set<S::MolMass>(DacNullFloat());
    });
    const QString report = TSubstanceInfo(QLatin1Char('.')).SubstanceErrorReport(guid);
    ASSERT_FALSE(report.isEmpty());

    TfrmSubstanceErrors window(report);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Substance errors..."));
    // The errors window keeps its do-not-show box hidden, while the notes window shows it through
    // SetCheckBoxVisible.
    EXPECT_FALSE(window.findChild<QCheckBox*>("cbDoNotShow")->isVisible());
    const QString file = window.PageFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).absolutePath(), PrivateTempDir());
    EXPECT_TRUE(QFileInfo(file).fileName().contains(QRegularExpression(QStringLiteral("_Tmp_\\d{10}\\.htm$"))))
        << file;
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // Only the owner may read or write the page.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const QString written = ReadTextFileWhole(file);
    // The page uses carriage returns alone as line breaks.
    EXPECT_TRUE(written.startsWith(QStringLiteral("<HTML>\r<HEAD>\r")));
    EXPECT_TRUE(written.endsWith(QStringLiteral("</BODY>\r</HTML>")));
    EXPECT_TRUE(written.contains(QStringLiteral("P &lt;b&gt;&amp;&quot;q")));
    // The name reaches the reader as the text it is, not as markup.
    EXPECT_TRUE(window.Browser()->toPlainText().contains(name)) << window.Browser()->toPlainText();
}

TEST_F(SmallWindowsTest, TheErrorsExportShowsTheErrorsWindow)
{
    KimoRegisterGuiWindows();
    ASSERT_TRUE(bool(KimoErrorsViewer()));
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<TfrmSubstanceErrors*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = window->Browser()->toPlainText();
        QTest::mouseClick(window->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    });
    KimoErrorsViewer()(QStringLiteral("<b>Substance :</b> &quot;X&quot;"));
    // The viewer is cleared so that later tests do not open a window.
    SetKimoErrorsViewer(nullptr);
    // The markup is rendered and the entities are decoded, leaving plain text with real quotes.
    EXPECT_EQ(shown.trimmed(), QStringLiteral("Substance : \"X\""));
}

TEST_F(SmallWindowsTest, TheNotesPageFetchesNothingFromOutsideAndFollowsNoLink)
{
    TfrmModelNotes window(QStringLiteral("<p>Read <a href=\"http://127.0.0.1:9/x\">this</a></p>"
                                         "<img src=\"http://127.0.0.1:9/y.png\">"));
    window.SetCheckBoxVisible(true);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Notes on a host model..."));
    EXPECT_TRUE(window.Browser()->toPlainText().contains(QStringLiteral("Read this")));
    EXPECT_FALSE(window.Browser()->openLinks());
    EXPECT_FALSE(window.Browser()->openExternalLinks());
    // The remote image yields an invalid result, so nothing is fetched, while the local page file
    // still loads.
    EXPECT_FALSE(window.Browser()->loadResource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:9/y.png")).isValid());
    EXPECT_TRUE(window.Browser()->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(window.PageFile()))
                    .isValid());

    // The click lands at (6, 6), inside the box's indicator, so it toggles the box.
    QTest::mouseClick(window.findChild<QCheckBox*>("cbDoNotShow"), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(window.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    EXPECT_TRUE(window.DoNotShowNextTime());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SmallWindowsTest, TemporaryFilesNeverFollowAPlantedLink)
{
    const QString folder = scratch.Path(QStringLiteral("pages"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString victim = scratch.Path(QStringLiteral("victim.txt"));
    WriteTextFile(victim, QStringLiteral("keep me"));
    const QString program = KimoProgramName();
    const QString planted = folder + QLatin1Char('/') + KimoTemporaryFileName(program, 7, QStringLiteral("htm"));
    ASSERT_TRUE(QFile::link(victim, planted));
    const QString dangling = folder + QLatin1Char('/') + KimoTemporaryFileName(program, 8, QStringLiteral("htm"));
    ASSERT_TRUE(QFile::link(scratch.Path(QStringLiteral("missing.txt")), dangling));

    QList<qint32> numbers{7, 8, 9};
    // The generator hands out 7, 8 and 9 in turn, and the write ends on 9, the first name with
    // nothing already there.
    const QString path = KimoWriteTemporaryFile(QStringLiteral("page"), QStringLiteral("htm"), folder,
                                                [&] { return numbers.takeFirst(); });
    EXPECT_EQ(QFileInfo(path).fileName(), KimoTemporaryFileName(program, 9, QStringLiteral("htm")));
    EXPECT_EQ(ReadTextFileWhole(victim), QStringLiteral("keep me"));
    // The dangling link was not followed, so its target was never created.
    EXPECT_FALSE(QFileInfo::exists(scratch.Path(QStringLiteral("missing.txt"))));
    EXPECT_EQ(ReadTextFileWhole(path), QStringLiteral("page"));

    // Names as the pattern makes them.
    EXPECT_EQ(KimoTemporaryFileName("prog", 42, "htm"), QStringLiteral("prog_Tmp_0000000042.htm"));
    // The extension's leading dot is not doubled, and a ten-digit number needs no padding.
    EXPECT_EQ(KimoTemporaryFileName("prog", 2000000000, ".x"), QStringLiteral("prog_Tmp_2000000000.x"));
    // An empty extension becomes "tmp".
    EXPECT_EQ(KimoTemporaryFileName("prog", 1, ""), QStringLiteral("prog_Tmp_0000000001.tmp"));
}

TEST_F(SmallWindowsTest, TheSplashStaysTwoSecondsInAll)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    TFixedClock clock(start);
    TNoSleeper sleeper;
    // The fixed clock and the recording sleeper let the test see the waits without any real pause.
    TfrmSplash splash(QStringLiteral("KIMO 1.0.3.2"), QStringLiteral("KIMO 1.0.3.2"), sleeper, clock);
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("KIMO 1.0.3.2"));
    splash.show();
    clock.Set(start.addMSecs(500));
    splash.Finish();
    // Finishing after 500 ms leaves 1500 ms to reach two seconds in all.
    EXPECT_EQ(sleeper.Waits(), QList<int>({1500}));

    TNoSleeper late;
    TfrmSplash slow(QStringLiteral("KIMO"), QStringLiteral("KIMO 1.0.3.2"), late, clock);
    slow.show();
    clock.Set(start.addMSecs(2600));
    slow.Finish();
    // After 2600 ms the two seconds are already past, so there is no wait.
    EXPECT_TRUE(late.Waits().isEmpty());

    // The plug-in's own sleeper serves the window a main window makes.
    TNoSleeper plugin;
    SetKimoSleeper(&plugin);
    // Without an injected sleeper and clock the window uses the plug-in's sleeper and the real
    // time, so the one wait is just under two seconds.
    TfrmSplash fresh(QStringLiteral("KIMO"), QStringLiteral("KIMO 1.0.3.2"));
    fresh.show();
    fresh.Finish();
    SetKimoSleeper(nullptr);
    ASSERT_EQ(plugin.Waits().size(), 1);
    EXPECT_GT(plugin.Waits().first(), 1000);
    EXPECT_LE(plugin.Waits().first(), 2000);
}

TEST_F(SmallWindowsTest, AboutNamesVersionsDateAndPaths)
{
    TVersionInfo::CreateSingleton();
    TDBVersion::CreateSingleton();
    const TKimoAboutInfo info = TKimoAboutInfo::Current();
    // The singletons exist only while Current() fills in the value; the window is built from that
    // value after they are gone.
    TDBVersion::DestroySingleton();
    TVersionInfo::DestroySingleton();
    TfrmAbout window(info);
    EXPECT_EQ(window.windowTitle(), TVersionInfo::VersionText() + QStringLiteral(" - About"));
    EXPECT_EQ(window.ValueText("lblProductTitle"), QStringLiteral("KIMO"));
    EXPECT_EQ(TVersionInfo::VersionText(), QStringLiteral("KIMO ") + window.ValueText("lblGUIVersion"));
    EXPECT_EQ(window.ValueText("lblDatabaseVersion"), QStringLiteral("32"));
    EXPECT_EQ(window.ValueText("lblDate"), QLocale().toString(QDate(2012, 1, 9), QLocale::ShortFormat));
    // Canonical paths resolve links on both sides, so the reported library path is compared with
    // the running executable.
    EXPECT_EQ(QFileInfo(window.ValueText("lblPathToDll")).canonicalFilePath(),
              QFileInfo(QFile::symLinkTarget("/proc/self/exe")).canonicalFilePath());
    EXPECT_EQ(window.ValueText("lblPathToDatabase"), path);
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
