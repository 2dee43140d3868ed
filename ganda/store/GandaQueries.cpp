/*
 * Reads the interception rows of one scenario with hand-built SQL through the database's query
 * interface and turns each result row into a TInterceptionRow. Both public functions build their
 * statement and hand it to ReadRows, which reads the columns by name and maps SQL nulls to the
 * store's null integer and null float markers. The joined variant also copies the growth stage's
 * code and description.
 */
#include "GandaQueries.h"

#include "DACValues.h"
#include "Format.h"
#include "TDACDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

qint32 IntegerOf(const QSqlQuery& query, const char* name)
{
    const QVariant v = query.value(QString::fromLatin1(name));
    // A null column becomes DAC_NULL_INTEGER rather than 0, so an empty value can still be told
    // apart from a real zero.
    return v.isNull() ? DAC_NULL_INTEGER : v.toInt();
}

double FloatOf(const QSqlQuery& query, const char* name)
{
    const QVariant v = query.value(QString::fromLatin1(name));
    return v.isNull() ? DacNullFloat() : v.toDouble();
}

std::vector<TInterceptionRow> ReadRows(TDACDatabase& database, const QString& sql, bool withBBCH)
{
    std::unique_ptr<QSqlQuery> query;
    database.OpenQuery(QStringList{sql}, query);
    std::vector<TInterceptionRow> rows;
    while (query->next()) {
        TInterceptionRow row;
        row.InterceptionID = IntegerOf(*query, "InterceptionID");
        row.ScenarioID = IntegerOf(*query, "ScenarioID");
        row.BBCH_ID = IntegerOf(*query, "BBCH_ID");
        row.BeginMonth = IntegerOf(*query, "BeginMonth");
        row.BeginDay = IntegerOf(*query, "BeginDay");
        row.EndMonth = IntegerOf(*query, "EndMonth");
        row.EndDay = IntegerOf(*query, "EndDay");
        row.InterceptionFraction = FloatOf(*query, "InterceptionFraction");
        // Only the joined statement selects BBCH columns, so the plain read leaves both strings
        // empty.
        if (withBBCH) {
            row.BBCHCode = query->value(QStringLiteral("Code")).toString();
            row.BBCHDescription = query->value(QStringLiteral("Description")).toString();
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::vector<TInterceptionRow> ReadInterceptions(TDACDatabase& database, qint32 scenarioID)
{
    // The filter is formatted first and then spliced in: scenario 7 gives "Select * from
    // Interceptions where scenarioID = 7 order by InterceptionID".
    const QString sql = Format(QStringLiteral("Select %s from %s where %s order by InterceptionID"),
                               {"*", "Interceptions", Format(QStringLiteral("scenarioID = %d"), {scenarioID})});
    return ReadRows(database, sql, false);
}

std::vector<TInterceptionRow> ReadInterceptionsWithBBCH(TDACDatabase& database, qint32 scenarioID)
{
    // The join condition sits in the where clause, so an interception with no matching BBCH.ID
    // yields no row; scenario 7 gives "... where Interceptions.ScenarioID = 7 and
    // Interceptions.BBCH_ID = BBCH.ID order by Interceptions.InterceptionID".
    const QString sql = QStringLiteral(" select Interceptions.*, BBCH.* from Interceptions, BBCH where "
                                       "Interceptions.ScenarioID = ") +
                        QString::number(scenarioID) +
                        QStringLiteral(" and Interceptions.BBCH_ID = BBCH.ID") +
                        QStringLiteral(" order by Interceptions.InterceptionID");
    return ReadRows(database, sql, true);
}
