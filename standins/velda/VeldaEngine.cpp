/*
 * Runs the engine. TEngineRun starts the run from the command line, test controls may end it
 * early, and an input naming PondingDepthFile goes to the paddy model. Otherwise the scenario is
 * built and the model is run day by day, with an optional detailed output fed at each day's end.
 * Leaching is then evaluated, and the summary and the marker are written; a control mode can skip
 * each of them. An EKaldaError removes the result files and the marker. The exit code is 0, or the
 * control's own code in Exit mode.
 */
#include "VeldaEngine.h"

#include "EngineInput.h"
#include "EngineRun.h"
#include "Errors.h"
#include "Format.h"
#include "StandInControls.h"
#include "VeldaModel.h"
#include "VeldaPaddy.h"
#include "VeldaReports.h"
#include "VeldaScenario.h"
#include "VersionInfo.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

constexpr char kEngineName[] = "VELDA";
constexpr char kControlPrefix[] = "VELDA_STANDIN";
constexpr char kMarker[] = "velda.ok";

// Metres to millimetres: 0.0125 gives 12.5 mm. The next helper turns kg.m-2 into kg/ha, so 1e-5
// becomes 0.1 kg/ha.
QString Mm(double metres) { return GeneralFloat(metres * 1000, 6) + QStringLiteral(" mm"); }
QString KgHa(double kgPerM2) { return GeneralFloat(kgPerM2 * 10000, 6) + QStringLiteral(" kg/ha"); }

// Whole-period totals come from the cumulative totals; the current storage, balance error and
// stored substance come from the model.
void LogBalances(TEngineLog& log, const TVeldaModel& model)
{
    const TVeldaTotals& t = model.Cumulative();
    log.Line(QStringLiteral("Water balance of the whole period:"));
    log.Line(QStringLiteral("  precipitation ") + Mm(t.Prc) + QStringLiteral(", irrigation ") + Mm(t.Irr)
             + QStringLiteral(", interception loss ") + Mm(t.EvpIntPrc + t.EvpIntIrr));
    log.Line(QStringLiteral("  infiltration ") + Mm(t.Inf) + QStringLiteral(", soil evaporation ") + Mm(t.EvpSol)
             + QStringLiteral(" (potential ") + Mm(t.EvpSolPot) + QStringLiteral("), transpiration ") + Mm(t.Trp)
             + QStringLiteral(" (potential ") + Mm(t.TrpPot) + QStringLiteral(")"));
    log.Line(QStringLiteral("  drainage at the bottom ") + Mm(t.Lbo) + QStringLiteral(", storage change ")
             + Mm(model.WaterStorage() - t.StorageAtStart) + QStringLiteral(", balance error ")
             + Mm(model.WaterBalanceError()));
    const TScenario& s = model.Scenario();
    for (size_t c = 0; c < s.Compounds.size(); ++c) {
        const TVeldaTotals::TCompoundTotals& x = t.Compounds[c];
        log.Line(Format("Substance balance of %s:", {s.Compounds[c].Code}));
        log.Line(QStringLiteral("  applied to soil ") + KgHa(x.AppSol) + QStringLiteral(", to the crop ")
                 + KgHa(x.AppCrp) + QStringLiteral(", washed off ") + KgHa(x.WasCrp) + QStringLiteral(", formed ")
                 + KgHa(x.For));
        log.Line(QStringLiteral("  transformed ") + KgHa(x.Tra) + QStringLiteral(", taken up ") + KgHa(x.Upt)
                 + QStringLiteral(", volatilised ") + KgHa(x.Vol) + QStringLiteral(", leached at the bottom ")
                 + KgHa(x.Lbo) + QStringLiteral(", left in the soil ") + KgHa(model.Stored(int(c))));
    }
}

