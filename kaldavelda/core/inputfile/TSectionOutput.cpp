/*
 * Writes one run's output-control body. The run's RunPrintVariables row is read once into options.
 * Its eight profile flags decide whether vertical-profile dates are listed. Each of its columns
 * after the first becomes a print_ line named with the dictionary's spelling. In between come the
 * delete-output, date-format and real-format keys and the output-depth choice. The section ends
 * with fixed report settings.
 */
#include "inputfile/TSectionOutput.h"

#include "Format.h"
#include "inputfile/SectionHelpers.h"

#include <QHash>

void TSectionOutput::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    const QString runs = QStringLiteral("Runs");
    const QString runKey = QStringLiteral("RunID");
    const QString run = QString::number(runId);

    QSqlQuery query;
    TRow options;
    // TRow takes the query's current row, so only the first matching row is kept.
    if (c.OpenList(query, {QStringLiteral("SELECT RunPrintVariables.*"),
                           QStringLiteral("FROM Runs INNER JOIN RunPrintVariables ON Runs.RunID = RunPrintVariables.RunID"),
                           QStringLiteral("WHERE Runs.RunID=") + run}))
        options = TRow(query);

    bool profiles = false;
    // Any one of the eight flags turns the date list on; once one is true, || stops testing the
    // rest.
    for (const char* column : {"CONGAS_VPRF", "CONLIQ_VPRF", "CONSYS_VPRF", "CONSYSEQL_VPRF", "CONSYSNEQ_VPRF",
                               "PREHEA_VPRF", "TEM_VPRF", "THETA_VPRF"})
        profiles = profiles || options.YesNo(QLatin1String(column));
    lines << QStringLiteral("table VerticalProfiles");
    // With no flag set, the dates are not queried and the table is written empty.
    if (profiles && c.OpenList(query, {QStringLiteral("SELECT RunPrintVertProfDates.*"),
                                       QStringLiteral("FROM Runs INNER JOIN RunPrintVertProfDates ON Runs.RunID = "
                                                      "RunPrintVertProfDates.RunID"),
                                       QStringLiteral("WHERE Runs.RunID=") + run}))
        for (; query.isValid(); query.next())
            lines << DateField(RowDate(query, QStringLiteral("OUTPUTDATE")), KeyColumn);
    lines << QStringLiteral("end_table");

    // The engine deletes its detailed output files unless the run asks for them.
    lines << YesNoField(!c.LookupYesNo(runs, runKey, runId, QStringLiteral("DetailedOutput")), KeyColumn) +
                 QStringLiteral("OptDelOutFiles")
          << PadRight(c.LookupText(runs, runKey, runId, QStringLiteral("OptDateFormatCode")), KeyColumn) +
                 QStringLiteral("DateFormat")
          << PadRight(c.LookupText(runs, runKey, runId, QStringLiteral("RealFormat")), KeyColumn) +
                 QStringLiteral("RealFormat");

    // The depth type is compared upper-cased. OTHER lists the depths in width 10, ALL and NONE
    // each write a single line, and any other value writes nothing.
    const QString depthType = UpperAscii(c.LookupText(runs, runKey, runId, QStringLiteral("OptOutputDepthTypeCode")));
    if (depthType == QLatin1String("OTHER")) {
        lines << QStringLiteral("table OutputDepths (m)");
        if (c.OpenList(query, {QStringLiteral("SELECT RunPrintOutputDepths.OutputDepth"),
                               QStringLiteral("FROM Runs INNER JOIN RunPrintOutputDepths ON Runs.RunID = "
                                              "RunPrintOutputDepths.RunID"),
                               QStringLiteral("WHERE Runs.RunID=") + run + QStringLiteral(" ORDER BY OutputDepth")}))
            for (; query.isValid(); query.next())
                lines << RealField(RowReal(query, QStringLiteral("OUTPUTDEPTH")), 10);
        lines << QStringLiteral("end_table");
    } else if (depthType == QLatin1String("ALL")) {
        lines << QStringLiteral("All OutputDepths");
    } else if (depthType == QLatin1String("NONE")) {
        lines << QStringLiteral("None OutputDepths");
    }

    // The dictionary's spellings, read once: one query per print variable cost more
    // than the rest of the section together.
    QHash<QString, QString> spellings;
    // The map key is the upper-cased name, so the later match ignores ASCII case. If two names
    // differ only in case, the later one wins.
    const bool dictionaryRead =
        c.OpenList(query, {QStringLiteral("SELECT VARIABLENAME"), QStringLiteral("FROM RUNPRINTVARIABLESDICTIONARY")});
    if (dictionaryRead)
        for (; query.isValid(); query.next()) {
            const QString name = RowText(query, QStringLiteral("VARIABLENAME"));
            spellings.insert(UpperAscii(name), name);
        }
    const QSqlRecord& record = options.Record();
    // The loop starts at field 1 and skips the record's first field.
    for (int i = 1; i < record.count(); ++i) {
        const QString column = record.fieldName(i);
        const QString value = PadRight(options.Text(column), KeyColumn);
        QString name;
        // If the dictionary query fails, no lookup is made and nothing is marked; name stays
        // empty.
        if (dictionaryRead) {
            name = spellings.value(UpperAscii(column));
            if (name.isEmpty())
                // "print_" without a name would be read as some other key or not at all.
                c.MarkIncomplete(QStringLiteral("the output variable %1 is not in the dictionary").arg(column));
        }
        lines << value + QStringLiteral("print_") + name;
        // The STOCAP column adds a second line, print_FlvLiqGrwSur, with the same value.
        if (UpperAscii(column) == QLatin1String("STOCAP"))
            lines << value + QStringLiteral("print_FlvLiqGrwSur");
    }

    // Fixed settings: no auxiliary option, only the leaching report, and a 90% target percentile.
    lines << PadRight(QStringLiteral("None"), KeyColumn) + QStringLiteral("OptAux")
          << YesNoField(false, KeyColumn) + QStringLiteral("SoilReport")
          << YesNoField(true, KeyColumn) + QStringLiteral("LeachingReport")
          << RealField(90, KeyColumn) + QStringLiteral("TargetPercentile (%)")
          << YesNoField(false, KeyColumn) + QStringLiteral("AirReport")
          << YesNoField(false, KeyColumn) + QStringLiteral("DrainageReport") << QStringLiteral(" ");
}
