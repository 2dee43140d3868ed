/*
 * Gathers what a graph of one run is built from: the run's row, its detailed output file and the
 * variables dictionary. The constructor reads everything once and caches it: the run's columns,
 * the depth header of its .out file when the run directory has one, the compound list when the run
 * names a substance, the vertical-profile dates and the soil profile thickness. Request copies
 * these cached values into a TGraphRequest and adds the dictionary rows of the chosen variables.
 * ModesOf then decides from those rows which check lists apply. The static helpers and
 * ReadGraphVariables only query the dictionary and template tables.
 */
#include "output/TGraphRun.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "LineFields.h"
#include "database/ScenarioDatabase.h"
#include "engine/RunFiles.h"
#include "inputfile/TMetaboliet.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The order in which the whole dictionary is walked.
const char kDictionaryOrder[] = " ORDER BY CATEGORYCODE, VARIABLENAME";

QString Text(const QSqlQuery& q, const char* column) { return q.value(QLatin1String(column)).toString(); }

// The conversion factor is kept as the raw column value rather than converted here.
TGraphVariable VariableOf(const QSqlQuery& q)
{
    TGraphVariable v;
    v.variableName = Text(q, "VARIABLENAME");
    v.descriptionNormal = Text(q, "DESCRIPTIONNORMAL");
    v.descriptionCumulative = Text(q, "DESCRIPTIONCUMULATIVE");
    v.unitNormal = Text(q, "UNITXYNORMAL");
    v.unitCumulative = Text(q, "UNITXYCUMULATIVE");
    v.factor = q.value(QStringLiteral("BASICTODISPLAYUNITCONVERSION"));
    // Anything but "No" counts as a depth variable, as the command file has it.
    v.hasDepth = UpperAscii(Text(q, "HASDEPTH").trimmed()) != QLatin1String("NO");
    v.isCompound = IsYes(Text(q, "ISCOMPOUND"));
    v.isVerticalProfile = IsYes(Text(q, "ISVERTPROFVARIABLE"));
    return v;
}

} // namespace

QStringList ReadOutputDepths(const QString& outputFilePath)
{
    QFile file(outputFilePath);
    // An empty path and a file that will not open raise the same error.
    if (outputFilePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EKaldaError(QStringLiteral("Internal error: output file not found"));
    // Lines starting with '*' are skipped. The first other line is the header, and its first two
    // fields are dropped: fields A, B, 0.05, 0.15 give 0.05 and 0.15.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('*')))
            continue;
        return SplitLineFields(line).mid(2);
    }
    // A file holding only '*' lines gives an empty list, just as if there were no depths.
    return {};
}

TGraphRun::TGraphRun(const QSqlDatabase& db, qint32 runId, const QString& runDirectory) : m_db(db), m_runId(runId)
{
    // The LEFT JOIN keeps the run when its date format code has no matching row; the description
    // then reads as an empty string.
    QSqlQuery run = ExecSQL(db, QStringLiteral("SELECT R.NAME, R.SUBSTANCECODE, R.PRINTCUMULATIVES, "
                                               "R.OPTOUTPUTDEPTHTYPECODE, D.DESCRIPTION FROM RUNS R LEFT JOIN "
                                               "OPTDATEFORMATS D ON D.OPTDATEFORMATCODE = R.OPTDATEFORMATCODE "
                                               "WHERE R.RUNID = %1")
                                    .arg(runId));
    if (!run.next())
        throw EKaldaError(QStringLiteral("Run %1 does not exist in this database.").arg(runId));
    m_name = run.value(0).toString();
    const QString substance = run.value(1).toString();
    // A substance of "No", in any case and with surrounding blanks, means there is no parent, so
    // no compounds are read below.
    m_parentCode = UpperAscii(substance.trimmed()) == QLatin1String("NO") ? QString() : substance;
    m_printCumulatives = IsYes(run.value(2).toString());
    m_allDepths = UpperAscii(run.value(3).toString().trimmed()) == QLatin1String("ALL");
    m_dateFormat = run.value(4).toString();

    // Without a run directory no lookup is tried. The empty path leaves the depth list empty, and
    // Request passes it on as it is.
    m_outputPath = runDirectory.isEmpty() ? QString() : FindRunFile(runDirectory, runId, QStringLiteral("out"));
    if (!m_outputPath.isEmpty())
        m_depths = ReadOutputDepths(m_outputPath);
    if (!m_parentCode.isEmpty())
        m_compounds = TMetaboliet(db, m_parentCode).CompoundList();

    QSqlQuery dates = ExecSQL(
        db, QStringLiteral("SELECT OUTPUTDATE FROM RUNPRINTVERTPROFDATES WHERE RUNID = %1 ORDER BY OUTPUTDATE").arg(runId));
    while (dates.next())
        m_profileDates << DateText(dates.value(0).toDate());

    m_thickness = SingleValue(db, QStringLiteral("SELECT SUM(X.THICKNESS) FROM RUNS R "
                                                 "JOIN LOCATIONS L ON L.LOCATIONCODE = R.LOCATIONCODE "
                                                 "JOIN SOILPROFILESXSOILBUILDINGBLOCKS X ON X.SOILPROFILECODE = "
                                                 "L.SOILPROFILECODE WHERE R.RUNID = %1")
                                      .arg(runId))
                      .toDouble();
}

