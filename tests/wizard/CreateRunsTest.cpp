// The wizard's rules without its window: which crop and location pairs become runs,
// what a run holds, where the runs go, and that one use is all or nothing.
#include "WizardFixture.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

struct TCombinationCase {
    const char* why;
    QStringList crops;     // chosen (ORBASELECTED 2)
    QStringList locations; // chosen
    QStringList others;    // crops given another flag: "CODE=flag"
    QStringList runs;      // the runs made, sorted
    const char* message;
};

// For each case, the runs expected are exactly the pairs whose crop and location both carry flag 2
// and that are among the fixture's six standard scenarios. In the first case, 3 crops × 3
// locations make 9 pairs, and dropping the 3 without a scenario leaves 6.
TEST_F(WizardTest, OneRunPerChosenPairWithAStandardScenario)
{
    // Shared by the cases that make no run; its wording differs from the "Generated N run(s)"
    // form, so it is compared as a whole.
    const char* none = "Warning: No runs were found in the combination you selected";
    const TCombinationCase cases[] = {
        {"every pair with a standard scenario; MAIZE-KLEIPOLDER, WWHEAT-ZANDVLIET and POTATO-KORENDAL have none",
         {"MAIZE", "WWHEAT", "POTATO"},
         {"ZANDVLIET", "KORENDAL", "KLEIPOLDER"},
         {},
         {"MAIZE-KORENDAL", "MAIZE-ZANDVLIET", "POTATO-KLEIPOLDER", "POTATO-ZANDVLIET", "WWHEAT-KLEIPOLDER",
          "WWHEAT-KORENDAL"},
         "Information: Generated 6 runs"},
        {"two crops and three locations, four pairs with a scenario",
         {"MAIZE", "WWHEAT"},
         {"ZANDVLIET", "KORENDAL", "KLEIPOLDER"},
         {},
         {"MAIZE-KORENDAL", "MAIZE-ZANDVLIET", "WWHEAT-KLEIPOLDER", "WWHEAT-KORENDAL"},
         "Information: Generated 4 runs"},
        {"one pair: the singular", {"MAIZE"}, {"ZANDVLIET"}, {}, {"MAIZE-ZANDVLIET"}, "Information: Generated 1 run"},
        {"locations offered but not chosen are skipped",
         {"MAIZE", "WWHEAT", "POTATO"},
         {"KORENDAL"},
         {},
         {"MAIZE-KORENDAL", "WWHEAT-KORENDAL"},
         "Information: Generated 2 runs"},
        {"a crop never offered (0) or with an unknown flag (3) is skipped, even with a scenario",
         {"WWHEAT"},
         {"ZANDVLIET", "KLEIPOLDER"},
         {"MAIZE=0", "POTATO=3"},
         {"WWHEAT-KLEIPOLDER"},
         "Information: Generated 1 run"},
        {"a chosen pair without a standard scenario", {"MAIZE"}, {"KLEIPOLDER"}, {}, {}, none},
        {"no location chosen", {"MAIZE", "WWHEAT"}, {}, {}, {}, none},
    };
    // Baseline taken once and raised on every case, because each Generate here asks for a new
    // project and the projects of earlier cases are never deleted.
    int projects = Count(QStringLiteral("PROJECTS"));
    for (const TCombinationCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Only runs above the demonstration's six are removed, so NewRunNames sees this case's
        // runs alone while runs 1 to 6 stay for the scenario lookups.
        Exec(QStringLiteral("DELETE FROM RUNS WHERE RUNID > 6"));
        // Every crop and location goes back to flag 1 (offered, not chosen) so the choices of the
        // previous case cannot leak; ChooseCrops and ChooseLocations then raise the chosen ones to
        // 2.
        Exec(QStringLiteral("UPDATE CROPS SET ORBASELECTED = 1"));
        Exec(QStringLiteral("UPDATE LOCATIONS SET ORBASELECTED = 1"));
        ChooseCrops(c.crops);
        ChooseLocations(c.locations);
        // Applied after the choosing, so a code listed here overrides any flag given above;
        // "POTATO=3" becomes Flag(..., {"POTATO"}, 3), with section('=', 1) taking everything
        // after the first '='.
        for (const QString& other : c.others)
            Flag("CROPS", "CROPCODE", {other.section('=', 0, 0)}, other.section('=', 1).toInt());
        // Cleared so the transcript holds only the message of this one Generate.
        ui.ClearTranscript();

        // The first field asks for a new project, the second names it, and -1 stands where an
        // existing project's ID goes when none is used; the result is the list of new run IDs.
        const QList<qint32> made = wizard->Generate({true, QStringLiteral("Combination"), -1});

        // Sorted because the order in which pairs become runs is not what this test checks.
        QStringList names = NewRunNames();
        names.sort();
        EXPECT_EQ(names, c.runs);
        // One returned ID per run made, also when the list is empty.
        EXPECT_EQ(made.size(), c.runs.size());
        // Exactly one transcript line; the cases with one run check the singular "1 run" form.
        EXPECT_EQ(ui.Transcript(), QStringList{QLatin1String(c.message)});
        // A new project was asked for, so there is one even without runs.
        EXPECT_EQ(Count(QStringLiteral("PROJECTS")), ++projects);
    }
}

