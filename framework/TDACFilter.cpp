/*
 * Keeps one argument list for each upper-cased format key, in the order keys were first added, and
 * renders them as conditions joined with AND. FilterAdd("id=%d",{5}) followed by
 * FilterAdd("ID=%d",{7}) leaves a single key whose condition uses 7.
 */
#include "TDACFilter.h"

#include "DACErrors.h"

void TDACFilter::FilterAdd(const QString& format, const TDACFilterArgs& args)
{
    if (format.isEmpty())
        throw DacError(Format(QStringLiteral("%s.FilterAdd: No format given."), {className()}));
    const QString key = format.toUpper();
    const qsizetype at = m_keys.indexOf(key);
    if (at < 0) {
        m_keys << key;
        m_args.push_back(args);
        return;
    }
    // A known key must keep its argument count. The new arguments then replace the old ones in the
    // key's original place.
    if (m_args[size_t(at)].size() != args.size())
        throw DacError(Format(QStringLiteral("%s.FilterAdd: Number of format values changed."), {className()}));
    m_args[size_t(at)] = args;
}

void TDACFilter::FilterClear()
{
    m_keys.clear();
    m_args.clear();
}

QString TDACFilter::FilterText() const
{
    QStringList parts;
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (!m_keys[i].isEmpty())
            parts << Format(m_keys[i], m_args[size_t(i)]);
    return parts.join(QStringLiteral(" AND "));
}
