/*
 * Collects the parts of one SELECT statement and assembles them into lines of SQL. The parts are
 * select items, a FROM clause, an optional fixed WHERE, a filter, GROUP BY and ORDER BY. The Add
 * methods append and reject empty items, while the Set methods replace. The constructor and Clear
 * reset every part. SQLStrings requires at least one select item.
 */
#include "TDACSQLGenerator.h"

#include "DACErrors.h"

TDACSQLGenerator::TDACSQLGenerator() { Clear(); }

void TDACSQLGenerator::SelectFieldsAdd(const QStringList& items)
{
    for (const QString& item : items) {
        if (item.isEmpty())
            throw DacError(QStringLiteral("TDACSQLGenerator.SelectFieldsAdd: Empty field."));
        m_select << item;
    }
}

void TDACSQLGenerator::FromSet(const QString& from)
{
    if (from.isEmpty())
        throw DacError(QStringLiteral("TDACSQLGenerator.FromSet: No SQL FROM string given."));
    m_from = from;
}

void TDACSQLGenerator::WhereSet(const QString& where)
{
    if (where.isEmpty())
        throw DacError(QStringLiteral("TDACSQLGenerator.WhereSet: No SQL WHERE string given."));
    m_where = where;
}

void TDACSQLGenerator::GroupByAdd(const QStringList& items)
{
    for (const QString& item : items) {
        if (item.isEmpty())
            throw DacError(QStringLiteral("TDACSQLGenerator.GroupByAdd: Empty field."));
        m_groupBy << item;
    }
}

void TDACSQLGenerator::OrderByAdd(const QStringList& items)
{
    for (const QString& item : items) {
        if (item.isEmpty())
            throw DacError(QStringLiteral("TDACSQLGenerator.OrderByAdd: Empty field."));
        m_orderBy << item;
    }
}

void TDACSQLGenerator::Clear()
{
    SelectFieldsClear();
    FromClear();
    FilterClear();
    GroupByClear();
    OrderByClear();
}

QStringList TDACSQLGenerator::SQLStrings() const
{
    DAC_ASSERT(!m_select.isEmpty(), QStringLiteral("TDACSQLGenerator.SQLStrings: No fields selected."));
    QStringList lines;
    const qsizetype n = m_select.size();
    if (n == 1) {
        // Each item gets its own line, and every line but the last ends with a comma. The items
        // {"A","B","C"} give "SELECT A,", "B,", "C".
        lines << QStringLiteral("SELECT ") + m_select[0];
    } else {
        lines << QStringLiteral("SELECT ") + m_select[0] + QLatin1Char(',');
        for (qsizetype i = 1; i < n - 1; ++i)
            lines << m_select[i] + QLatin1Char(',');
        lines << m_select[n - 1];
    }
    lines << QStringLiteral("FROM ") + m_from;
    if (!m_where.isEmpty())
        lines << QStringLiteral("WHERE ") + m_where;
    const QString filter = m_filter.FilterText();
    if (!filter.isEmpty())
        lines << (m_where.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + filter;
    if (!m_groupBy.isEmpty())
        lines << QStringLiteral("GROUP BY ") + m_groupBy.join(QLatin1Char(','));
    if (!m_orderBy.isEmpty())
        lines << QStringLiteral("ORDER BY ") + m_orderBy.join(QLatin1Char(','));
    return lines;
}
