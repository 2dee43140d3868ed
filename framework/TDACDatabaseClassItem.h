#pragma once
// One row held as an object: its key, its item state, the value checks every row
// has, and the writes through the saver. `TdciT<T>` (below) holds the values of a
// declared table (TableDef.h); table rules go into ordinary subclasses of it.
//
// Items are built in two steps, because a constructor cannot call the virtual
// operations of a subclass: construct, then InitFromRecordSet (a row as read,
// `isBrowse`) or InitNew (defaults, `isInserted`). Lists do both (TDACDatabaseClass.h).
#include "DACErrors.h"
#include "DACValues.h"
#include "TDACDatabase.h"
#include "TDACItemState.h"
#include "TableDef.h"

#include <QString>

#include <array>
#include <cstddef>

class TDACDatabaseClass;
class TDACSaver;

// "Class.Operation : text", the prefix of the messages of items and lists (with a
// blank before the colon, unlike the lower layers).
QString DacObjectMessage(const QString& className, const QString& operation, const QString& text);

// The name of a state as messages write it ("isBrowse"); empty above 4.
QString DacItemStateName(TDACItemState state);

class TDACDatabaseClassItem {
    friend class TDACDatabaseClass;

public:
    // `keyKind` says how the item ID is written into SQL; `insertWithKey` whether
    // new rows are inserted with their key column.
    TDACDatabaseClassItem(TDACDatabaseClass* owner, const QString& tableName, const QString& keyFieldName,
                          KeyKind keyKind, bool insertWithKey);
    virtual ~TDACDatabaseClassItem();
    TDACDatabaseClassItem(const TDACDatabaseClassItem&) = delete;
    TDACDatabaseClassItem& operator=(const TDACDatabaseClassItem&) = delete;

    virtual QString className() const { return QStringLiteral("TDACDatabaseClassItem"); }

    // --- the virtual operations ------------------------------------------------
    // true: stored values become the current ones; false: current values become
    // the stored ones (after a save).
    virtual void CopyValues(bool storedToCurrent);
    // Clears the saver; a table item then adds its columns.
    virtual void PutValuesInSaver();
    virtual bool IsUnchanged() const;
    // Raise EDACStateValueError when the item may not be deleted, changed or saved.
    virtual void CheckDelete() const;
    virtual void CheckEdit() const;
    virtual void CheckSave();
    // Removes the row from the database when it was stored; the item is then isDeleted.
    virtual void Delete();
    // Current values back to the stored ones. False for an inserted item, which
    // keeps its initial values and is left for the caller to drop from its list.
    virtual bool CancelChanges();
    virtual bool IsLocked() const;
    // The matching check as a question: false exactly on EDACStateValueError.
    virtual bool CanDelete() const;
    virtual bool CanEdit() const;
    virtual bool CanSave();
    // Writes an edited or inserted item (UPDATE of the changed columns, or INSERT)
    // after CheckSave; false, and nothing written, in the other states. Opens no
    // transaction: that is the caller's decision.
    virtual bool Save();

    // --- state -------------------------------------------------------------------
    TDACItemState ItemState() const { return m_state; }
    void ChangeItemState(TDACItemState newState);
    // After a setter changed a value: browse <-> edited by IsUnchanged.
    void DetermineItemState();

    // Each passes in isBrowse, isEdited and isInserted and asserts otherwise.
    void CheckItemStateForCancelChanges() const;
    void CheckItemStateForRead() const;
    void CheckItemStateForUpdate() const;
    void CheckItemStateForDelete() const;
    void CheckItemStateForSave() const;
    void CheckItemStateForDetails() const;
    void CheckItemStateForIsLocked() const;

    // --- key ---------------------------------------------------------------------
    const QString& ItemID() const { return m_itemID; }
    KeyKind ItemKeyKind() const { return m_keyKind; }
    bool InsertWithKey() const { return m_insertWithKey; }
    const QString& TableName() const { return m_tableName; }
    const QString& KeyFieldName() const { return m_keyFieldName; }
    // The item ID as an SQL literal: quoted for text keys, bare for integer keys.
    QString PrepareItemIDForDB() const;

    // The list the item belongs to (not owned; none for a free-standing item).
    TDACDatabaseClass* Owner() const { return m_owner; }

    // Raises EDACStateValueError with the first message that applies: a null value,
    // then the lower bound, then the upper bound (a null bound is not checked).
    // Bound messages end with " <unit>." or, without a unit, ".".
    void CheckRange(const QString& caption, const QString& unitText, bool upperBoundInclusive, double upperBound,
                    bool lowerBoundInclusive, double lowerBound, double value) const;

protected:
    QString Msg(const char* operation, const QString& text) const;
    void SetItemID(const QString& itemID) { m_itemID = itemID; }
    // Only for bringing a fresh item into its first state and for tests.
    void SetItemStateDirectly(TDACItemState state) { m_state = state; }
    // The database of the owning list, else the connection's.
    TDACDatabase& Database() const;
    TDACSaver& Saver() const;

private:
    void CheckReadableState(const char* operation, const char* text) const;

    TDACDatabaseClass* m_owner = nullptr;
    QString m_tableName;
    QString m_keyFieldName;
    QString m_itemID;
    KeyKind m_keyKind;
    bool m_insertWithKey;
    TDACItemState m_state = isUnknown;
};

// The item of a declared table: the value as read or last saved and the value as
// now, per column; typed access by column (`get<SubstancesTable::MolMass>()`) and
// generic access by column number for lists, info lists and editors.
template <class T>
class TdciT : public TDACDatabaseClassItem {
public:
    using Table = T;
    using Values = std::array<DacValue, T::ColCount>;
    static constexpr int ColCount = T::ColCount;

