// The data module's services: new IDs, copying detail rows, the deposition check,
// the prompt switch on idle, and second table objects.
#include "DataModuleFixtures.h"

#include "Format.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>
#include <vector>

TEST_F(DataModuleTest, NewIdIsOneAboveTheHighestOrOneForAnEmptyTable)
{
    // The fixture's runs go up to RunID 6, so the next ID is one above it, 7.
    EXPECT_EQ(dm->NewID(QStringLiteral("Runs"), QStringLiteral("RunID")), 7);
    EXPECT_EQ(dm->NewID(QStringLiteral("CULTIVATIONSEQUENCEXCROPSA"), QStringLiteral("CULTIVATIONSEQUENCEXCROPID")), 4);
    // A table name that is not a plain SQL identifier is refused with an EKaldaError before any
    // statement runs, so the six runs are still there afterwards.
    EXPECT_EQ(Outcome([&] { dm->NewID(QStringLiteral("Runs; DELETE FROM Runs"), QStringLiteral("RunID")); }),
              QStringLiteral("EKaldaError: Invalid SQL identifier \"Runs; DELETE FROM Runs\""));
    EXPECT_EQ(Count(QStringLiteral("RUNS")), 6);
    // With PROJECTS emptied there is no highest ID, and NewID falls back to 1.
    Exec(QStringLiteral("DELETE FROM PROJECTS"));
    EXPECT_EQ(dm->NewID(QStringLiteral("Projects"), QStringLiteral("ProjectID")), 1);
}

TEST_F(DataModuleTest, CopyDetailRowsCopiesEveryColumnUnderTheNewKey)
{
    // The doubled quote stores a single apostrophe, so the new scheme's code is copy_DEMO'S; this
    // gives the copied rows a parent scheme whose key needs quoting.
    Exec(QStringLiteral("INSERT INTO IRRIGATIONSCHEMES (IRRIGATIONSCHEMECODE, IRRIGATIONTYPECODE) VALUES "
                        "('copy_DEMO''S', 'Sprinkler_Fixed')"));
    T(QStringLiteral("Irrigations")).Open();
    std::vector<std::pair<int, int>> progress;
    // Each progress call reports how many source rows have been scanned and how many have been
    // copied so far.
    const int copied = dm->CopyDetailRows(QStringLiteral("Irrigations"), QStringLiteral("IrrigationSchemeCode"),
                                          QStringLiteral("DEMO_DATED"), QStringLiteral("copy_DEMO'S"),
                                          [&](int scanned, int done) { progress.emplace_back(scanned, done); });
    EXPECT_EQ(copied, 105);
    // One call per copied row plus an opening (0, 0) report gives 105 + 1 = 106 calls, ending at
    // (105, 105).
    ASSERT_EQ(progress.size(), 106u);
    EXPECT_EQ(progress.front(), std::make_pair(0, 0));
    EXPECT_EQ(progress.back(), std::make_pair(105, 105));
    EXPECT_EQ(Count(QStringLiteral("IRRIGATIONS WHERE IRRIGATIONSCHEMECODE = 'copy_DEMO''S'")), 105);
    // Joining on MDATE and AMOUNT checks that the copies carry the source's values, not just that
    // there are as many of them.
    EXPECT_EQ(Count(QStringLiteral("IRRIGATIONS a JOIN IRRIGATIONS b ON b.MDATE = a.MDATE AND b.AMOUNT = a.AMOUNT "
                                   "WHERE a.IRRIGATIONSCHEMECODE = 'DEMO_DATED' AND "
                                   "b.IRRIGATIONSCHEMECODE = 'copy_DEMO''S'")),
              105);
    // Copying leaves the source rows in place.
    EXPECT_EQ(Count(QStringLiteral("IRRIGATIONS WHERE IRRIGATIONSCHEMECODE = 'DEMO_DATED'")), 105);
    // Any busy state taken for the copy has been released once it returns.
    EXPECT_EQ(ui.BusyDepth(), 0);

    // A LOCKED column becomes "No" in the copy.
    Exec(QStringLiteral("UPDATE SUBSTANCETRANSFORMATIONS SET LOCKED = 'Yes'"));
    // The new substance 'copy' is the parent for the copied transformation; only one
    // transformation starts from DEMO, so exactly one row is copied.
    Exec(QStringLiteral("INSERT INTO SUBSTANCES (SUBSTANCECODE, NAME, FACWASCRP) VALUES ('copy', 'copy_parent', 0.0001)"));
    EXPECT_EQ(dm->CopyDetailRows(QStringLiteral("SubstanceTransformations"), QStringLiteral("SubstanceCodeIn"),
                                 QStringLiteral("DEMO"), QStringLiteral("copy")),
              1);
    // Joining the two columns into one string checks the copied output code and the reset lock in
    // a single value.
    EXPECT_EQ(Sql(QStringLiteral("SELECT SUBSTANCECODEOUT || ' ' || LOCKED FROM SUBSTANCETRANSFORMATIONS "
                                 "WHERE SUBSTANCECODEIN = 'copy'")).toString(),
              QStringLiteral("MET1 No"));
}

