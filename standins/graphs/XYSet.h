#pragma once
// The graph command language shared by the graph viewer and the batch exporter: a
// command file names series as columns of text data files (a run's detailed output),
// filtered on other columns, with titles, axis ranges and a legend. The file is read
// as data, never executed.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <stdexcept>

class EXYSetError : public std::runtime_error {
public:
    explicit EXYSetError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct TXYAxis {
    std::optional<double> min; // nullopt: automatic ("!")
    std::optional<double> max;
    // A range given from high to low: the viewer draws the axis the other way round
    // (a depth axis with the surface at the top).
    bool Reversed() const { return min && max && *min > *max; }
};

struct TXYSeries {
    QString label;
    QString dataFile;
    QVector<QPointF> points;
    bool timeAxis = false; // x is the data file's first column: the time
};

struct TXYGraph {
    QString title1;
    QString title2;
    QString xText;
    QString y1Text;
    TXYAxis xAxis;
    TXYAxis y1Axis;
    QList<TXYSeries> series;
    QChar escape;
    bool openGraph = false;
    bool legendBox = true;
    int legendColumns = 1;
    QStringList warnings; // unknown commands, skipped

    // The y axis title: the y text when given; otherwise what the titles and labels
    // tell about the plotted quantity (its description and unit).
    QString YAxisTitle() const;
    // The x text when given; a profile (depth on the y axis) plots values whose units
    // the legend names.
    QString XAxisTitle() const;
};

// Parses the command file at `path`; data files are read relative to `dataFolder`.
// Raises EXYSetError naming the line on a malformed command or an unreadable file.
TXYGraph ReadXYSet(const QString& path, const QString& dataFolder);
// The same for the text of a command file.
TXYGraph ParseXYSet(const QString& text, const QString& dataFolder);

// The series as comma-separated values: one x column and one column per series when
// every series has the same x values, or when every series runs over time (then the
// x column holds the times of all series and a series without a value at a time has
// an empty cell); otherwise one row per point ("series,x,y").
QByteArray SeriesCsv(const TXYGraph& graph);

// A command-line argument that arrives with its shell quotes still on it.
QString WithoutSingleQuotes(const QString& text);
