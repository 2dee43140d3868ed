/*
 * Loads an assessment's scenario, application scheme and applications from the database into
 * TPaddyAssessmentData, and provides helpers for writing the engines' input files. Each list is
 * opened filtered on one column; a missing scenario yields no data, while other missing or
 * duplicated rows fail a Check. The helpers sort applications by date, vet file names, split and
 * write CR LF text, format dates and time markers, and fill parameter lines from the plug-in's
 * substance info.
 */
#include "PaddyInputs.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "GandaFamilies.h"
#include "KIMOClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

// Opens `list` on `database` with rows whose `column` equals `value`.
template <class L>
void OpenWhere(L& list, TDACDatabase& database, int column, qint32 value)
{
    // The database and the filter are set before Open, so Open reads only the matching rows.
    list.SetDatabase(&database);
    list.SetColumnFilter(column, value);
    list.Open();
}

TPaddyScenario ScenarioOf(const TdciScenarios& item)
{
    using S = ScenariosTable;
    TPaddyScenario s;
    s.ScenarioID = item.get<S::ScenarioId>();
    s.Caption = item.get<S::Caption>();
    s.StartYear = item.get<S::StartYear>();
    s.EndYear = item.get<S::EndYear>();
    s.VeldaData = item.get<S::VeldaData>();
    s.ZolvarData = item.get<S::ZolvarData>();
    s.VeldaMeteo = item.get<S::VeldaMeteo>();
    s.VeldaPond = item.get<S::VeldaPond>();
    s.ZolvarMeteo = item.get<S::ZolvarMeteo>();
    s.ZolvarRain = item.get<S::ZolvarRain>();
    return s;
}

std::map<qint32, QString> ApplicationTypeCodes(TDACDatabase& database)
{
    TdcApplicationTypes types;
    types.SetDatabase(&database);
    types.Open();
    std::map<qint32, QString> codes;
    // Each application type ID maps to its VeldaCode; a later row with the same ID overwrites an
    // earlier one.
    for (int i = 0; i < types.Count(); ++i)
        codes[types.ItemAt(i)->get<ApplicationTypesTable::ApplicationTypeId>()] =
            types.ItemAt(i)->get<ApplicationTypesTable::VeldaCode>();
    return codes;
}

} // namespace

std::optional<TPaddyAssessmentData> LoadPaddyAssessmentData(TDACDatabase& database,
                                                            const TdciAssessments& assessment)
{
    using A = AssessmentsTable;
    TPaddyAssessmentData data;
    data.AssessmentID = assessment.get<A::AssessmentId>();
    data.SubstanceGuid = assessment.get<A::SubstanceGuid>();

    const qint32 scenarioID = assessment.get<A::ScenarioId>();
    TdcScenarios scenarios;
    OpenWhere(scenarios, database, ScenariosTable::ScenarioId, scenarioID);
    // A missing scenario returns no data, whereas a duplicated scenario, or a scheme that is
    // missing or duplicated, fails its Check.
    if (scenarios.Count() == 0)
        return std::nullopt;
    Check(scenarios.Count() == 1, Format(QStringLiteral("Internal error: scenario %d is not unique"), {scenarioID}));
    data.Scenario = ScenarioOf(*scenarios.ItemAt(0));
    // Interceptions are read separately, keyed by the same scenario ID.
    data.Scenario.Interceptions = ReadInterceptions(database, scenarioID);

    const qint32 schemeID = assessment.get<A::ApplicationSchemeId>();
    TdcApplicationSchemes schemes;
    OpenWhere(schemes, database, ApplicationSchemesTable::ApplicationSchemeId, schemeID);
    Check(schemes.Count() == 1,
          Format(QStringLiteral("Internal error: application scheme %d not found or not unique"), {schemeID}));
    data.SchemeCaption = schemes.ItemAt(0)->get<ApplicationSchemesTable::Caption>();

    const std::map<qint32, QString> codes = ApplicationTypeCodes(database);
    TdcApplications applications;
    OpenWhere(applications, database, ApplicationsTable::ApplicationSchemeId, schemeID);
    using P = ApplicationsTable;
    for (int i = 0; i < applications.Count(); ++i) {
        const TdciApplications& item = *applications.ItemAt(i);
        TPaddyApplication application;
        application.Date = item.get<P::ApplicationDate>();
        const auto code = codes.find(item.get<P::ApplicationTypeId>());
        // An application type missing from the table gives an empty VeldaCode instead of an error.
        application.VeldaCode = code == codes.end() ? QString() : code->second;
        application.Dosage = item.get<P::Dosage>();
        application.Parameter = item.get<P::ApplicationParameter>();
        application.SprayDriftPerc = item.get<P::SprayDriftPerc>();
        data.Applications.push_back(application);
    }
    return data;
}

