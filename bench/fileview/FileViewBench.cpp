// From asking the viewer for a 50 MB detailed output file to its first page painted:
// the aim is well under one second. The rest of the file arrives afterwards, a slice
// per event-loop turn; the longest such turn is reported too, as it is how long the
// window cannot answer the user.
#include "MedianReporter.h"
#include "TfrmFileView.h"
#include "UserInterface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// A file laid out like the engine's detailed output: a time column, a date, a
// variable and values at five depths.
QString OutputFile()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("1.out"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray chunk;
        for (int day = 0; chunk.size() < (1 << 20); ++day)
            chunk += "      " + QByteArray::number(day) + " 05-Mar-1991 FlvLiqGrwSur_DEMO     1.234567E-05  2.345678E-05"
                     "  3.456789E-05  4.567891E-05  5.678912E-05\r\n";
        for (int i = 0; i < 50; ++i)
            file.write(chunk);
    }
    return path;
}

void BM_FirstPageOf50MB(benchmark::State& state)
{
    const QString path = OutputFile();
    TConsoleUserInterface ui;
    std::unique_ptr<TfrmFileView> viewer;
    for (auto _ : state) {
        state.PauseTiming(); // closing the last viewer is not part of opening this one
        viewer.reset();
        state.ResumeTiming();
        viewer = std::make_unique<TfrmFileView>(ui);
        viewer->show();
        viewer->LoadFile(path);
        viewer->Text()->viewport()->repaint();
        benchmark::DoNotOptimize(viewer->Text()->document()->blockCount());
    }
}
BENCHMARK(BM_FirstPageOf50MB)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_LongestSliceOf50MB(benchmark::State& state)
{
    const QString path = OutputFile();
    TConsoleUserInterface ui;
    for (auto _ : state) {
        TfrmFileView viewer(ui);
        viewer.show();
        viewer.LoadFile(path);
        qint64 longest = 0;
        while (viewer.Loading()) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
        state.SetIterationTime(double(longest) / 1e9);
    }
}
BENCHMARK(BM_LongestSliceOf50MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [name, ms] : reporter.medians)
        std::printf("%s median: %.1f ms\n", name.c_str(), ms);
    return 0;
}
