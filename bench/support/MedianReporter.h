#pragma once
// Console reporter that also keeps each benchmark's median, so a benchmark's main
// can print the figures it is judged by after the run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

class TMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const std::string& name : {run.run_name.function_name,
                                            run.run_name.function_name + "/" + run.run_name.args}) {
                medians[name] = run.GetAdjustedRealTime() * 1e3 / unit;
                cpuMedians[name] = run.GetAdjustedCPUTime() * 1e3 / unit;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Milliseconds of wall-clock time, by name, and by name/arguments
    // ("BM_Import/synchronous_writes:1") for a benchmark run with several.
    std::map<std::string, double> medians;
    // Milliseconds of processor time of the benchmark's thread: on a loaded machine
    // the figure that still compares from one run to the next.
    std::map<std::string, double> cpuMedians;
};
