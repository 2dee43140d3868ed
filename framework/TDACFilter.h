#pragma once
// Conditions added by format and arguments. The format becomes the key, upper-cased
// (so "%s" and "%S" are the same conversion); adding a known key again replaces its
// arguments and keeps its place.
//
// Arguments are inserted as they are. A text value must therefore arrive as an SQL
// literal: use the format "FIELD=%s" with SQLTextArg(value), never '%s' around a
// raw text. (No literal may be written inside a format either: it would be
// upper-cased with the rest.)
#include "Format.h"

#include <QString>
#include <QStringList>
#include <vector>

using TDACFilterArgs = std::vector<FormatArg>;

// A text argument as a quoted SQL literal (inner quotes doubled).
inline FormatArg SQLTextArg(const QString& text) { return FormatArg(QuotedSQL(text)); }

class TDACFilter {
public:
    virtual ~TDACFilter() = default;
    virtual QString className() const { return QStringLiteral("TDACFilter"); }

    void FilterAdd(const QString& format, const TDACFilterArgs& args);
    void FilterClear();
    // The formatted keys joined with " AND "; empty without filters.
    QString FilterText() const;

    const QStringList& Keys() const { return m_keys; }

private:
    QStringList m_keys;
    std::vector<TDACFilterArgs> m_args;
};