std::vector<TPaddyApplication> SortedApplications(const std::vector<TPaddyApplication>& applications)
{
    std::vector<TPaddyApplication> sorted = applications;
    // A stable sort keeps applications that share a date in their database order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TPaddyApplication& a, const TPaddyApplication& b) { return a.Date < b.Date; });
    return sorted;
}

QString ScenarioFileStem(const QString& caption)
{
    const QString stem = caption.trimmed();
    // The caption is trimmed before checking, so " Rice " yields "Rice"; a stem containing ".." is
    // rejected even if it passes IsPlainFileName.
    if (!IsPlainFileName(stem) || stem.contains(QLatin1String("..")))
        throw EInOutError(
            Format(QStringLiteral("The scenario caption \"%s\" cannot name a file in the model folder."), {stem}));
    return stem;
}

QStringList TextLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // A final line break leaves one empty element, which is dropped, so "a\r\nb\r\n" gives
    // ["a","b"] and an empty text gives an empty list; only one trailing empty element is removed.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString WriteLinesFile(const QString& directory, const QString& fileName, const QStringList& lines)
{
    // The name is checked before anything is written, and every line, including the last, ends
    // with CR LF.
    if (!IsPlainFileName(fileName))
        throw EInOutError(Format(QStringLiteral("\"%s\" is not a file name in the model folder."), {fileName}));
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    const QString path = QDir(directory).filePath(fileName);
    WriteTextFile(path, text);
    return path;
}

QString DayMonthText(const QDate& date)
{
    // %.2d pads the day with a zero, so 5 March begins "05-", followed by EnglishMonthShort's text
    // for month 3.
    return Format(QStringLiteral("%.2d-%s"), {date.day(), EnglishMonthShort(date.month())});
}

TKIMOInfoList ParentInfoList(IKIMOClient& plugin, const QString& substanceGuid)
{
    // requiredOnly is false, so the full list is requested; an empty list means an unknown
    // substance and throws EConvertError.
    TKIMOInfoList info = plugin.GetSubstanceInfoListByGUID(substanceGuid, false);
    if (info.IsEmpty())
        throw EConvertError(
            Format(QStringLiteral("Substance %s not found in the substance database"), {substanceGuid}));
    return info;
}

QString StartLine(qint32 year, int blanks)
{
    // StartLine(2001, 3) gives "01-Jan-2001   TimStart", and StopLine pads the same way before
    // "TimEnd".
    return Format(QStringLiteral("01-Jan-%d"), {year}) + QString(blanks, QLatin1Char(' ')) +
           QStringLiteral("TimStart");
}

QString StopLine(qint32 year, int blanks)
{
    return Format(QStringLiteral("31-Dec-%d"), {year}) + QString(blanks, QLatin1Char(' ')) + QStringLiteral("TimEnd");
}

QString ParameterLine(const QString& pattern, const TKIMOInfoList& info, const QString& key, const QString& code)
{
    // The pattern's first placeholder receives the info value stored under `key`, and the second
    // receives `code`.
    return Format(pattern, {info.Value(key), code});
}
