// Archiving runs: which files an archive holds, the log and messages, an existing
// archive directory, and archives of calculated runs that calculate to the same
// summary when unpacked elsewhere.
#include "RunOpsFixture.h"

#include "FileHelpers.h"
#include "operations/TRunArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <utility>

namespace {

QByteArray Content(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so it never equals an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ArchiveTest : public RunOpsTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, since the archive directory lies in its scratch directory.
        RunOpsTest::SetUp();
        chosen = scratch.Path(QStringLiteral("archives"));
        QDir().mkpath(chosen);
    }
    // Archives the run below `chosen`; the log lines are kept in `log`.
    TArchiveOutcome Archive(qint32 runId)
    {
        // The log is cleared on each call, so it holds only the lines of the last archiving.
        log.clear();
        TRunArchive archive(db, ui, runDir, path);
        return archive.Archive(runId, chosen, [this](const QString& line) { log << line; });
    }
    // The name ArchiveDirectoryOf gives for this fixture's database: its name without extension
    // plus _Run and the run id.
    QString ArchiveDir(qint32 runId) const { return chosen + QStringLiteral("/scenarios_Run%1").arg(runId); }

    QString chosen;
    QStringList log;
};

TEST(ArchiveNamesTest, TheArchiveDirectoryIsNamedAfterTheDatabaseAndTheRun)
{
    const std::pair<QString, QString> cases[] = {
        {"/data/scenarios.ib", "/arch/scenarios_Run17"},
        {"/data/my.scenarios.fdb", "/arch/my.scenarios_Run17"},
        {"server:/srv/db/Scen.fdb", "/arch/Scen_Run17"},
        {"server:D:\\Data\\Scenarios.ib", "/arch/Scenarios_Run17"},
        {"/data/noextension", "/arch/noextension_Run17"},
    };
    for (const auto& [database, expected] : cases)
        EXPECT_EQ(ArchiveDirectoryOf(QStringLiteral("/arch"), database, 17), expected) << database;
}

TEST_F(ArchiveTest, EachRunArchivesTheFilesItUses)
{
    struct TCase {
        int run;
        QStringList files; // name, "!" in front when not essential
    };
    // Run 1: groundwater series (a lower-boundary file); 2: flux boundary, no
    // irrigation; 3: irrigation on fixed dates (a file); 4 and 5: irrigation the
    // engine works out itself (no file).
    const TCase cases[] = {
        {1, {"1.vld", "1.bot", "1.sum", "!1.out", "!1.log", "WESTDAL.met"}},
        {2, {"2.vld", "2.sum", "!2.out", "!2.log", "OOSTBRG.met"}},
        {3, {"3.vld", "3.sum", "!3.out", "!3.log", "WESTDAL.met", "DEMO_DATED.irr"}},
        {4, {"4.vld", "4.bot", "4.sum", "!4.out", "!4.log", "WESTDAL.met"}},
        {5, {"5.vld", "5.sum", "!5.out", "!5.log", "WESTDAL.met"}},
    };
    // Files come in a fixed order: the run's .vld, any .bot, the .sum, the .out and .log (not
    // essential), then the meteo file and any irrigation file.
    for (const TCase& c : cases) {
        QStringList files;
        for (const TArchiveFile& file : ArchiveFilesOfRun(db, c.run))
            files << (file.essential ? QString() : QStringLiteral("!")) + file.name;
        EXPECT_EQ(files, c.files) << "run " << c.run;
    }
    // An unknown run id throws; Outcome gives the exception's type and message.
    EXPECT_EQ(Outcome([&] { ArchiveFilesOfRun(db, 99); }),
              QStringLiteral("EKaldaError: Run 99 does not exist in this database."));
}

