#pragma once
// Helpers shared by the item and list tests.
#include "TestSupport.h"

#include "DACErrors.h"
#include "TDACDatabaseClassItem.h"

#include <exception>
#include <typeinfo>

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
