#pragma once
// What the plug-in's list texts become on the host side: info lists of NAME=VALUE
// items, and GUID lists whose items may carry the info list of their substance or
// metabolite. The lists own what they hold.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TKIMOInfoList {
public:
    TKIMOInfoList() = default;
    explicit TKIMOInfoList(QStringList items) : m_items(std::move(items)) {}

    const QStringList& Items() const { return m_items; }
    qsizetype Count() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.isEmpty(); }

    // The plug-in writes names in upper case and hosts ask in mixed case, so names
    // are compared ignoring letter case. -1 / empty text when the name is missing.
    qsizetype IndexOfName(const QString& name) const;
    bool HasName(const QString& name) const { return IndexOfName(name) >= 0; }
    QString Value(const QString& name) const;

private:
    QStringList m_items;
};

struct TKIMOGuidItem {
    QString Guid;
    std::optional<TKIMOInfoList> Info; // present when the list was asked with info
};

using TKIMOGuidList = std::vector<TKIMOGuidItem>;

QStringList GuidsOf(const TKIMOGuidList& list);
