// The version check on connect and the upgrade of older substances databases:
// the backup, the steps and their log, the log window the user closes, the
// refusal of newer databases, and a failing step.
#include "KimoPluginFixture.h"

#include "KimoConstants.h"
#include "KimoPlugin.h"
#include "KimoUpgradeSteps.h"
#include "TfrmDBUpdate.h"
#include "TfrmDBUpdateLog.h"

#include "TDACDatabaseConnection.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Records the lines as the plug-in writes them.
class TRecordingLog : public IUpgradeLog {
public:
    // Keeps a reference to the caller's list, which must outlive this log.
    explicit TRecordingLog(QStringList& lines) : m_lines(lines) {}
    void Add(const QString& line) override { m_lines << line; }
    // Records a marker instead of blocking, so a run of the steps never waits for a user.
    void WaitForContinue() override { m_lines << QStringLiteral("<continue>"); }

private:
    QStringList& m_lines;
};

// Sends a left-button press and release to the widget's centre through sendEvent, which delivers
// them at once; a QPushButton reacts to such a pair as to a click.
void Click(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // QMouseEvent needs both the local and the global position of the pointer.
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Waits for the log window to be shown modally, then acts as the user: tries to
// get away with Escape first, then reads the log and presses the button.
class TLogReader : public QObject {
public:
    // Polls every 20 ms. The log window is shown modally inside KimoCreate, and its event loop
    // runs this timer, so the reader must exist before KimoCreate is called.
    TLogReader()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start(20);
    }
    QString text;
    bool buttonWasEnabled = false;

private:
    void Poll()
    {
        // Null until a modal window is up, or when the modal widget is some other kind of window.
        auto* window = qobject_cast<TfrmDBUpdateLog*>(QApplication::activeModalWidget());
        if (!window)
            return;
        // Stopping first makes the reader act on the window only once.
        m_timer.stop();
        // Escape is sent before anything is read, so reading the log and the button below relies
        // on the window still being there afterwards.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &escape);
        text = window->findChild<QPlainTextEdit*>(QStringLiteral("memLog"))->toPlainText();
        auto* button = window->findChild<QPushButton*>(QStringLiteral("btnContinue"));
        // Holds only if the button is enabled and shows the caption that signals the end of the
        // upgrade; UpgradeLogWindowTest shows it disabled while steps run.
        buttonWasEnabled = button->isEnabled() && button->text() == QStringLiteral("Continue opening this database");
        // The click lets the blocked upgrade, and with it KimoCreate, go on.
        Click(button);
    }
    QTimer m_timer;
};

class UpgradeTest : public TInProcessPluginTest {
protected:
    void SetUp() override
    {
        TInProcessPluginTest::SetUp();
        // The fixture's database recorded for the user; every test works on this one file.
        database = scratch.UserDatabase();
    }

    // FilesLike returns bare file names, which is why callers join them with scratch.Path and why
    // the pattern check below anchors at the name.
    QStringList Backups() const { return FilesLike(scratch.Path(), QStringLiteral("kimo_db_Backup_v*.fdb")); }

