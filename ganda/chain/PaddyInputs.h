#pragma once
// What the two engine input writers of a paddy assessment read from the store,
// gathered once, and the helpers both writers share: template lines, side files
// and the file stem a scenario caption becomes.
#include "GandaQueries.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDACDatabase;
class TdciAssessments;

struct TPaddyApplication {
    QDateTime Date;        // only day and month reach the engines
    QString VeldaCode;     // of its application type; empty when the type is unknown
    double Dosage = 0;
    double Parameter = 0;  // incorporation or injection depth, or unused
    double SprayDriftPerc = 0;
};

struct TPaddyScenario {
    qint32 ScenarioID = 0;
    QString Caption;
    qint32 StartYear = 0;
    qint32 EndYear = 0;
    QString VeldaData;  // the engines' input templates
    QString ZolvarData;
    QString VeldaMeteo;
    QString VeldaPond;
    QString ZolvarMeteo;
    QString ZolvarRain;
    std::vector<TInterceptionRow> Interceptions; // in InterceptionID order
};

struct TPaddyAssessmentData {
    qint32 AssessmentID = 0;
    QString SubstanceGuid;
    TPaddyScenario Scenario;
    QString SchemeCaption;
    std::vector<TPaddyApplication> Applications; // in any order; the writers sort them
};

// The applications oldest stored date first; equal dates keep their order.
std::vector<TPaddyApplication> SortedApplications(const std::vector<TPaddyApplication>& applications);

// The assessment's scenario, scheme, applications (with their types' codes) and
// the scenario's interception rows. No value when the scenario does not exist
// (the caller reports "scenario not found"); a missing or repeated scheme or a
// repeated scenario raises EAssertion.
std::optional<TPaddyAssessmentData> LoadPaddyAssessmentData(TDACDatabase& database,
                                                            const TdciAssessments& assessment);

// The scenario caption, trimmed, as the stem of the side files. Raises EInOutError
// when it could leave the model folder or name no file ("/", "\", "..", control
// characters, empty).
QString ScenarioFileStem(const QString& caption);

// A stored text as lines: split at CR LF, LF or CR; a final line break adds no
// empty line.
QStringList TextLines(const QString& text);

// Writes `lines` each ended by CR LF into `directory`/`fileName`, replacing the
// file. Raises EInOutError when `fileName` is not a plain name or the write fails.
QString WriteLinesFile(const QString& directory, const QString& fileName, const QStringList& lines);

// Day and month of `date` as the engines read them: "05-Jun".
QString DayMonthText(const QDate& date);

class IKIMOClient;
class TKIMOInfoList;

// The parent substance's attributes (info flag false). Raises EConvertError when
// the plug-in does not know the substance: an input without its compound block
// would only fail later inside the engine.
TKIMOInfoList ParentInfoList(IKIMOClient& plugin, const QString& substanceGuid);

// "01-Jan-2001" + `blanks` spaces + "TimStart", and "31-Dec-…" + "TimEnd".
QString StartLine(qint32 year, int blanks);
QString StopLine(qint32 year, int blanks);

// The attribute `key` of `info` (empty when missing) as the first placeholder of
// `pattern`, the compound's code as the second.
QString ParameterLine(const QString& pattern, const TKIMOInfoList& info, const QString& key, const QString& code);
