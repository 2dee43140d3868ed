#pragma once
// Builds the text of one SELECT statement from select items, a source, a fixed
// condition, filters, GROUP BY and ORDER BY items.
#include "TDACFilter.h"

#include <QString>
#include <QStringList>

class TDACSQLGenerator {
public:
    TDACSQLGenerator();

    void SelectFieldsAdd(const QStringList& items);
    void FromSet(const QString& from);
    void WhereSet(const QString& where);
    void FilterAdd(const QString& format, const TDACFilterArgs& args) { m_filter.FilterAdd(format, args); }
    void FilterClear() { m_filter.FilterClear(); }
    QString FilterText() const { return m_filter.FilterText(); }
    void GroupByAdd(const QStringList& items);
    void OrderByAdd(const QStringList& items);

    void SelectFieldsClear() { m_select.clear(); }
    void FromClear() { m_from.clear(); }
    void GroupByClear() { m_groupBy.clear(); }
    void OrderByClear() { m_orderBy.clear(); }
    // Everything but the WHERE text, which belongs to the source.
    void Clear();

    // One line per part; the statement is the lines joined with "\n".
    QStringList SQLStrings() const;

private:
    QStringList m_select;
    QString m_from;
    QString m_where;
    TDACFilter m_filter;
    QStringList m_groupBy;
    QStringList m_orderBy;
};
