/*
 * Keeps an owned list of items with a cursor, m_index, that is -1 before the first item or when
 * the list is empty, and Count() -1 while the list is not open. Open, Close and DiscardItems bound
 * the list's life, and Close refuses while any item is edited or inserted. Appending, taking and
 * sorting keep the cursor on the same item where it still exists. DacCompareValues gives a
 * three-way order of two values of one type, and filtering and ordering are passed to a record set
 * made on demand.
 */
#include "TDACDatabaseClass.h"

#include "Format.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"

#include <QtGlobal>

#include <algorithm>

int DacCompareValues(const DacValue& a, const DacValue& b)
{
    DAC_ASSERT(a.index() == b.index(), QStringLiteral("DacCompareValues: values of different types"));
    // Returns -1, 0 or 1 from operator< alone.
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (const auto* x = std::get_if<QString>(&a))
        return x->compare(std::get<QString>(b), Qt::CaseInsensitive);
    if (const auto* x = std::get_if<qint32>(&a))
        return order(*x, std::get<qint32>(b)); // the null integer is the smallest
    if (const auto* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        if (IsNullFloat(*x) || IsNullFloat(y))
            return order(!IsNullFloat(*x), !IsNullFloat(y));
        return order(*x, y);
    }
    if (const auto* x = std::get_if<QDateTime>(&a)) {
        const QDateTime& y = std::get<QDateTime>(b);
        if (!x->isValid() || !y.isValid())
            return order(x->isValid(), y.isValid());
        return order(*x, y);
    }
    return order(std::get<bool>(a), std::get<bool>(b));
}

TDACDatabaseClass::TDACDatabaseClass() = default;

TDACDatabaseClass::~TDACDatabaseClass()
{
    // A destructor must not throw: unsaved changes are dropped here, where Close()
    // would have refused.
#ifndef NDEBUG
    for (const auto& item : m_items)
        if (item->ItemState() == isEdited || item->ItemState() == isInserted)
            qWarning("%s freed with unsaved item %s", qPrintable(className()), qPrintable(item->ItemID()));
#endif
    // Unlike Close, drops the items without checking their state.
    DiscardItems();
}

QString TDACDatabaseClass::Msg(const char* operation, const QString& text) const
{
    return DacObjectMessage(className(), QString::fromLatin1(operation), text);
}

void TDACDatabaseClass::AssertOpen(const char* operation) const
{
    DAC_ASSERT(m_open, Msg(operation, QStringLiteral("Objectlist not assigned")));
}

TDACDatabase& TDACDatabaseClass::Database() const
{
    if (m_database)
        return *m_database;
    return TDACDatabaseConnection::GetSingleton().GetDatabase();
}

void TDACDatabaseClass::_CanInsert()
{
    AssertOpen("_CanInsert");
    if (m_locked)
        throw EDACStateValueError(QStringLiteral("The list of items is locked for inserts"));
}

bool TDACDatabaseClass::CanInsert()
{
    try {
        // Only EDACStateValueError becomes false; a failed open check still propagates.
        _CanInsert();
        return true;
    } catch (const EDACStateValueError&) {
        return false;
    }
}

void TDACDatabaseClass::Open()
{
    // Close throws on unsaved items, so reopening such a list fails and leaves it intact.
    Close();
    m_open = true;
    m_index = -1;
}

void TDACDatabaseClass::Close()
{
    if (m_open) {
        // Checked before anything is discarded, so a refusal leaves the items and cursor as they
        // were.
        for (const auto& item : m_items)
            if (item->ItemState() == isEdited || item->ItemState() == isInserted)
                throw DacError(Msg("Close", Format(QStringLiteral("Record with ID=%s cannot be closed"),
                                                   {item->ItemID()})));
    }
    DiscardItems();
}

void TDACDatabaseClass::DiscardItems()
{
    m_items.clear();
    m_open = false;
    m_index = -1;
}

int TDACDatabaseClass::AppendItem(std::unique_ptr<TDACDatabaseClassItem> item)
{
    AssertOpen("AddItem");
    DAC_ASSERT(item, Msg("AddItem", QStringLiteral("Item not assigned")));
    // Takes ownership and points the item back at this list; with two items the new one gets index
    // 2, which becomes the cursor.
    item->m_owner = this;
    m_items.push_back(std::move(item));
    m_index = int(m_items.size()) - 1;
    return m_index;
}

