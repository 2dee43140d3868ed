/*
 * Answers name lookups on NAME=VALUE info lists and gathers the GUIDs of a GUID list, in list
 * order.
 */
#include "TKIMOLists.h"

qsizetype TKIMOInfoList::IndexOfName(const QString& name) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QString& item = m_items[i];
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        // An item without '=' never matches, and the first match wins when a name appears twice.
        if (equals >= 0 && QStringView(item).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TKIMOInfoList::Value(const QString& name) const
{
    const qsizetype index = IndexOfName(name);
    if (index < 0)
        return {};
    const QString& item = m_items[index];
    // The value is everything after the first '=', so "A=1=2" gives "1=2" and "A=" gives an empty
    // text.
    return item.mid(item.indexOf(QLatin1Char('=')) + 1);
}

QStringList GuidsOf(const TKIMOGuidList& list)
{
    QStringList guids;
    guids.reserve(qsizetype(list.size()));
    for (const TKIMOGuidItem& item : list)
        guids << item.Guid;
    return guids;
}
