/*
 * Writes one run's lower-boundary body. It looks up the run's location and that location's
 * lower-boundary option code. It writes the starting groundwater level and the option, then what
 * the option calls for. That is a separate lower-boundary file, sine flux parameters for Flux,
 * head parameters for Cauchy, or two coefficients for FncGrwLev. For GrwLev the groundwater series
 * is read once and used twice: for the start level and for the lower-boundary file.
 */
#include "inputfile/TSectionLBO.h"

#include "inputfile/AuxiliaryFiles.h"
#include "Format.h"
#include "inputfile/SectionHelpers.h"

void TSectionLBO::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    const QString runs = QStringLiteral("Runs");
    const QString runKey = QStringLiteral("RunID");
    const QString locationKey = QStringLiteral("LocationCode");
    const QString location = c.LookupText(runs, runKey, runId, QStringLiteral("LocationCode"));
    const QString lbo = c.LookupText(QStringLiteral("Locations"), locationKey, location, QStringLiteral("LboNameCode"));

    QString startLevel;
    std::optional<TGroundwaterSeries> series;
    // For GrwLev the start level comes from the series. For every other option the run's stored
    // ZGrwLevSta text is copied unchanged.
    if (lbo == QLatin1String("GrwLev")) {
        // If the series cannot be read, the optional stays empty and so does startLevel.
        // ZGrwLevSta is then written with an empty value.
        series = ReadGroundwaterSeries(c, location);
        // An empty series has no first entry; the start level then follows the
        // rule of the lower-boundary file, which writes -99 for it.
        if (series)
            startLevel = GeneralFloat(series->empty() ? -99.0 : series->front().level);
    } else {
        startLevel = c.LookupText(runs, runKey, runId, QStringLiteral("ZGrwLevSta"));
    }
    lines << PadRight(startLevel, KeyColumn) + QStringLiteral("ZGrwLevSta (cm)") << QString();
    lines << PadRight(lbo, KeyColumn) + QStringLiteral("OptLbo");

    // Both helpers read one column of a per-location table keyed by LocationCode. dayMonth passes
    // the stored date text, with the database, to DayMonthText and pads the result to KeyColumn.
    auto real = [&](const char* table, const char* column) {
        return RealField(c.LookupReal(QLatin1String(table), locationKey, location, QLatin1String(column)), KeyColumn);
    };
    auto dayMonth = [&](const char* table, const char* column) {
        return PadRight(DayMonthText(c.Database(),
                                     c.LookupText(QLatin1String(table), locationKey, location, QLatin1String(column))),
                        KeyColumn);
    };
    // The LowerBoundaryFile key takes the run ID as its value. Some options need the file but are
    // not GrwLev. For them series was never filled, so the empty series is passed as well.
    if (NeedsLowerBoundaryFile(lbo)) {
        lines << IntField(runId, KeyColumn) + QStringLiteral("LowerBoundaryFile");
        // A series that could not be read is written empty: it was reported once.
        const TGroundwaterSeries none;
        WriteLowerBoundaryFile(c, runId, location, lbo, series ? &*series : &none);
    } else if (lbo == QLatin1String("Flux")) {
        lines << real("LocationLboFluxSines", "FlvLiqLboAvg") + QStringLiteral("FlvLiqLboAvg (m.a-1)")
              << real("LocationLboFluxSines", "FlvLiqLboAmp") + QStringLiteral("FlvLiqLboAmp (m.a-1)")
              << dayMonth("LocationLboFluxSines", "DateInYrFlvLiqLboMax") + QStringLiteral("DayFlvLiqLboMax")
              << PadRight(QStringLiteral("Sine"), KeyColumn) + QStringLiteral("OptBotFlux");
    } else if (lbo == QLatin1String("Cauchy")) {
        // The Cauchy shape option is upper-cased before it is written. The five values after it
        // come from the same LocationLboHeads row.
        lines << PadRight(UpperAscii(c.LookupText(QStringLiteral("LocationLboHeads"), locationKey, location,
                                                  QStringLiteral("OptShapeGrwLev"))),
                          KeyColumn) +
                     QStringLiteral("OptShapeGrwLev")
              << real("LocationLboHeads", "HeaDraBase") + QStringLiteral("HeaDraBase (m)")
              << real("LocationLboHeads", "RstAqt") + QStringLiteral("RstAqt (d)")
              << real("LocationLboHeads", "HeaAqfAvg") + QStringLiteral("HeaAqfAvg (m)")
              << real("LocationLboHeads", "HeaAqfAmp") + QStringLiteral("HeaAqfAmp (m)")
              << dayMonth("LocationLboHeads", "DateInYrHeaAqfMax") + QStringLiteral("DayHeaAqfMax (d)");
    } else if (lbo == QLatin1String("FncGrwLev")) {
        // Any option matched by none of these branches adds nothing after OptLbo.
        lines << real("LocationLboQHs", "CofFncGrwLev") + QStringLiteral("CofFncGrwLev (m.d-1)")
              << real("LocationLboQHs", "ExpFncGrwLev") + QStringLiteral("ExpFncGrwLev (m-1)");
    }
}
