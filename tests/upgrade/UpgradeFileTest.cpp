// The step that runs the installation's upgrade file, one statement per line.
#include "UpgradeFixtures.h"

#include "Errors.h"
#include "Sleeper.h"
#include "upgrade/ScenarioDBUpdate.h"

#include <QDir>
#include <QFile>

namespace {

// Each test gets its own copy of the current database set back to version 76, so the upgrade
// starts at the step that runs Update_76_77.txt. It also gets an Updates folder that only the
// owner may change.
class UpgradeFileTest : public ::testing::Test {
protected:
    UpgradeFileTest() : updates(scratch.Path("Updates")), path(scratch.CopyDatabase(CurrentDatabase()))
    {
        QDir().mkpath(updates);
        // Owner-only rights, since the upgrade refuses a file whose folder others may change;
        // cases below widen them on purpose.
        QFile::setPermissions(updates, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A connection of its own named Setup, closed when the constructor ends and before the
        // tests open theirs.
        TTestConnection db(path, "Setup");
        db.Exec("UPDATE DBINFO SET DBVERSION = 76");
    }

    void WriteFile(const QStringList& lines, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        QFile file(updates + "/Update_76_77.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Lines end in CR LF, the last one included.
        file.write((lines.join("\r\n") + "\r\n").toUtf8());
        file.close();
        QFile::setPermissions(file.fileName(), permissions);
    }

    TScratch scratch;
    QString updates;
    QString path;
    TTestUserInterface ui;
    TNoSleeper sleeper;
};

TEST_F(UpgradeFileTest, FailingLineIsReportedAndTheNextLineRuns)
{
    const QString bad = "UPDATE METEODATA SET NOSUCHCOLUMN = 1";
    WriteFile({"UPDATE PROJECTS SET DESCRIPTION = 'first' WHERE PROJECTID = 1", bad, "",
               "UPDATE PROJECTS SET COMMENTS = 'third' WHERE PROJECTID = 1"});
    TTestConnection db(path);
    // The connection is closed for the upgrade, which gets only its name; Value reopens it
    // afterwards.
    db.Db().close();
    TfrmDBUpdate update(db.Name(), updates, ui, sleeper);
    EXPECT_TRUE(update.UpgradeDatabase());
    const QStringList texts = ui.Transcript();
    // texts[0] announces version 77 and texts[1] holds the error for the second line; the empty
    // third line adds no message.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], SuccessTranscript(76, 77)[0]);
    EXPECT_TRUE(texts[1].startsWith("Error: Kalda-VELDA database update error !\rKalda-VELDA database could not be "
                                    "updated to version 77.\rReport the following error message to Kalda-VELDA "
                                    "technical support:\r\rSQL= \"" +
                                    bad + "\", Message= \""))
        << texts[1];
    // SuccessTranscript(76, 89) has two lines for each of the 13 steps; mid(1) drops the
    // announcement already checked, leaving the 77 success line and the 24 lines of later steps.
    EXPECT_EQ(texts.mid(2), SuccessTranscript(76, 89).mid(1));
    EXPECT_EQ(db.Value("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECTID = 1").toString(), "first");
    EXPECT_EQ(db.Value("SELECT COMMENTS FROM PROJECTS WHERE PROJECTID = 1").toString(), "third");
    // Despite the failed line the version reaches 89, and both good lines took effect.
    EXPECT_EQ(db.Value("SELECT DBVERSION FROM DBINFO").toInt(), 89);
}

// The file runs with the database account's rights: one that is missing, not a plain
// file, or open to changes by others stops the whole upgrade before any line runs.
TEST_F(UpgradeFileTest, MissingOrUnsafeFileStopsTheUpgrade)
{
    const QString file = updates + "/Update_76_77.txt";
    const QString marker = "UPDATE PROJECTS SET DESCRIPTION = 'ran' WHERE PROJECTID = 1";
    struct TCase {
        const char* name;
        std::function<void()> prepare;
        QString reason;
    };
    // The first two cases prepare nothing, so no file exists; the second differs only in the empty
    // folder passed below.
    const TCase cases[] = {
        {"missing", [] {}, "it does not exist."},
        {"no installation folder", [] {}, "the installation folder is not known."},
        {"writable by the group", [&] { WriteFile({marker}, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup); },
         "it or its folder may be changed by other users."},
        {"folder writable by others",
         [&] {
             WriteFile({marker});
             QFile::setPermissions(updates, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther |
                                                QFile::ExeOther);
         },
         "it or its folder may be changed by other users."},
        {"a link",
         [&] {
             QFile target(scratch.Path("elsewhere.txt"));
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             target.write(marker.toUtf8());
             target.close();
             // On Unix QFile::link makes a symbolic link, which the upgrade rejects even though
             // its target is an owner-only file.
             QFile::link(target.fileName(), file);
         },
         "it is not a regular file."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file, no link target and an owner-only folder, undoing what the
        // previous case prepared.
        QFile::remove(file);
        QFile::remove(scratch.Path("elsewhere.txt"));
        QFile::setPermissions(updates, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        c.prepare();
        TTestConnection db(path);
        db.Db().close();
        TTestUserInterface answers;
        const bool noFolder = QString(c.name) == "no installation folder";
        // With no folder the message names the bare file name instead of a path.
        TfrmDBUpdate update(db.Name(), noFolder ? QString() : updates, answers, sleeper);
        EXPECT_EQ(MessageOf<EInOutError>([&] { update.UpgradeDatabase(); }),
                  "The upgrade file \"" + (noFolder ? QString("Update_76_77.txt") : file) + "\" cannot be used: " +
                      c.reason);
        // The version stays 76 and the marker line never ran, so the check came before any line.
        EXPECT_EQ(db.Value("SELECT DBVERSION FROM DBINFO").toInt(), 76);
        EXPECT_NE(db.Value("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECTID = 1").toString(), "ran");
    }
}

} // namespace