// One pair, with the three choices set beforehand, so every column of the single run can be
// checked against the standard scenario and the choices.
TEST_F(WizardTest, ARunHoldsItsStandardScenarioAndTheChoicesReadOnly)
{
    ChooseCrops({"POTATO"});
    ChooseLocations({"ZANDVLIET"});
    // OpenChoices comes before SetChoice, as in every test here that sets or reads a choice.
    wizard->OpenChoices();
    wizard->SetChoice(TWizardChoice::Substance, QStringLiteral("ACID"));
    wizard->SetChoice(TWizardChoice::ApplicationScheme, QStringLiteral("DEMO_ABS"));
    wizard->SetChoice(TWizardChoice::RepeatInterval, QStringLiteral("3"));

    const QList<qint32> made = wizard->Generate({true, QStringLiteral("Potatoes"), -1});
    // ID 7 is the next after the demonstration's runs 1 to 6.
    ASSERT_EQ(made, QList<qint32>{7});
    // Texts holds the message without the "Information: " kind that Transcript shows with it.
    EXPECT_EQ(ui.Texts(), QStringList{"Generated 1 run"});

    // The new project: the next ID, today, the name given; the tables stand on it.
    EXPECT_EQ(Column("SELECT PROJECTID || '|' || DESCRIPTION || '|' || CREATIONDATE || '|' || MODIFICATIONDATE "
                     "FROM PROJECTS WHERE PROJECTID = 3"),
              QStringList{"3|Potatoes|2031-05-17|2031-05-17"});
    // After Generate the Projects table stands on the new project 3, and the Runs table shows only
    // that project's one run.
    EXPECT_EQ(T("Projects").Integer("PROJECTID"), 3);
    EXPECT_EQ(T("Runs").RowCount(), 1);

    // Read straight from the database so the stored values are checked, not what a dataset shows.
    QSqlQuery run = ExecSQL(db, QStringLiteral("SELECT * FROM RUNS WHERE RUNID = 7"));
    ASSERT_TRUE(run.next());
    // The QVariant type of each expected value picks how it is compared in the loop below.
    const std::pair<const char*, QVariant> expected[] = {
        {"PROJECTID", 3},
        {"NAME", "POTATO-ZANDVLIET"},
        {"ISRESTRICTEDRUN", "Yes"},
        {"SELECTEDFOREXECUTION", "Yes"},
        {"TIMSTART", QDate(1993, 1, 1)}, // the period of interval 3
        {"TIMEND", QDate(2010, 12, 31)},
        {"LOCATIONCODE", "ZANDVLIET"},
        {"CULTIVATIONSEQUENCECODE", "POTATO"},
        {"IRRIGATIONSCHEMECODE", "ORBA"},
        {"SUBSTANCECODE", "ACID"},
        {"APPLICATIONSCHEMECODE", "DEMO_ABS"},
        {"OPTDELTIMEVT", "3"},
        {"ZGRWLEVSTA", -100.0},
        {"OPTHYD", "OnLine"},
        {"DETAILEDOUTPUT", "No"},
        {"OPTDELTIMPRNCODE", "Month"},
        {"DELTIMPRN", 30},
        {"DELTIMHDLMIN", 1.0E-7},
        {"GWLTOL", 1.0},
        {"MAXITHDL", 30},
        {"OPTHYSTERESISCODE", "No"},
        {"PREHEAWETDRYMIN", 0.2},
        {"CREATIONDATE", QDate(2031, 5, 17)},
        // the defaults of a new run
        {"DEPOSITIONSCHEMECODE", "No"},
        {"TILLAGESCHEMECODE", "No"},
        {"RESULTSSUMMARY", "NotAvailable"},
        {"RESULTSREPORT", "No"},
        {"PRINTCUMULATIVES", "Yes"},
    };
    // Doubles use EXPECT_DOUBLE_EQ so values such as 1.0E-7 need not match to the last bit; dates
    // are compared as QDate so the database's date text does not matter; everything else is
    // compared as text, so 30 and "30" are equal.
    for (const auto& [column, value] : expected) {
        const QVariant stored = run.value(QLatin1String(column));
        if (value.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(stored.toDouble(), value.toDouble()) << column;
        else if (value.typeId() == QMetaType::QDate)
            EXPECT_EQ(stored.toDate(), value.toDate()) << column;
        else
            EXPECT_EQ(stored.toString(), value.toString()) << column;
    }
    // The rows every saved run has.
    for (const auto& [table, rows] : {std::pair{"RUNPRINTVARIABLES", 1}, std::pair{"RUNPRINTOUTPUTDEPTHS", 9},
                                      std::pair{"CNTSYSEQL", 2}, std::pair{"CNTSYSNEQ", 2}})
        EXPECT_EQ(Count(QStringLiteral("%1 WHERE RUNID = 7").arg(QLatin1String(table))), rows) << table;
}

// The wizard writes the dependent rows of all its runs together; they are the rows a
// run saved on its own gets, column for column.
TEST_F(WizardTest, ItsRunsGetTheRowsOfARunSavedOnItsOwn)
{
    // MAIZE-ZANDVLIET has a standard scenario, so exactly one run, 7, is made.
    ChooseCrops({"MAIZE"});
    ChooseLocations({"ZANDVLIET"});
    ASSERT_EQ(wizard->Generate({true, QStringLiteral("Wizard"), -1}), QList<qint32>{7});
    // A run inserted by hand right after the wizard's gets ID 8, which shows the wizard left the
    // key counter just past its last run.
    TDataset& runs = T("Runs");
    runs.Insert();
    ASSERT_EQ(runs.Integer("RUNID"), 8);
    {
        // The block ends the TPromptsOff object right after Post, so it covers that one call only.
        TPromptsOff silent(*dm);
        // Posting saves run 8 the way a single run is saved, which writes its dependent rows one
        // run at a time.
        runs.Post();
    }
    for (const char* table : {"RUNPRINTVARIABLES", "RUNPRINTOUTPUTDEPTHS", "CNTSYSEQL", "CNTSYSNEQ"}) {
        // Each row becomes "FIELD=value ..." without RUNID, so rows of runs 7 and 8 can be equal;
        // ORDER BY 2 sorts on the second column so both lists line up row for row.
        auto rows = [&](int runId) {
            QStringList texts;
            QSqlQuery query = ExecSQL(db, QStringLiteral("SELECT * FROM %1 WHERE RUNID = %2 ORDER BY 2")
                                              .arg(QLatin1String(table))
                                              .arg(runId));
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    if (query.record().fieldName(i) != QLatin1String("RUNID"))
                        values << query.record().fieldName(i) + '=' + query.value(i).toString();
                texts << values.join(' ');
            }
            return texts;
        };
        // Checked first because two empty lists would also be equal below.
        EXPECT_FALSE(rows(8).isEmpty()) << table;
        EXPECT_EQ(rows(7), rows(8)) << table;
    }
    // Keys are counted on only where nobody else's can come between.
    EXPECT_EQ(Outcome([&] { TConsecutiveKeys keys(*dm, "Runs"); }),
              "EKaldaError: TdmVelda.BeginConsecutiveKeys: keys can only be counted on inside a transaction");
}

