/*
 * Implements the lookup cache, list queries and value conversions behind TInputContext. Every
 * single-value lookup goes through Row, which runs "Select *" once per table, key column and key
 * and keeps the record in m_rows for later lookups. LookupValue picks a column from that record,
 * and the typed lookups convert it, raising EConvertError with "table.column where key = value".
 * OpenList and the Row* readers serve multi-row queries by column name.
 */
#include "inputfile/TInputContext.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "database/TDataset.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

// Invalid and null both give "". A QDateTime at midnight prints as a date only; otherwise "
// hh:mm:ss" is appended. Types not listed fall to toString.
QString ValueAsText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return GeneralFloat(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::QDate:
        return ShortDateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return ShortDateText(dt.date());
        return ShortDateText(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

const TInputContext::TCachedRow& TInputContext::Row(const QString& table, const QString& keyColumn,
                                                   const QVariant& key) const
{
    const QString literal = SqlLiteral(key);
    // The unit separator keeps the parts apart, so "AB"+"C" and "A"+"BC" cannot collide. Table and
    // column ignore ASCII case; the key literal does not.
    const QString cacheKey = UpperAscii(table) + QLatin1Char('\x1f') + UpperAscii(keyColumn) + QLatin1Char('\x1f') + literal;
    auto cached = m_rows.find(cacheKey);
    if (cached == m_rows.end()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        // A failing lookup raises through ThrowQueryError. No box is shown, unlike OpenList.
        if (!query.exec(QStringLiteral("Select * from ") + table + QStringLiteral("\nwhere ") + keyColumn +
                        QStringLiteral(" = ") + literal))
            ThrowQueryError(query);
        TCachedRow row;
        // Called after next, so the record carries the row's values when there is one, and only
        // the column names when there is none.
        row.found = query.next();
        row.record = query.record();
        cached = m_rows.insert(cacheKey, row);
    }
    return *cached;
}

const QSqlRecord* TInputContext::LookupRow(const QString& table, const QString& keyColumn, const QVariant& key) const
{
    const TCachedRow& row = Row(table, keyColumn, key);
    return row.found ? &row.record : nullptr;
}

QVariant TInputContext::LookupValue(const QString& table, const QString& keyColumn, const QVariant& key,
                                    const QString& valueColumn) const
{
    const TCachedRow& row = Row(table, keyColumn, key);
    const int index = row.record.indexOf(valueColumn);
    // The name is checked before found, so a wrong column raises even when the row is absent.
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Column unknown - %1 in table %2").arg(valueColumn.toUpper(), table));
    if (!row.found)
        return {};
    return row.record.value(index);
}

std::optional<qint64> IntegerOf(const QVariant& v)
{
    bool ok = false;
    // A null keeps ok false and gives nullopt, as does text that is not an integer.
    const qint64 result = v.isNull() ? 0 : v.toLongLong(&ok);
    return ok ? std::optional<qint64>(result) : std::nullopt;
}

std::optional<double> RealOf(const QVariant& v)
{
    bool ok = false;
    const double result = v.isNull() ? 0 : v.toDouble(&ok);
    return ok ? std::optional<double>(result) : std::nullopt;
}

std::optional<QDate> DateOf(const QVariant& v)
{
    // A null or non-date value yields an invalid QDate, and so nullopt.
    const QDate date = v.isNull() ? QDate() : v.toDate();
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

void ThrowNoValue(const char* kind, const QString& what)
{
    throw EConvertError(QStringLiteral("No %1 value for %2").arg(QLatin1String(kind), what));
}

static QString Where(const QString& table, const QString& keyColumn, const QVariant& key, const QString& valueColumn)
{
    // E.g. "Runs.TimStart where RunID = 7", used in conversion errors.
    return QStringLiteral("%1.%2 where %3 = %4").arg(table, valueColumn, keyColumn, key.toString());
}

QString TInputContext::LookupText(const QString& table, const QString& keyColumn, const QVariant& key,
                                  const QString& valueColumn) const
{
    return ValueAsText(LookupValue(table, keyColumn, key, valueColumn));
}

qint64 TInputContext::LookupInteger(const QString& table, const QString& keyColumn, const QVariant& key,
                                    const QString& valueColumn) const
{
    // The lambda builds the message text only when the conversion fails.
    return ToInteger(LookupValue(table, keyColumn, key, valueColumn),
                     [&] { return Where(table, keyColumn, key, valueColumn); });
}

double TInputContext::LookupReal(const QString& table, const QString& keyColumn, const QVariant& key,
                                 const QString& valueColumn) const
{
    return ToReal(LookupValue(table, keyColumn, key, valueColumn),
                  [&] { return Where(table, keyColumn, key, valueColumn); });
}

QDate TInputContext::LookupDate(const QString& table, const QString& keyColumn, const QVariant& key,
                                const QString& valueColumn) const
{
    return ToDate(LookupValue(table, keyColumn, key, valueColumn),
                  [&] { return Where(table, keyColumn, key, valueColumn); });
}

bool TInputContext::LookupYesNo(const QString& table, const QString& keyColumn, const QVariant& key,
                                const QString& valueColumn) const
{
    // "yes" in any ASCII case is true; an absent row gives "", so false.
    return UpperAscii(LookupText(table, keyColumn, key, valueColumn)) == QLatin1String("YES");
}

bool TInputContext::OpenList(QSqlQuery& query, const QStringList& sqlLines)
{
    // Releases the previous result before the object is reused.
    query.finish();
    // The lines are joined by line breaks: several of them end or start in an
    // identifier, and gluing them together would merge two words.
    const QString sql = sqlLines.join(QLatin1Char('\n'));
    query = QSqlQuery(m_db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        const QSqlError error = query.lastError();
        // Prefers the database's own text and falls back to Qt's error text.
        const QString message = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        m_ui.Message(TMsgKind::Error,
                     QStringLiteral("Error in query.\rSQL= \"") + sql + QStringLiteral("\", Message= \"") + message +
                         QLatin1Char('"'),
                     TButtons::OK);
        // Returning false lets the caller skip the rows and still write the table's frame.
        MarkIncomplete(QStringLiteral("a query failed: ") + message);
        return false;
    }
    // On an empty result the query is left invalid, so the callers' loops write nothing.
    query.next();
    return true;
}

static QVariant RowValue(const QSqlQuery& query, const QString& column)
{
    const int index = query.record().indexOf(column);
    Check(index >= 0, QStringLiteral("Column %1 is not in the query").arg(column));
    return query.value(index);
}

QString InColumn(const QString& column) { return QStringLiteral("column %1").arg(column); }

double RowReal(const QSqlQuery& query, const QString& column)
{
    return ToReal(RowValue(query, column), [&] { return InColumn(column); });
}

qint64 RowInteger(const QSqlQuery& query, const QString& column)
{
    return ToInteger(RowValue(query, column), [&] { return InColumn(column); });
}

QDate RowDate(const QSqlQuery& query, const QString& column)
{
    return ToDate(RowValue(query, column), [&] { return InColumn(column); });
}

// A null column gives "" rather than an error.
QString RowText(const QSqlQuery& query, const QString& column) { return ValueAsText(RowValue(query, column)); }
