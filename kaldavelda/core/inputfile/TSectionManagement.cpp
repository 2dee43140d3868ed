/*
 * Writes one run's management body. The first lines are the application scheme, the target depth
 * and the event-time option. Next comes one Applications table: absolute-date applications first,
 * ordered by date, then crop-calendar applications, ordered by sequence number. Then come a
 * TillageDates table, interpolation tables for CntSysEql and CntSysNeq, the deposition scheme with
 * its dated fluxes, and a fixed tillage depth. Every table's header and end_table line is written
 * even when its query fails or returns no rows, so each table stays closed.
 */
#include "inputfile/TSectionManagement.h"

#include "Format.h"
#include "inputfile/SectionHelpers.h"

#include <cstdlib>

namespace {

// These application types carry a parameter (crop height, tillage or injection depth).
bool HasParameter(const QString& type)
{
    // The match is exact and case-sensitive. Other types write only the date, type and dosage
    // columns.
    return type == QLatin1String("AppCrpUsr") || type == QLatin1String("AppSolTil") || type == QLatin1String("AppSolInj");
}

// Adds a leading zero only for values up to 9: 5 gives "05", 0 gives "00", 12 stays "12".
QString TwoDigits(qint64 value) { return (value <= 9 ? QStringLiteral("0") : QString()) + QString::number(value); }

} // namespace

