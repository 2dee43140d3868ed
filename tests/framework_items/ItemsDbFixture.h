#pragma once
// Item and list tests on a private copy of the items test database: a connected
// database with the Yes/No texts of the plug-in, the saver on it, and a log of
// every statement sent.
#include "ItemsTestHelpers.h"

#include "TDACDatabase.h"
#include "TDACDatabaseClass.h"
#include "TDACDatabaseClassItem.h"
#include "TDACSaver.h"
#include "TableDef.h"

#include <QStringList>

// clang-format off
#define SPECIMENS_COLS(X)                                                                                              \
    X(SpecimenGuid, "SPECIMENGUID", Text)                                                                              \
    X(Code,         "CODE",         Text)                                                                              \
    X(Amount,       "AMOUNT",       Float)                                                                             \
    X(Counted,      "COUNTED",      Integer)                                                                           \
    X(Taken,        "TAKEN",        DateTime)                                                                          \
    X(Active,       "ACTIVE",       Boolean)                                                                           \
    X(Protected,    "PROTECTED",    Boolean)
DAC_TABLE(Specimens, "SPECIMENS", SpecimenGuid, KeyKind::Text, SPECIMENS_COLS)

#define COUNTERS_COLS(X)                                                                                               \
    X(CounterId, "COUNTERID", Integer)                                                                                 \
    X(Caption,   "CAPTION",   Text)
DAC_TABLE(Counters, "COUNTERS", CounterId, KeyKind::Integer, COUNTERS_COLS)
// clang-format on

// A table with rules of its own, the way the stores write them: a key for new
// rows, a lock column and a value check.
class TdciSpecimens : public TdciT<SpecimensTable> {
public:
    using TdciT::TdciT;

    bool IsLocked() const override
    {
        TDACDatabaseClassItem::IsLocked();
        return get<SpecimensTable::Protected>();
    }

    void CheckSave() override
    {
        TdciT::CheckSave();
        ++checksRun;
        if (get<SpecimensTable::Code>().trimmed().isEmpty())
            throw EDACStateValueError(QStringLiteral("Code cannot be empty"));
    }

    int checksRun = 0;

protected:
    Values NewValues() override
    {
        Values values = TdciT::NewValues();
        values[SpecimensTable::SpecimenGuid] = QStringLiteral("{NEW-%1}").arg(++s_created);
        values[SpecimensTable::Code] = QStringLiteral("NEW");
        return values;
    }

private:
    static inline int s_created = 0;
};

class TdcSpecimens : public TdcT<SpecimensTable, TdciSpecimens> {};
using TdcCounters = TdcT<CountersTable>;

class ItemsDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A value read through a statement that is not logged.
    QVariant Peek(const QString& sql);
    // The item IDs of an open list in list order.
    static QStringList IDs(const TDACDatabaseClass& list);

    TScratch scratch;
    QStringList sqlLog;
    TDACDatabase db;
    TDACSaver* saver = nullptr;
    TdcSpecimens specimens;
    TdcCounters counters;
};
