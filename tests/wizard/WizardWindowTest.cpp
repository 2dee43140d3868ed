// The wizard window driven as a user drives it: clicks on list items and buttons,
// keys in the choice lists and the project name, on the demonstration database.
#include "WizardFixture.h"

#include "TfrmCreateRunsWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// The window is built on the same data module, ui and clock as the fixture's wizard, so Column,
// Count and the transcript see what the window writes.
class WizardWindowTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        window = std::make_unique<TfrmCreateRunsWizard>(*dm, ui, clock);
    }
    void TearDown() override
    {
        // The window goes before the base TearDown, while the data module it uses still exists.
        window.reset();
        WizardTest::TearDown();
    }
    // Showing, activating and processing events settles focus and enabled states before the first
    // check; the hasFocus checks need an active window.
    void Open()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    template <class T>
    T* Find(const QString& name) const
    {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function returning a value;
        // a missing widget fails the test and null is returned.
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QListWidget* List(const char* name) const { return Find<QListWidget>(QLatin1String(name)); }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(QLatin1String(name)); }
    void Click(const char* button) const
    {
        QPushButton* b = Button(button);
        // A disabled button fails the test and is not clicked.
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        // Lets the click's queued updates run before the caller checks the window.
        QApplication::processEvents();
    }
    // Clicks the item with this text; with Ctrl it joins the selection.
    void ClickItem(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        // Exactly one item may carry the text, so the click cannot land on the wrong one.
        ASSERT_EQ(found.size(), 1) << text;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.first()).center());
    }
    // On the button's circle, where a click always counts.
    void ClickRadio(const char* name) const
    {
        QRadioButton* radio = Find<QRadioButton>(QLatin1String(name));
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(8, radio->height() / 2));
        // The click counts only if the button ends up checked.
        ASSERT_TRUE(radio->isChecked()) << name;
    }
    static QStringList Texts(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Texts of the selected items in list order.
    static QStringList Selected(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                texts << list->item(i)->text();
        return texts;
    }
    // Which of Back, Next and Finish can be pressed, as "BNF" with "-" for off.
    QString Buttons() const
    {
        // For example "-N-" on the first page once a crop is chosen.
        return QString(Button("btnBack")->isEnabled() ? 'B' : '-') + (Button("btnNext")->isEnabled() ? 'N' : '-') +
               (Button("btnFinish")->isEnabled() ? 'F' : '-');
    }
    // Every row as "CODE=flag", ordered by code and joined by spaces, for example "MAIZE=2
    // POTATO=1 WWHEAT=2".
    QString Flags(const char* table, const char* code) const
    {
        return Column(QStringLiteral("SELECT %2 || '=' || ORBASELECTED FROM %1 ORDER BY %2")
                          .arg(QLatin1String(table), QLatin1String(code)))
            .join(' ');
    }

    std::unique_ptr<TfrmCreateRunsWizard> window;
};

