#pragma once
// An in-memory list of the items of one table: opened from a record set, walked
// with a cursor, changed through inserts and deletes, sorted, and closed. The list
// owns its items. `TdcT<T, Item>` (below) is the list of a declared table.
//
// Freeing a list discards whatever it holds; `Close()` is the checked way to end
// it and refuses while an item has unsaved changes.
#include "DACErrors.h"
#include "DACValues.h"
#include "TDACDatabaseClassItem.h"
#include "TDACFilter.h"
#include "TDACRecordSet.h"
#include "TableDef.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TDACDatabase;

// The order of two values of one column for sorting: texts without regard to
// case, numbers and dates by value with null first, false before true.
// Negative, zero or positive.
int DacCompareValues(const DacValue& a, const DacValue& b);

class TDACDatabaseClass {
public:
    TDACDatabaseClass();
    virtual ~TDACDatabaseClass();
    TDACDatabaseClass(const TDACDatabaseClass&) = delete;
    TDACDatabaseClass& operator=(const TDACDatabaseClass&) = delete;

    virtual QString className() const { return QStringLiteral("TDACDatabaseClass"); }

    // --- the virtual operations ------------------------------------------------
    // Raises EDACStateValueError while the list is locked.
    virtual void _CanInsert();
    // Makes the record set the list reads with, unless there is one.
    virtual void CreateRecordSet() = 0;
    // (Re)reads the list with the filters and order given since the last Open;
    // refuses, like Close, while an item has unsaved changes.
    virtual void Open();
    virtual void Close();
    virtual bool IsOpen() const { return m_open; }
    // By column number of the table description (0 first). Not necessarily stable.
    virtual void SortByColumn(int column, bool ascending) = 0;
    virtual void SortByItemID(bool ascending) = 0;
    // Exact, case-sensitive comparison of item IDs. Not found: false, or an error
    // with `raiseIfMissing`; an empty list simply has nothing to find.
    virtual bool LocateByItemID(const QString& itemID, bool raiseIfMissing);
    // Appends a new item with its defaults (isInserted) and makes it current.
    virtual int Insert();
    // Deletes the current item (and its row, when stored) and drops it from the list.
    virtual void Delete();

    // --- cursor ------------------------------------------------------------------
    void First();
    void Next();
    bool Eof() const;
    // -1 while closed.
    int Count() const;
    bool HasItems() const { return Count() > 0; }
    int GetObjectListIndex() const;
    void SetObjectListIndex(int index);
    // The current item.
    TDACDatabaseClassItem* Item() const;
    TDACDatabaseClassItem* ItemAt(int index) const;
    bool CanInsert();

    // Moving items between lists without touching the database: TakeItem removes
    // an item from this list and hands it over (the cursor is kept on a valid
    // item), AddItem appends one and makes it current. DropItem frees one, e.g. an
    // inserted item whose changes were cancelled.
    std::unique_ptr<TDACDatabaseClassItem> TakeItem(int index);
    void DropItem(int index) { TakeItem(index); }

    // --- reading -------------------------------------------------------------------
    // Both apply to the next Open only. The format's text arguments must be SQL
    // literals (SQLTextArg). OrderBy replaces an earlier order.
    void FilterAdd(const QString& format, const TDACFilterArgs& args);
    void OrderBy(const QString& item);

    // --- lock and database -----------------------------------------------------------
    // A locked list refuses inserts; its items refuse edits and deletes.
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // The database read and written; by default the one of TDACDatabaseConnection.
    // Not owned.
    void SetDatabase(TDACDatabase* database) { m_database = database; }
    TDACDatabase& Database() const;

protected:
    QString Msg(const char* operation, const QString& text) const;
    void AssertOpen(const char* operation) const;

    // A new item with its defaults, not yet in the list.
    virtual std::unique_ptr<TDACDatabaseClassItem> NewItem() = 0;
    int AppendItem(std::unique_ptr<TDACDatabaseClassItem> item);
    // Frees every item and closes the list without any check.
    void DiscardItems();
    // Reorders the items; the current item stays current.
    void SortItems(const std::function<bool(const TDACDatabaseClassItem&, const TDACDatabaseClassItem&)>& less);

