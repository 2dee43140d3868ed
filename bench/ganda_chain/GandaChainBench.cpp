// Ganda's chain on 20 assessments of the demonstration scenario, everything
// included but the engines' own work: the engines here exit at once, leaving only
// their marker and hand-over files. Per assessment that is the substance check
// through the real plug-in, emptying its folder, both engines' input files with
// their side files, the run scripts, starting and waiting for both engines,
// reading their files and saving the assessment in the store.
// Run: bench-bin/ganda_chain_bench   (goal: median under 100 ms per assessment)
#include "MedianReporter.h"
#include "PaddySubstance.h"

#include "CommonKIMOConstants.h"
#include "FileHelpers.h"
#include "GandaFamilies.h"
#include "GandaInstall.h"
#include "KIMOClient.h"
#include "RegistryStore.h"
#include "TDatabaseConnection.h"
#include "TKIMOInterface.h"
#include "TKIMORegistry.h"
#include "TModelManager.h"
#include "UserInterface.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

// Number of assessment rows MakeProject creates, and also the divisor of the ms_per_assessment
// counter.
constexpr int kAssessments = 20;

// Holds the time of every single assessment from every repetition; five repetitions of 20 give 100
// samples, whose median main prints at the end.
std::vector<double> g_perAssessmentMs;