TEST_F(WizardTest, RunsGoIntoAnExistingProjectWhichTheTablesThenShow)
{
    ChooseCrops({"MAIZE"});
    ChooseLocations({"ZANDVLIET", "KORENDAL"});
    // The tables start on project 1 so the test can see them move to project 2.
    OpenAt("Projects", "PROJECTID", 1);
    // No new project and no name: the runs go into project 2.
    const QList<qint32> made = wizard->Generate({false, QString(), 2});
    EXPECT_EQ(made, (QList<qint32>{7, 8}));
    EXPECT_EQ(Count("PROJECTS"), 2);
    // Project 2 already held runs 5 and 6; the new 7 and 8 join them.
    EXPECT_EQ(Column("SELECT RUNID FROM RUNS WHERE PROJECTID = 2 ORDER BY RUNID"), (QStringList{"5", "6", "7", "8"}));
    EXPECT_EQ(T("Projects").Integer("PROJECTID"), 2);
    // The Runs table now shows project 2's four runs, not project 1's.
    EXPECT_EQ(T("Runs").RowCount(), 4);
    // Every run has its own dependent rows, not only the first.
    EXPECT_EQ(Count("RUNPRINTOUTPUTDEPTHS WHERE RUNID IN (7, 8)"), 18);
    EXPECT_EQ(Count("CNTSYSEQL WHERE RUNID = 8"), 2);
}

