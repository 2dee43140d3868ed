// What a host pays for asking the plug-in instead of the store: the GUID list,
// then the info list and the checksum of every substance, through the C exports
// of KIMO_DLL.so with the host's buffer protocol (first try at the client's
// sizes, one retry at the size asked for), against the same work done directly on
// the store in the same process; and Create on an existing database.
//
// Every round of the list work starts cold, as after Create: the plug-in is
// restarted (not timed), the direct side forgets its snapshot.
//
// Run: bench-bin/kimo_plugin_bench   (goals: all lists through the plug-in under
// 400 ms and at most 1.5 times the direct work; Create median under 300 ms)
#include "KimoBenchStore.h"
#include "LoadAverage.h"
#include "MedianReporter.h"

#include "KIMO_DLL.h"

#include "CommonKIMOConstants.h"
#include "KimoInstall.h"
#include "TKIMOLibrary.h"
#include "RegistryStore.h"
#include "TSubstanceInfo.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace {

struct TPlugin {
    TKIMOLibrary library;
    kimo_Create_fn Create = nullptr;
    kimo_Destroy_fn Destroy = nullptr;
    kimo_SetModelVersions_fn SetModelVersions = nullptr;
    kimo_str_fn GetSubstancesGUIDList = nullptr;
    kimo_str_fn GetLastError = nullptr;
    kimo_GetSubstanceInfoListByGUID_fn GetSubstanceInfoListByGUID = nullptr;
    kimo_GetSubstanceChecksumByGUID_fn GetSubstanceChecksumByGUID = nullptr;

    explicit TPlugin(const char* path)
        : library(QString::fromLocal8Bit(path), QStringLiteral("TPlugin"), QStringLiteral("Load"))
    {
        Bind(TKIMOExport::Create, Create);
        Bind(TKIMOExport::Destroy, Destroy);
        Bind(TKIMOExport::SetModelVersions, SetModelVersions);
        Bind(TKIMOExport::GetSubstancesGUIDList, GetSubstancesGUIDList);
        Bind(TKIMOExport::GetLastError, GetLastError);
        Bind(TKIMOExport::GetSubstanceInfoListByGUID, GetSubstanceInfoListByGUID);
        Bind(TKIMOExport::GetSubstanceChecksumByGUID, GetSubstanceChecksumByGUID);
    }
    template <class F>
    void Bind(TKIMOExport which, F& function)
    {
        library.Bind(which);
        function = library.Entry<F>(which);
    }

    QString LastError() const
    {
        char text[2048];
        char* buffer = text;
        int32_t size = sizeof text;
        return GetLastError(&buffer, &size) ? QString::fromUtf8(text) : QStringLiteral("<unreadable>");
    }

    void Start() const
    {
        if (!Create(".") || !SetModelVersions(kGandaModelVersions))
            throw EKaldaError(QStringLiteral("the plug-in did not start: ") + LastError());
    }
};

const TPlugin* g_plugin = nullptr;

// A host's buffer, grown when the plug-in asks for more, as the client keeps it.
class THostBuffer {
public:
    explicit THostBuffer(int32_t size) : m_bytes(std::size_t(size)) {}
    template <class F>
    const char* Fetch(F&& call)
    {
        char* buffer = m_bytes.data();
        int32_t size = int32_t(m_bytes.size());
        if (call(&buffer, &size))
            return buffer;
        if (const QString error = g_plugin->LastError(); !error.isEmpty())
            throw EKaldaError(error);
        m_bytes.resize(std::size_t(size));
        buffer = m_bytes.data();
        if (!call(&buffer, &size))
            throw EKaldaError(QStringLiteral("the plug-in refused the size it asked for"));
        return buffer;
    }

private:
    std::vector<char> m_bytes;
};

