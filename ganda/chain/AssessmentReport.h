#pragma once
// The assessment report: a short HTML page with the program and plug-in versions,
// the assessment and its scenario, and the engines' stored summary (or, after a
// failed run, their error message), opened in the desktop's browser.
#include "GandaFamilies.h"

#include <QString>
#include <QStringList>

class IShellOpener;
class IUserInterface;

struct TAssessmentReportFacts {
    QString applicationTitle;
    QString gandaVersion;
    QString kimoVersion;
    QString generatedOn;
    QString caption;
    QString description;
    QString scenarioCaption;
    QString scenarioDescription;
    // Stored multi-line texts, "@" marking the line breaks.
    QString errorMessage;
    QString report;
};

// The assessment's and its scenario's part of the facts (`scenario` may be null:
// its lines then stay empty).
void FillAssessmentFacts(TAssessmentReportFacts& facts, const TdciAssessments& assessment,
                         const TdciScenarios* scenario);

// The page's text lines below the title, in order.
QStringList AssessmentReportLines(const TAssessmentReportFacts& facts);

// Writes the page as the caption + ".htm" into `folder` (empty: the private
// temporary folder) and opens it through `opener`; returns the page's path.
QString CreateAssessmentReport(const TAssessmentReportFacts& facts, IShellOpener& opener, IUserInterface& ui,
                               const QString& folder = {});