TEST_F(WizardTest, APredefinedProjectTakesNoRuns)
{
    ChooseCrops({"MAIZE"});
    ChooseLocations({"ZANDVLIET"});
    Exec("UPDATE PROJECTS SET LOCKED = 'Yes' WHERE PROJECTID = 2");
    // Outcome gives the class of what Generate threw; EAbort carries no text, and the error
    // reaches the user through the ui instead.
    EXPECT_EQ(Outcome([&] { wizard->Generate({false, QString(), 2}); }), "EAbort");
    EXPECT_EQ(ui.Transcript(), QStringList{"Error: Record is locked because it is a predefined record"});
    // Still the demonstration's six runs: the locked project stops Generate before any run is
    // written.
    EXPECT_EQ(Count("RUNS"), 6);
}

// "Existing project" with -1 names no project at all.
TEST_F(WizardTest, AnExistingProjectThatIsNotThereStopsBeforeAnythingIsWritten)
{
    ChooseCrops({"MAIZE"});
    ChooseLocations({"ZANDVLIET"});
    EXPECT_EQ(Outcome([&] { wizard->Generate({false, QString(), -1}); }),
              "EKaldaError: Choose the existing project to add the runs to, or create a new project.");
    // Nothing is written and nothing is shown through the ui; the refusal comes back only as the
    // exception.
    EXPECT_EQ(Count("RUNS"), 6);
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

// A statement that fails half way through, in the run itself or in one of its
// dependent rows: neither the project nor any run of this use remains, and the
// tables show the database as it is again.
TEST_F(WizardTest, AFailureHalfWayLeavesNothingOfThatUse)
{
    // New runs get IDs 7, 8, 9 and on, so RUNID 9 is the third run: the first constraint fails the
    // run row itself, the second fails one of its dependent rows, both after the project and two
    // runs have already been written.
    const char* constraints[] = {
        "ALTER TABLE RUNS ADD CONSTRAINT TEST_THIRD_RUN CHECK (RUNID <> 9)",
        "ALTER TABLE CNTSYSNEQ ADD CONSTRAINT TEST_THIRD_RUN CHECK (RUNID <> 9)",
    };
    for (const char* constraint : constraints) {
        SCOPED_TRACE(constraint);
        // Added at the start of each pass and dropped again further down.
        Exec(QLatin1String(constraint));
        // Nine pairs, six of them with a scenario, so a whole use makes runs 7 to 12.
        ChooseCrops({"MAIZE", "WWHEAT", "POTATO"});
        ChooseLocations({"ZANDVLIET", "KORENDAL", "KLEIPOLDER"});
        // Project 1 is current so the test can check that the tables come back to it.
        OpenAt("Projects", "PROJECTID", 1);
        ui.ClearTranscript();

        // Outcome starts with the class of what was thrown, followed by its message, which names
        // the violated constraint.
        const QString outcome = Outcome([&] { wizard->Generate({true, QStringLiteral("Half"), -1}); });
        EXPECT_TRUE(outcome.startsWith("EDatabaseError: ")) << outcome;
        EXPECT_TRUE(outcome.contains("TEST_THIRD_RUN")) << outcome;
        // No "Generated" message: nothing is reported for a use that failed.
        EXPECT_TRUE(ui.Transcript().isEmpty()) << ui.Transcript().join('|');

        // Project 3 is gone again, as are runs 7 and 8 that were written before the failure.
        EXPECT_EQ(Count("PROJECTS"), 2);
        EXPECT_EQ(Count("RUNS"), 6);
        for (const char* table : {"RUNPRINTVARIABLES", "RUNPRINTOUTPUTDEPTHS", "CNTSYSEQL", "CNTSYSNEQ"})
            EXPECT_EQ(Count(QStringLiteral("%1 WHERE RUNID > 6").arg(QLatin1String(table))), 0) << table;
        // Both tables are back in Browse on project 1, whose runs are 1 to 4, since project 2
        // holds 5 and 6.
        EXPECT_EQ(T("Projects").State(), TDatasetState::Browse);
        EXPECT_EQ(T("Projects").RowCount(), 2);
        EXPECT_EQ(T("Projects").Integer("PROJECTID"), 1);
        EXPECT_EQ(T("Runs").State(), TDatasetState::Browse);
        EXPECT_EQ(T("Runs").RowCount(), 4);

        // Without the fault the same choice goes through, from the next free IDs.
        const QString table = QString::fromLatin1(constraint).section(' ', 2, 2);
        // The table name is the third word of the constraint statement, for example RUNS in "ALTER
        // TABLE RUNS ADD ...".
        Exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT TEST_THIRD_RUN").arg(table));
        ui.ClearTranscript();
        // The same IDs 7 to 12 as the failed use would have taken, and project ID 3 again: the
        // failure used up no keys.
        EXPECT_EQ(wizard->Generate({true, QStringLiteral("Whole"), -1}), (QList<qint32>{7, 8, 9, 10, 11, 12}));
        EXPECT_EQ(Column("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECTID = 3"), QStringList{"Whole"});
        // The run the constraint stopped now has its two rows.
        EXPECT_EQ(Count("CNTSYSNEQ WHERE RUNID = 9"), 2);
        // This brings the next pass back to two projects and six runs; Refresh makes the Projects
        // table drop the deleted row too.
        Exec("DELETE FROM PROJECTS WHERE PROJECTID = 3"); // with its runs
        T("Projects").Refresh();
    }
}

TEST_F(WizardTest, ListsShowOfferedRowsAndStoreTheChoiceByName)
{
    // The apostrophe is doubled for SQL; the name must come back with a single one and be stored
    // back by name below.
    Exec("UPDATE CROPS SET NAME = 'Sugar beet ''s' WHERE CROPCODE = 'POTATO'");
    // Flag 0 keeps Winter wheat out of both lists.
    Flag("CROPS", "CROPCODE", {"WWHEAT"}, 0);
    Flag("CROPS", "CROPCODE", {"MAIZE"}, 2);
    // Available lists the rows with flag 1 and selected those with flag 2, by name.
    TWizardLists crops = wizard->LoadList(TWizardList::Crops);
    EXPECT_EQ(crops.available, QStringList{"Sugar beet 's"});
    EXPECT_EQ(crops.selected, QStringList{"Maize"});

    // The page swaps them; the row never offered stays as it is.
    wizard->StoreList(TWizardList::Crops, {{"Maize", "Winter wheat"}, {"Sugar beet 's"}});
    EXPECT_EQ(Column("SELECT CROPCODE || '=' || ORBASELECTED FROM CROPS ORDER BY CROPCODE"),
              (QStringList{"MAIZE=1", "POTATO=2", "WWHEAT=0"}));

    ChooseLocations({"KORENDAL"});
    const TWizardLists locations = wizard->LoadList(TWizardList::Locations);
    // Sorted ignoring case; chosen ones in table order.
    EXPECT_EQ(locations.available, (QStringList{"Kleipolder, drained clay", "Zandvliet, sand with shallow groundwater"}));
    EXPECT_EQ(locations.selected, QStringList{"Korendal, deep loess"});
}

TEST_F(WizardTest, ChoicesOfferNoDummiesNorMetabolitesAndAreKept)
{
    wizard->OpenChoices();
    // Each option as "code=text", so one comparison checks both.
    auto codes = [&](TWizardChoice choice) {
        QStringList list;
        for (const TWizardOption& option : wizard->Options(choice))
            list << option.code + '=' + option.text;
        return list;
    };
    EXPECT_EQ(codes(TWizardChoice::Substance),
              (QStringList{"ACID=Demonstration weak acid", "DEMO=Demonstration parent"}));
    // UpperAscii makes the check catch a code "No" written in any case.
    for (const QString& scheme : codes(TWizardChoice::ApplicationScheme))
        EXPECT_NE(UpperAscii(scheme.section('=', 0, 0)), "NO") << scheme;
    // At least two schemes, so the loop above has something to check.
    EXPECT_GE(codes(TWizardChoice::ApplicationScheme).size(), 2);
    EXPECT_EQ(codes(TWizardChoice::RepeatInterval), (QStringList{"1=1", "2=2", "3=3"}));
    // The choices before any SetChoice.
    EXPECT_EQ(wizard->Choice(TWizardChoice::Substance), "DEMO");
    EXPECT_EQ(wizard->Choice(TWizardChoice::ApplicationScheme), "DEMO_REL");
    EXPECT_EQ(wizard->Choice(TWizardChoice::RepeatInterval), "1");

    wizard->SetChoice(TWizardChoice::Substance, "ACID");
    wizard->SetChoice(TWizardChoice::RepeatInterval, "2");
    // SetChoice writes at once into one-row tables, which Column shows as a single value.
    EXPECT_EQ(Column("SELECT SUBSTANCECODE FROM ORBASUBSTANCE"), QStringList{"ACID"});
    EXPECT_EQ(Column("SELECT OPTDELTIMEVT FROM ORBAOPTDELTIMEVT"), QStringList{"2"});
    // A fresh wizard on the same data module reads back the stored choices, so they carry over to
    // the next use.
    TCreateRunsWizard next(*dm, ui, clock);
    next.OpenChoices();
    EXPECT_EQ(next.Choice(TWizardChoice::Substance), "ACID");
    EXPECT_EQ(next.Choice(TWizardChoice::RepeatInterval), "2");
}

TEST_F(WizardTest, ProjectItemsNameEveryProjectWithItsID)
{
    // The code is the project ID as text; the text is the description followed by " (ID=n)".
    const QList<TWizardOption> items = wizard->ProjectItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].code, "1");
    EXPECT_EQ(items[0].text, "Demonstration project (ID=1)");
    EXPECT_EQ(items[1].text, "Second demonstration project (ID=2)");
}

} // namespace