QString TGraphRun::OutputFileName() const
{
    // When no output file was found, the name RunFileName builds for this run is used instead, so
    // the request always names a file.
    return m_outputPath.isEmpty() ? RunFileName(m_runId, QStringLiteral("out")) : QFileInfo(m_outputPath).fileName();
}

TGraphRequest TGraphRun::Request(const QStringList& variableNames, const QList<bool>& depthChecked,
                                 const QStringList& checkedSubstances, const QStringList& checkedDates,
                                 const std::optional<TGraphTemplate>& graphTemplate) const
{
    TGraphRequest r;
    r.runId = m_runId;
    r.runName = m_name;
    r.parentCode = m_parentCode;
    r.printCumulatives = m_printCumulatives;
    r.dateFormatDescription = m_dateFormat;
    r.outputFileName = OutputFileName();
    r.depths = m_depths;
    r.depthChecked = depthChecked;
    r.checkedSubstances = checkedSubstances;
    r.profileDates = m_profileDates;
    r.checkedProfileDates = checkedDates;
    r.profileThickness = m_thickness;
    r.graphTemplate = graphTemplate;
    // The dictionary is read again on each call, so unknown names raise here and not in the
    // constructor.
    r.variables = ReadGraphVariables(m_db, variableNames);
    const TGraphModes modes = ModesOf(r.variables);
    r.substanceUsed = modes.substanceUsed;
    r.verticalProfileMode = modes.verticalProfileMode;
    return r;
}

QStringList TGraphRun::VariablesSelectedForGraph(const QSqlDatabase& db)
{
    QSqlQuery q = ExecSQL(db, QStringLiteral("SELECT VARIABLENAME FROM RUNPRINTVARIABLESDICTIONARY "
                                             "WHERE UPPER(SELECTEDFORGRAPH) = 'YES'") +
                                  QLatin1String(kDictionaryOrder));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

TGraphTemplate TGraphRun::ReadTemplate(const QSqlDatabase& db, const QString& templateCode)
{
    QSqlQuery q = ExecSQL(db, QStringLiteral("SELECT * FROM XYGRAPHTEMPLATES WHERE GRAPHTEMPLATECODE = ") +
                                  QuotedSQL(templateCode));
    if (!q.next())
        throw EKaldaError(QStringLiteral("There is no graph template \"%1\".").arg(templateCode));
    TGraphTemplate t;
    // Axis limits and divisions are kept as raw column values, so an empty column stays
    // distinguishable from a number.
    t.xUse = IsYes(Text(q, "XUSE"));
    t.yUse = IsYes(Text(q, "YUSE"));
    t.xMin = q.value(QStringLiteral("XMIN"));
    t.xMax = q.value(QStringLiteral("XMAX"));
    t.xMajorDiv = q.value(QStringLiteral("XMAJORDIV"));
    t.xMinorDiv = q.value(QStringLiteral("XMINORDIV"));
    t.y1Min = q.value(QStringLiteral("Y1MIN"));
    t.y1Max = q.value(QStringLiteral("Y1MAX"));
    t.y1MajorDiv = q.value(QStringLiteral("Y1MAJORDIV"));
    t.y1MinorDiv = q.value(QStringLiteral("Y1MINORDIV"));
    t.freeText = Text(q, "FREETEXT");
    return t;
}

// Each flag is set when at least one variable asks for it. A vertical-profile variable sets both
// substanceUsed and verticalProfileMode, and an empty list leaves all three false.
TGraphModes ModesOf(const QList<TGraphVariable>& variables)
{
    TGraphModes modes;
    for (const TGraphVariable& v : variables) {
        modes.depthsUsed |= v.hasDepth;
        modes.substanceUsed |= v.isCompound || v.isVerticalProfile;
        modes.verticalProfileMode |= v.isVerticalProfile;
    }
    return modes;
}

QList<TGraphVariable> ReadGraphVariables(const QSqlDatabase& db, const QStringList& variableNames)
{
    // An empty choice returns at once, since an empty IN () list is not valid SQL.
    if (variableNames.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& name : variableNames)
        quoted << QuotedSQL(UpperAscii(name));
    QSqlQuery q = ExecSQL(db, QStringLiteral("SELECT * FROM RUNPRINTVARIABLESDICTIONARY WHERE UPPER(VARIABLENAME) IN (") +
                                  quoted.join(QLatin1Char(',')) + QLatin1Char(')') + QLatin1String(kDictionaryOrder));
    QList<TGraphVariable> variables;
    QStringList found;
    while (q.next()) {
        variables << VariableOf(q);
        found << UpperAscii(variables.last().variableName);
    }
    // Every requested name without a row is collected, so the error names all of them at once, in
    // the order they were asked for.
    QStringList unknown;
    for (const QString& name : variableNames)
        if (!found.contains(UpperAscii(name)))
            unknown << name;
    if (!unknown.isEmpty())
        throw EKaldaError(QStringLiteral("Unknown output variable(s): %1").arg(unknown.join(QStringLiteral(", "))));
    return variables;
}
