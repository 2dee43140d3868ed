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
// info lists and checksums of all substances median under 1 s)
#include "Format.h"
#include "ListText.h"
#include "SubstanceFamilies.h"
#include "TAttributeInfo.h"
#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"
#include "TSubstanceInfo.h"

#include "MedianReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

constexpr int kSubstances = 10000;
constexpr int kTerminal = 100; // the last ones: metabolites without metabolites of their own

using S = SubstancesTable;

QString Guid(int i) { return QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(i, 8, 16, QLatin1Char('0')).toUpper(); }

// Codes of up to five characters, unique, in no particular order.
QString Code(int i)
{
    const int scrambled = (i * 7919) % 1000003;
    return QStringLiteral("S") + QString::number(scrambled, 36).toUpper().rightJustified(4, QLatin1Char('0'));
}

void Exec(QSqlQuery& query)
{
    if (!query.exec())
        throw EKaldaError(QStringLiteral("benchmark store: ") + query.lastError().text());
}

struct TBenchStore {
    QTemporaryDir folder;
    QStringList guids;

    TBenchStore()
    {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", KV_BENCH_FIREBIRD_LOCK);
        const QString data = qEnvironmentVariableIsEmpty("KV_DATA_DIR") ? QStringLiteral(KV_BENCH_DATA_DIR)
                                                                         : qEnvironmentVariable("KV_DATA_DIR");
        const QString path = folder.filePath(QStringLiteral("kimo_db.fdb"));
        if (!QFile::copy(QDir(data).filePath(QStringLiteral("kimo_db_template.fdb")), path))
            throw EInOutError(QStringLiteral("Cannot copy the substances database template from ") + data);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

        TDACDatabaseConnection::CreateSingleton();
        TDACDatabaseConnection::GetSingleton().Connect(DAC_DBTYPE_FIREBIRD, path, QString(), QString(), true);
        Database().SetTrueString(QStringLiteral("Yes"));
        Database().SetFalseString(QStringLiteral("No"));
        TDACSaver::CreateSingleton();
        TAttributeInfo::CreateSingleton();
        Fill();
        if (!TAttributeInfo::GetSingleton().SetModelVersions(
                QStringLiteral("MODEL=VELDA/SHELL=GANDA;1;MODEL=ZOLVAR/SHELL=GANDA;1")))
            throw EKaldaError(QStringLiteral("Ganda's model versions are missing"));
    }

    ~TBenchStore()
    {
        TAttributeInfo::DestroySingleton();
        TDACSaver::DestroySingleton();
        Database().Disconnect();
        TDACDatabaseConnection::DestroySingleton();
    }

    static TDACDatabase& Database() { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

    void Fill()
    {
        const TAttributeInfo& info = TAttributeInfo::GetSingleton();
        QStringList columns;
        QStringList marks;
        for (int col = 0; col < S::ColCount; ++col) {
            columns << TrsdSubstances::Name(col);
            marks << QStringLiteral("?");
        }
        Database().StartTransaction(TDACIsolationLevel::ReadCommitted);
        QSqlQuery insert(Database().SqlDatabase());
        insert.prepare(QStringLiteral("INSERT INTO SUBSTANCES (%1) VALUES (%2)")
                           .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        const QDateTime stamp(QDate(2012, 1, 9), QTime(10, 0));
        for (int i = 0; i < kSubstances; ++i) {
            guids << Guid(i);
            insert.bindValue(S::SubstanceGuid, guids.last());
            insert.bindValue(S::SubstanceCode, Code(i));
            insert.bindValue(S::Name, QStringLiteral("Substance %1").arg(i));
            insert.bindValue(S::Locked, QStringLiteral("No"));
            insert.bindValue(S::CreationDate, stamp);
            insert.bindValue(S::LastModified, stamp.addSecs(i));
            for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < S::ColCount; ++col) {
                const TdciAttributes& attribute = info.RequireAttribute(TdciSubstances::ColumnName(col));
                const double low = attribute.get<AttributesTable::MinValue>();
                const double high = attribute.get<AttributesTable::MaxValue>();
                double value = attribute.get<AttributesTable::DefaultValue>();
                if (IsNullFloat(value))
                    value = (IsNullFloat(low) || IsNullFloat(high)) ? 1.5 + i % 7 : low + (high - low) * (i % 97) / 1000.0;
                switch (TdciSubstances::ColumnType(col)) {
                case DacType::Integer: insert.bindValue(col, attribute.DefaultValueAsInteger()); break;
                case DacType::Boolean: insert.bindValue(col, YesNoText(attribute.DefaultValueAsBoolean())); break;
                default: insert.bindValue(col, value); break;
                }
            }
            Exec(insert);
        }

        QSqlQuery link(Database().SqlDatabase());
        link.prepare(QStringLiteral("INSERT INTO METABOLITES (METABOLITEID,PARENTGUID,METABOLITEGUID,COMPARTMENTID,"
                                    "FRAPRTDAU) VALUES (?,?,?,?,?)"));
        int id = 0;
        for (int i = 0; i < kSubstances - kTerminal; ++i) {
            for (int k = 0; k < 2; ++k) {
                link.bindValue(0, id++);
                link.bindValue(1, guids[i]);
                link.bindValue(2, guids[kSubstances - kTerminal + (i + k) % kTerminal]);
                link.bindValue(3, k == 0 ? KIMO_COMPARTMENT_SOIL_ID : KIMO_COMPARTMENT_WATER_ID);
                link.bindValue(4, k == 0 ? 0.25 : 0.1);
                Exec(link);
            }
        }
        Database().Commit();
    }
};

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
                "info lists and checksums of all %d substances %.1f ms (goal under 1000 ms)\n",
                reporter.medians["BM_SubstanceGUIDList"], reporter.medians["BM_SubstanceListOpen"], kSubstances,
                reporter.medians["BM_InfoListsAndChecksums"]);
    benchmark::Shutdown();
    return 0;
}