TEST_F(DataModuleTest, CopyDetailRowsOfARunCopiesAllOrNothing)
{
    // Run 6 is cleared so the copy has no clashes. Run 1 gets a row at depth 25 so that the source
    // holds the depth that clashes with run 5 further down.
    Exec(QStringLiteral("DELETE FROM CNTSYSEQL WHERE RUNID = 6"));
    Exec(QStringLiteral("INSERT INTO CNTSYSEQL (RUNID, Z, CNTSYSEQL) VALUES (1, 25, 0.75)"));
    const QStringList source = Column(QStringLiteral("SELECT Z || '=' || CNTSYSEQL FROM CNTSYSEQL WHERE RUNID = 1 ORDER BY Z"));
    // The integer overload copies by run number, and the count it returns matches the number of
    // source rows.
    EXPECT_EQ(dm->CopyDetailRows(QStringLiteral("CntSysEql"), QStringLiteral("RUNID"), 1, 6), source.size());
    EXPECT_EQ(Column(QStringLiteral("SELECT Z || '=' || CNTSYSEQL FROM CNTSYSEQL WHERE RUNID = 6 ORDER BY Z")), source);

    // Run 5 already has a row at depth 25: the copy stops there and takes back
    // the rows it wrote before.
    Exec(QStringLiteral("DELETE FROM CNTSYSEQL WHERE RUNID = 5"));
    Exec(QStringLiteral("INSERT INTO CNTSYSEQL (RUNID, Z, CNTSYSEQL) VALUES (5, 25, 9)"));
    // Outcome turns the thrown exception into its type and message.
    const QString outcome = Outcome(
        [&] { dm->CopyDetailRows(QStringLiteral("CntSysEql"), QStringLiteral("RUNID"), 1, 5); });
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("EDatabaseError"))) << outcome;
    // Only run 5's own row at depth 25 is left, so the rows written before the clash were rolled
    // back.
    EXPECT_EQ(Column(QStringLiteral("SELECT Z FROM CNTSYSEQL WHERE RUNID = 5")), QStringList{QStringLiteral("25")});
    // The busy state is released even when the copy fails.
    EXPECT_EQ(ui.BusyDepth(), 0);
}

TEST_F(DataModuleTest, EveryDepositionSchemeButNoNeedsADate)
{
    // Every fixture scheme has dates, so the check passes without a message.
    EXPECT_TRUE(dm->CheckDepositions());
    // A scheme with no deposition rows makes the check fail and report the error shown.
    Exec(QStringLiteral("INSERT INTO DEPOSITIONSCHEMES (DEPOSITIONSCHEMECODE) VALUES ('EMPTY')"));
    EXPECT_FALSE(dm->CheckDepositions());
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Error: Depositions should consist of at least one date.")});
}

