// The stand-in engine on the input files the scenario manager writes for the
// demonstration runs: what the input writer produces, the engine must read.
#include "EngineTestSupport.h"
#include "engine/RunFiles.h"
#include "engine/TEngineRunner.h"
#include "TestSupport.h"

#include <QProcess>

namespace {

// Runs kvbatch from the build's bin folder with "--yes" put first. It gives -1 if the run takes
// longer than 120 s, else the exit code. A non-zero code also records a failure with kvbatch's
// error output, so callers only need to compare against 0.
int Kvbatch(const QStringList& args, QString* out = nullptr)
{
    QProcess p;
    p.start(BinDir() + "/kvbatch", QStringList{"--yes"} + args);
    if (!p.waitForFinished(120000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitCode() != 0)
        ADD_FAILURE() << "kvbatch " << args.join(' ') << ": " << p.readAllStandardError().toStdString();
    return p.exitCode();
}

TEST(VeldaDemonstrationTest, EveryDemonstrationRunCalculates)
{
    TScratch scratch;
    const QString db = scratch.Path("Demo.fdb");
    ASSERT_EQ(Kvbatch({"create-db", db}), 0);
    QString listing;
    ASSERT_EQ(Kvbatch({"runs", db}, &listing), 0);
    QList<int> runIds;
    // The first line of the listing is a header. The run id is the third tab-separated column, and
    // lines whose third column is not an integer are skipped.
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts).mid(1)) {
        bool ok = false;
        const int id = line.section('\t', 2, 2).toInt(&ok);
        if (ok)
            runIds << id;
    }
    ASSERT_FALSE(runIds.isEmpty());

    TTestUserInterface ui;
    bool anyReport = false;
    for (int runId : runIds) {
        QString path;
        // write-input prints the path of the input file it wrote; trimming drops the line end.
        ASSERT_EQ(Kvbatch({"write-input", db, QString::number(runId)}, &path), 0);
        const QFileInfo input(path.trimmed());
        const QByteArray text = ReadAll(input.absoluteFilePath());
        TEngineRunner engine(ui, BinDir(), input.absolutePath());
        const TEngineRunResult result = engine.RunEngine(input.fileName(), 1);
        // The engine writes its output files next to the input file.
        const QString runDir = input.absolutePath();
        EXPECT_EQ(result.Outcome, eoSuccess) << "run " << runId << ": " << result.ErrorText;
        EXPECT_TRUE(HasSummary(runDir, runId)) << runId;
        EXPECT_TRUE(HasLog(runDir, runId)) << runId;
        // Detailed output is expected exactly when the input holds the line with No for
        // OptDelOutFiles.
        EXPECT_EQ(HasDetailed(runDir, runId), text.contains("No                OptDelOutFiles")) << runId;
        const bool restricted = text.contains("* ISRESTRICTEDRUN = Yes");
        EXPECT_EQ(HasReport(runDir, runId), restricted) << runId;
        anyReport = anyReport || restricted;
        // the log of a demonstration run has warnings at most, never errors
        EXPECT_FALSE(ReadAll(runDir + "/" + RunFileName(runId, "log")).contains("ERROR")) << runId;
    }
    // At least one run must be restricted, or the case where HasReport is true would go untested.
    EXPECT_TRUE(anyReport) << "the demonstration data has no restricted (ORBA) run";
}

} // namespace