TEST_F(ArchiveTest, ACalculatedRunsArchiveHoldsWhatItUsesAndCalculatesToTheSameSummaryElsewhere)
{
    // Only runs 1, 3 and 4 are calculated, so the files of other runs never lie in the run
    // directory.
    Calculate({1, 3, 4});
    // Files of other runs and the run script lie beside them and stay out.
    ASSERT_TRUE(FileNames(runDir).contains(QStringLiteral("run.sh")));
    const QStringList runDirBefore = FileNames(runDir);

    const std::pair<int, QStringList> cases[] = {
        {1, {"1.bot", "1.log", "1.out", "1.sum", "1.vld", "WESTDAL.met"}},
        {3, {"3.log", "3.out", "3.sum", "3.vld", "DEMO_DATED.irr", "WESTDAL.met"}},
        {4, {"4.bot", "4.log", "4.out", "4.sum", "4.vld", "WESTDAL.met"}},
    };
    for (const auto& [run, expected] : cases) {
        SCOPED_TRACE(run);
        ui.ClearTranscript();
        EXPECT_EQ(Archive(run), TArchiveOutcome::Complete);
        EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Information: Finished archiving.")});
        const QString archive = ArchiveDir(run);
        EXPECT_EQ(FileNames(archive), expected);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), QStringLiteral("Archiving to ") + archive);
        EXPECT_EQ(log.last(), QStringLiteral("FINISHED"));
        // One line for the target, one "Copied" line per file and "FINISHED": six files give eight
        // lines.
        EXPECT_EQ(log.size(), expected.size() + 2);
        for (const QString& name : expected) {
            EXPECT_TRUE(log.contains(QStringLiteral("Copied ") + name)) << name;
            EXPECT_EQ(Content(archive + QLatin1Char('/') + name), Content(runDir + QLatin1Char('/') + name)) << name;
        }

        // Unpacked in a folder of its own, the engine calculates the same summary.
        const QString restored = scratch.Path(QStringLiteral("restored%1").arg(run));
        QDir().mkpath(restored);
        // Only the inputs are copied; without the .sum, .out and .log the engine has to write the
        // summary anew.
        for (const QString& name : expected) {
            const bool output = name.endsWith(QLatin1String(".sum")) || name.endsWith(QLatin1String(".out")) ||
                                name.endsWith(QLatin1String(".log"));
            if (!output) {
                ASSERT_TRUE(QFile::copy(archive + QLatin1Char('/') + name, restored + QLatin1Char('/') + name));
            }
        }
        QProcess engine;
        engine.setWorkingDirectory(restored);
        // The engine is given the run's .vld name and run in the restored folder, with a 60 second
        // limit.
        engine.start(BinDir() + QStringLiteral("/Varurodeda"), {QStringLiteral("%1.vld").arg(run)});
        ASSERT_TRUE(engine.waitForFinished(60000));
        EXPECT_EQ(engine.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(restored + QStringLiteral("/%1.err").arg(run)));
        const QByteArray summary = Content(restored + QStringLiteral("/%1.sum").arg(run));
        EXPECT_EQ(summary, Content(runDir + QStringLiteral("/%1.sum").arg(run)));
        // At more than 100 bytes, the equal summaries cannot both be the nine bytes of
        // "<missing>".
        EXPECT_GT(summary.size(), 100);
    }
    // The listing of the run directory is the same after the three archives as before.
    EXPECT_EQ(FileNames(runDir), runDirBefore) << "archiving only reads the run directory";
}

TEST_F(ArchiveTest, ARunNeverCalculatedIsArchivedWithErrorsAndNothingElseChanges)
{
    // Run 2 was never calculated; only an old log, in upper case, lies in the run directory.
    PutFile(runDir + QStringLiteral("/2.LOG"), "an old log");
    ui.ClearTranscript();
    EXPECT_EQ(Archive(2), TArchiveOutcome::Incomplete);
    const QString archive = ArchiveDir(2);
    // A missing essential file gets a "Could not copy" line; the missing 2.out is not essential
    // and gets no line; 2.LOG is found and copied though 2.log was asked for.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Archiving to ") + archive, QStringLiteral("Could not copy 2.vld !!!"),
                                QStringLiteral("Could not copy 2.sum !!!"), QStringLiteral("Copied 2.LOG"),
                                QStringLiteral("Could not copy OOSTBRG.met !!!"), QStringLiteral("FINISHED")}));
    EXPECT_EQ(ui.Transcript(), (QStringList{QStringLiteral("Error: Archive of this run is missing one or more essential files."),
                                            QStringLiteral("Information: Finished archiving with errors.")}));
    // The archive holds the one file that could be copied, under its own name.
    EXPECT_EQ(FileNames(archive), QStringList{QStringLiteral("2.LOG")});
    EXPECT_EQ(FileNames(runDir), QStringList{QStringLiteral("2.LOG")});
    // Archiving leaves the run's RESULTSSUMMARY as it was.
    EXPECT_EQ(Sql(QStringLiteral("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID = 2")).toString(),
              QStringLiteral("NotAvailable"));
}

