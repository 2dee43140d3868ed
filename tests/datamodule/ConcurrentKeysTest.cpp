// Two users adding records to one database at the same time: each draws the same
// new key (the highest plus one), so the second save meets the first one's row. Two
// connections of the same process stand for the two users.
#include "DataModuleFixtures.h"

#include "database/ScenarioDatabase.h"

namespace {

const QString kSave = QStringLiteral("Save the changed information ?");
const QString kKeysKeptTaken =
    QStringLiteral("The new record could not be saved: other users of this database kept adding records with the "
                   "same key at the same time.\rThe record has not been lost; save it again to retry.");
const QString kOtherUser = QStringLiteral("otherUser");

// The first user's screen. While `BeforeEachWrite` is set it runs whenever the busy
// cursor comes up, that is just before each statement a save sends.
class TRacingUserInterface : public TTestUserInterface {
public:
    void BeginBusy() override
    {
        TTestUserInterface::BeginBusy();
        if (BeforeEachWrite)
            BeforeEachWrite();
    }
    std::function<void()> BeforeEachWrite;
};

class ConcurrentKeysTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        OpenCopy(DataDir() + QStringLiteral("/scenario_template.fdb"));
        OpenScenarioDatabase(path, {}, {}, kOtherUser);
        mine = std::make_unique<TdmVelda>(ui, clock);
        theirs = std::make_unique<TdmVelda>(theirUi, clock, kOtherUser);
    }
    void TearDown() override
    {
        ui.BeforeEachWrite = nullptr;
        mine.reset();
        theirs.reset();
        CloseScenarioDatabase(kOtherUser);
        EXPECT_TRUE(ui.AllConsumed());
        EXPECT_TRUE(theirUi.AllConsumed());
        DatabaseTest::TearDown();
    }

    // A new run in project 2, inserted but not saved yet.
    static TDataset& StartRun(TdmVelda& dm)
    {
        TDataset& projects = dm.Table(QStringLiteral("Projects"));
        projects.Open();
        EXPECT_TRUE(projects.Locate(QStringLiteral("PROJECTID"), 2));
        TDataset& runs = dm.Table(QStringLiteral("Runs"));
        runs.Open();
        runs.Insert();
        runs.SetValue(QStringLiteral("LOCATIONCODE"), QStringLiteral("ZANDVLIET"));
        return runs;
    }

    // The other user saves a run under `runId` (silently, as a program would).
    void TheyAddRun(qint64 runId)
    {
        TDataset& runs = StartRun(*theirs);
        runs.SetValue(QStringLiteral("RUNID"), runId);
        runs.SetValue(QStringLiteral("NAME"), QStringLiteral("theirs %1").arg(runId));
        TPromptsOff silent(*theirs);
        runs.Post();
    }

    TRacingUserInterface ui;
    TTestUserInterface theirUi;
    TFixedClock clock{QDateTime(QDate(2031, 5, 17), QTime(9, 30))};
    std::unique_ptr<TdmVelda> mine;
    std::unique_ptr<TdmVelda> theirs;
};

} // namespace

TEST_F(ConcurrentKeysTest, TheSecondNewRunTakesTheNextKeyAndKeepsWhatTheUserTyped)
{
    struct Case {
        QString typedName; // empty: the default name stays
        qint64 drawn;
        qint64 stored;
        QString storedName;
    };
    const Case cases[] = {
        {{}, 7, 8, QStringLiteral("Run 8")},
        {QStringLiteral("Maize on sand"), 9, 10, QStringLiteral("Maize on sand")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedName.toStdString());
        TDataset& my = StartRun(*mine);
        TDataset& their = StartRun(*theirs);
        ASSERT_EQ(my.Integer(QStringLiteral("RUNID")), c.drawn);
        ASSERT_EQ(their.Integer(QStringLiteral("RUNID")), c.drawn);
        if (!c.typedName.isEmpty())
            my.SetValue(QStringLiteral("NAME"), c.typedName);
        my.SetValue(QStringLiteral("ZGRWLEVSTA"), -123.0);

        theirUi.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
        their.Post();
        ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
        my.Post();

        EXPECT_EQ(my.State(), TDatasetState::Browse);
        EXPECT_EQ(my.Integer(QStringLiteral("RUNID")), c.stored);
        EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = %1").arg(c.drawn)).toString(),
                  QStringLiteral("Run %1").arg(c.drawn));
        EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = %1").arg(c.stored)).toString(), c.storedName);
        EXPECT_EQ(Sql(QStringLiteral("SELECT ZGRWLEVSTA FROM RUNS WHERE RUNID = %1").arg(c.stored)).toDouble(), -123.0);
        // The rows made along with a new run belong to the key it was stored under.
        EXPECT_EQ(Count(QStringLiteral("RUNPRINTOUTPUTDEPTHS WHERE RUNID = %1").arg(c.stored)), 9);
        EXPECT_EQ(Count(QStringLiteral("RUNPRINTVARIABLES WHERE RUNID = %1").arg(c.stored)), 1);
        EXPECT_EQ(Count(QStringLiteral("RUNPRINTOUTPUTDEPTHS WHERE RUNID = %1").arg(c.drawn)), 9);
    }
    EXPECT_EQ(ui.Texts(), (QStringList{kSave, kSave}));
}