    // Connects the user's database through the connection singleton with the
    // upgrade's version handler; the message of the failure, or empty.
    QString ConnectWith(TfrmDBUpdate& upgrade, bool autoUpgrade)
    {
        QString message;
        try {
            KimoConnectDatabase(TDACDatabaseConnection::CreateSingleton(), database, upgrade, autoUpgrade);
        } catch (const EKaldaError& error) {
            message = error.Message();
        }
        // Runs on both paths, so the version handler must be unhooked whether the connect
        // succeeded or threw.
        EXPECT_FALSE(Db().OnCheckVersion) << "the version handler outlives the connection";
        return message;
    }
    static TDACDatabase& Db() { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

    QString database;
};

// A database already at the current version starts with no message and no backup.
TEST_F(UpgradeTest, CurrentDatabaseOpensWithoutAWord)
{
    ASSERT_TRUE(KimoCreate(QStringLiteral("."), failure)) << failure;
    EXPECT_TRUE(ui.Transcript().isEmpty());
    EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(UpgradeTest, OlderDatabaseIsBackedUpUpgradedAndLoggedInTheWindow)
{
    MakeVersion31(database);
    QString caption;
    // Records the caption and makes a real window, which TLogReader then finds as the active modal
    // widget.
    SetKimoUpgradeLogFactory([&caption](const QString& title) {
        caption = title;
        return std::make_unique<TfrmDBUpdateLog>(title);
    });
    // Constructed before KimoCreate, so its timer is running when the modal log window appears.
    TLogReader reader;
    ASSERT_TRUE(KimoCreate(QStringLiteral("."), failure)) << failure;

    // Only an Information message and no Confirmation: this start upgrades without asking, unlike
    // ConnectWith(upgrade, false) in the declined test.
    EXPECT_EQ(ui.Transcript(),
              QStringList{QStringLiteral("Information: This database with version 31 needs updating to version 32.")});
    EXPECT_EQ(caption, QStringLiteral("Database update log for KIMO..."));
    EXPECT_TRUE(reader.buttonWasEnabled);
    EXPECT_EQ(reader.text, QStringLiteral("Starting database upgrade to version 32 (Changes for Ganda)...\n"
                                          "Finished database upgrade to version 32\n"
                                          "The database upgrade is complete"));
    KimoDestroy();

    EXPECT_EQ(ValueOn(database, QStringLiteral("SELECT DBVERSION FROM SYSDBINFO")).toInt(), 32);
    // Attribute 76 holds values that the step to version 32 sets.
    EXPECT_EQ(ValueOn(database, QStringLiteral("SELECT DEFAULTVALUE FROM ATTRIBUTES WHERE ATTRIBUTEID = 76")).toDouble(),
              75.0);
    EXPECT_EQ(ValueOn(database, QStringLiteral("SELECT DESCRIPTION FROM ATTRIBUTES WHERE ATTRIBUTEID = 76")).toString(),
              QStringLiteral("Molar activation energy of transformation in water (Arrhenius equation)"));
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    // The backup name carries the version before the upgrade and a run of 14 digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^kimo_db_Backup_v31_\\d{14}\\.fdb$")).match(backups[0]).hasMatch())
        << backups[0];
    // The backup keeps the database as it was, at version 31.
    EXPECT_EQ(ValueOn(scratch.Path(backups[0]), QStringLiteral("SELECT DBVERSION FROM SYSDBINFO")).toInt(), 31);
}

TEST_F(UpgradeTest, NewerOrImpossibleVersionsAreRefusedBeforeAnythingIsWritten)
{
    // Version 33 lies above the required 32 and is reported as Information; version 0 cannot be
    // upgraded from at all and is reported as an Error.
    const struct {
        int version;
        TMsgKind kind;
        const char* message;
    } cases[] = {{33, TMsgKind::Information,
                  "This database with version 33 is too high for this application, try to use a newer version of "
                  "this application and try again."},
                 {0, TMsgKind::Error, "This database with version 0 cannot be updated to version 32."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The same file serves both rounds: each round sets its version directly, and nothing else
        // is written to it.
        ExecOn(database, {QStringLiteral("UPDATE SYSDBINFO SET DBVERSION = %1").arg(c.version)});
        // Clearing keeps each round's transcript down to its own message.
        ui.ClearTranscript();
        EXPECT_FALSE(KimoCreate(QStringLiteral("."), failure));
        EXPECT_EQ(ui.Transcript(), QStringList{MsgKindName(c.kind) + QStringLiteral(": ") + QString::fromUtf8(c.message)});
        // The failure text stays empty because the user has already been shown the reason.
        EXPECT_EQ(failure, QString()); // the user has been told
        // The connection singleton exists but is not connected, so Destroy below still has it to
        // release.
        EXPECT_FALSE(TDACDatabaseConnection::GetSingleton().GetDatabase().IsConnected());
        // Needed before the next round's Create, which would fail on leftover singletons.
        KimoDestroy();
        EXPECT_EQ(ValueOn(database, QStringLiteral("SELECT DBVERSION FROM SYSDBINFO")).toInt(), c.version);
        EXPECT_TRUE(Backups().isEmpty());
    }
}

// Without automatic upgrade the user is asked first; declining leaves the file alone.
TEST_F(UpgradeTest, DeclinedUpgradeWithoutAutoUpgrade)
{
    MakeVersion31(database);
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("This database with version 31 needs updating to version 32.\rPerforming this update "
                             "could invalidate all output !\r\rDo you want to continue updating this database ?"),
              TAnswer::Cancel);
    // No log factory is given; declining means no step runs and no log is written.
    TfrmDBUpdate upgrade(ui, nullptr);
    // Declining is no exception, so no message, yet the database is left unconnected.
    EXPECT_EQ(ConnectWith(upgrade, false), QString());
    EXPECT_FALSE(Db().IsConnected());
    EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(UpgradeTest, FailingStepStopsWithTheBackupNamed)
{
    // From version 29, three steps are due: to versions 30, 31 and 32.
    ExecOn(database, {QStringLiteral("UPDATE SYSDBINFO SET DBVERSION = 29")});
    // steps[k] upgrades version k+1 to k+2, so steps[29] is the step to version 31, as the
    // expected message below confirms.
    std::vector<TKimoUpgradeStep> steps = KimoUpgradeSteps();
    // The first statement of the replaced script fails on a table that does not exist.
    steps[29].script = {QStringLiteral("UPDATE NO_SUCH_TABLE SET X = 1"), QStringLiteral("<commit>")};
    QStringList lines;
    TfrmDBUpdate upgrade(ui, [&](const QString&) { return std::make_unique<TRecordingLog>(lines); }, steps);

    // With automatic upgrade, no confirmation is scripted, and the first text shown is the notice
    // that an update is needed.
    const QString message = ConnectWith(upgrade, true);

    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].startsWith(QStringLiteral("kimo_db_Backup_v29_")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not connect to database."))) << message;
    // The message names the failed step, the version actually reached, and the full path of the
    // backup.
    EXPECT_TRUE(message.contains(QStringLiteral("the database upgrade to version 31 (Changes for Ganda) failed; the "
                                                "database is left at version 30. The database as it was before the "
                                                "upgrade is kept in ") +
                                 scratch.Path(backups[0])))
        << message;
    // Two texts: the notice that an update is needed, and the error report.
    ASSERT_EQ(ui.Texts().size(), 2);
    EXPECT_EQ(ui.Texts()[0], QStringLiteral("This database with version 29 needs updating to version 32."));
    EXPECT_TRUE(ui.Texts()[1].startsWith(QStringLiteral("Database update error !"))) << ui.Texts()[1];
    // The step to 30 logged both its start and its finish; the step to 31 logged only its start;
    // there is no completion line and no continue marker.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Starting database upgrade to version 30 (Changes for Ganda)..."),
                                  QStringLiteral("Finished database upgrade to version 30"),
                                  QStringLiteral("Starting database upgrade to version 31 (Changes for Ganda)...")}));
    EXPECT_FALSE(Db().IsConnected());
    // At 30, not 29: the step to version 30 was committed before the failing one began.
    EXPECT_EQ(ValueOn(database, QStringLiteral("SELECT DBVERSION FROM SYSDBINFO")).toInt(), 30);
    EXPECT_EQ(ValueOn(scratch.Path(backups[0]), QStringLiteral("SELECT DBVERSION FROM SYSDBINFO")).toInt(), 29);
}

