#pragma once
// The main of a benchmark that needs a Qt application object (App: QCoreApplication,
// or QApplication for code that touches widgets) and reads and writes numbers in the
// C form, whatever the machine's locale says.
#include <benchmark/benchmark.h>

#include <clocale>

template <class App>
int QtBenchmarkMain(int argc, char** argv)
{
    App app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
