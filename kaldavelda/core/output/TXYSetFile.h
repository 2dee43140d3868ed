#pragma once
// The command file the graph viewer and the batch exporter read: which series of a
// run's detailed output to draw, with titles, axis settings and a legend. Formed
// from a description of the graph alone, so the windows and kvbatch write the same
// bytes for the same choice.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

inline constexpr char kXYSetFileName[] = "UserDefinedGraph.set";

// One dictionary variable chosen for the graph.
struct TGraphVariable {
    QString variableName;
    QString descriptionNormal;
    QString descriptionCumulative;
    QString unitNormal;
    QString unitCumulative;
    QVariant factor; // BASICTODISPLAYUNITCONVERSION; null counts as 1
    bool hasDepth = false;
    bool isCompound = false;
    bool isVerticalProfile = false;
};

// Fixed axis settings and free viewer commands of a graph template.
struct TGraphTemplate {
    bool xUse = false;
    QVariant xMin, xMax, xMajorDiv, xMinorDiv;
    bool yUse = false;
    QVariant y1Min, y1Max, y1MajorDiv, y1MinorDiv;
    QString freeText;
};

struct TGraphRequest {
    qint32 runId = 0;
    QString runName;
    QString parentCode; // the run's substance; empty for "NO"
    bool printCumulatives = false;
    QString dateFormatDescription;
    QString outputFileName; // "12.out": the viewer runs in the run directory

    // The real output depths as listed in the output file, with their check marks.
    QStringList depths;
    QList<bool> depthChecked;

    // The substance list is in use when a compound or profile variable is chosen.
    bool substanceUsed = false;
    QStringList checkedSubstances;

    bool verticalProfileMode = false;
    QStringList profileDates;        // every date of the date list, dd-Mon-yyyy
    QStringList checkedProfileDates; // the checked ones
    double profileThickness = 0;     // m, the run's soil profile

    std::optional<TGraphTemplate> graphTemplate;
    QList<TGraphVariable> variables; // in dictionary order
};

// The lines of the command file. Raises EKaldaError with the text to show when the
// choice cannot be drawn (no profile dates, two substances, ...).
QStringList XYSetLines(const TGraphRequest& request);
// One graph of the same choice in several runs (their output files lie in the same
// run directory): every series labelled "Run N: ...", the titles and axes of the
// first run. One request gives XYSetLines.
QStringList XYSetComparisonLines(const QList<TGraphRequest>& requests);

// Writes the lines, each ended by CR LF, as the engine's input files are written:
// the file is replaced whole, or left as it was when writing fails. Raises
// EInOutError.
void WriteXYSetFile(const QString& path, const QStringList& lines);

// The profile column of a vertical-profile variable (5 to 12); raises EAssertion
// for any other variable.
int ProfileColumn(const QString& variableName);
