/*
 * Writes one run's drainage body. It looks up the run's location and reads that location's
 * drainage levels, ordered by level. The location's OptDra flag then picks one of two outputs.
 * With drainage off, three fixed keys are written and the levels go unused. With drainage on,
 * "Basic" and the level count come first. Then each level gets a block of its system number, type
 * code and five real parameters. A switch-off line follows for every level number above the
 * highest present, up to 5.
 */
#include "inputfile/TSectionDrainage.h"

#include "Format.h"
#include "inputfile/SectionHelpers.h"

#include <algorithm>

void TSectionDrainage::WriteBody(QStringList& lines, int runId)
{
    TInputContext& c = Context();
    const QString location = c.LookupText(QStringLiteral("Runs"), QStringLiteral("RunID"), runId,
                                          QStringLiteral("LocationCode"));
    QSqlQuery query;
    std::vector<TRow> levels;
    // Levels are read before the OptDra check, so NumDraLev is the count of rows read. If OpenList
    // fails, levels stays empty and NumDraLev is written as 0.
    if (c.OpenList(query, {QStringLiteral("SELECT Drainages.*"),
                           QStringLiteral("FROM Locations INNER JOIN Drainages ON Locations.LocationCode = "
                                          "Drainages.LocationCode"),
                           QStringLiteral("WHERE (((Locations.LocationCode)=") + QuotedSQL(location) +
                               QStringLiteral("))"),
                           QStringLiteral("ORDER BY DrainageLevel")}))
        for (; query.isValid(); query.next())
            levels.emplace_back(query);

    const bool drained =
        c.LookupYesNo(QStringLiteral("Locations"), QStringLiteral("LocationCode"), location, QStringLiteral("OptDra"));
    // With drainage off, the body is the three keys and an empty line, and nothing else.
    if (!drained) {
        lines << PadRight(QStringLiteral("No"), KeyColumn) + QStringLiteral("OptDra")
              << PadRight(QStringLiteral("No"), KeyColumn) + QStringLiteral("OptSurDra")
              << PadRight(QStringLiteral("0"), KeyColumn) + QStringLiteral("NumDraLev") << QString();
        return;
    }
    lines << PadRight(QStringLiteral("Basic"), KeyColumn) + QStringLiteral("OptDra")
          << PadRight(QStringLiteral("No"), KeyColumn) + QStringLiteral("OptSurDra")
          << IntField(qint64(levels.size()), KeyColumn) + QStringLiteral("NumDraLev");
    // highest starts at 0, so a location with no level rows gets switch-off lines for levels 1 to
    // 5. With rows at levels 1 and 3, highest is 3 and only 4 and 5 follow.
    qint64 highest = 0;
    for (const TRow& row : levels) {
        const qint64 levelNumber = row.Integer(QStringLiteral("DRAINAGELEVEL"));
        highest = std::max(highest, levelNumber);
        const QString level = QString::number(levelNumber);
        // Formats one real column of this level: the value padded to KeyColumn, then the stem with
        // the level number padded to 16, then the unit. Level 2 gives "RstDra_2" followed by "
        // (d)".
        auto real = [&](const char* column, const char* stem, const char* unit) {
            return RealField(row.Real(QLatin1String(column)), KeyColumn) +
                   PadRight(QLatin1String(stem) + level, 16) + QLatin1String(unit);
        };
        // Each level block starts with an empty line. The SysDra_n line carries the level number
        // as its own value.
        lines << QString() << PadRight(level, KeyColumn) + QStringLiteral("SysDra_") + level
              << PadRight(row.Text(QStringLiteral("OPTDRAINAGETYPECODE")), KeyColumn) + QStringLiteral("TypDra_") + level
              << real("RSTDRA", "RstDra_", " (d)") << real("RSTINF", "RstInf_", " (d)")
              << real("DISTDRA", "DistDra_", " (m)") << real("ZDRA", "ZDra_", " (m)")
              << real("ZSURWAT", "ZSurWat_", " (m)");
    }
    // Levels above the highest one present are switched off; gaps below it stay as they are.
    for (qint64 n = highest + 1; n <= 5; ++n)
        lines << PadRight(QString::number(n), KeyColumn) + QStringLiteral("SysDra_") + QString::number(n);
}