TEST_F(WizardWindowTest, AUserWalksThroughEveryPageAndGetsHisRuns)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "Kalda-VELDA 1.1.1 - Runs Wizard");
    ASSERT_EQ(window->CurrentPage(), TfrmCreateRunsWizard::pgCrops);
    QListWidget* crops = List("lbxAvailableCrops");
    QListWidget* chosenCrops = List("lbxSelectedCrops");
    // Listed sorted by name, with none chosen.
    EXPECT_EQ(Texts(crops), (QStringList{"Maize", "Potatoes", "Winter wheat"}));
    EXPECT_TRUE(Texts(chosenCrops).isEmpty());
    EXPECT_EQ(Buttons(), "---"); // nothing chosen yet: no way forward
    EXPECT_FALSE(Button("btnRemoveCrops")->isEnabled());

    // Two crops by clicking, one of them with Ctrl.
    ClickItem(crops, "Maize");
    ClickItem(crops, "Winter wheat", Qt::ControlModifier);
    Click("btnAddCrops");
    EXPECT_EQ(Texts(chosenCrops), (QStringList{"Maize", "Winter wheat"}));
    EXPECT_EQ(Texts(crops), QStringList{"Potatoes"});
    EXPECT_EQ(Selected(crops), QStringList{"Potatoes"}); // at the place of the first item moved
    // Next turns on once a crop is chosen; the first page has no Back, and Finish stays off until
    // the last page.
    EXPECT_EQ(Buttons(), "-N-");
    Click("btnNext");
    // Next stores the page: the chosen crops get 2 and the rest keep 1.
    EXPECT_EQ(Flags("CROPS", "CROPCODE"), "MAIZE=2 POTATO=1 WWHEAT=2");

    ASSERT_EQ(window->CurrentPage(), TfrmCreateRunsWizard::pgLocations);
    // No location chosen yet, so only Back can be pressed.
    EXPECT_EQ(Buttons(), "B--");
    Click("btnAddAllLocations");
    EXPECT_TRUE(Texts(List("lbxAvailableLocations")).isEmpty());
    // With nothing left to add, the add button is off.
    EXPECT_FALSE(Button("btnAddLocations")->isEnabled());
    // Back stores this page too, and the crops page shows the stored choice again.
    Click("btnBack");
    EXPECT_EQ(Flags("LOCATIONS", "LOCATIONCODE"), "KLEIPOLDER=2 KORENDAL=2 ZANDVLIET=2");
    EXPECT_EQ(Texts(chosenCrops), (QStringList{"Maize", "Winter wheat"}));
    // Going forward again shows all three locations stored by Back.
    Click("btnNext");
    EXPECT_EQ(Texts(List("lbxSelectedLocations")),
              (QStringList{"Kleipolder, drained clay", "Korendal, deep loess", "Zandvliet, sand with shallow groundwater"}));
    Click("btnNext");

    // The substance and interval by keyboard; each choice is stored as it is made.
    ASSERT_EQ(window->CurrentPage(), TfrmCreateRunsWizard::pgMiscellaneous);
    EXPECT_EQ(Buttons(), "BN-");
    QComboBox* substance = Find<QComboBox>("cbxSubstance");
    // Only the two substances are offered.
    ASSERT_EQ(substance->count(), 2);
    EXPECT_EQ(substance->currentText(), "Demonstration parent");
    // The weak acid sits above the parent, so Up moves to it, and the choice is stored at once.
    QTest::keyClick(substance, Qt::Key_Up);
    EXPECT_EQ(substance->currentText(), "Demonstration weak acid");
    EXPECT_EQ(Column("SELECT SUBSTANCECODE FROM ORBASUBSTANCE"), QStringList{"ACID"});
    QComboBox* interval = Find<QComboBox>("cbxRepeatInterval");
    // As many visible rows as there are intervals, three.
    EXPECT_EQ(interval->maxVisibleItems(), 3);
    // Down moves from interval 1 to 2.
    QTest::keyClick(interval, Qt::Key_Down);
    EXPECT_EQ(Column("SELECT OPTDELTIMEVT FROM ORBAOPTDELTIMEVT"), QStringList{"2"});
    // Left at its default; the combo box item holds the code as its data.
    EXPECT_EQ(Find<QComboBox>("cbxApplicationScheme")->currentData().toString(), "DEMO_REL");
    Click("btnNext");

    // A new project by its name; a character beyond ASCII disappears as it is typed.
    ASSERT_EQ(window->CurrentPage(), TfrmCreateRunsWizard::pgProjectSpecs);
    // The last page: no Next, and Finish is on.
    EXPECT_EQ(Buttons(), "B-F");
    QLineEdit* name = Find<QLineEdit>("edtProjectName");
    EXPECT_EQ(name->text(), "Project");
    EXPECT_TRUE(Find<QRadioButton>("rbCreateNewProject")->isChecked());
    // The project list is off while a new project is chosen.
    EXPECT_FALSE(Find<QComboBox>("cbProjects")->isEnabled());
    name->setFocus();
    // End puts the cursor after "Project" so the typing is appended.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " cer");
    // What a keyboard sends for a letter beyond ASCII.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é"));
    // Sent straight to the line edit, as a keyboard would deliver it.
    QApplication::sendEvent(name, &press);
    EXPECT_EQ(name->text(), "Project cer");
    // 11 is the length of "Project cer": the refused character left the cursor in place.
    EXPECT_EQ(name->cursorPosition(), 11);
    QTest::keyClicks(name, "eals");
    EXPECT_EQ(name->text(), "Project cereals");
    Click("btnFinish");

    // Finish made the runs and closed the window as accepted.
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(ui.Transcript(), QStringList{"Information: Generated 4 runs"});
    EXPECT_EQ(Column("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECTID = 3"), QStringList{"Project cereals"});
    // MAIZE and WWHEAT against three locations give 6 pairs; MAIZE-KLEIPOLDER and WWHEAT-ZANDVLIET
    // have no scenario, leaving 4, each with the acid and interval 2 chosen above.
    QStringList names = Column("SELECT NAME || ' ' || SUBSTANCECODE || ' ' || OPTDELTIMEVT FROM RUNS WHERE PROJECTID = 3");
    names.sort();
    EXPECT_EQ(names, (QStringList{"MAIZE-KORENDAL ACID 2", "MAIZE-ZANDVLIET ACID 2", "WWHEAT-KLEIPOLDER ACID 2",
                                  "WWHEAT-KORENDAL ACID 2"}));
}

