/*
 * Writes the crop section for the run's cultivation sequence. The sequence's crop rows are read
 * once, in CultivationSeqNo order, and every later table walks them in that order: crops, optional
 * irrigation periods, development parameters, root densities and per-crop scalars. Each crop
 * occurrence is named by crop code plus sequence number, and one QSqlQuery is reused by every
 * table.
 */
#include "inputfile/TSectionCrop.h"

#include "Format.h"
#include "inputfile/SectionHelpers.h"

#include <vector>

void TSectionCrop::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    const QSqlDatabase& db = c.Database();
    const QString runs = QStringLiteral("Runs");
    const QString runKey = QStringLiteral("RunID");
    const QString calendars = QStringLiteral("CultivationSequences");
    const QString calendarKey = QStringLiteral("CultivationSequenceCode");

    // The run's sequence code names the calendar and keys the RepeatCrops and OptLenCrp lookups.
    const QString calendar = c.LookupText(runs, runKey, runId, QStringLiteral("CultivationSequenceCode"));
    QSqlQuery query;
    std::vector<TRow> crops;
    // The row order fixed here is the row and block order of every table below.
    if (c.OpenList(query, {QStringLiteral("SELECT * "), QStringLiteral("FROM CultivationSequencexCropsA "),
                           QStringLiteral("WHERE CultivationSequenceCode=") + QuotedSQL(calendar),
                           QStringLiteral("ORDER BY CultivationSeqNo")}))
        for (; query.isValid(); query.next())
            crops.emplace_back(query);
    // The crop row's identifier suffixes its tables and keys, e.g. MAIZE1.
    auto id = [](const TRow& crop) {
        // MAIZE at sequence number 1 gives MAIZE1, and the same crop at number 3 gives MAIZE3, so
        // a repeated crop gets its own keys.
        return crop.Text(QStringLiteral("CROPCODE")) + crop.Text(QStringLiteral("CULTIVATIONSEQNO"));
    };
    auto period = [&](const TRow& crop, const char* from, const char* to) {
        // Start date in a 17-wide field, end date in a 14-wide one, then the identifier; both
        // dates go through DayMonthText with the database.
        return PadRight(DayMonthText(db, crop.Text(QLatin1String(from))), 17) +
               PadRight(DayMonthText(db, crop.Text(QLatin1String(to))), 14) + id(crop);
    };

    lines << calendar + QStringLiteral(" CropCalendar")
          << YesNoField(c.LookupYesNo(calendars, calendarKey, calendar, QStringLiteral("RepeatCrops")), KeyColumn) +
                 QStringLiteral("RepeatCrops")
          << PadRight(c.LookupText(calendars, calendarKey, calendar, QStringLiteral("OptLenCrp")), KeyColumn) +
                 QStringLiteral("OptLenCrp");

    lines << QStringLiteral("table  Crops");
    // One Crops line per occurrence, emergence to harvest.
    for (const TRow& crop : crops)
        lines << period(crop, "EMERGENCEDATEINYEAR", "HARVESTDATEINYEAR");
    lines << QStringLiteral("end_table");

    // Without an irrigation scheme, "no" in any ASCII case, the table is left out entirely rather
    // than written empty.
    if (UpperAscii(c.LookupText(runs, runKey, runId, QStringLiteral("IrrigationSchemeCode"))) != QLatin1String("NO")) {
        lines << QStringLiteral("table  IrrigationPeriods");
        for (const TRow& crop : crops)
            lines << period(crop, "IRGEARLIESTDATEINYEAR", "IRGLATESTDATEINYEAR");
        lines << QStringLiteral("end_table");
    }

    for (const TRow& crop : crops) {
        lines << QStringLiteral("table  CrpPar_") + id(crop);
        // Stage rows are matched on the sequence row's ID and sorted by development stage.
        if (c.OpenList(query, {QStringLiteral("SELECT CultivationSequencexCropsB.*"),
                               QStringLiteral("FROM CultivationSequencexCropsB "),
                               QStringLiteral("WHERE CultivationSequencexCropID=") +
                                   crop.Text(QStringLiteral("CULTIVATIONSEQUENCEXCROPID")),
                               QStringLiteral("ORDER BY Developmentstage")}))
            for (; query.isValid(); query.next()) {
                QString line;
                // One line per stage: five values, each in a 7-wide field.
                for (const char* column : {"DEVELOPMENTSTAGE", "LAI", "FACCRP", "ZROOT", "HEIGHTCRP"})
                    line += RealField(RowReal(query, QLatin1String(column)), 7);
                lines << line;
            }
        lines << QStringLiteral("end_table");
    }

    for (const TRow& crop : crops) {
        lines << QStringLiteral("table  RootDensity_") + id(crop);
        // Root densities are keyed by crop code, so two occurrences of one crop get the same rows
        // under different table names.
        if (c.OpenList(query, {QStringLiteral("SELECT *"), QStringLiteral("FROM CropRootDensities"),
                               QStringLiteral("WHERE CropCode=") + QuotedSQL(crop.Text(QStringLiteral("CROPCODE"))) +
                                   QStringLiteral(" ORDER BY RelativeDepth")}))
            for (; query.isValid(); query.next())
                lines << RealField(RowReal(query, QStringLiteral("RELATIVEDEPTH")), 7) +
                             RealField(RowReal(query, QStringLiteral("ROOTDENSITY")), 7);
        lines << QStringLiteral("end_table");
    }

    struct TParameter {
        const char* column;
        const char* stem;
        const char* unit;
    };
    // COFEXTRAD, the extinction of diffuse radiation, is the engine's CofExtDif.
    static const TParameter kParameters[] = {
        {"HLIM1", "HLim1_", " (cm)"},
        {"HLIM2", "HLim2_", " (cm)"},
        {"HLIM3U", "HLim3U_", " (cm)"},
        {"HLIM3L", "HLim3L_", " (cm)"},
        {"HLIM4", "HLim4_", " (cm)"},
        {"RSTEVPCRP", "RstEvpCrp_", " (s.m-1)"},
        {"COFEXTRAD", "CofExtDif_", " (-)"},
        {"COFEXTDIR", "CofExtDir_", " (-)"},
        {"COFINTCRP", "CofIntCrp_", " (cm)"},
        {"TEMSUMSTA", "TemSumSta_", " (C)"},
        {"TEMSUMEMGANT", "TemSumEmgAnt_", " (C)"},
        {"TEMSUMANTMAT", "TemSumAntMat_", " (C)"},
        {"ZTENSIOMETER", "ZTensiometer_", " (m)"},
    };
    for (const TRow& crop : crops) {
        const QString cropId = id(crop);
        // Stays a default TRow when the crop has no Crops row to open.
        TRow parameters;
        if (c.OpenList(query, {QStringLiteral("SELECT * "), QStringLiteral("FROM Crops "),
                               QStringLiteral("WHERE CropCode=") + QuotedSQL(crop.Text(QStringLiteral("CROPCODE")))}))
            parameters = TRow(query);
        // Values come from the Crops row and names from the occurrence's identifier, in the
        // array's order.
        for (const TParameter& p : kParameters)
            lines << RealField(parameters.Real(QLatin1String(p.column)), KeyColumn) + QLatin1String(p.stem) + cropId +
                         QLatin1String(p.unit);
        // These two come from the sequence row, so they may differ between occurrences of one
        // crop.
        lines << RealField(crop.Real(QStringLiteral("PREHEAIRRSTA")), KeyColumn) + QStringLiteral("PreHeaIrrSta_") +
                     cropId + QStringLiteral(" (cm)")
              << RealField(crop.Real(QStringLiteral("IRGTHRESHOLD")), KeyColumn) + QStringLiteral("IrgThreshold_") +
                     cropId + QStringLiteral(" (mm)");
    }
}