void TSectionManagement::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    const QString runs = QStringLiteral("Runs");
    const QString runKey = QStringLiteral("RunID");
    const QString run = QString::number(runId);

    // The scheme line is not padded to KeyColumn: it is the code, a space, then the key.
    lines << c.LookupText(runs, runKey, runId, QStringLiteral("ApplicationSchemeCode")) +
                 QStringLiteral(" ApplicationScheme")
          << RealField(c.LookupReal(runs, runKey, runId, QStringLiteral("ZFoc")), KeyColumn) + QStringLiteral("ZTgt (m)")
          << PadRight(c.LookupText(runs, runKey, runId, QStringLiteral("OptDelTimEvt")), KeyColumn) +
                 QStringLiteral("DelTimEvt (a)");

    // Both application queries share this join, so each lists only rows of the scheme the run
    // points to.
    const QString schemeJoin = QStringLiteral("FROM (ApplicationSchemes INNER JOIN Runs ON "
                                              "ApplicationSchemes.ApplicationSchemeCode = Runs.ApplicationSchemeCode)");
    QSqlQuery query;
    lines << QStringLiteral("table Applications");
    if (c.OpenList(query, {QStringLiteral("SELECT ApplicationsAbsolute.*"), schemeJoin,
                           QStringLiteral("INNER JOIN ApplicationsAbsolute ON ApplicationSchemes.ApplicationSchemeCode = "
                                          "ApplicationsAbsolute.ApplicationSchemeCode"),
                           QStringLiteral("WHERE RunID=") + run, QStringLiteral("ORDER BY ApplicationsAbsolute.MDate")})) {
        for (; query.isValid(); query.next()) {
            const QString type = RowText(query, QStringLiteral("APPLICATIONTYPECODE"));
            // Absolute rows use columns of width 13 for the date and 9 for type and dosage, plus 9
            // for the parameter when the type has one.
            QString line = DateField(RowDate(query, QStringLiteral("MDATE")), 13) + PadRight(type, 9) +
                           RealField(RowReal(query, QStringLiteral("DOSAGE")), 9);
            if (HasParameter(type))
                line += RealField(RowReal(query, QStringLiteral("APPLICATIONPARAMETER")), 9);
            lines << line;
        }
    }
    if (c.OpenList(query, {QStringLiteral("SELECT ApplicationsRelative.*"), schemeJoin,
                           QStringLiteral("INNER JOIN ApplicationsRelative ON ApplicationSchemes.ApplicationSchemeCode = "
                                          "ApplicationsRelative.ApplicationSchemeCode"),
                           QStringLiteral("WHERE RunID=") + run,
                           QStringLiteral("ORDER BY ApplicationsRelative.CropCalendarSeqNo")})) {
        for (; query.isValid(); query.next()) {
            const QString type = RowText(query, QStringLiteral("APPLICATIONTYPECODE"));
            const qint64 position = RowInteger(query, QStringLiteral("CROPCALENDARSEQNO"));
            const qint64 offset = RowInteger(query, QStringLiteral("DATERELATIVE"));
            // Builds the crop-calendar event spec. Take position 3, event code E, offset -5 and
            // type T: the result is "03-E-05 T" followed by the dosage. Position 0 stays "0",
            // because the zero pad starts at 1. An offset of 0 gives "+00".
            QString line = (position >= 1 && position <= 9 ? QStringLiteral("0") : QString()) +
                           QString::number(position) + QLatin1Char('-') +
                           RowText(query, QStringLiteral("CROPEVENTCODE")) +
                           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) + TwoDigits(std::llabs(offset)) +
                           QLatin1Char(' ') + type + QLatin1Char(' ') +
                           RealField(RowReal(query, QStringLiteral("DOSAGE")), 9);
            if (HasParameter(type))
                line += RealField(RowReal(query, QStringLiteral("APPLICATIONPARAMETER")), 9);
            lines << line;
        }
    }
    lines << QStringLiteral("end_table");

    lines << QStringLiteral("table TillageDates");
    // There is no ORDER BY, so tillage rows come in whatever order the database returns.
    if (c.OpenList(query, {QStringLiteral("SELECT Tillages.*"), QStringLiteral("FROM Runs,TillageSchemes,Tillages"),
                           QStringLiteral("WHERE RunID=") + run + QStringLiteral(" AND"),
                           QStringLiteral("      Runs.TillageSchemeCode=TillageSchemes.TillageSchemeCode AND"),
                           QStringLiteral("      TillageSchemes.TillageSchemeCode=Tillages.TillageSchemeCode")}))
        for (; query.isValid(); query.next())
            lines << DateField(RowDate(query, QStringLiteral("MDATE")), 13) +
                         RealField(RowReal(query, QStringLiteral("DEPTH")), 9);
    lines << QStringLiteral("end_table");

    // Writes two tables the same way. The value column has the table's name upper-cased, such as
    // CNTSYSEQL, next to depth Z. Rows are ordered by Z.
    for (const char* table : {"CntSysEql", "CntSysNeq"}) {
        const QString name = QLatin1String(table);
        lines << QStringLiteral("table interpolate ") + name + QStringLiteral(" (mg.kg-1)");
        if (c.OpenList(query, {QStringLiteral("SELECT *"), QStringLiteral("FROM ") + name,
                               QStringLiteral("WHERE RunID=") + run, QStringLiteral("ORDER BY Z")}))
            for (; query.isValid(); query.next())
                lines << RealField(RowReal(query, QStringLiteral("Z")), 9) + RealField(RowReal(query, UpperAscii(name)), 9);
        lines << QStringLiteral("end_table");
    }

    // The deposition scheme code is also the quoted filter of the Depositions query. FlmDep is
    // copied as stored text, not formatted as a real.
    const QString deposition = c.LookupText(runs, runKey, runId, QStringLiteral("DepositionSchemeCode"));
    lines << deposition + QStringLiteral(" DepositionScheme");
    lines << QStringLiteral("table    FlmDep   (kg.ha-1.d-1)");
    if (c.OpenList(query, {QStringLiteral("SELECT MDate, FlmDep"), QStringLiteral("FROM Depositions"),
                           QStringLiteral("WHERE DepositionSchemeCode=") + QuotedSQL(deposition),
                           QStringLiteral("ORDER BY MDate")}))
        for (; query.isValid(); query.next())
            lines << DateField(RowDate(query, QStringLiteral("MDATE")), 13) + RowText(query, QStringLiteral("FLMDEP"));
    lines << QStringLiteral("end_table");
    // The tillage depth is written as 0.2 m for every run.
    lines << RealField(0.2, KeyColumn) + QStringLiteral("ZTil (m)");
}
