#include "ZolvarEngine.h"

#include "EngineRun.h"
#include "Errors.h"
#include "Format.h"
#include "VersionInfo.h"
#include "ZolvarModel.h"

#include <QFile>

namespace {

constexpr char kEngineName[] = "ZOLVAR";
constexpr char kControlPrefix[] = "ZOLVAR_STANDIN";
constexpr char kMarker[] = "zolvar.ok";

} // namespace

int RunZolvarEngine(int argc, char** argv)
{
    TEngineRun run(kEngineName, kControlPrefix, kMarker, {".sum"});
    if (const std::optional<int> exitCode = run.Start(
            argc, argv, ZolvarInputKeys(),
            Format("ZOLVAR stand-in of the Kalda-VELDA suite, version %s", {QStringLiteral(KV_VERSION_TEXT)})))
        return *exitCode;
    using M = TStandInControls::TMode;
    const TStandInControls& controls = run.Controls();
    TEngineLog& log = run.Log();
    // TestControlOutcome can end the run here, before any scenario file is read, and its exit code
    // is returned unchanged.
    if (const std::optional<int> exitCode = TestControlOutcome(run.EngineName(), run.ErrorPath(), controls, log))
        return *exitCode;

    // Problems already found in the control keys start the error list, so they and the reading
    // errors reach the same error file in one go.
    QStringList errors = controls.Problems;
    const TZolvarScenario scenario = ReadZolvarScenario(run.Input(), run.Stem(), run.Dir().path(), errors);
    if (!errors.isEmpty())
        return run.Error(errors);
    log.Lines(QString(), ZolvarSimplifications());
    log.Line(Format("Substance %s; period %s to %s; %d loadings; %d days of paddy overflow",
                    {scenario.Code, DateText(scenario.Start), DateText(scenario.End), int(scenario.Loadings.size()),
                     int(scenario.Runoff.size())}));
    const QString sumPath = run.Path(".sum");
    try {
        const TZolvarResult result = RunZolvarModel(scenario);
        if (result.MeanTemperatureDays > 0)
            log.Line(Format("Warning: %d days are not in the weather file; they take its mean temperature",
                            {result.MeanTemperatureDays}));
        // NoSum and NoMarker each skip one output of an otherwise normal run; Exit mode still runs
        // fully and only changes the returned code.
        if (controls.Mode != M::NoSum)
            WriteZolvarSummary(sumPath, scenario, result);
        if (controls.Mode != M::NoMarker)
            WriteBytesFile(run.MarkerPath(), {});
    } catch (const EKaldaError& e) {
        QFile::remove(sumPath);
        QFile::remove(run.MarkerPath());
        return run.Error({e.Message()});
    }
    log.Line(QStringLiteral("Run ended normally."));
    return controls.Mode == M::Exit ? controls.ExitCode : 0;
}