TEST_F(ArchiveTest, AnExistingArchiveDirectoryIsEmptiedOnlyWhenTheUserAgrees)
{
    Calculate({1});
    const QString archive = ArchiveDir(1);
    const QString outside = scratch.Path(QStringLiteral("outside.txt"));
    PutFile(outside, "not in the archive");
    QDir().mkpath(archive + QStringLiteral("/sub"));
    PutFile(archive + QStringLiteral("/old.txt"));
    PutFile(archive + QStringLiteral("/.hidden"));
    PutFile(archive + QStringLiteral("/sub/keep.txt"));
    ASSERT_TRUE(QFile::link(outside, archive + QStringLiteral("/link.txt")));
    const QString question = QStringLiteral("The archive directory \"") + archive +
                             QStringLiteral("\" already exists.\r\rOverwrite existing files ?");

    ui.ClearTranscript();
    ui.Expect(TMsgKind::Warning, question, TAnswer::Cancel);
    // Cancel stops before anything happens: no log and every file still there.
    EXPECT_EQ(Archive(1), TArchiveOutcome::Cancelled);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(FileNames(archive), (QStringList{".hidden", "link.txt", "old.txt"}));

    ui.Expect(TMsgKind::Warning, question, TAnswer::OK);
    EXPECT_EQ(Archive(1), TArchiveOutcome::Complete);
    // The three top-level entries go, the hidden file and the link included; the deletion line
    // comes before the archiving line.
    EXPECT_EQ(log.first(), QStringLiteral("Deleted 3 file(s)"));
    EXPECT_EQ(log.at(1), QStringLiteral("Archiving to ") + archive);
    EXPECT_EQ(FileNames(archive), (QStringList{"1.bot", "1.log", "1.out", "1.sum", "1.vld", "WESTDAL.met"}));
    EXPECT_TRUE(QFile::exists(archive + QStringLiteral("/sub/keep.txt"))) << "sub-folders are left alone";
    // The link itself is deleted, while the file it points at keeps its content.
    EXPECT_EQ(Content(outside), QByteArray("not in the archive")) << "a link goes, not what it points to";

    // Archived again into a directory that holds only the archive: nothing to report deleting but the files.
    ui.Expect(TMsgKind::Warning, question, TAnswer::OK);
    EXPECT_EQ(Archive(1), TArchiveOutcome::Complete);
    // Six: the files of the previous archive.
    EXPECT_EQ(log.first(), QStringLiteral("Deleted 6 file(s)"));
}

TEST_F(ArchiveTest, ArchiveDirectoriesThatCannotBeUsedAreRefusedBeforeAnythingIsWritten)
{
    const QString elsewhere = scratch.Path(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    PutFile(elsewhere + QStringLiteral("/precious.txt"));
    ASSERT_TRUE(QFile::link(elsewhere, ArchiveDir(1)));
    // The archive path is a link to another directory; it is refused and the linked directory
    // keeps its file.
    EXPECT_EQ(Outcome([&] { Archive(1); }),
              QStringLiteral("EKaldaError: The archive directory \"%1\" is not a plain directory.").arg(ArchiveDir(1)));
    EXPECT_EQ(FileNames(elsewhere), QStringList{QStringLiteral("precious.txt")});

    // A plain file at the archive path is refused the same way.
    PutFile(ArchiveDir(2));
    EXPECT_TRUE(Outcome([&] { Archive(2); }).contains(QLatin1String("is not a plain directory")));

    // A relative path is refused before anything is created.
    chosen = QStringLiteral("relative/folder");
    EXPECT_EQ(Outcome([&] { Archive(1); }), QStringLiteral("EKaldaError: Choose the directory to archive the run in."));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));
    // These refusals come only as exceptions; the user is shown nothing.
    EXPECT_TRUE(ui.Transcript().isEmpty());
}

} // namespace
