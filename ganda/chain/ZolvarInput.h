#pragma once
// Zolvar's input of a paddy assessment: the scenario's template with its marker
// lines expanded (start and stop, the loadings over every simulated year, the
// parent's parameter lines with the template's own overrides), plus the weather
// and rain files.
#include "PaddyInputs.h"

class IKIMOClient;

// Writes `<AssessmentID>.zvr`, `<stem>.met` and `<stem>.rai` into
// `modelDirectory` (stem: ScenarioFileStem). Returns the full path of the input
// file. Raises EKaldaError (EInOutError, EConvertError, EKIMOException) with the
// text for the assessment's error message; nothing is written outside
// `modelDirectory`.
QString WriteZolvarInput(const TPaddyAssessmentData& data, const QString& modelDirectory, IKIMOClient& plugin);

// The template expansion alone (the lines of the input file).
QStringList ExpandZolvarTemplate(const TPaddyAssessmentData& data, IKIMOClient& plugin);

// One loadings row: `rowFormat` may hold exactly one text placeholder ("%s",
// optionally with '-' and a width) followed by one number placeholder ("%f",
// optionally with '-', a width and a precision; two decimals by default), and
// "%%". Anything else raises EConvertError naming the format.
QString FormatLoadingRow(const QString& rowFormat, const QString& dateText, double load);
