// The metabolites window of one substance driven as a user drives it.
#include "EditorWindowFixture.h"

#include "TDACGUIConnector.h"
#include "TfrmFindInGrid.h"
#include "TfrmMetabolites.h"

#include <QApplication>
#include <QTabWidget>

namespace {

// These are the two warning texts a save can raise, as Warnings() returns them with their
// "Warning: " prefix removed.
const QString kFraction = QStringLiteral("Fraction transformed larger than 1, this seldom occurs.");
const QString kSum = QStringLiteral(
    "Sum of fraction transformed of all metabolites of the substance is larger than 1, this seldom occurs.");

// Each test opens TfrmMetabolites against the fixture's database and the scripted user interface
// `ui`. It drives the window through child widgets found by name, then checks both the message
// transcript and the rows left in METABOLITES.
class MetabolitesWindowTest : public EditorWindowTest {
protected:
    // Uses the fixture's `ui` unless another IUserInterface is passed, and ',' as decimal
    // separator, so fractions are typed and shown as "0,5". Waiting for exposure makes the later
    // clicks and key events reach a shown window.
    std::unique_ptr<TfrmMetabolites> Open(const QString& code, IUserInterface* userInterface = nullptr)
    {
        auto window = std::make_unique<TfrmMetabolites>(Guid(code), userInterface ? *userInterface : ui,
                                                        QLatin1Char(','));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Inserts a link on a page, chooses its metabolite and types its fraction.
    void AddLink(TfrmMetabolites& window, const QString& page, const QString& metabolite, const QString& fraction)
    {
        // Widget names are a prefix plus the page name, e.g. "btnInsert" + "Water" gives
        // "btnInsertWater". The insert comes first so that the combo and edit fill the new row.
        Click(&window, QStringLiteral("btnInsert") + page);
        Choose(Child<QComboBox>(&window, QStringLiteral("cbxMetabolite") + page), metabolite);
        TypeInto(Child<QLineEdit>(&window, QStringLiteral("edtFraction") + page), fraction);
    }
    // Keeps only warning lines, dropping their 9-character prefix, so "Warning: X" becomes "X";
    // errors and questions are left out.
    QStringList Warnings() const
    {
        QStringList warnings;
        for (const QString& line : ui.Transcript())
            if (line.startsWith(QStringLiteral("Warning: ")))
                warnings << line.mid(9);
        return warnings;
    }
};

// The parent is never offered as its own metabolite: MET1's window lists only DEMO and MET2 on
// each page. Sorting makes the check independent of the order the combo fills in.
TEST_F(MetabolitesWindowTest, ListsEverySubstanceButTheParent)
{
    auto window = Open(QStringLiteral("MET1"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Metabolite(s) of substance : MET1 (Demonstration metabolite 1)"));
    for (const char* page : {"Soil", "Water", "Sediment"}) {
        auto* combo = Child<QComboBox>(window.get(), QStringLiteral("cbxMetabolite") + QLatin1String(page));
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        entries.sort();
        EXPECT_EQ(entries, QStringList({"DEMO (Demonstration parent)", "MET2 (Demonstration metabolite 2)"})) << page;
    }
    // Row 1 of the soil grid is MET1's stored link: column 1 holds the metabolite label, column 2
    // the fraction written with the ',' separator passed to Open.
    DacGrid* soil = Child<DacGrid>(window.get(), QStringLiteral("grdMetabolitesSoil"));
    EXPECT_EQ(soil->Cells(1, 1), QStringLiteral("MET2 (Demonstration metabolite 2)"));
    EXPECT_EQ(soil->Cells(2, 1), QStringLiteral("0,5"));
}

// Each case lists the fractions saved one after another on the water page, and for each save i the
// warnings expected right after it. For example, {"0,7","0,4"} gives nothing after the first save
// and kSum after the second, since the sum reaches 1.1. {"1,5","0,1"} gives kFraction for 1.5,
// then only kSum for 1.6, because 0.1 is not above 1 on its own. {"0,5","0,5"} sums to exactly 1
// and warns of nothing.
TEST_F(MetabolitesWindowTest, WarnsAboutFractionsAboveOneAfterSaving)
{
    struct Case {
        QStringList fractions; // saved in turn on the water page
        QList<QStringList> warnings;
    };
    const Case cases[] = {
        {{"0,7", "0,4"}, {{}, {kSum}}},
        {{"1,2"}, {{kFraction}}},
        {{"0,5", "0,5"}, {{}, {}}},
        {{"1,5", "0,1"}, {{kFraction}, {kSum}}},
    };
    const QStringList metabolites{"MET1 (Demonstration metabolite 1)", "MET2 (Demonstration metabolite 2)"};
    for (const Case& c : cases) {
        // Compartment 2 is cleared before each case, so the sum starts from zero and rows saved by
        // earlier cases do not count.
        Db().ExecSQL(QStringLiteral("DELETE FROM METABOLITES WHERE COMPARTMENTID = 2"));
        auto window = Open(QStringLiteral("DEMO"));
        // Page index 1 is the water page, whose widgets carry the suffix "Water".
        window->Pages()->setCurrentIndex(1);
        for (int i = 0; i < c.fractions.size(); ++i) {
            // Clearing before each save makes Warnings() return only what that save produced.
            ui.ClearTranscript();
            // metabolites[i] gives each save a different metabolite, so a case holds at most two
            // fractions.
            AddLink(*window, QStringLiteral("Water"), metabolites[i], c.fractions[i]);
            Click(window.get(), QStringLiteral("btnSaveWater"));
            EXPECT_EQ(Warnings(), c.warnings[i]) << c.fractions.join(QLatin1Char(' ')).toStdString() << " #" << i;
        }
        // Warnings do not stop a save: every fraction, even one above 1, ends up stored.
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM METABOLITES WHERE COMPARTMENTID = 2")).toInt(),
                  c.fractions.size());
    }
}

TEST_F(MetabolitesWindowTest, RefusesALoop)
{
    auto window = Open(QStringLiteral("MET2"));
    AddLink(*window, QStringLiteral("Soil"), QStringLiteral("DEMO (Demonstration parent)"), QStringLiteral("0,1"));
    Click(window.get(), QStringLiteral("btnSaveSoil"));
    // The refused save leaves the error as the last transcript line, keeps the table at its two
    // rows and leaves the new link unsaved.
    EXPECT_EQ(ui.Transcript().last(), QStringLiteral("Error: Saving this transformation cannot take place because a "
                                                     "circular error would be introduced."));
    EXPECT_EQ(Count(QStringLiteral("METABOLITES")), 2);
    EXPECT_TRUE(window->AnyUnsaved());
    // Closing asks to save it, and keeps the window when that fails.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the Metabolite in soil compartment item ?"), TAnswer::Yes);
    // Answering Yes tries the same save again, which is refused again, so the window stays open.
    // Answering No at the next Escape drops the link and the window closes.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the Metabolite in soil compartment item ?"), TAnswer::No);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MetabolitesWindowTest, LeavingAPageWithChangesAsksFirst)
{
    auto window = Open(QStringLiteral("DEMO"));
    window->Pages()->setCurrentIndex(1);
    AddLink(*window, QStringLiteral("Water"), QStringLiteral("MET2 (Demonstration metabolite 2)"),
            QStringLiteral("0,2"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the Metabolite in water compartment item ?"),
              TAnswer::Cancel);
    // The page is changed through the tab bar, as a click would change it, which raises the save
    // question. With Cancel, the widget stays on water (index 1). With Yes, the link is stored and
    // the sediment page (index 2) opens.
    window->Pages()->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(window->Pages()->currentIndex(), 1);
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the Metabolite in water compartment item ?"), TAnswer::Yes);
    window->Pages()->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(window->Pages()->currentIndex(), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM METABOLITES WHERE COMPARTMENTID = 2")).toInt(), 1);
}

TEST_F(MetabolitesWindowTest, SaveQuestionsDecideWhetherTheWindowMovesOn)
{
    // The cases cover three ways of leaving unsaved work. movedOn means the page changed, the
    // window closed, or the list was reloaded. Refresh has no No case here.
    enum class Action { ChangePage, Close, Refresh };
    struct Case {
        Action action;
        TAnswer answer;
        int waterLinks; // stored afterwards
        bool movedOn;   // page changed, window closed, list reloaded
    };
    const Case cases[] = {
        {Action::ChangePage, TAnswer::Yes, 1, true}, {Action::ChangePage, TAnswer::No, 0, true},
        {Action::ChangePage, TAnswer::Cancel, 0, false}, {Action::Close, TAnswer::Yes, 1, true},
        {Action::Close, TAnswer::No, 0, true},          {Action::Close, TAnswer::Cancel, 0, false},
        {Action::Refresh, TAnswer::Yes, 1, true},       {Action::Refresh, TAnswer::Cancel, 0, false},
    };
    for (const Case& c : cases) {
        // The case name, e.g. "1/Cancel", built from the enum's integer and the answer's name,
        // labels failures.
        const std::string name = std::to_string(int(c.action)) + "/" + AnswerName(c.answer).toStdString();
        Db().ExecSQL(QStringLiteral("DELETE FROM METABOLITES WHERE COMPARTMENTID = 2"));
        auto window = Open(QStringLiteral("DEMO"));
        window->Pages()->setCurrentIndex(1);
        AddLink(*window, QStringLiteral("Water"), QStringLiteral("MET2 (Demonstration metabolite 2)"),
                QStringLiteral("0,2"));
        ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the Metabolite in water compartment item ?"), c.answer);
        bool movedOn = false;
        switch (c.action) {
        case Action::ChangePage:
            window->Pages()->tabBar()->setCurrentIndex(0);
            movedOn = window->Pages()->currentIndex() == 0;
            break;
        case Action::Close:
            QTest::keyClick(window.get(), Qt::Key_Escape);
            movedOn = !window->isVisible();
            break;
        case Action::Refresh: {
            DacGrid* grid = Child<DacGrid>(window.get(), QStringLiteral("grdMetabolitesWater"));
            // The grid's last action is used as its reload entry. Afterwards, no unsaved change
            // means the list was reloaded.
            grid->actions().last()->trigger();
            movedOn = !window->AnyUnsaved();
            break;
        }
        }
        EXPECT_EQ(movedOn, c.movedOn) << name;
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM METABOLITES WHERE COMPARTMENTID = 2")).toInt(),
                  c.waterLinks)
            << name;
        // After Cancel the link is still unsaved, so reject() would ask again. A queued No lets it
        // close without storing before the next case clears the water links.
        if (window->AnyUnsaved())
            ui.ExpectAny(TAnswer::No);
        window->reject();
    }
}

TEST_F(MetabolitesWindowTest, CopyClearsTheMetabolite)
{
    auto window = Open(QStringLiteral("DEMO"));
    // Copying the current soil link keeps its fraction but empties the metabolite, leaving the
    // combo with no selection (-1). The user must pick an unused metabolite before saving.
    Click(window.get(), QStringLiteral("btnCopySoil"));
    EXPECT_EQ(ui.Transcript().last(),
              QStringLiteral("Warning: A copy is made but not yet saved to the database.\r\rPlease fill in a "
                             "Metabolite: "
                             "that has not yet\rbeen used in this transformation scheme."));
    DacGrid* soil = Child<DacGrid>(window.get(), QStringLiteral("grdMetabolitesSoil"));
    // The copy adds a row, giving the grid 3 rows, and becomes the current row.
    ASSERT_EQ(soil->RowCount(), 3);
    EXPECT_EQ(soil->Cells(1, soil->Row()), QString());
    EXPECT_EQ(soil->Cells(2, soil->Row()), QStringLiteral("0,35"));
    EXPECT_EQ(Child<QComboBox>(window.get(), QStringLiteral("cbxMetaboliteSoil"))->currentIndex(), -1);
    // Answering No on closing drops the copy, so the table keeps its two links.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the Metabolite in soil compartment item ?"), TAnswer::No);
    window->reject();
    EXPECT_EQ(Count(QStringLiteral("METABOLITES")), 2);
}

TEST_F(MetabolitesWindowTest, LockedParentIsReadOnly)
{
    // Locking DEMO makes its window read only: the fraction edit refuses typing, and the combo and
    // the insert and delete buttons are off, on the water page too.
    Db().ExecSQL(QStringLiteral("UPDATE SUBSTANCES SET LOCKED = 'Yes' WHERE SUBSTANCECODE = 'DEMO'"));
    auto window = Open(QStringLiteral("DEMO"));
    EXPECT_TRUE(Child<QLineEdit>(window.get(), QStringLiteral("edtFractionSoil"))->isReadOnly());
    EXPECT_FALSE(Child<QComboBox>(window.get(), QStringLiteral("cbxMetaboliteSoil"))->isEnabled());
    for (const char* button : {"btnInsertSoil", "btnDeleteSoil", "btnInsertWater"})
        EXPECT_FALSE(Child<QAbstractButton>(window.get(), QString::fromLatin1(button))->isEnabled()) << button;
}

// A message box takes the activation from the window it speaks for: this one
// does so too, and counts how often it is asked to speak.
class TActivationStealingUI : public TTestUserInterface {
public:
    // The window to deactivate on each message. Setting it to null stops the stealing, and the
    // base class alone answers.
    QWidget* window = nullptr;
    int messages = 0;
    TAnswer Message(TMsgKind kind, const QString& text, TButtons buttons) override
    {
        ++messages;
        // Only the first four messages deactivate the window. If a deactivation raises a message
        // that deactivates again, the chain stops after four rounds.
        if (messages < 5 && window) {
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(window, &deactivate);
        }
        return TTestUserInterface::Message(kind, text, buttons);
    }
};

// Without changes, deactivation shows no message but disables the panel holding the pages;
// activation enables it again. With a change, deactivation warns exactly once, even though that
// warning deactivates the window again, and the panel stays enabled so the user can save or
// cancel.
TEST_F(MetabolitesWindowTest, LosingTheFocusWithChangesTellsOnce)
{
    TActivationStealingUI stealing;
    auto window = Open(QStringLiteral("DEMO"), &stealing);
    stealing.window = window.get();

    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window.get(), &deactivate);
    EXPECT_EQ(stealing.messages, 0);
    QWidget* panel = window->Pages()->parentWidget();
    EXPECT_FALSE(panel->isEnabled());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_TRUE(panel->isEnabled());

    TypeInto(Child<QLineEdit>(window.get(), QStringLiteral("edtFractionSoil")), QStringLiteral("0,3"));
    ASSERT_TRUE(window->AnyUnsaved());
    QCoreApplication::sendEvent(window.get(), &deactivate);
    EXPECT_EQ(stealing.messages, 1);
    EXPECT_EQ(stealing.Transcript(), QStringList({QStringLiteral("Warning: Changes have not been saved to this item "
                                                                 "of MetabolitesSoil, save or cancel first.")}));
    EXPECT_TRUE(panel->isEnabled());
    // Stealing is stopped first so that the save question raised by reject() simply takes its
    // queued No.
    stealing.window = nullptr;
    stealing.Expect(TMsgKind::Confirmation, QStringLiteral("Save the Metabolite in soil compartment item ?"),
                    TAnswer::No);
    window->reject();
}

} // namespace