TEST_F(DataModuleTest, PromptsComeBackOnWhenTheApplicationGoesIdle)
{
    // The idle hook is armed before prompts are switched off. Running the event loop for 20 ms
    // gives the application the idle moment that turns them back on.
    dm->SwitchPromptsOnWhenIdle();
    dm->SetPromptsOff();
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(dm->PromptsAreOn());
}

TEST_F(DataModuleTest, SecondTableObjectsWorkBesideTheSharedOnes)
{
    // The module's unbound second object reads every run's depths, whatever run
    // the shared one shows, and keeps the table's own rules.
    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
    // With run 1 current, the shared depths object shows only run 1's 9 rows, while the unbound
    // one reads all 54.
    OpenAt(QStringLiteral("Runs"), QStringLiteral("RUNID"), 1);
    TDataset& shared = T(QStringLiteral("RunPrintOutputDepths"));
    shared.Open();
    TDataset& all = dm->UnboundTable(QStringLiteral("RUNPRINTOUTPUTDEPTHS"));
    // The lookup ignores the case of the table name and hands back the same object each time.
    EXPECT_EQ(&all, &dm->UnboundTable(QStringLiteral("RunPrintOutputDepths")));
    all.Open();
    EXPECT_EQ(shared.RecordCount(), 9);
    EXPECT_EQ(all.RecordCount(), 54);
    all.Last();
    // Deleting still asks for confirmation, so the answer Yes is queued before the delete.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    all.Delete();
    EXPECT_EQ(Count(QStringLiteral("RUNPRINTOUTPUTDEPTHS")), 53);

    // A plain object has no rules at all.
    std::unique_ptr<TDataset> plain = dm->NewPlainTable(QStringLiteral("IrrigationSchemes"));
    plain->Open();
    ASSERT_TRUE(plain->Locate(QStringLiteral("IRRIGATIONSCHEMECODE"), QStringLiteral("ORBA")));
    plain->Edit();
    plain->SetValue(QStringLiteral("DESCRIPTION"), QStringLiteral("background"));
    plain->Post();
    EXPECT_EQ(Sql(QStringLiteral("SELECT DESCRIPTION FROM IRRIGATIONSCHEMES WHERE IRRIGATIONSCHEMECODE = 'ORBA'")).toString(),
              QStringLiteral("background"));
}

TEST_F(DataModuleTest, AGraphTemplateKeepsItsFreeText)
{
    TDataset& templates = T(QStringLiteral("XYGraphTemplates"));
    templates.Open();
    templates.Insert();
    // The free text holds a newline, quotes and exclamation marks, all of which must come back
    // unchanged.
    const QString commands = QStringLiteral("y2_axis 0 1 ! !\nfont 'Helvetica'\n");
    templates.SetValue(QStringLiteral("FREETEXT"), commands);
    // The text 1E-5 is stored as the real number 0.00001.
    templates.SetValue(QStringLiteral("XMIN"), QStringLiteral("1E-5"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the changed information ?"), TAnswer::Yes);
    templates.Post();
    EXPECT_EQ(templates.Text(QStringLiteral("FREETEXT")), commands);
    EXPECT_EQ(templates.Real(QStringLiteral("XMIN")), 1E-5);

    templates.Edit();
    templates.SetValue(QStringLiteral("NAME"), QStringLiteral("renamed"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Save the changed information ?"), TAnswer::Yes);
    templates.Post();
    // The inserted template was given the code GraphTemplate0, and editing another field saves
    // under that code.
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM XYGRAPHTEMPLATES WHERE GRAPHTEMPLATECODE = 'GraphTemplate0'")).toString(),
              QStringLiteral("renamed"));
    // Re-reading from the database shows the free text survived the second save untouched.
    templates.Refresh();
    EXPECT_EQ(templates.Text(QStringLiteral("FREETEXT")), commands);
}
