/*
 * Makes the run report page from a run's summary file. It requires a Project_Summary block, copies
 * the Header block, adds two empty lines, then copies the Leaching block searched for after the
 * header.
 */
#include "report/RunReport.h"

#include "Errors.h"
#include "connection/TConnectSequence.h"
#include "engine/RunFiles.h"
#include "report/SummaryBlocks.h"
#include "UserInterface.h"

TMirandoReport MakeRunReport(const QString& summaryPath, IUserInterface& ui)
{
    // An empty path gives no lines, so the first check throws the "not an ORBA run" error.
    const QStringList lines = summaryPath.isEmpty() ? QStringList() : ReadSummaryLines(summaryPath);
    if (FindReportBlock(lines, QLatin1String(ReportBlock::ProjectSummary)) < 0)
        throw EKaldaError(QLatin1String(kNotAnOrbaRun));
    TMirandoReport report(QStringLiteral("KALDAVELDAReport"),
                          QStringLiteral("KaldaVeldaGUI ") + ProductVersionText());
    const QString header = QLatin1String(ReportBlock::Header);
    const int headerStart = FindReportBlock(lines, header);
    if (headerStart < 0)
        throw EKaldaError(QLatin1String(kHeaderNotFound));
    QStringList collected = ReportBlockLines(lines, headerStart, header);
    // The Leaching block is searched for only after the header's lines, so text inside the header
    // cannot match.
    const int afterHeader = headerStart + int(collected.size());
    collected << QString() << QString();

    const QString leaching = QLatin1String(ReportBlock::Leaching);
    const int leachingStart = FindReportBlock(lines, leaching, afterHeader);
    if (leachingStart < 0)
        ui.ShowError(QStringLiteral("The report: ") + leaching + QStringLiteral(" was not found."));
    else
        collected << ReportBlockLines(lines, leachingStart, leaching);
    for (const QString& line : collected)
        report.TextLine(line);
    return report;
}

void ShowRunReport(const QString& runDirectory, qint32 runId, IUserInterface& ui, IShellOpener& opener)
{
    TBusyCursor busy(ui);
    TMirandoReport report = MakeRunReport(FindRunFile(runDirectory, runId, QStringLiteral("sum")), ui);
    // The page is finished before it is shown.
    report.Finish();
    report.Show(opener, ui);
}