TEST_F(WizardWindowTest, MovingItemsKeepsAPlaceSelectedAndTheButtonsInStep)
{
    Flag("CROPS", "CROPCODE", {"WWHEAT"}, 0); // never offered: never shown
    // Stored before the window opens, so the second use below can show it.
    ChooseLocations({"KORENDAL"});
    Open();
    QListWidget* available = List("lbxAvailableCrops");
    QListWidget* selected = List("lbxSelectedCrops");
    EXPECT_EQ(Texts(available), (QStringList{"Maize", "Potatoes"}));

    Click("btnAddAllCrops");
    EXPECT_EQ(Texts(selected), (QStringList{"Maize", "Potatoes"}));
    // With everything moved, neither add button can be pressed.
    EXPECT_FALSE(Button("btnAddCrops")->isEnabled());
    EXPECT_FALSE(Button("btnAddAllCrops")->isEnabled());
    // Focus stays on the source list of the move.
    EXPECT_TRUE(available->hasFocus());

    // "<" with nothing selected in the source moves nothing, and selects its first item.
    selected->clearSelection();
    Click("btnRemoveCrops");
    EXPECT_EQ(Texts(selected), (QStringList{"Maize", "Potatoes"}));
    EXPECT_EQ(Selected(selected), QStringList{"Maize"});
    EXPECT_TRUE(selected->hasFocus());
    // Now Maize is selected, so it moves back and Potatoes becomes selected in its place.
    Click("btnRemoveCrops");
    EXPECT_EQ(Texts(available), QStringList{"Maize"});
    EXPECT_EQ(Selected(selected), QStringList{"Potatoes"});
    Click("btnRemoveAllCrops");
    EXPECT_TRUE(Texts(selected).isEmpty());
    EXPECT_EQ(Texts(available), (QStringList{"Maize", "Potatoes"}));
    // No crop chosen, so there is no way forward.
    EXPECT_FALSE(Button("btnNext")->isEnabled());
    EXPECT_FALSE(Button("btnRemoveCrops")->isEnabled());

    // Cancel keeps what Next and Back stored before, and nothing else.
    ClickItem(available, "Potatoes");
    Click("btnAddCrops");
    // Next stores Potatoes as chosen before Cancel is pressed.
    Click("btnNext");
    QTest::mouseClick(Button("btnCancel"), Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // Maize was moved back and stored as 1, Potatoes is 2 from the Next, and WWHEAT's 0 is
    // untouched.
    EXPECT_EQ(Flags("CROPS", "CROPCODE"), "MAIZE=1 POTATO=2 WWHEAT=0");
    // Cancel makes no runs.
    EXPECT_EQ(Count("RUNS"), 6);

    // The next use starts from there.
    window = std::make_unique<TfrmCreateRunsWizard>(*dm, ui, clock);
    // A fresh window reads the flags that the cancelled use stored.
    Open();
    EXPECT_EQ(Texts(List("lbxSelectedCrops")), QStringList{"Potatoes"});
    Click("btnNext");
    // KORENDAL as chosen at the start of this test.
    EXPECT_EQ(Texts(List("lbxSelectedLocations")), QStringList{"Korendal, deep loess"});
}

TEST_F(WizardWindowTest, AnExistingProjectIsChosenFromTheListOrRefusedWhenThereIsNone)
{
    ChooseCrops({"MAIZE"});
    ChooseLocations({"ZANDVLIET"});
    Open();
    // Three Next clicks: crops, locations, choices, then the project page.
    Click("btnNext");
    Click("btnNext");
    Click("btnNext");
    QComboBox* projects = Find<QComboBox>("cbProjects");
    EXPECT_EQ(projects->count(), 2);
    EXPECT_EQ(projects->currentText(), "Demonstration project (ID=1)");
    // As many visible rows as there are projects, two.
    EXPECT_EQ(projects->maxVisibleItems(), 2);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QColor window = QApplication::palette().color(QPalette::Base);
    // While disabled, the project list is painted in the button face colour.
    EXPECT_EQ(projects->palette().color(QPalette::Button), buttonFace);

    ClickRadio("rbUseExistingProject");
    EXPECT_TRUE(projects->isEnabled());
    // Enabled, it takes the Base colour of an input field.
    EXPECT_EQ(projects->palette().color(QPalette::Button), window);
    // Down moves from project 1 to project 2.
    QTest::keyClick(projects, Qt::Key_Down);
    EXPECT_EQ(projects->currentText(), "Second demonstration project (ID=2)");
    Click("btnFinish");
    EXPECT_EQ(ui.Transcript(), QStringList{"Information: Generated 1 run"});
    // The run goes into project 2 and no project is added.
    EXPECT_EQ(Column("SELECT NAME FROM RUNS WHERE PROJECTID = 2 AND RUNID > 6"), QStringList{"MAIZE-ZANDVLIET"});
    EXPECT_EQ(Count("PROJECTS"), 2);
}

TEST_F(WizardWindowTest, WithoutProjectsTheExistingChoiceStopsAndTheWizardStaysOpen)
{
    ChooseCrops({"MAIZE"});
    ChooseLocations({"ZANDVLIET"});
    // With the projects gone, their runs go too, which is why RUNS counts 0 below.
    Exec("DELETE FROM PROJECTS");
    Open();
    Click("btnNext");
    Click("btnNext");
    Click("btnNext");
    // Reaching the project page with no projects reports the empty list once.
    EXPECT_EQ(ui.Transcript(), QStringList{"Error: No items found for combo box"});
    EXPECT_EQ(Find<QComboBox>("cbProjects")->count(), 0);
    ui.ClearTranscript();

    ClickRadio("rbUseExistingProject");
    // Finish with no project to choose is refused.
    Click("btnFinish");
    EXPECT_EQ(ui.Transcript(),
              QStringList{"Error: Choose the existing project to add the runs to, or create a new project."});
    // The wizard stays open and writes nothing, so the user can choose again.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Count("RUNS"), 0);

    // A new project still works from here.
    ui.ClearTranscript();
    // Back to a new project under the default name "Project", which now makes the run.
    ClickRadio("rbCreateNewProject");
    Click("btnFinish");
    EXPECT_EQ(ui.Transcript(), QStringList{"Information: Generated 1 run"});
    EXPECT_EQ(Column("SELECT DESCRIPTION FROM PROJECTS"), QStringList{"Project"});
}

} // namespace
