#pragma once
// What the graphs of one calculated run are made from: the run's own columns, the
// real output depths in its detailed output file, its compounds and profile dates,
// and the dictionary rows of the variables chosen. The graphs window and kvbatch
// both describe a graph through this, so that a choice gives the same command file.
#include "output/TXYSetFile.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The real output depths of a detailed output file: the third and every further
// word of its first line that does not start with "*". Raises EKaldaError
// "Internal error: output file not found" when there is no such file.
QStringList ReadOutputDepths(const QString& outputFilePath);

class TGraphRun {
public:
    // Reads the run and its files; raises EKaldaError when the run does not exist.
    // The depth list stays empty when the output file is missing (see DepthsMissing).
    TGraphRun(const QSqlDatabase& db, qint32 runId, const QString& runDirectory);

    qint32 RunId() const { return m_runId; }
    const QString& Name() const { return m_name; }
    const QString& ParentCode() const { return m_parentCode; } // empty for "NO"
    bool PrintCumulatives() const { return m_printCumulatives; }
    bool AllDepths() const { return m_allDepths; }          // depth type "ALL": nothing checked at first
    const QString& DateFormatDescription() const { return m_dateFormat; }
    const QString& OutputFilePath() const { return m_outputPath; } // empty when the file is missing
    QString OutputFileName() const;
    const QStringList& Depths() const { return m_depths; }
    const QStringList& Compounds() const { return m_compounds; }  // parent first
    const QStringList& ProfileDates() const { return m_profileDates; } // dd-Mon-yyyy, in date order
    double ProfileThickness() const { return m_thickness; }

    // The request for these variables (names as in the dictionary, any letter case)
    // with the lists checked as given. Variables unknown to the dictionary raise
    // EKaldaError naming them.
    TGraphRequest Request(const QStringList& variableNames, const QList<bool>& depthChecked,
                          const QStringList& checkedSubstances, const QStringList& checkedDates,
                          const std::optional<TGraphTemplate>& graphTemplate) const;

    // Dictionary rows in dictionary order whose SELECTEDFORGRAPH is "Yes".
    static QStringList VariablesSelectedForGraph(const QSqlDatabase& db);
    static TGraphTemplate ReadTemplate(const QSqlDatabase& db, const QString& templateCode);

private:
    QSqlDatabase m_db;
    qint32 m_runId;
    QString m_name;
    QString m_parentCode;
    bool m_printCumulatives = false;
    bool m_allDepths = false;
    QString m_dateFormat;
    QString m_outputPath;
    QStringList m_depths;
    QStringList m_compounds;
    QStringList m_profileDates;
    double m_thickness = 0;
};

// The usage flags of the check lists for a choice of variables.
struct TGraphModes {
    bool depthsUsed = false;
    bool substanceUsed = false;
    bool verticalProfileMode = false;
};
TGraphModes ModesOf(const QList<TGraphVariable>& variables);

// The dictionary rows of these variables, in dictionary order.
QList<TGraphVariable> ReadGraphVariables(const QSqlDatabase& db, const QStringList& variableNames);