// A rice paddy under a water layer (the input names a ponding-depth file).
int RunPaddy(TEngineRun& run)
{
    using M = TStandInControls::TMode;
    const TStandInControls& controls = run.Controls();
    TEngineLog& log = run.Log();
    const QString sumPath = run.Path(".sum");
    const QString handOverPath = run.Path(".e2z");
    const QString markerPath = run.MarkerPath();

    // Errors start from the control problems, so a faulty control stops the run before the model
    // is built.
    QStringList errors = controls.Problems;
    QStringList warnings;
    const TPaddyScenario scenario = ReadPaddyScenario(run.Input(), run.Stem(), run.Dir().path(), errors, warnings);
    log.Lines(QStringLiteral("Warning: "), warnings);
    if (!errors.isEmpty())
        return run.Error(errors);
    log.Lines(QString(), PaddySimplifications());
    log.Line(Format("Period %s to %s; %d compounds; %d applications a year",
                    {DateText(scenario.Start), DateText(scenario.End), int(scenario.Compounds.size()),
                     int(scenario.Applications.size())}));
    try {
        const TPaddyResult result = RunPaddyModel(scenario);
        if (result.MeanWeatherDays > 0)
            log.Line(Format("Warning: %d days are not in the weather file; they take its mean day",
                            {result.MeanWeatherDays}));
        if (controls.Mode != M::NoE2z)
            WritePaddyHandOver(handOverPath, scenario, result);
        if (controls.Mode != M::NoSum)
            WritePaddySummary(sumPath, scenario, result);
        log.Line(PaddyHydrologyFiles(run.Dir().path(), scenario, result));
        // The marker is written after every other output, so its presence means the run reached
        // its end.
        if (controls.Mode != M::NoMarker)
            WriteBytesFile(markerPath, {});
    } catch (const EKaldaError& e) {
        // On failure all three files are removed, so no marker or partial result of a broken run
        // remains.
        for (const QString& path : {sumPath, handOverPath, markerPath})
            QFile::remove(path);
        return run.Error({e.Message()});
    }
    log.Line(QStringLiteral("Run ended normally."));
    return controls.Mode == M::Exit ? controls.ExitCode : 0;
}

} // namespace

int RunVeldaEngine(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    TEngineRun run(kEngineName, kControlPrefix, kMarker, {".sum", ".out", ".e2z"});
    // Start returns an exit code when the run must end at once, for example on a bad command line.
    if (const std::optional<int> exitCode = run.Start(
            argc, argv, VeldaInputKeys(),
            Format("VELDA stand-in of the Kalda-VELDA suite, version %s", {QStringLiteral(KV_VERSION_TEXT)})))
        return *exitCode;
    const TEngineInput& input = run.Input();
    const TStandInControls& controls = run.Controls();
    TEngineLog& log = run.Log();
    // Test controls may decide the outcome here, before any scenario is read.
    if (const std::optional<int> exitCode = TestControlOutcome(run.EngineName(), run.ErrorPath(), controls, log))
        return *exitCode;
    if (input.Has(QStringLiteral("PondingDepthFile")))
        return RunPaddy(run);

    using M = TStandInControls::TMode;
    const QString sumPath = run.Path(".sum");
    const QString outPath = run.Path(".out");
    const QString markerPath = run.MarkerPath();
    // As in the paddy run, control problems count as errors from the start.
    QStringList errors = controls.Problems;
    QStringList warnings;
    const TScenario scenario = BuildScenario(input, run.Stem(), run.Dir().path(), errors, warnings);
    log.Lines(QStringLiteral("Warning: "), warnings);
    if (!errors.isEmpty())
        return run.Error(errors);
    log.Line(Format("Run %s: %s", {scenario.RunId, scenario.RunName}));
    // The profile depth is the last compartment's top plus its thickness.
    log.Line(Format("Period %s to %s; %d compartments down to %s m; %d compounds; %d applications",
                    {DateText(scenario.Start), DateText(scenario.End), int(scenario.Compartments.size()),
                     GeneralFloat(scenario.Compartments.back().Top + scenario.Compartments.back().Thickness),
                     int(scenario.Compounds.size()), int(scenario.Applications.size())}));
    try {
        TVeldaModel model(scenario);
        QStringList outputWarnings;
        std::unique_ptr<TDetailedOutput> detailed;
        // The detailed output exists only when the scenario asks for it and the control mode does
        // not suppress the .out file.
        if (scenario.WriteDetailed && controls.Mode != M::NoOut)
            detailed = std::make_unique<TDetailedOutput>(scenario, outPath, outputWarnings);
        model.Run([&](const TVeldaModel& m) {
            if (detailed)
                detailed->EndOfDay(m);
        });
        // Finished before leaching is evaluated, so its warnings join the same list.
        if (detailed)
            detailed->Finish();
        const TLeachingResult leaching = EvaluateLeaching(model, outputWarnings);
        if (controls.Mode != M::NoSum)
            WriteSummary(sumPath, scenario, leaching, controls, outputWarnings);
        log.Lines(QStringLiteral("Warning: "), outputWarnings);
        LogBalances(log, model);
        if (controls.Mode != M::NoMarker)
            WriteBytesFile(markerPath, {});
    } catch (const EKaldaError& e) {
        // Removes any partial .sum, .out and marker files before reporting the error.
        QFile::remove(sumPath);
        QFile::remove(outPath);
        QFile::remove(markerPath);
        return run.Error({e.Message()});
    }
    log.Line(Format("Run time: %s s", {GeneralFloat(double(clock.elapsed()) / 1000.0, 3)}));
    log.Line(QStringLiteral("Run ended normally."));
    return controls.Mode == M::Exit ? controls.ExitCode : 0;
}
