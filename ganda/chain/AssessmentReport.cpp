/*
 * Collects the report's facts from an assessment row and an optional scenario row, turns them into
 * ordered text lines, and writes those lines as an HTML page that is then shown.
 * AssessmentReportLines alone decides which stored text appears and splits it into lines.
 * CreateAssessmentReport uses its result line for line below the page title.
 */
#include "AssessmentReport.h"

#include "Format.h"
#include "TMirandoReport.h"

using A = AssessmentsTable;
using S = ScenariosTable;

void FillAssessmentFacts(TAssessmentReportFacts& facts, const TdciAssessments& assessment,
                         const TdciScenarios* scenario)
{
    facts.caption = assessment.get<A::Caption>();
    facts.description = assessment.get<A::Description>();
    facts.errorMessage = assessment.get<A::ErrorMessage>();
    facts.report = assessment.get<A::AssessmentReport>();
    // Without a scenario both parts are empty, so the report shows the line "Scenario  : , ".
    facts.scenarioCaption = scenario ? scenario->get<S::Caption>() : QString();
    facts.scenarioDescription = scenario ? scenario->get<S::Description>() : QString();
}

QStringList AssessmentReportLines(const TAssessmentReportFacts& facts)
{
    QStringList lines{Format("Ganda version   : %s", {facts.gandaVersion}),
                      Format("KIMO version       : %s", {facts.kimoVersion}),
                      Format("Report generated on: %s", {facts.generatedOn}),
                      QString(),
                      Format("Assessment: %s, %s", {facts.caption, facts.description}),
                      Format("Scenario  : %s, %s", {facts.scenarioCaption, facts.scenarioDescription}),
                      QString()};
    // A failed run's error tells more than the summary of an earlier one.
    const QString& stored = facts.errorMessage.isEmpty() ? facts.report : facts.errorMessage;
    // Splitting at '@' turns "Run ok@Year 1" into two lines; an empty stored text adds nothing,
    // leaving the blank line last.
    if (!stored.isEmpty())
        lines << stored.split(QLatin1Char('@'));
    return lines;
}

QString CreateAssessmentReport(const TAssessmentReportFacts& facts, IShellOpener& opener, IUserInterface& ui,
                               const QString& folder)
{
    TMirandoReport page(facts.caption, facts.applicationTitle + QStringLiteral(" - report"), TReportStyle::Paddy);
    page.Title(Format("Summary report: %s", {facts.applicationTitle}));
    for (const QString& line : AssessmentReportLines(facts))
        page.TextLine(line);
    // Finish writes the file before Show opens it, so the page exists when the opener gets its
    // path.
    const QString path = folder.isEmpty() ? page.Finish() : page.Finish(folder);
    page.Show(opener, ui);
    return path;
}
