// From the command file of a graph to the points of its three series, on a detailed
// output of twenty years printed daily: the aim is under 200 ms.
#include "MedianReporter.h"
#include "XYSet.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The period covers 7305 days inclusive: 20 years of 365 days plus five leap days. That is the
// point count expected per series.
const QDate kStart(1991, 1, 1);
const QDate kEnd(2010, 12, 31);

// Rows of one print time as the engine writes them: compound variables per compound,
// depth variables with nine values, plain variables with one.
struct TRowKind {
    // The variable name written in the row's third column.
    const char* name;
    // The number of values after the name; nine matches the nine depths in the header line.
    int values;
};
// Twenty rows per day, four of them with nine values, which makes 146,100 rows over the period.
const TRowKind kRows[] = {
    {"AmaAppSol_DEMO", 1}, {"AmaAppSol_MET1", 1}, {"AmaSysPro_DEMO", 1}, {"AmaSysPro_MET1", 1},
    {"AmaTraPro_DEMO", 1}, {"AmaTraPro_MET1", 1}, {"ConLiqLbo_DEMO", 1}, {"ConLiqLbo_MET1", 1},
    {"ConLiq_DEMO", 9},    {"ConLiq_MET1", 9},    {"FlmLiqLbo_DEMO", 1}, {"FlmLiqLbo_MET1", 1},
    {"FlvLiqEvpSol", 1},   {"FlvLiqIrr", 1},      {"FlvLiqLbo", 1},      {"FlvLiqPrc", 1},
    {"FlvLiqTrp", 1},      {"GrwLev", 1},         {"Theta", 9},          {"Tem", 9},
};

// Writes 1.out and UserDefinedGraph.set once per process into a static temporary folder, then
// returns that folder's path.
QString Folder()
{
    static QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("1.out"));
    if (!QFile::exists(out)) {
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write("* detailed output, twenty years printed daily\r\n"
                   "Time Date 0.05 0.1 0.2 0.3 0.4 0.5 0.75 1 2\r\n");
        QByteArray chunk;
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        int day = 0;
        // day starts at 0 and fills the Time column.
        for (QDate date = kStart; date <= kEnd; date = date.addDays(1), ++day) {
            char dateText[16];
            // For example, 5 March 1991 gives 05-Mar-1991, which is 11 characters and fits the
            // 16-byte buffer.
            std::snprintf(dateText, sizeof dateText, "%02d-%s-%04d", date.day(), kMonths[date.month() - 1], date.year());
            for (const TRowKind& row : kRows) {
                char line[512];
                // The fixed part is 43 characters and each value adds 13, so a nine-value row is
                // 160 characters, well inside 512.
                int n = std::snprintf(line, sizeof line, "%10d %s %-20s", day, dateText, row.name);
                for (int v = 0; v < row.values; ++v)
                    n += std::snprintf(line + n, sizeof line - size_t(n), " %12.4E", 1e-3 * (day % 365) + v);
                // Appends exactly n bytes, without the terminating zero, then CRLF like the header
                // lines.
                chunk.append(line, n).append("\r\n");
            }
        }
        // The whole file is built in memory and written in one call.
        file.write(chunk);
        QFile set(dir.filePath(QStringLiteral("UserDefinedGraph.set")));
        if (!set.open(QIODevice::WriteOnly))
            std::abort();
        // Three data lines, one for each series the benchmark expects.
        set.write("escape=^\r\nopen_graph\r\nno_legendbox\r\nlegend_columns 1\r\n"
                  "data 1.out 1 1000*$6 3 ConLiq_MET1\r\n"
                  "data 1.out 1 1000*$4 3 FlvLiqLbo\r\n"
                  "data 1.out 1 1*$4 3 GrwLev\r\n"
                  "title_1 Run 1\r\nx_text Days from start\r\n"
                  "legend '0.2 m' 'Cumulative volume flux of water across the lower boundary (mm)' 'Groundwater level (m)'\r\n");
    }
    return dir.path();
}

void BM_ThreeSeriesOfTwentyDailyYears(benchmark::State& state)
{
    const QString folder = Folder();
    for (auto _ : state) {
        const TXYGraph graph = ReadXYSet(folder + QStringLiteral("/UserDefinedGraph.set"), folder);
        // A graph with other than three series, or a first series with other than 7305 points, is
        // reported as an error.
        if (graph.series.size() != 3 || graph.series[0].points.size() != kStart.daysTo(kEnd) + 1)
            state.SkipWithError("wrong series");
        benchmark::DoNotOptimize(graph.series[2].points.constData());
    }
}
BENCHMARK(BM_ThreeSeriesOfTwentyDailyYears)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary is printed only when that benchmark ran.
    const auto it = reporter.medians.find("BM_ThreeSeriesOfTwentyDailyYears");
    if (it != reporter.medians.end())
        std::printf("Three series of a twenty-year daily output: %.1f ms (aim: under 200 ms)\n", it->second);
    benchmark::Shutdown();
    return 0;
}