// The whole chain from version 1 on a database that lacks what the steps add
// (columns, checks, a column of the old type) rebuilds the current schema and
// rows; run again on its own result, it changes nothing.
TEST_F(UpgradeTest, StepsRebuildWhatIsMissingAndRunAgainHarmlessly)
{
    // One step for each version from 1 up to the required one: 31 steps to reach 32.
    ASSERT_EQ(KimoUpgradeSteps().size(), std::size_t(KIMO_REQUIRED_DB_VERSION - 1));
    // Lists every column of three tables as relation.field:type:null flag:first 40 characters of
    // its default, in column order, so any change of type, nullability or default shows as a
    // different string.
    const QString shape = QStringLiteral(
        "SELECT LIST(C, ',') FROM (SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ':' || "
        "F.RDB$FIELD_TYPE || ':' || COALESCE(RF.RDB$NULL_FLAG, 0) || ':' || COALESCE(CAST(SUBSTRING("
        "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) FROM 1 FOR 40) AS VARCHAR(40)), '') AS C FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME IN ('SUBSTANCES', 'MODELVERSIONS', 'ATTRIBUTESPERMODEL') ORDER BY "
        "RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION)");
    // Names of the CHECK constraints, leaving out those whose names start with INTEG_, sorted so
    // the list compares as one string.
    const QString checks = QStringLiteral(
        "SELECT LIST(N, ',') FROM (SELECT TRIM(RDB$CONSTRAINT_NAME) AS N FROM RDB$RELATION_CONSTRAINTS WHERE "
        "RDB$CONSTRAINT_TYPE = 'CHECK' AND RDB$CONSTRAINT_NAME NOT STARTING WITH 'INTEG_' ORDER BY 1)");
    // Row counts, the EXCLUDEVALUES and MODELVERSIONS rows, and attribute 76, joined into one
    // string, so lost or duplicated rows show.
    const QString rows = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM ATTRIBUTES) || '/' || (SELECT COUNT(*) FROM ATTRIBUTESPERMODEL) || '/' || "
        "(SELECT LIST(X, ',') FROM (SELECT MODELVERSIONID || ':' || ATTRIBUTEID || ':' || EXCLUDEVALUES AS X FROM "
        "ATTRIBUTESPERMODEL WHERE EXCLUDEVALUES IS NOT NULL ORDER BY 1)) || '/' || (SELECT LIST(X, ',') FROM (SELECT "
        "MODELVERSIONID || ':' || MODELNOTESSHOWN || ':' || CHAR_LENGTH(COALESCE(MODELNOTES, '')) AS X FROM "
        "MODELVERSIONS ORDER BY MODELVERSIONID)) || '/' || (SELECT DESCRIPTION || DEFAULTVALUE FROM ATTRIBUTES "
        "WHERE ATTRIBUTEID = 76) FROM RDB$DATABASE");
    // Snapshots of the intact database, taken before it is damaged, serve as the target the
    // rebuilt schema must match.
    const QString shapeBefore = ValueOn(database, shape).toString();
    const QString checksBefore = ValueOn(database, checks).toString();
    const QString rowsBefore = ValueOn(database, rows).toString();
    // These two asserts pin the forms of PFTRA and MODELNOTESSHOWN, which the damage below changes
    // or removes.
    ASSERT_TRUE(shapeBefore.contains(QStringLiteral("SUBSTANCES.PFTRA:8:0:,"))) << shapeBefore;
    ASSERT_TRUE(shapeBefore.contains(QStringLiteral("MODELVERSIONS.MODELNOTESSHOWN:37:1:DEFAULT 'No',")))
        << shapeBefore;

    // Removes columns and checks the steps add, and gives PFTRA another type, so the steps have
    // something to rebuild.
    ExecOn(database, {QStringLiteral("ALTER TABLE SUBSTANCES DROP CONSTRAINT SUBSTANCES_CK00"),
                      QStringLiteral("ALTER TABLE SUBSTANCES DROP Q10FacTraSol"),
                      QStringLiteral("ALTER TABLE SUBSTANCES ALTER PFTRA TYPE DOUBLE PRECISION"),
                      QStringLiteral("ALTER TABLE ATTRIBUTESPERMODEL DROP EXCLUDEVALUES"),
                      QStringLiteral("ALTER TABLE MODELVERSIONS DROP CONSTRAINT MODELNOTESSHOWN_CK00"),
                      QStringLiteral("ALTER TABLE MODELVERSIONS DROP MODELNOTESSHOWN"),
                      QStringLiteral("ALTER TABLE MODELVERSIONS DROP MODELNOTES")});
    // Proves the damage changed the shape, so an equal shape after the rounds means the steps
    // restored it.
    ASSERT_NE(ValueOn(database, shape).toString(), shapeBefore);

    // Round 0 rebuilds the damaged database; round 1 runs every step again on that result and must
    // change nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Resetting to version 1 makes all 31 steps run in each round.
        ExecOn(database, {QStringLiteral("UPDATE SYSDBINFO SET DBVERSION = 1")});
        QStringList lines;
        TfrmDBUpdate upgrade(ui, [&](const QString&) { return std::make_unique<TRecordingLog>(lines); });
        EXPECT_EQ(ConnectWith(upgrade, true), QString());
        EXPECT_TRUE(Db().IsConnected()) << ui.Transcript().join(QLatin1Char('\n'));
        // 31 steps, each with a start and a finish line, give 62 lines; two more lines follow
        // them.
        EXPECT_EQ(lines.size(), 2 * 31 + 2);
        EXPECT_EQ(lines.value(0), QStringLiteral("Starting database upgrade to version 2 (Correction of temperature "
                                                 "degree symbol and ExpFre caption)..."));
        // Index 62 is the first line after the 62 start and finish lines.
        EXPECT_EQ(lines.value(62), QStringLiteral("The database upgrade is complete"));
        // Releases the file for ValueOn and lets the next round's ConnectWith create the singleton
        // again.
        Db().Disconnect();
        TDACDatabaseConnection::DestroySingleton();

        EXPECT_EQ(ValueOn(database, QStringLiteral("SELECT DBVERSION FROM SYSDBINFO")).toInt(), 32);
        EXPECT_EQ(ValueOn(database, shape).toString(), shapeBefore);
        EXPECT_EQ(ValueOn(database, checks).toString(), checksBefore);
        EXPECT_EQ(ValueOn(database, rows).toString(), rowsBefore);
    }
}

TEST(UpgradeLogWindowTest, CannotBeClosedWhileTheUpgradeRuns)
{
    // Built directly with no upgrade behind it; after Add the window is shown, and it refuses
    // close() and Escape while its button is disabled.
    TfrmDBUpdateLog window(QStringLiteral("Database update log for KIMO..."));
    window.Add(QStringLiteral("Starting database upgrade to version 32 (Changes for Ganda)..."));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.close());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnContinue"))->isEnabled());
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>(QStringLiteral("memLog"))->isReadOnly());
}

} // namespace
