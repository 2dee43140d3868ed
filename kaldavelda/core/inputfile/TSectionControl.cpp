/*
 * Writes section 1. Every value except the fixed ones is looked up in the run's Runs row by RunID,
 * formatted into an 18-wide field and followed by the engine keyword and unit. The lambdas differ
 * only in lookup kind and formatter, and the order of the stream below is the order of the lines
 * in the file.
 */
#include "inputfile/TSectionControl.h"

#include "Format.h"

void TSectionControl::WriteBody(QStringList& lines, int runId)
{
    const TInputContext& c = Context();
    const QString runs = QStringLiteral("Runs");
    const QString key = QStringLiteral("RunID");
    // Each lambda call does one lookup for one column.
    auto text = [&](const char* column) { return PadRight(c.LookupText(runs, key, runId, QLatin1String(column)), KeyColumn); };
    auto real = [&](const char* column) { return RealField(c.LookupReal(runs, key, runId, QLatin1String(column)), KeyColumn); };
    auto integer = [&](const char* column) { return IntField(c.LookupInteger(runs, key, runId, QLatin1String(column)), KeyColumn); };
    auto date = [&](const char* column) { return DateField(c.LookupDate(runs, key, runId, QLatin1String(column)), KeyColumn); };
    auto yesNo = [&](const char* column) { return YesNoField(c.LookupYesNo(runs, key, runId, QLatin1String(column)), KeyColumn); };
    // Fixed values are padded like looked-up ones, so "6" is followed by 17 spaces before
    // InitYears.
    auto fixed = [](const char* value) { return PadRight(QLatin1String(value), KeyColumn); };

    // The first two lines are literal and already padded to 18 characters: KALDAVELDA plus 8
    // spaces, and 1.1.1 plus 13.
    lines << QStringLiteral("KALDAVELDA        CallingProgram")
          << QStringLiteral("1.1.1             CallingProgramVersion Version of calling program")
          << fixed("6") + QStringLiteral("InitYears")
          << date("TimStart") + QStringLiteral("TimStart")
          << date("TimEnd") + QStringLiteral("TimEnd")
          << real("AmaSysEnd") + QStringLiteral("AmaSysEnd (kg.ha-1)")
          << real("ThetaTol") + QStringLiteral("ThetaTol (m3.m-3)")
          << text("OptDelTimPrnCode") + QStringLiteral("OptDelTimPrn")
          << integer("DelTimPrn") + QStringLiteral("DelTimPrn  (d)")
          << yesNo("RepeatHydrology") + QStringLiteral("RepeatHydrology")
          << text("OptHyd") + QStringLiteral("OptHyd")
          << real("DelTimHdlMin") + QStringLiteral("DelTimHdlMin (d)")
          << real("DelTimHdlMax") + QStringLiteral("DelTimHdlMax (d)")
          << yesNo("PrintCumulatives") + QStringLiteral("PrintCumulatives")
          << real("GWLTol") + QStringLiteral("GWLTol (m)")
          << integer("MaxItHdl") + QStringLiteral("MaxItHdl")
          << text("OptHysteresisCode") + QStringLiteral("OptHysteresis")
          << real("PreHeaWetDryMin") + QStringLiteral("PreHeaWetDryMin (cm)")
          << fixed("Yes") + QStringLiteral("OptScreen")
          << fixed("No") + QStringLiteral("OptPersistency")
          << fixed("All") + QStringLiteral("OptSys")
          << fixed("No") + QStringLiteral("OptPaddy")
          << fixed("No") + QStringLiteral("OptMacropore")
          << QStringLiteral(" ");
}
