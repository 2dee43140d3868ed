#include "VeldaEngine.h"

#include "EngineInput.h"
#include "Errors.h"
#include "Format.h"
#include "InterruptGuard.h"
#include "StandInControls.h"
#include "VeldaModel.h"
#include "VeldaReports.h"
#include "VeldaScenario.h"
#include "VersionInfo.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

constexpr char kEngineName[] = "VELDA";
constexpr char kControlPrefix[] = "VELDA_STANDIN";
constexpr char kMarker[] = "velda.ok";

// Removes every letter-case variant of a file name in a folder.
void RemoveIgnoringCase(const QDir& dir, const QString& name)
{
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(dir.filePath(entry));
}

void SleepMs(int ms)
{
    timespec left{ms / 1000, long(ms % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0) {
    }
}

class TLog {
public:
    explicit TLog(const QString& path) : m_file(path) { m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    bool Ok() const { return m_ok; }
    void Line(const QString& text)
    {
        if (!m_ok)
            return;
        m_file.write(text.toUtf8() + "\r\n");
        m_file.flush();
    }
    void Lines(const QString& lead, const QStringList& texts)
    {
        for (const QString& t : texts)
            Line(lead + t);
    }

private:
    QFile m_file;
    bool m_ok = false;
};

QString Mm(double metres) { return GeneralFloat(metres * 1000, 6) + QStringLiteral(" mm"); }
QString KgHa(double kgPerM2) { return GeneralFloat(kgPerM2 * 10000, 6) + QStringLiteral(" kg/ha"); }

void LogBalances(TLog& log, const TVeldaModel& model)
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

// The error file of an engine error; exit code 0 so that callers read it.
int EngineError(const QString& path, const QStringList& errors, const TStandInControls& controls, TLog& log)
{
    log.Lines(QStringLiteral("ERROR: "), errors);
    try {
        WriteBytesFile(path, ErrorReport(errors, controls.ErrBytes));
    } catch (const EKaldaError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    log.Line(QStringLiteral("Run ended with errors; see the error file."));
    return 0;
}

} // namespace

int RunVeldaEngine(int argc, char** argv)
{
    TInterruptGuard::Install();
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s INPUTFILE\n", argv[0]);
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    const QFileInfo inputInfo(QDir::current(), QFile::decodeName(argv[1]));
    const QDir dir(inputInfo.absolutePath());
    const QString stem = inputInfo.completeBaseName();
    const QString errorPath = dir.filePath(stem + QStringLiteral(".err"));
    const QString sumPath = dir.filePath(stem + QStringLiteral(".sum"));
    const QString outPath = dir.filePath(stem + QStringLiteral(".out"));
    const QString markerPath = dir.filePath(QString::fromLatin1(kMarker));

    // Outputs of an earlier run must not pass for results of this one.
    for (const char* ext : {".err", ".sum", ".out", ".log", ".e2z"})
        RemoveIgnoringCase(dir, stem + QLatin1String(ext));
    RemoveIgnoringCase(dir, QString::fromLatin1(kMarker));
    TInterruptGuard::Arm(errorPath, TInterruptGuard::InterruptMessage(QString::fromLatin1(kEngineName)),
                         {sumPath, outPath, markerPath, dir.filePath(stem + QStringLiteral(".e2z"))});

    TLog log(dir.filePath(stem + QStringLiteral(".log")));
    log.Line(Format("VELDA stand-in of the Kalda-VELDA suite, version %s", {QStringLiteral(KV_VERSION_TEXT)}));
    log.Line(QStringLiteral("Started: ") + QDateTime::currentDateTime().toString(Qt::ISODate));
    log.Line(QStringLiteral("Input file: ") + inputInfo.absoluteFilePath());

    const std::optional<QByteArray> content = ReadFileBytes(inputInfo.absoluteFilePath());
    if (!content) {
        const QString text = Format("input file %s cannot be read", {inputInfo.fileName()});
        log.Line(QStringLiteral("ERROR: ") + text);
        try {
            WriteBytesFile(errorPath, ErrorReport({text}, 0));
        } catch (const EKaldaError&) {
        }
        return 2;
    }
    TEngineInput input;
    input.Parse(*content, VeldaInputKeys());
    log.Line(Format("Read %d lines: %d parameter lines and %d tables",
                    {input.LineCount(), int(input.Parameters().size()), int(input.Tables().size())}));

    const TStandInControls controls =
        ReadStandInControls(QString::fromLatin1(kControlPrefix), stem, &input);
    if (controls.DelayMs > 0)
        SleepMs(controls.DelayMs);

    using M = TStandInControls::TMode;
    switch (controls.Mode) {
    case M::Error: {
        QStringList errors;
        for (int k = 1; k <= controls.ErrorLines; ++k)
            errors << Format("stand-in error %d of %d, as the test controls ask", {k, controls.ErrorLines});
        return EngineError(errorPath, errors, controls, log);
    }
    case M::Err12:
        TInterruptGuard::InterruptNow();
    case M::EmptyErr:
        log.Line(QStringLiteral("Empty error file, as the test controls ask."));
        try {
            WriteBytesFile(errorPath, {});
        } catch (const EKaldaError&) {
            return 1;
        }
        return 0;
    case M::Crash:
        log.Line(QStringLiteral("Crashing, as the test controls ask."));
        std::abort();
    case M::Hang:
        log.Line(QStringLiteral("Waiting for a signal, as the test controls ask."));
        for (;;)
            ::pause();
    case M::Interrupt:
        ::raise(SIGINT);
        for (;;)
            ::pause();
    default:
        break;
    }

    QStringList errors = controls.Problems;
    QStringList warnings;
    const TScenario scenario = BuildScenario(input, stem, dir.path(), errors, warnings);
    log.Lines(QStringLiteral("Warning: "), warnings);
    if (!errors.isEmpty())
        return EngineError(errorPath, errors, controls, log);

    log.Line(Format("Run %s: %s", {scenario.RunId, scenario.RunName}));
    log.Line(Format("Period %s to %s; %d compartments down to %s m; %d compounds; %d applications",
                    {DateText(scenario.Start), DateText(scenario.End), int(scenario.Compartments.size()),
                     GeneralFloat(scenario.Compartments.back().Top + scenario.Compartments.back().Thickness),
                     int(scenario.Compounds.size()), int(scenario.Applications.size())}));
    try {
        TVeldaModel model(scenario);
        QStringList outputWarnings;
        std::unique_ptr<TDetailedOutput> detailed;
        if (scenario.WriteDetailed && controls.Mode != M::NoOut)
            detailed = std::make_unique<TDetailedOutput>(scenario, outPath, outputWarnings);
        model.Run([&](const TVeldaModel& m) {
            if (detailed)
                detailed->EndOfDay(m);
        });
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
        QFile::remove(sumPath);
        QFile::remove(outPath);
        QFile::remove(markerPath);
        return EngineError(errorPath, {e.Message()}, controls, log);
    }
    log.Line(Format("Run time: %s s", {GeneralFloat(double(clock.elapsed()) / 1000.0, 3)}));
    log.Line(QStringLiteral("Run ended normally."));
    return controls.Mode == M::Exit ? controls.ExitCode : 0;
}
