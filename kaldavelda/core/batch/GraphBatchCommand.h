#pragma once
// kvbatch's graph commands: the series of a calculated run as a CSV file (through
// the batch exporter) or as a picture (through the graph viewer, without a display).
// The run directory gets the same command file the graphs window would write.
#include "UserInterface.h"

#include <QString>
#include <QStringList>

struct TGraphBatchOptions {
    QStringList variables;  // dictionary names, any letter case
    QString substance;      // default: the run's substance
    QStringList depths;     // default: every output depth of the file
    QString date;           // profile date dd-Mon-yyyy; default: the last one
    QString templateCode;   // optional graph template
};

enum class TGraphBatchOutput { Csv, Picture };

// The graph of one run, or the same graph for several runs in one picture or file,
// each series labelled by its run; the substance, depths and date apply to every
// run. Returns the absolute path of the file written. Raises EKaldaError.
QString ExportRunsGraph(IUserInterface& ui, const QString& programDir, const QString& database,
                        const QList<qint32>& runIds, const QString& target, const TGraphBatchOptions& options,
                        TGraphBatchOutput output);

// Parses "[--substance CODE] [--depths D,D] [--date DATE] [--template CODE] VARIABLE..."
// Raises EKaldaError on an option without its value or without any variable.
TGraphBatchOptions ParseGraphBatchOptions(QStringList arguments);