TEST_F(ConcurrentKeysTest, AKeyTakenRoundAfterRoundLeavesTheRecordUnsavedButIntact)
{
    TDataset& my = StartRun(*mine);
    my.SetValue(QStringLiteral("NAME"), QStringLiteral("typed by me"));
    const int runsBefore = Count(QStringLiteral("RUNS"));
    // Whatever key my save is about to write, the other user has just saved it.
    ui.BeforeEachWrite = [&] {
        if (my.State() == TDatasetState::Insert &&
            Count(QStringLiteral("RUNS WHERE RUNID = %1").arg(my.Integer(QStringLiteral("RUNID")))) == 0)
            TheyAddRun(my.Integer(QStringLiteral("RUNID")));
    };
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    EXPECT_EQ(Outcome([&] { my.Post(); }), QStringLiteral("EAbort"));
    EXPECT_EQ(ui.Texts(), (QStringList{kSave, kKeysKeptTaken}));

    EXPECT_EQ(my.State(), TDatasetState::Insert);
    EXPECT_EQ(my.Text(QStringLiteral("NAME")), QStringLiteral("typed by me"));
    EXPECT_EQ(my.Text(QStringLiteral("LOCATIONCODE")), QStringLiteral("ZANDVLIET"));
    const int theirRuns = Count(QStringLiteral("RUNS")) - runsBefore;
    EXPECT_EQ(theirRuns, 6) << "the first write and five more rounds, each beaten";
    EXPECT_EQ(Count(QStringLiteral("RUNS WHERE NAME = 'typed by me'")), 0);

    // Once the others stop, saving again stores the record under the next free key.
    ui.BeforeEachWrite = nullptr;
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    my.Post();
    EXPECT_EQ(my.State(), TDatasetState::Browse);
    EXPECT_EQ(Sql(QStringLiteral("SELECT MAX(RUNID) FROM RUNS WHERE NAME = 'typed by me'")).toInt(),
              Sql(QStringLiteral("SELECT MAX(RUNID) FROM RUNS")).toInt());
}

TEST_F(ConcurrentKeysTest, AKeySetByHandOrAnotherConstraintIsReportedAsBefore)
{
    // A key the program or user chose is not replaced behind their back.
    TDataset& my = StartRun(*mine);
    my.SetValue(QStringLiteral("RUNID"), 1);
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    const QString outcome = Outcome([&] { my.Post(); });
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("EDatabaseError: "))) << outcome;
    EXPECT_TRUE(outcome.contains(QStringLiteral("\"RUNID\" = 1"))) << outcome;
    EXPECT_EQ(my.State(), TDatasetState::Insert);
    EXPECT_EQ(my.Integer(QStringLiteral("RUNID")), 1);
    my.Cancel();

    // A new calendar crop draws its key as well, but its primary key is the calendar
    // and the crop number: a second crop number 1 is the user's to correct.
    TDataset& calendars = mine->Table(QStringLiteral("CultivationSequences"));
    calendars.Open();
    ASSERT_TRUE(calendars.Locate(QStringLiteral("CULTIVATIONSEQUENCECODE"), QStringLiteral("WWHEAT")));
    TDataset& crops = mine->Table(QStringLiteral("CultivationSequencexCropsA"));
    crops.Open();
    crops.Insert();
    const qint64 drawn = crops.Integer(QStringLiteral("CULTIVATIONSEQUENCEXCROPID"));
    crops.SetValue(QStringLiteral("CROPCODE"), QStringLiteral("POTATO"));
    ASSERT_EQ(Count(QStringLiteral("CULTIVATIONSEQUENCEXCROPSA WHERE CULTIVATIONSEQUENCECODE = 'WWHEAT' AND "
                                   "CULTIVATIONSEQNO = 1")),
              1);
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    const QString clash = Outcome([&] { crops.Post(); });
    EXPECT_TRUE(clash.contains(QStringLiteral("\"CULTIVATIONSEQNO\" = 1"))) << clash;
    EXPECT_EQ(crops.State(), TDatasetState::Insert);
    EXPECT_EQ(crops.Integer(QStringLiteral("CULTIVATIONSEQUENCEXCROPID")), drawn);
    crops.Cancel();
}