void BM_PluginGUIDListInfoListsAndChecksums(benchmark::State& state)
{
    THostBuffer list(3901), info(1501), checksum(100);
    for (auto _ : state) {
        state.PauseTiming();
        g_plugin->Destroy();
        g_plugin->Start();
        state.ResumeTiming();

        const QList<QByteArray> guids =
            QByteArray(list.Fetch([](char** b, int32_t* s) { return g_plugin->GetSubstancesGUIDList(b, s); }))
                .split(';');
        qsizetype bytes = 0;
        int incomplete = 0;
        for (const QByteArray& guid : guids) {
            const char* text = info.Fetch([&](char** b, int32_t* s) {
                return g_plugin->GetSubstanceInfoListByGUID(guid.constData(), 1, b, s);
            });
            bytes += qsizetype(std::strlen(text));
            incomplete += std::strstr(text, ";INCOMPLETE=Yes;") != nullptr;
            bytes += qsizetype(std::strlen(checksum.Fetch(
                [&](char** b, int32_t* s) { return g_plugin->GetSubstanceChecksumByGUID(guid.constData(), b, s); })));
        }
        if (guids.size() != kSubstances || incomplete != 0)
            state.SkipWithError("the plug-in does not see the store as it is");
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_DirectGUIDListInfoListsAndChecksums(benchmark::State& state)
{
    const TSubstanceInfo info(QLatin1Char('.'));
    for (auto _ : state) {
        TSubstanceInfo::SetSnapshotAfter(TSubstanceInfo::SnapshotAfter()); // nothing in memory
        const QByteArray list = ListTextJoin(TdcSubstances::GUIDsByCode(TBenchStore::Database())).toUtf8();
        qsizetype bytes = 0;
        int incomplete = 0;
        for (const QByteArray& guid : list.split(';')) {
            const QString text = ListTextJoin(info.GetSubstanceInfoListByGUID(QString::fromUtf8(guid), true));
            bytes += text.toUtf8().size();
            incomplete += text.contains(QStringLiteral(";INCOMPLETE=Yes;"));
            bytes += info.GetSubstanceChecksumByGUID(QString::fromUtf8(guid)).toUtf8().size();
        }
        if (incomplete != 0)
            state.SkipWithError("every substance of the store is complete");
        benchmark::DoNotOptimize(bytes);
    }
}

// The plug-in's own attachment is then the only one: every Create attaches to
// a closed database file, as at the start of a host.
void BM_PluginCreate(benchmark::State& state)
{
    TBenchStore::Database().Disconnect();
    for (auto _ : state) {
        state.PauseTiming();
        g_plugin->Destroy();
        state.ResumeTiming();
        if (!g_plugin->Create("."))
            state.SkipWithError("Create failed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    const std::string loadBefore = LoadAverage();
    QTemporaryDir registry;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(registry.filePath(QStringLiteral("user"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(registry.filePath(QStringLiteral("machine"))));
    try {
        TBenchStore store;
        TRegistryStore(TRegistryScope::User).WriteString(KimoStoreKey(), KIMO_REGVALUE_DB, store.Path());
        const TPlugin plugin(KV_BENCH_PLUGIN);
        g_plugin = &plugin;
        plugin.Start();

        benchmark::RegisterBenchmark("BM_PluginGUIDListInfoListsAndChecksums", BM_PluginGUIDListInfoListsAndChecksums)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_DirectGUIDListInfoListsAndChecksums", BM_DirectGUIDListInfoListsAndChecksums)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        // Last: it closes the direct side's connection.
        benchmark::RegisterBenchmark("BM_PluginCreate", BM_PluginCreate)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        plugin.Destroy();
        g_plugin = nullptr;
    } catch (const EKaldaError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double through = reporter.medians["BM_PluginGUIDListInfoListsAndChecksums"];
    const double direct = reporter.medians["BM_DirectGUIDListInfoListsAndChecksums"];
    const double create = reporter.medians["BM_PluginCreate"];
    std::printf("\nmedian: GUID list, info lists and checksums of %d substances through the plug-in %.1f ms "
                "(goal under 400 ms; processor time %.1f ms), directly on the store %.1f ms (processor time %.1f ms), "
                "ratio %.2f (goal at most 1.5); Create on an existing database %.1f ms (goal under 300 ms)\n",
                kSubstances, through, reporter.cpuMedians["BM_PluginGUIDListInfoListsAndChecksums"], direct,
                reporter.cpuMedians["BM_DirectGUIDListInfoListsAndChecksums"], direct > 0 ? through / direct : 0.0,
                create);
    std::printf("load average before: %s, after: %s, cores: %d\n", loadBefore.c_str(), LoadAverage().c_str(),
                Cores());
    benchmark::Shutdown();
    return 0;
}