    explicit TdciT(TDACDatabaseClass* owner)
        : TDACDatabaseClassItem(owner, QString::fromLatin1(T::def.table), TrsdT<T>::Name(T::def.keyCol),
                                T::def.keyKind, T::def.insertWithKey)
    {
    }

    QString className() const override { return QStringLiteral("Tdci") + QLatin1String(T::def.word); }

    // A row as read: every column into the stored value, state isBrowse.
    virtual void InitFromRecordSet(const TrsT<T>& recordSet)
    {
        DAC_ASSERT(ItemState() == isUnknown, Msg("InitFromRecordSet", QStringLiteral("Item already initialised")));
        m_stored = recordSet.readAll();
        ChangeItemState(isBrowse);
        CopyValues(true);
    }

    // A new row: NewValues() into the stored value, state isInserted.
    virtual void InitNew()
    {
        DAC_ASSERT(ItemState() == isUnknown, Msg("InitNew", QStringLiteral("Item already initialised")));
        m_stored = NewValues();
        ChangeItemState(isInserted);
        CopyValues(true);
    }

    template <int C>
    DacFieldType<T, C> get() const
    {
        CheckItemStateForRead();
        return std::get<DacFieldType<T, C>>(m_current[std::size_t(C)]);
    }

    // Runs CheckEdit; an equal value (texts with regard to case, numbers exactly)
    // changes nothing.
    template <int C>
    void set(const DacFieldType<T, C>& value)
    {
        setValue(C, DacValue(std::in_place_type<DacFieldType<T, C>>, value));
    }

    DacValue value(int col) const
    {
        CheckItemStateForRead();
        return m_current[Index(col, "GetValue")];
    }

    void setValue(int col, const DacValue& value)
    {
        const std::size_t i = Index(col, "SetValue");
        DAC_ASSERT(value.index() == m_current[i].index(),
                   Msg("SetValue", Format(QStringLiteral("Wrong value type for %s"), {ColumnName(col)})));
        CheckEdit();
        if (DacValuesEqual(m_current[i], value))
            return;
        // The key names the row in every statement: a stored row keeps its key.
        DAC_ASSERT(col != T::def.keyCol || ItemState() == isInserted,
                   Msg("SetValue",
                       Format(QStringLiteral("The key %s of a stored row cannot change"), {ColumnName(col)})));
        m_current[i] = value;
        DetermineItemState();
    }

    // The value as read or last saved.
    DacValue storedValue(int col) const
    {
        CheckItemStateForRead();
        return m_stored[Index(col, "GetStoredValue")];
    }

    // Column spelling as declared ("MolMass"), and the column of a spelling
    // compared without regard to case (-1 when there is none).
    static QString ColumnName(int col) { return QString::fromLatin1(T::fields[std::size_t(col)].spelling); }
    static int ColumnIndex(const QString& name)
    {
        const QString wanted = name.trimmed();
        for (int c = 0; c < ColCount; ++c)
            if (wanted.compare(QLatin1String(T::fields[std::size_t(c)].spelling), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    static DacType ColumnType(int col) { return T::fields[std::size_t(col)].type; }

    void CopyValues(bool storedToCurrent) override
    {
        if (storedToCurrent)
            m_current = m_stored;
        else
            m_stored = m_current;
        UpdateItemID();
    }

    void PutValuesInSaver() override
    {
        TDACDatabaseClassItem::PutValuesInSaver();
        DacPutValuesInSaver<T>(Saver(), m_stored, m_current);
    }

    bool IsUnchanged() const override
    {
        for (std::size_t c = 0; c < m_stored.size(); ++c)
            if (!DacValuesEqual(m_stored[c], m_current[c]))
                return false;
        return true;
    }

protected:
    // The values of a new row: the null value of each column's type (false for
    // Booleans), and for an integer key inserted with its key the next ID of the
    // table. Subclasses give their own defaults.
    virtual Values NewValues()
    {
        Values values;
        for (std::size_t c = 0; c < values.size(); ++c)
            values[c] = DacNullValue(T::fields[c].type);
        const FieldDef& key = T::fields[std::size_t(T::def.keyCol)];
        if (T::def.keyKind == KeyKind::Integer && T::def.insertWithKey && !key.IsExpression())
            values[std::size_t(T::def.keyCol)] = NewIDOfTable();
        return values;
    }

    // The next ID of the item's table from the database's ID table.
    qint32 NewIDOfTable() { return Database().NewID(TableName()); }

    // Direct access for subclass rules (copies, defaults); no state checks.
    Values& StoredValues() { return m_stored; }
    Values& CurrentValues() { return m_current; }
    const Values& StoredValues() const { return m_stored; }
    const Values& CurrentValues() const { return m_current; }

private:
    std::size_t Index(int col, const char* operation) const
    {
        if (col < 0 || col >= ColCount)
            throw EAssertionFailed(Msg(operation, Format(QStringLiteral("Column %d does not exist"), {col})));
        return std::size_t(col);
    }

    void UpdateItemID()
    {
        const DacValue& key = m_stored[std::size_t(T::def.keyCol)];
        if (const auto* text = std::get_if<QString>(&key))
            SetItemID(*text);
        else if (const auto* number = std::get_if<qint32>(&key))
            SetItemID(QString::number(*number));
        else
            throw EAssertionFailed(Msg("UpdateItemID", QStringLiteral("Key column must be a text or an integer")));
    }

    Values m_stored;
    Values m_current;
};
