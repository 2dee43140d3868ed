#pragma once
// Helpers shared by the item and list tests.
#include "TestSupport.h"

#include "DACErrors.h"
#include "TDACDatabaseClassItem.h"

#include <exception>
#include <typeinfo>

// The message of the exception `f` raises, which must be of type E; a
// description of what happened instead otherwise.
template <class E, class F>
QString MessageOf(F&& f)
{
    try {
        f();
    } catch (const E& error) {
        return error.Message();
    } catch (const std::exception& error) {
        return QStringLiteral("<other exception %1: %2>")
            .arg(QString::fromLatin1(typeid(error).name()), QString::fromLocal8Bit(error.what()));
    }
    return QStringLiteral("<no exception>");
}

// An item without table values whose state and change flag a test sets freely.
class TProbeItem : public TDACDatabaseClassItem {
public:
    explicit TProbeItem(KeyKind keyKind = KeyKind::Integer)
        : TDACDatabaseClassItem(nullptr, QStringLiteral("PROBES"), QStringLiteral("PROBEID"), keyKind, true)
    {
    }
    QString className() const override { return QStringLiteral("TdciProbes"); }
    bool IsUnchanged() const override { return unchanged; }

    void Force(TDACItemState state) { SetItemStateDirectly(state); }
    void SetID(const QString& id) { SetItemID(id); }

    bool unchanged = true;
};
