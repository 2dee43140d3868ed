// Whatever way the user leaves a row with an unreadable number - closing the
// window, Refresh, Copy, Model versions, another row - the number read from it (a
// null) never reaches the database: each way asks the invalid-input question, and
// either answer keeps the stored value. And every save stamps the substance.
#include "EditorWindowFixture.h"

#include "TDACGUIConnector.h"
#include "TfrmMain.h"
#include "TfrmMetabolites.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTimer>

namespace {

// The question text comes from the connector itself, so the checks follow its wording.
const QString kInvalid = TDACGUIConnector::InvalidInputQuestion();

// Pairs a text with the separator the window is opened with. For example, "1.5" is unreadable with
// ',' and "1,5" with '.'.
struct TUnreadable {
    QChar separator;
    const char* text;
};

// Texts that are not numbers with the host's separator.
const TUnreadable kUnreadable[] = {
    {QLatin1Char(','), "abc"}, {QLatin1Char(','), "1,2,3"}, {QLatin1Char(','), "1e999"}, {QLatin1Char(','), ","},
    {QLatin1Char(','), "1.5"}, {QLatin1Char('.'), "1.2.3"}, {QLatin1Char('.'), "."},     {QLatin1Char('.'), "-"},
    {QLatin1Char('.'), "1,5"}, {QLatin1Char('.'), "nan"},
};

// The using-declarations make `ui` and `Db` public, so the lambdas in the TLeaving table, which
// receive the test object, can queue answers and run SQL.
class UnreadableInputTest : public EditorWindowTest {
public:
    // For the table of ways below.
    using EditorWindowTest::ui;
    using SubstancesTest::Db;

protected:
    // Opens the main editor on DEMO with the given separator. The notes and metabolites callbacks
    // are replaced by lambdas that open nothing, so no second window appears during a round.
    std::unique_ptr<TfrmMain> Open(QChar separator)
    {
        auto window = std::make_unique<TfrmMain>(Guid(QStringLiteral("DEMO")), false, ui, separator);
        window->OnShowNotes = [](const QString&, const QString&, bool) { return true; };
        window->OnOpenMetabolites = [](const QString&) {};
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Returns null when the control bound to the column is not a QLineEdit, since qobject_cast
    // yields null for other types.
    static QLineEdit* Edit(TfrmMain& window, const char* column)
    {
        return qobject_cast<QLineEdit*>(window.Control(QString::fromLatin1(column)));
    }
    // Reads DEMO's MolMass straight from the database, apart from anything the window shows.
    QVariant StoredMolMass() { return Value(QStringLiteral("SELECT MolMass FROM SUBSTANCES WHERE SUBSTANCECODE = 'DEMO'")); }
    // Returns the first action among the owner's descendants whose text matches exactly. When none
    // matches, it records a test failure and returns null, which callers stop on with ASSERT_TRUE.
    static QAction* MenuEntry(QWidget* owner, const QString& text)
    {
        for (QAction* action : owner->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
};

// One way of leaving the row, driven as the user does it; `expectQuestion` queues
// the answer to the invalid-input question after the questions that come first.
struct TLeaving {
    const char* name;
    // Answers are consumed in the order queued. A way that raises its own question first, like
    // Copy's confirmation, queues that answer before calling expectQuestion.
    std::function<void(UnreadableInputTest&, TfrmMain&, const std::function<void()>& expectQuestion)> leave;
};

TEST_F(UnreadableInputTest, NoWayOfLeavingTheRowStoresTheUnreadableNumber)
{
    const TLeaving ways[] = {
        {"closing",
         [](UnreadableInputTest&, TfrmMain& window, const std::function<void()>& expectQuestion) {
             expectQuestion();
             window.close();
         }},
        {"Refresh", [](UnreadableInputTest&, TfrmMain& window, const std::function<void()>& expectQuestion) {
             expectQuestion();
             QAction* refresh = MenuEntry(window.findChild<DacGrid*>(QStringLiteral("grdSubstances")),
                                          QStringLiteral("Refresh"));
             ASSERT_TRUE(refresh);
             refresh->trigger();
         }},
        // Copy is off while the input is unreadable; the entry is reached all the same.
        {"Copy", [](UnreadableInputTest& test, TfrmMain& window, const std::function<void()>& expectQuestion) {
             EXPECT_FALSE(window.findChild<QAbstractButton*>(QStringLiteral("btnCopy"))->isEnabled());
             // Each copy is code "COPY": the one of an earlier round goes first.
             test.Db().ExecSQL(QStringLiteral("DELETE FROM SUBSTANCES WHERE SUBSTANCECODE = 'COPY'"));
             test.ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to copy this substance ?"),
                            TAnswer::Yes);
             expectQuestion();
             window.CopySubstance();
         }},
        {"Model versions", [](UnreadableInputTest&, TfrmMain& window, const std::function<void()>& expectQuestion) {
             expectQuestion();
             // The versions window, when it comes, is left with Cancel.
             QTimer closer;
             // trigger() does not return while the versions window runs modally. The timer fires
             // every 20 ms inside that loop and closes the modal widget only when its object name
             // matches.
             QObject::connect(&closer, &QTimer::timeout, [] {
                 if (QWidget* modal = QApplication::activeModalWidget();
                     modal && modal->objectName() == QLatin1String("frmModelVersions"))
                     modal->close();
             });
             closer.start(20);
             QAction* versions = MenuEntry(&window, QStringLiteral("Model versions..."));
             ASSERT_TRUE(versions);
             versions->trigger();
         }},
        {"another row", [](UnreadableInputTest&, TfrmMain& window, const std::function<void()>& expectQuestion) {
             expectQuestion();
             ClickRowWith(*window.findChild<DacGrid*>(QStringLiteral("grdSubstances")), QStringLiteral("MET2"));
         }},
    };
    // The stored value must be non-null; otherwise a null written by a leaving way would go
    // unnoticed by the equality checks.
    const QVariant stored = StoredMolMass();
    ASSERT_FALSE(stored.isNull());
    for (const TLeaving& way : ways) {
        // Every way is run with every unreadable text and both answers: 5 × 10 × 2 = 100 rounds,
        // each on a fresh window.
        for (const TUnreadable& input : kUnreadable) {
            for (const TAnswer answer : {TAnswer::Cancel, TAnswer::OK}) {
                const std::string what = std::string(way.name) + " '" + input.text + "' " +
                                         AnswerName(answer).toStdString() + " separator " +
                                         QString(input.separator).toStdString();
                ui.ClearTranscript();
                auto window = Open(input.separator);
                // A readable change first, so that the row has something to save.
                TypeInto(Edit(*window, "NAME"), QStringLiteral("Renamed"));
                TypeInto(Edit(*window, "MolMass"), QString::fromLatin1(input.text));
                // Typing the text turns on the connector's invalid state and disables btnSave
                // before any leaving way is tried.
                ASSERT_TRUE(window->Connector().InvalidInput()) << what;
                EXPECT_FALSE(window->findChild<QAbstractButton*>(QStringLiteral("btnSave"))->isEnabled()) << what;
                way.leave(*this, *window, [&] { ui.Expect(TMsgKind::Confirmation, kInvalid, answer); });
                // AllConsumed shows that the queued question was really asked. On failure, the
                // printed transcript shows what was asked instead.
                EXPECT_TRUE(ui.AllConsumed()) << what << ": " << ui.Transcript().join(" | ").toStdString();
                // Neither answer leads to the ordinary save question. The next two checks show
                // that neither the unreadable MolMass nor the readable rename reached the
                // database.
                EXPECT_FALSE(ui.Transcript().join('|').contains(QStringLiteral("Save the substance ?"))) << what;
                EXPECT_EQ(StoredMolMass(), stored) << what;
                EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM SUBSTANCES WHERE NAME = 'Renamed'")).toInt(), 0)
                    << what;
                if (answer == TAnswer::Cancel) {
                    // The user goes on correcting: the text is still there.
                    EXPECT_TRUE(window->isVisible()) << what;
                    EXPECT_EQ(Edit(*window, "MolMass")->text(), QString::fromLatin1(input.text)) << what;
                    EXPECT_TRUE(window->Connector().InvalidInput()) << what;
                } else {
                    // OK ends the invalid state even though the unreadable text was not stored.
                    EXPECT_FALSE(window->Connector().InvalidInput()) << what;
                }
                // Still unreadable after Cancel: closing asks once more.
                if (answer == TAnswer::Cancel)
                    ui.Expect(TMsgKind::Confirmation, kInvalid, TAnswer::OK);
                // Either way the window must end closed, with MolMass still holding the value read
                // before the loop.
                window->close();
                EXPECT_FALSE(window->isVisible()) << what;
                EXPECT_TRUE(ui.AllConsumed()) << what;
                EXPECT_EQ(StoredMolMass(), stored) << what;
            }
        }
    }
}

TEST_F(UnreadableInputTest, EverySaveStampsTheSubstanceAndShowsTheStamp)
{
    Db().ExecSQL(QStringLiteral("UPDATE SUBSTANCES SET LASTMODIFIED = '2001-02-03 04:05:06'"));
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    auto window = Open(QLatin1Char(','));
    DacGrid& grid = *window->findChild<DacGrid*>(QStringLiteral("grdSubstances"));
    const auto stamp = [this](const char* code) {
        return Value(QStringLiteral("SELECT LASTMODIFIED FROM SUBSTANCES WHERE SUBSTANCECODE = '%1'")
                         .arg(QLatin1String(code)))
            .toDateTime();
    };
    // `before` is one second back from now, so a stamp stored in whole seconds still compares
    // greater or equal.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // The save button.
    TypeInto(Edit(*window, "MolMass"), QStringLiteral("301"));
    Click(window.get(), QStringLiteral("btnSave"));
    const QDateTime saved = stamp("DEMO");
    EXPECT_GE(saved, before);
    // Grid column 5 shows the stamp as short date text, a space and hh:mm:ss, and the LASTMODIFIED
    // edit shows the same text.
    EXPECT_EQ(grid.Cells(5, grid.Row()), ShortDateText(saved.date()) + QLatin1Char(' ') +
                                             saved.time().toString(QStringLiteral("hh:mm:ss")));
    EXPECT_EQ(Edit(*window, "LASTMODIFIED")->text(), grid.Cells(5, grid.Row()));

    // The save question of a row change; the other substances keep their stamps.
    TypeInto(Edit(*window, "NAME"), QStringLiteral("Renamed"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the substance ?"), TAnswer::Yes);
    // Yes to the row-change question saves DEMO and stamps it alone. MET1 and MET2 keep the stamp
    // written at the start.
    ClickRowWith(grid, QStringLiteral("MET2"));
    EXPECT_GE(stamp("DEMO"), saved);
    EXPECT_EQ(stamp("MET1"), old);
    EXPECT_EQ(stamp("MET2"), old);

    // Closing with a change.
    TypeInto(Edit(*window, "MolMass"), QStringLiteral("55"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the substance ?"), TAnswer::Yes);
    window->close();
    EXPECT_GE(stamp("MET2"), before);
    EXPECT_EQ(stamp("MET1"), old);
}

TEST_F(UnreadableInputTest, MetabolitesWindowKeepsTheStoredFraction)
{
    const QString fraction =
        QStringLiteral("SELECT FRAPRTDAU FROM METABOLITES WHERE PARENTGUID = '%1'").arg(Guid(QStringLiteral("DEMO")));
    const double stored = Value(fraction).toDouble();
    for (const TAnswer answer : {TAnswer::Cancel, TAnswer::OK}) {
        auto window = std::make_unique<TfrmMetabolites>(Guid(QStringLiteral("DEMO")), ui, QLatin1Char(','));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // With ',' as separator, "0,5," is unreadable. Cancel keeps the window open, so a second
        // close answered OK is needed. The stored fraction never changes in either round.
        TypeInto(Child<QLineEdit>(window.get(), QStringLiteral("edtFractionSoil")), QStringLiteral("0,5,"));
        ui.Expect(TMsgKind::Confirmation, kInvalid, answer);
        window->close();
        EXPECT_EQ(window->isVisible(), answer == TAnswer::Cancel);
        EXPECT_DOUBLE_EQ(Value(fraction).toDouble(), stored);
        if (window->isVisible()) {
            ui.Expect(TMsgKind::Confirmation, kInvalid, TAnswer::OK);
            window->close();
        }
        EXPECT_DOUBLE_EQ(Value(fraction).toDouble(), stored);
    }
}

TEST_F(UnreadableInputTest, FractionHasItsInformationButton)
{
    TfrmMetabolites window(Guid(QStringLiteral("DEMO")), ui, QLatin1Char(','));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* page : {"Soil", "Water", "Sediment"}) {
        window.Pages()->setCurrentIndex(window.Pages()->indexOf(
            Child<QWidget>(&window, QStringLiteral("tsMetabolites") + QLatin1String(page))));
        // The info button of each page opens a frmAttributes dialog as a child of the window. It
        // is closed before the next page, so findChild meets only one.
        Click(&window, QStringLiteral("btnInfoFraPrtDau") + QLatin1String(page));
        auto* info = window.findChild<QDialog*>(QStringLiteral("frmAttributes"));
        ASSERT_TRUE(info) << page;
        EXPECT_TRUE(info->isVisible());
        EXPECT_EQ(info->windowTitle(), QStringLiteral("Information on \"Fraction transformed\""));
        EXPECT_EQ(Child<QLabel>(info, QStringLiteral("lblUnit"))->text(), QStringLiteral("mol.mol-1"));
        info->close();
    }
    // The page titles are shown whole.
    for (int i = 0; i < window.Pages()->count(); ++i)
        EXPECT_GE(window.Pages()->tabBar()->tabRect(i).width(),
                  window.Pages()->tabBar()->fontMetrics().horizontalAdvance(window.Pages()->tabText(i)))
            << window.Pages()->tabText(i).toStdString();
}

} // namespace
