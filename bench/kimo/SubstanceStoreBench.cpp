// How the substance store holds up at 10,000 substances: the substance list a
// host asks for (GUIDs by code), the editor's list of whole substances, and the
// info lists and checksums of every substance, as Ganda asks for them before
// each calculation.
//
// The store: substances 0..9899 each form two metabolites (soil and water) from
// the 100 substances 9900..9999, which form none; every substance carries every
// attribute. The host selection is Ganda's: VELDA and ZOLVAR for Ganda.
//
// Run: bench-bin/kimo_store_bench   (goals: substance list median under 100 ms,
// info lists and checksums of all substances median under 400 ms)
#include "ListText.h"
#include "TSubstanceInfo.h"

#include "KimoBenchStore.h"
#include "LoadAverage.h"
#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>

namespace {

TBenchStore* g_store = nullptr;

void BM_SubstanceGUIDList(benchmark::State& state)
{
    for (auto _ : state) {
        const QStringList guids = ListTextJoin(TdcSubstances::GUIDsByCode(TBenchStore::Database())).split(';');
        if (guids.size() != kSubstances)
            state.SkipWithError("wrong number of substances");
        benchmark::DoNotOptimize(guids);
    }
}

void BM_SubstanceListOpen(benchmark::State& state)
{
    for (auto _ : state) {
        TdcSubstances list;
        list.Open();
        list.SortByColumn(S::SubstanceCode, true);
        if (list.Count() != kSubstances)
            state.SkipWithError("wrong number of substances");
        list.Close();
    }
}

void BM_InfoListsAndChecksums(benchmark::State& state)
{
    const TSubstanceInfo info(QLatin1Char('.'));
    for (auto _ : state) {
        // Every round starts as a host does after the database changed: nothing in memory.
        TSubstanceInfo::SetSnapshotAfter(TSubstanceInfo::SnapshotAfter());
        qsizetype bytes = 0;
        int incomplete = 0;
        for (const QString& guid : std::as_const(g_store->guids)) {
            const QStringList list = info.GetSubstanceInfoListByGUID(guid, true);
            bytes += ListTextJoin(list).size();
            incomplete += list.contains(QStringLiteral("INCOMPLETE=Yes"));
            bytes += info.GetSubstanceChecksumByGUID(guid).size();
        }
        if (incomplete != 0)
            state.SkipWithError("every substance of the store is complete");
        benchmark::DoNotOptimize(bytes);
    }
}

// One substance's info list and checksum, for the cost per host question: read
// from the database (argument 0) or from the snapshot of the store (argument 1).
void BM_OneInfoListAndChecksum(benchmark::State& state)
{
    const bool snapshot = state.range(0) == 1;
    const int before = TSubstanceInfo::SnapshotAfter();
    TSubstanceInfo::SetSnapshotAfter(snapshot ? 0 : -1);
    const TSubstanceInfo info(QLatin1Char('.'));
    // The snapshot is read before the clock runs; BM_InfoListsAndChecksums counts it.
    info.GetSubstanceChecksumByGUID(g_store->guids.first());
    int next = 0;
    for (auto _ : state) {
        const QString& guid = g_store->guids[next];
        next = (next + 1) % kSubstances;
        benchmark::DoNotOptimize(ListTextJoin(info.GetSubstanceInfoListByGUID(guid, true)));
        benchmark::DoNotOptimize(info.GetSubstanceChecksumByGUID(guid));
    }
    if (snapshot != TSubstanceInfo::SnapshotInUse())
        state.SkipWithError("the snapshot was not used as intended");
    TSubstanceInfo::SetSnapshotAfter(before);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    const std::string loadBefore = LoadAverage();
    try {
        TBenchStore store;
        g_store = &store;
        benchmark::RegisterBenchmark("BM_SubstanceGUIDList", BM_SubstanceGUIDList)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_SubstanceListOpen", BM_SubstanceListOpen)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_OneInfoListAndChecksum", BM_OneInfoListAndChecksum)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_InfoListsAndChecksums", BM_InfoListsAndChecksums)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_store = nullptr;
    } catch (const EKaldaError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("\nmedian: substance list %.1f ms (goal under 100 ms), whole substances %.1f ms, "
                "info lists and checksums of all %d substances %.1f ms (goal under 400 ms; processor time %.1f ms)\n",
                reporter.medians["BM_SubstanceGUIDList"], reporter.medians["BM_SubstanceListOpen"], kSubstances,
                reporter.medians["BM_InfoListsAndChecksums"], reporter.cpuMedians["BM_InfoListsAndChecksums"]);
    std::printf("load average before: %s, after: %s, cores: %d\n", loadBefore.c_str(), LoadAverage().c_str(),
                Cores());
    benchmark::Shutdown();
    return 0;
}