// Writes an engine as a /bin/sh script into the folder, then makes it readable, writable and
// executable by the owner only so that it can be started.
void WriteEngine(const QString& folder, const QString& name, const QString& body)
{
    const QString path = QDir(folder).filePath(name);
    WriteTextFile(path, QStringLiteral("#!/bin/sh\n") + body + QLatin1Char('\n'));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A Ganda installation with the plug-in, its registry in the folder.
struct TBenchInstallation {
    // Declared first, so it is destroyed after the destructor body and after client, and the
    // folder stays until everything using it is gone.
    QTemporaryDir root;
    TConsoleUserInterface ui;
    std::unique_ptr<TKIMOClient> client;

    QString Path(const QString& name) const { return root.filePath(name); }

    TBenchInstallation()
    {
        // A lock setting already in the environment is kept; only an empty one gets the built-in
        // default.
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", KV_BENCH_FIREBIRD_LOCK);
        // Points the XDG user and machine configuration folders into the temporary root, so
        // settings written during the benchmark stay under it.
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("user")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", Path(QStringLiteral("machine")).toUtf8());
        const QString data = QStringLiteral(KV_BENCH_DATA_DIR);

        const QString kimoDatabase = Path(QStringLiteral("kimo_db.fdb"));
        // The template database is copied, made owner-writable and given the paddy substance
        // before its path is recorded under the user-scope key below.
        QFile::copy(QDir(data).filePath(QStringLiteral("kimo_db_template.fdb")), kimoDatabase);
        QFile::setPermissions(kimoDatabase, QFile::ReadOwner | QFile::WriteOwner);
        AddPaddySubstance(kimoDatabase);
        const QString kimoKey = QStringLiteral("SOFTWARE/") + KIMO_REGISTRY_KEY_NAME;
        TRegistryStore(TRegistryScope::User).WriteString(kimoKey, KIMO_REGVALUE_DB, kimoDatabase);

        TGandaInstallation installation;
        installation.programDir = Path(QStringLiteral("program"));
        installation.shippedData = data;
        installation.dataPath = Path(QStringLiteral("data"));
        installation.kimoLibrary = QStringLiteral(KV_BENCH_PLUGIN);
        InstallGanda(installation);
        // The store singletons read Ganda.ini from the program folder, so they are created after
        // InstallGanda.
        CreateStoreSingletons(Path(QStringLiteral("program/Ganda.ini")));

        // The order matters: the interface singleton comes first, then its model versions, then
        // the client built on it.
        TKIMOInterface::CreateSingleton(QStringLiteral("."), ui);
        TKIMOInterface::GetSingleton().SetModelVersions(kGandaModelVersions);
        client = std::make_unique<TKIMOClient>(TKIMOInterface::GetSingleton());

        const QString models = Path(QStringLiteral("models"));
        QDir().mkpath(models);
        // This engine creates an empty file named like its first argument with .vld replaced by
        // .e2z, and an empty velda.ok in that argument's folder.
        WriteEngine(models, QStringLiteral("Varurodeda"),
                    QStringLiteral("s=${1%.vld}; : > \"$s.e2z\"; : > \"${1%/*}/velda.ok\""));
        // The second engine only leaves an empty zolvar.ok in its first argument's folder.
        WriteEngine(models, QStringLiteral("Devaravuvuv"), QStringLiteral(": > \"${1%/*}/zolvar.ok\""));
        // Created last, because it takes the client and the models folder.
        TModelManager::CreateSingleton(ui, *client, models);
    }

    // Tears down in reverse order of creation: the manager before the client it was given, and the
    // client before the interface it wraps. The registry singleton is destroyed only if something
    // created it.
    ~TBenchInstallation()
    {
        TModelManager::DestroySingleton();
        client.reset();
        TKIMOInterface::DestroySingleton();
        if (TKIMORegistry::IsCreated())
            TKIMORegistry::DestroySingleton();
        DestroyStoreSingletons();
    }
};

// A project of 20 assessments of the paddy substance on the first scenario.
TdciProjects* MakeProject(TdcProjects& projects)
{
    projects.Open();
    // Insert adds a row, and Item returns it as the current item.
    projects.Insert();
    TdciProjects* project = projects.Item();
    project->set<ProjectsTable::Caption>(QStringLiteral("Bench"));
    // The project is saved before its assessments are opened and inserted.
    project->Save();
    TdcAssessments& assessments = project->GetAssessments();
    assessments.Open();
    for (int i = 0; i < kAssessments; ++i) {
        assessments.Insert();
        TdciAssessments* assessment = assessments.Item();
        // Captions run from A0 to A19; each assessment uses scenario 1 and the paddy substance and
        // is marked for execution.
        assessment->set<AssessmentsTable::Caption>(QStringLiteral("A%1").arg(i));
        assessment->set<AssessmentsTable::ScenarioId>(1);
        assessment->set<AssessmentsTable::SubstanceGuid>(kPaddySubstanceGuid);
        assessment->set<AssessmentsTable::SelectedForExecution>(true);
        assessment->Save();
    }
    return project;
}

void BM_GandaChainTwentyAssessments(benchmark::State& state)
{
    // Declared before projects, so the installation's singletons outlive the project collection.
    TBenchInstallation installation;
    TdcProjects projects;
    // The returned item is only used while projects lives.
    TdciProjects* project = MakeProject(projects);
    TdcAssessments& assessments = project->GetAssessments();
    const qint32 projectId = project->get<ProjectsTable::ProjectId>();
    TModelManager& manager = TModelManager::GetSingleton();
    for (auto _ : state) {
        QElapsedTimer all;
        all.start();
        bool succeeded = true;
        for (int i = 0; i < assessments.Count(); ++i) {
            QElapsedTimer one;
            one.start();
            // The call comes first in the &&, so every assessment runs even after an earlier one
            // has failed.
            succeeded = manager.RunAssessment(projectId, assessments.ItemAt(i)) && succeeded;
            g_perAssessmentMs.push_back(double(one.nsecsElapsed()) / 1e6);
        }
        // The message reported is the first assessment's, whichever assessment failed.
        if (!succeeded)
            state.SkipWithError(assessments.ItemAt(0)->get<AssessmentsTable::ErrorMessage>().toStdString().c_str());
        // The total for the pass divided by 20: a 1600 ms pass reports 80 ms.
        state.counters["ms_per_assessment"] = double(all.nsecsElapsed()) / 1e6 / kAssessments;
    }
}

} // namespace

// One iteration with five repetitions gives five passes over the same 20 assessments.
BENCHMARK(BM_GandaChainTwentyAssessments)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set after QApplication, which adopts the environment's locale, so that numeric formatting
    // and parsing follow the C rules.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Empty when the benchmark was filtered out.
    if (!g_perAssessmentMs.empty()) {
        std::vector<double> times = g_perAssessmentMs;
        // Partially sorts up to the middle index; with 100 samples that is index 50, the upper of
        // the two middle values.
        std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
        std::printf("Median per assessment over %zu assessments: %.1f ms (goal: under 100 ms)\n", times.size(),
                    times[times.size() / 2]);
    }
    return 0;
}
