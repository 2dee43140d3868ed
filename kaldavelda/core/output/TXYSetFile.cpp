/*
 * Builds the lines of a graph viewer command file from one TGraphRequest, or from several for a
 * comparison. XYSetLines takes the fixed head lines and the template's axis lines, then lets Form
 * fill a TFormed with one data line and one legend label per series, either as time series or as a
 * vertical profile. It appends the data lines, title_1, the non-blank optional lines, the legend
 * and the template's free text. XYSetComparisonLines feeds every request into one shared TFormed,
 * prefixing each label with its run, and takes the head, tail and second title from the first
 * request. WriteXYSetFile passes the finished lines to TEngineTextFile.
 */
#include "output/TXYSetFile.h"

#include "Errors.h"
#include "Format.h"
#include "inputfile/SectionHelpers.h"

namespace {

const QString kInternalError = QStringLiteral("Internal error");

// A text that goes into one command line: a line break in a run name or a
// description would start a viewer command of its own.
QString OneLine(QString text)
{
    // Each CR and each LF becomes one blank, so "a\r\nb" turns into "a  b" with two blanks;
    // nothing else in the text changes.
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Numbers of the database as the program writes them as text; "!" leaves the
// choice to the viewer.
QString ValueOrAuto(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QStringLiteral("!");
    return GeneralFloat(value.toDouble());
}

QString FactorText(const QVariant& factor)
{
    // The factor is written before '*' in a data column, so a null factor yields "1*$4" and leaves
    // the column unscaled.
    return factor.isNull() || !factor.isValid() ? QStringLiteral("1") : GeneralFloat(factor.toDouble());
}

QString AxisLine(const char* command, const QVariant& min, const QVariant& max, const QVariant& major,
                 const QVariant& minor)
{
    // Missing limits become "!", so a template with only min and max set gives "x_axis <min> <max>
    // ! !".
    return QLatin1String(command) + QLatin1Char(' ') + ValueOrAuto(min) + QLatin1Char(' ') + ValueOrAuto(max) +
           QLatin1Char(' ') + ValueOrAuto(major) + QLatin1Char(' ') + ValueOrAuto(minor);
}

struct TLabelParts {
    QString description;
    QString unit;
};

TLabelParts LabelParts(const TGraphVariable& v, bool cumulative)
{
    // Vertical profiles always ask for the normal texts; only time series follow printCumulatives.
    return cumulative ? TLabelParts{OneLine(v.descriptionCumulative), OneLine(v.unitCumulative)}
                      : TLabelParts{OneLine(v.descriptionNormal), OneLine(v.unitNormal)};
}

QString DescriptionAndUnit(const TLabelParts& parts) { return parts.description + QStringLiteral(" (") + parts.unit + QLatin1Char(')'); }

QString ChosenSubstance(const TGraphRequest& r)
{
    // When the substance list is not in use, or nothing in it is checked, the substance is empty
    // and a compound row is then named "NAME_". Two or more checked substances throw before
    // anything is formed.
    if (!r.substanceUsed)
        return {};
    if (r.checkedSubstances.size() > 1)
        throw EKaldaError(QStringLiteral("Internal error: more than one substance selected"));
    return r.checkedSubstances.isEmpty() ? QString() : OneLine(r.checkedSubstances.first());
}

// Pieces of the command file gathered by Form. legend starts as the bare command and grows one
// quoted label per series. Optional strings left blank are dropped by TailLines.
struct TFormed {
    QStringList dataLines;
    QString legend = QStringLiteral("legend");
    QString title2;
    QString xText;
    QString depthAxis;
    QString yText;
    QString labelPrefix; // "Run 4: " when several runs share the graph
};

void AddSeries(TFormed& formed, const QString& label, const QString& dataLine)
{
    // The label and the data line are appended together, so the n-th legend label belongs to the
    // n-th data line.
    formed.legend += QStringLiteral(" '") + formed.labelPrefix + label + QLatin1Char('\'');
    formed.dataLines << dataLine;
}

void FormTimeSeries(const TGraphRequest& r, const QString& substance, TFormed& formed)
{
    formed.xText = QStringLiteral("x_text ") + OneLine(r.dateFormatDescription);
    for (const TGraphVariable& v : r.variables) {
        Check(!v.isVerticalProfile, kInternalError);
        // A compound variable is read from the row named after the variable and the substance, for
        // example NAME_SUBST.
        const QString row = v.isCompound ? v.variableName + QLatin1Char('_') + substance : v.variableName;
        const TLabelParts parts = LabelParts(v, r.printCumulatives);
        const QString factor = FactorText(v.factor);
        // A depth variable gives one series per checked depth, reading column i+4: depth index 0
        // reads $4 and index 2 reads $6. A variable without depth always reads $4.
        if (v.hasDepth) {
            // The first depth variable opens the title as "title_2 Depth variable(s): desc
            // (unit)"; each further one appends ", desc (unit)".
            formed.title2 = formed.title2.isEmpty()
                                ? Format("title_2 Depth variable(s): %s (%s)", {parts.description, parts.unit})
                                : formed.title2 + QStringLiteral(", ") + DescriptionAndUnit(parts);
            // depthChecked.value(i) is false past the end of the list, so depths without a check
            // mark are skipped.
            for (int i = 0; i < r.depths.size(); ++i)
                if (r.depthChecked.value(i))
                    AddSeries(formed, OneLine(r.depths[i]) + QStringLiteral(" m"),
                              Format("data %s 1 %s*$%d 3 %s", {r.outputFileName, factor, i + 4, row}));
        } else {
            AddSeries(formed, DescriptionAndUnit(parts),
                      Format("data %s 1 %s*$4 3 %s", {r.outputFileName, factor, row}));
        }
    }
}

void FormVerticalProfile(const TGraphRequest& r, const QString& substance, TFormed& formed)
{
    // An empty date list is a user error with a message to show. Dates that exist with none
    // checked count as an internal error.
    if (r.profileDates.isEmpty())
        throw EKaldaError(QStringLiteral(
            "No dates for vertical profiles were found, please provide one or more dates and run again."));
    if (r.checkedProfileDates.isEmpty())
        throw EKaldaError(kInternalError);
    // Only the first checked date is drawn.
    const QString date = OneLine(r.checkedProfileDates.first());
    formed.yText = QStringLiteral("y1_text Depth (m)");
    formed.title2 = QStringLiteral("title_2 'Profile at ") + date + QLatin1Char('\'');
    for (const TGraphVariable& v : r.variables) {
        Check(v.isVerticalProfile, kInternalError);
        // x is the variable's profile column times its factor and y is column 4 negated. The
        // series reads the Profile_<substance> block at the chosen date.
        AddSeries(formed, DescriptionAndUnit(LabelParts(v, false)),
                  Format("data %s %s*$%d -1.0*$4 3 Profile_%s 2 %s",
                         {r.outputFileName, FactorText(v.factor), ProfileColumn(v.variableName), substance, date}));
    }
    // Without a template's fixed y axis, the y1 axis gets the profile thickness and 0 as its first
    // two values; the remaining settings are left to the viewer.
    if (!r.graphTemplate || !r.graphTemplate->yUse)
        formed.depthAxis = Format("y1_axis %f 0 ! ! ! !", {r.profileThickness});
}

} // namespace

int ProfileColumn(const QString& variableName)
{
    static const char* const kColumns[] = {"THETA_VPRF",     "PREHEA_VPRF",    "TEM_VPRF",    "CONSYS_VPRF",
                                           "CONSYSEQL_VPRF", "CONSYSNEQ_VPRF", "CONLIQ_VPRF", "CONGAS_VPRF"};
    // The match ignores ASCII case: "theta_vprf" gives 5 and CONGAS_VPRF gives 12.
    const QString upper = UpperAscii(variableName);
    for (int i = 0; i < 8; ++i)
        if (upper == QLatin1String(kColumns[i]))
            return i + 5;
    throw EAssertion(QStringLiteral("TfrmDetailedOutputGraphs2.CreateXYSetFile : internal error"));
}

namespace {

QStringList HeadLines(const TGraphRequest& r)
{
    // The template's axis lines follow these fixed opening lines, and each appears only when its
    // Use flag is set.
    QStringList lines{QStringLiteral("escape=^"), QStringLiteral("open_graph"), QStringLiteral("no_legendbox"),
                      QStringLiteral("legend_columns 1")};
    if (const auto& t = r.graphTemplate) {
        if (t->xUse)
            lines << AxisLine("x_axis", t->xMin, t->xMax, t->xMajorDiv, t->xMinorDiv);
        if (t->yUse)
            lines << AxisLine("y1_axis", t->y1Min, t->y1Max, t->y1MajorDiv, t->y1MinorDiv);
    }
    return lines;
}

void Form(const TGraphRequest& r, const QString& substance, TFormed& formed)
{
    if (r.verticalProfileMode)
        FormVerticalProfile(r, substance, formed);
    else
        FormTimeSeries(r, substance, formed);
}

QStringList TailLines(const TGraphRequest& r, const TFormed& formed, const QString& title)
{
    Check(!formed.dataLines.isEmpty(), kInternalError); // an empty legend
    QStringList lines = formed.dataLines;
    lines << title;
    // The optional lines keep this order (second title, x text, depth axis, y text), and
    // whitespace-only ones are left out.
    for (const QString* optional : {&formed.title2, &formed.xText, &formed.depthAxis, &formed.yText})
        if (!optional->trimmed().isEmpty())
            lines << *optional;
    lines << formed.legend;
    if (r.graphTemplate)
        lines << r.graphTemplate->freeText.left(r.graphTemplate->freeText.size() - 1);
    return lines;
}

} // namespace

QStringList XYSetLines(const TGraphRequest& r)
{
    QStringList lines = HeadLines(r);
    // The substance is settled before Form, so a double substance choice throws before any series
    // is formed.
    const QString substance = ChosenSubstance(r);
    TFormed formed;
    Form(r, substance, formed);
    const QString title = Format("title_1 Run %d: \"%s\", substance code of parent: %s, substance code for graph: %s",
                                 {r.runId, OneLine(r.runName), OneLine(r.parentCode), substance});
    return lines << TailLines(r, formed, title);
}

QStringList XYSetComparisonLines(const QList<TGraphRequest>& requests)
{
    // A single request returns exactly XYSetLines, with no "Run N: " prefix on its labels.
    Check(!requests.isEmpty(), kInternalError);
    if (requests.size() == 1)
        return XYSetLines(requests.first());
    const TGraphRequest& first = requests.first();
    TFormed formed;
    QStringList runs, names;
    for (const TGraphRequest& r : requests) {
        if (r.verticalProfileMode != first.verticalProfileMode)
            throw EKaldaError(QStringLiteral("Time series and vertical profiles cannot share a graph."));
        // The prefix is set before each Form, so only this run's series carry it.
        formed.labelPrefix = Format("Run %d: ", {r.runId});
        // The second title names the variables once, as the first run forms it.
        const QString title2 = formed.title2;
        Form(r, ChosenSubstance(r), formed);
        // Restoring keeps later runs from appending their own depth variables to the time-series
        // title.
        if (&r != &first)
            formed.title2 = title2;
        runs << QString::number(r.runId);
        names << QLatin1Char('"') + OneLine(r.runName) + QLatin1Char('"');
    }
    // For example: title_1 Runs 3, 7: "A", "B", substance code for graph: X, with the substance
    // taken from the first request only.
    const QString title = QStringLiteral("title_1 Runs ") + runs.join(QStringLiteral(", ")) + QStringLiteral(": ") +
                          names.join(QStringLiteral(", ")) + QStringLiteral(", substance code for graph: ") +
                          ChosenSubstance(first);
    // The head lines and the template's free text come from the first request.
    return HeadLines(first) << TailLines(first, formed, title);
}

void WriteXYSetFile(const QString& path, const QStringList& lines)
{
    TEngineTextFile file(path);
    file.Lines(lines);
    file.Close();
}