std::unique_ptr<TDACDatabaseClassItem> TDACDatabaseClass::TakeItem(int index)
{
    AssertOpen("TakeItem");
    DAC_ASSERT(index >= 0 && index < Count(), Msg("TakeItem", QStringLiteral("Internal error")));
    std::unique_ptr<TDACDatabaseClassItem> item = std::move(m_items[std::size_t(index)]);
    m_items.erase(m_items.begin() + index);
    // With the cursor on index 3 of four items, taking index 1 moves it to 2, still the same item;
    // taking the cursor's own item leaves it on the following one.
    if (index < m_index)
        --m_index;
    // Clamps a cursor left past the end; when the list becomes empty this gives -1.
    if (m_index > Count() - 1)
        m_index = Count() - 1;
    item->m_owner = nullptr;
    return item;
}

bool TDACDatabaseClass::LocateByItemID(const QString& itemID, bool raiseIfMissing)
{
    AssertOpen("LocateByItemID");
    DAC_ASSERT(!itemID.trimmed().isEmpty(), QStringLiteral("Empty ItemID string"));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Exact, case-sensitive match on the first item found; on a miss the cursor stays where it
        // was.
        if (m_items[i]->ItemID() == itemID) {
            m_index = int(i);
            return true;
        }
    }
    if (raiseIfMissing)
        throw DacError(Msg("LocateByItemID", Format(QStringLiteral("Could not locate ItemID=\"%s\""), {itemID})));
    return false;
}

int TDACDatabaseClass::Insert()
{
    _CanInsert();
    return AppendItem(NewItem());
}

void TDACDatabaseClass::Delete()
{
    AssertOpen("Delete");
    DAC_ASSERT(HasItems(), Msg("Delete", QStringLiteral("No items to delete")));
    // The item's own Delete runs first, so if it throws the item stays in the list.
    Item()->Delete();
    TakeItem(m_index);
}

void TDACDatabaseClass::First()
{
    AssertOpen("First");
    m_index = HasItems() ? 0 : -1;
}

void TDACDatabaseClass::Next()
{
    AssertOpen("Next");
    // On a non-empty list a cursor of -1 is not at Eof, so Next moves it to 0; it never moves past
    // Count().
    if (!Eof())
        ++m_index;
}

bool TDACDatabaseClass::Eof() const
{
    AssertOpen("Eof");
    return !HasItems() || m_index > Count() - 1;
}

int TDACDatabaseClass::Count() const { return m_open ? int(m_items.size()) : -1; }

int TDACDatabaseClass::GetObjectListIndex() const
{
    AssertOpen("GetObjectListIndex");
    DAC_ASSERT(m_index >= -1 && m_index <= Count() - 1,
               Msg("GetObjectListIndex", QStringLiteral("Internal error in FObjectListIndex")));
    return m_index;
}

void TDACDatabaseClass::SetObjectListIndex(int index)
{
    AssertOpen("SetObjectListIndex");
    DAC_ASSERT(HasItems(), Msg("SetObjectListIndex", QStringLiteral("No items to set index on")));
    DAC_ASSERT(index >= 0 && index < Count(), Msg("SetObjectListIndex", QStringLiteral("Internal error")));
    m_index = index;
}

TDACDatabaseClassItem* TDACDatabaseClass::Item() const
{
    // Rejects both -1 and Count(); Next leaves the cursor at Count() when it passes the last item.
    if (m_index < 0 || m_index >= Count())
        throw EAssertionFailed(Msg("Item", QStringLiteral("Cannot return item when empty or at bof or at eof")));
    return m_items[std::size_t(m_index)].get();
}

TDACDatabaseClassItem* TDACDatabaseClass::ItemAt(int index) const
{
    // No open check of its own: a closed list has Count() -1, so every index fails here.
    DAC_ASSERT(index >= 0 && index < Count(), Msg("ItemAt", QStringLiteral("Internal error")));
    return m_items[std::size_t(index)].get();
}

void TDACDatabaseClass::SortItems(
    const std::function<bool(const TDACDatabaseClassItem&, const TDACDatabaseClassItem&)>& less)
{
    AssertOpen("Sort");
    const TDACDatabaseClassItem* current = (m_index >= 0 && m_index < Count()) ? m_items[std::size_t(m_index)].get()
                                                                                : nullptr;
    // A stable sort keeps items that compare equal in their previous order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&less](const auto& a, const auto& b) { return less(*a, *b); });
    if (current) {
        const auto it = std::find_if(m_items.begin(), m_items.end(),
                                     [current](const auto& item) { return item.get() == current; });
        // The cursor follows its item to its new place.
        m_index = int(it - m_items.begin());
    }
}

void TDACDatabaseClass::FilterAdd(const QString& format, const TDACFilterArgs& args)
{
    // CreateRecordSet prepares m_recordSet before it is used.
    CreateRecordSet();
    m_recordSet->FilterAdd(format, args);
}

void TDACDatabaseClass::OrderBy(const QString& item)
{
    CreateRecordSet();
    // Any previous ordering is replaced by this single item.
    m_recordSet->OrderByClear();
    m_recordSet->OrderByAdd(item);
}