    TDACRecordSet* RecordSet() const { return m_recordSet.get(); }
    void SetRecordSet(std::unique_ptr<TDACRecordSet> recordSet) { m_recordSet = std::move(recordSet); }
    void ReleaseRecordSet() { m_recordSet.reset(); }

private:
    std::vector<std::unique_ptr<TDACDatabaseClassItem>> m_items;
    bool m_open = false;
    int m_index = -1;
    std::unique_ptr<TDACRecordSet> m_recordSet;
    bool m_locked = false;
    TDACDatabase* m_database = nullptr;
};

// The list of a declared table with items of type I (a TdciT<T> or a subclass of
// it that holds the table's rules).
template <class T, class I = TdciT<T>>
class TdcT : public TDACDatabaseClass {
    static_assert(std::is_base_of_v<TdciT<T>, I>, "the item class must be a TdciT of the same table");

public:
    using Table = T;
    using ItemType = I;

    QString className() const override { return QStringLiteral("Tdc") + QLatin1String(T::def.word); }

    void CreateRecordSet() override
    {
        if (!RecordSet())
            SetRecordSet(std::make_unique<TrsT<T>>(&Database()));
    }

    void Open() override
    {
        TDACDatabaseClass::Open();
        // Filters and order serve this one read; a failed read leaves the list closed.
        struct TReadScope {
            TdcT& list;
            bool done = false;
            ~TReadScope()
            {
                list.ReleaseRecordSet();
                if (!done)
                    list.DiscardItems();
            }
        } scope{*this};
        CreateRecordSet();
        auto& recordSet = static_cast<TrsT<T>&>(*RecordSet());
        recordSet.Open();
        while (!recordSet.Eof()) {
            std::unique_ptr<I> item = MakeItem();
            item->InitFromRecordSet(recordSet);
            AppendItem(std::move(item));
            recordSet.Next();
        }
        recordSet.Close();
        scope.done = true;
        First();
    }

    void SortByColumn(int column, bool ascending) override
    {
        if (column < 0 || column >= T::ColCount)
            throw EAssertionFailed(Msg("SortByColumn", QStringLiteral("internal error")));
        SortItems([column, ascending](const TDACDatabaseClassItem& a, const TDACDatabaseClassItem& b) {
            const int order = DacCompareValues(static_cast<const I&>(a).value(column),
                                               static_cast<const I&>(b).value(column));
            return ascending ? order < 0 : order > 0;
        });
    }

    // Integer keys are compared as numbers (2 before 10), text keys without
    // regard to case.
    void SortByItemID(bool ascending) override
    {
        SortItems([ascending](const TDACDatabaseClassItem& a, const TDACDatabaseClassItem& b) {
            int order;
            if constexpr (T::def.keyKind == KeyKind::Integer) {
                const qlonglong x = a.ItemID().toLongLong();
                const qlonglong y = b.ItemID().toLongLong();
                order = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                order = a.ItemID().compare(b.ItemID(), Qt::CaseInsensitive);
            }
            return ascending ? order < 0 : order > 0;
        });
    }

    I* Item() const { return static_cast<I*>(TDACDatabaseClass::Item()); }
    I* ItemAt(int index) const { return static_cast<I*>(TDACDatabaseClass::ItemAt(index)); }

    // Appends an item taken from another list of the same table; it becomes current.
    int AddItem(std::unique_ptr<I> item) { return AppendItem(std::move(item)); }
    std::unique_ptr<I> TakeItem(int index)
    {
        return std::unique_ptr<I>(static_cast<I*>(TDACDatabaseClass::TakeItem(index).release()));
    }

protected:
    // A fresh item of this list, not yet initialised. Lists whose items need more
    // than their owner to be built override this.
    virtual std::unique_ptr<I> MakeItem() { return std::make_unique<I>(this); }

    std::unique_ptr<TDACDatabaseClassItem> NewItem() override
    {
        std::unique_ptr<I> item = MakeItem();
        item->InitNew();
        return item;
    }
};
