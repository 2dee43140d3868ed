// A run taken away by deleting what it depends on goes with its files, and a new run
// never inherits the files of a run that had its number before.
#include "RunOpsFixture.h"

#include "database/TDataset.h"
#include "operations/TRunArchive.h"

#include <QDir>

namespace {

class StaleRunFilesTest : public RunOpsTest {
protected:
    QStringList FilesOfRun(int runId) const
    {
        QStringList files;
        for (const QString& name : FileNames(runDir))
            if (name.startsWith(QString::number(runId) + QLatin1Char('.')))
                files << name;
        return files;
    }
};

TEST_F(StaleRunFilesTest, ACascadedDeleteTakesTheRunsFilesAndTheNextRunStartsWithoutAny)
{
    // Run 6, the highest, is the only one ploughed by its own scheme.
    Exec(QStringLiteral("INSERT INTO TILLAGESCHEMES (TILLAGESCHEMECODE, DESCRIPTION, LOCKED) "
                        "VALUES ('ONLY6', 'Used by run 6 alone', 'No')"));
    Exec(QStringLiteral("UPDATE RUNS SET TILLAGESCHEMECODE = 'ONLY6' WHERE RUNID = 6"));
    Calculate({1, 6});
    ASSERT_TRUE(FilesOfRun(6).contains(QStringLiteral("6.sum"))) << FileNames(runDir).join(' ');
    ASSERT_TRUE(FilesOfRun(6).contains(QStringLiteral("6.vld")));
    const QStringList filesOfRun1 = FilesOfRun(1);

    TDataset& schemes = dm->Table(QStringLiteral("TillageSchemes"));
    schemes.Open();
    ASSERT_TRUE(schemes.Locate(QStringLiteral("TILLAGESCHEMECODE"), QStringLiteral("ONLY6")));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Delete record ?"), TAnswer::Yes);
    schemes.Delete();
    EXPECT_EQ(Count(QStringLiteral("RUNS")), 5);
    EXPECT_EQ(FilesOfRun(6), QStringList()) << "the files went with the run";
    EXPECT_EQ(FilesOfRun(1), filesOfRun1) << "other runs keep theirs";

    // Files left under a free number by anyone (another program, an older version)
    // are not the next run's either.
    PutFile(QDir(runDir).filePath(QStringLiteral("6.sum")), "* VELDA REPORT: Project_Summary of a dead run\n");
    PutFile(QDir(runDir).filePath(QStringLiteral("6.LOG")), "a dead run's log");
    operations->GoToRun(1);
    ASSERT_EQ(operations->CopyCurrentRun(), 6) << "the new run takes the freed number";
    EXPECT_EQ(FilesOfRun(6), QStringList());

    // Archiving the never-calculated run says so instead of archiving someone else's results.
    const QString chosen = scratch.Path(QStringLiteral("archives"));
    QDir().mkpath(chosen);
    QStringList log;
    ui.ClearTranscript();
    EXPECT_EQ(TRunArchive(db, ui, runDir, path).Archive(6, chosen, [&](const QString& line) { log << line; }),
              TArchiveOutcome::Incomplete);
    EXPECT_TRUE(log.contains(QStringLiteral("Could not copy 6.sum !!!"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not copy 6.vld !!!"))) << log.join('\n').toStdString();
    EXPECT_EQ(ui.Transcript(), (QStringList{QStringLiteral("Error: Archive of this run is missing one or more essential files."),
                                            QStringLiteral("Information: Finished archiving with errors.")}));
}

} // namespace
