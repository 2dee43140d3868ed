/*
 * Implements the item base: message prefixes, the item state machine, the permission checks, and
 * writes through the shared saver. Each saver write clears the saver, fills it, then issues one
 * statement. Save fills the columns with PutValuesInSaver, sends an UPDATE or an INSERT, then
 * copies current values into stored ones and returns to isBrowse. Delete removes a stored row
 * before marking the item isDeleted. Every change of state goes through ChangeItemState, which
 * enforces the allowed transitions.
 */
#include "TDACDatabaseClassItem.h"

#include "Format.h"
#include "TDACDatabase.h"
#include "TDACDatabaseClass.h"
#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"

QString DacObjectMessage(const QString& className, const QString& operation, const QString& text)
{
    // Example: className "TdciX", operation "Save" and text "failed" give "TdciX.Save : failed".
    return Format(QStringLiteral("%s.%s : %s"), {className, operation, text});
}

QString DacItemStateName(TDACItemState state)
{
    switch (state) {
    case isUnknown: return QStringLiteral("isUnknown");
    case isBrowse: return QStringLiteral("isBrowse");
    case isEdited: return QStringLiteral("isEdited");
    case isInserted: return QStringLiteral("isInserted");
    case isDeleted: return QStringLiteral("isDeleted");
    }
    // Reached only for a value outside the enumerators, which yields an empty name.
    return {};
}

namespace {

// Treats every value numerically above isDeleted as unknown, so the enumerators must keep
// isDeleted last.
bool IsKnownState(TDACItemState state) { return uint8_t(state) <= uint8_t(isDeleted); }

// Whether an item may go from one state to the other.
bool TransitionAllowed(TDACItemState from, TDACItemState to)
{
    // isUnknown leads only to the two first states, and isDeleted is final. isEdited to isEdited
    // is allowed so repeated setter calls pass, but isBrowse to isBrowse is refused.
    switch (from) {
    case isUnknown: return to == isBrowse || to == isInserted;
    case isBrowse: return to == isEdited || to == isDeleted;
    case isEdited: return to == isBrowse || to == isEdited || to == isDeleted;
    case isInserted: return to == isBrowse || to == isEdited || to == isDeleted;
    case isDeleted: return false;
    }
    return false;
}

} // namespace

// The state starts as isUnknown; InitFromRecordSet or InitNew must set it before any check passes.
TDACDatabaseClassItem::TDACDatabaseClassItem(TDACDatabaseClass* owner, const QString& tableName,
                                             const QString& keyFieldName, KeyKind keyKind, bool insertWithKey)
    : m_owner(owner), m_tableName(tableName), m_keyFieldName(keyFieldName), m_keyKind(keyKind),
      m_insertWithKey(insertWithKey)
{
}

TDACDatabaseClassItem::~TDACDatabaseClassItem() = default;

QString TDACDatabaseClassItem::Msg(const char* operation, const QString& text) const
{
    return DacObjectMessage(className(), QString::fromLatin1(operation), text);
}

TDACDatabase& TDACDatabaseClassItem::Database() const
{
    // A free-standing item without an owner uses the connection's database.
    if (m_owner)
        return m_owner->Database();
    return TDACDatabaseConnection::GetSingleton().GetDatabase();
}

// The saver is one shared object, so Save and Delete clear it before filling it.
TDACSaver& TDACDatabaseClassItem::Saver() const { return TDACSaver::GetSingleton(); }

// --- state -----------------------------------------------------------------------

void TDACDatabaseClassItem::ChangeItemState(TDACItemState newState)
{
    // The old state is checked first, so a corrupt stored state is reported before a bad request.
    if (!IsKnownState(m_state))
        throw EAssertionFailed(Msg("ChangeItemState", QStringLiteral("Invalid old state")));
    if (!IsKnownState(newState))
        throw EAssertionFailed(Msg("ChangeItemState", Format(QStringLiteral("Invalid new state (old state=%s)"),
                                                             {DacItemStateName(m_state)})));
    if (!TransitionAllowed(m_state, newState))
        throw EAssertionFailed(
            Msg("ChangeItemState", Format(QStringLiteral("Invalid new state (old state=%s, new state=%s"),
                                          {DacItemStateName(m_state), DacItemStateName(newState)})));
    // A row that is not in the database yet stays an insert however often it changes.
    if (m_state == isInserted && newState == isEdited)
        return;
    m_state = newState;
}

void TDACDatabaseClassItem::DetermineItemState()
{
    // Inserted items stay isInserted whatever their values; unknown and deleted items are ignored.
    switch (m_state) {
    case isBrowse:
        if (!IsUnchanged())
            ChangeItemState(isEdited);
        return;
    case isEdited:
        if (IsUnchanged())
            ChangeItemState(isBrowse);
        return;
    case isUnknown:
    case isInserted:
    case isDeleted: return;
    }
    // Reached only when the stored state is outside the enumerators.
    throw EAssertionFailed(Msg("DetermineItemState", QStringLiteral("internal error")));
}

void TDACDatabaseClassItem::CheckReadableState(const char* operation, const char* text) const
{
    // Passes for isBrowse, isEdited and isInserted only, so isUnknown and isDeleted raise
    // EAssertionFailed rather than EDACStateValueError.
    if (m_state != isBrowse && m_state != isEdited && m_state != isInserted)
        throw EAssertionFailed(Msg(operation, QString::fromLatin1(text)));
}

void TDACDatabaseClassItem::CheckItemStateForCancelChanges() const
{
    CheckReadableState("CheckItemStateForCancelChanges", "Wrong state for cancelling object changes");
}

void TDACDatabaseClassItem::CheckItemStateForRead() const
{
    CheckReadableState("CheckItemStateForRead", "Wrong state for reading object properties");
}

void TDACDatabaseClassItem::CheckItemStateForUpdate() const
{
    CheckReadableState("CheckItemStateForUpdate", "Wrong state for updating object properties");
}

void TDACDatabaseClassItem::CheckItemStateForDelete() const
{
    CheckReadableState("CheckItemStateForDelete", "Wrong state for deleting object");
}

void TDACDatabaseClassItem::CheckItemStateForSave() const
{
    CheckReadableState("CheckItemStateForSave", "Wrong state for saving object");
}

void TDACDatabaseClassItem::CheckItemStateForDetails() const
{
    CheckReadableState("CheckItemStateForDetails", "Wrong state for getting details");
}

void TDACDatabaseClassItem::CheckItemStateForIsLocked() const
{
    CheckReadableState("CheckItemStateForIsLocked", "Wrong state for getting lock state");
}

// --- the virtual operations -----------------------------------------------------------

void TDACDatabaseClassItem::CopyValues(bool) {}

// The base adds no columns, so a save of a plain item sends its statement with an empty value set.
void TDACDatabaseClassItem::PutValuesInSaver() { Saver().ClearValues(); }

// Always true here, so DetermineItemState never moves a plain item to isEdited.
bool TDACDatabaseClassItem::IsUnchanged() const { return true; }

void TDACDatabaseClassItem::CheckDelete() const
{
    CheckItemStateForDelete();
    // The list's lock is checked before the row's own lock, so a locked list gives the list
    // message.
    if (m_owner && m_owner->Locked())
        throw EDACStateValueError(QStringLiteral("This list of items is locked for deleting"));
    if (IsLocked())
        throw EDACStateValueError(QStringLiteral("This record is locked for deleting"));
}

void TDACDatabaseClassItem::CheckEdit() const
{
    CheckItemStateForUpdate();
    if (m_owner && m_owner->Locked())
        throw EDACStateValueError(QStringLiteral("This list of items is locked for editing"));
    if (IsLocked())
        throw EDACStateValueError(QStringLiteral("This record is locked for editing"));
}

void TDACDatabaseClassItem::CheckSave() { CheckItemStateForSave(); }

void TDACDatabaseClassItem::Delete()
{
    CheckDelete();
    const TDACItemState before = m_state;
    // The row goes first: when the database refuses, the item stays as it was
    // instead of being marked deleted while its row still exists.
    if (before == isBrowse || before == isEdited) {
        TDACSaver& saver = Saver();
        saver.ClearValues();
        // The key is passed as an SQL literal. An inserted item has no row yet, so for it only the
        // state changes.
        saver.Delete(m_tableName, m_keyFieldName, PrepareItemIDForDB());
    }
    // Skipped when the saver raises, which leaves the state unchanged.
    ChangeItemState(isDeleted);
}

bool TDACDatabaseClassItem::CancelChanges()
{
    CheckItemStateForCancelChanges();
    // Values are restored before the state test. An inserted item thus returns to the values set
    // by InitNew.
    CopyValues(true);
    if (m_state == isInserted)
        return false;
    // An unchanged item has nothing to cancel and simply stays as read.
    if (m_state == isEdited)
        ChangeItemState(isBrowse);
    return true;
}

bool TDACDatabaseClassItem::IsLocked() const
{
    CheckItemStateForIsLocked();
    return false;
}

bool TDACDatabaseClassItem::CanDelete() const
{
    try {
        // Only EDACStateValueError becomes false. For an item in isDeleted or isUnknown, the
        // assertion from the state check propagates instead.
        CheckDelete();
        return true;
    } catch (const EDACStateValueError&) {
        return false;
    }
}

bool TDACDatabaseClassItem::CanEdit() const
{
    try {
        CheckEdit();
        return true;
    } catch (const EDACStateValueError&) {
        return false;
    }
}

bool TDACDatabaseClassItem::CanSave()
{
    try {
        CheckSave();
        return true;
    } catch (const EDACStateValueError&) {
        return false;
    }
}

bool TDACDatabaseClassItem::Save()
{
    CheckSave();
    // An unchanged isBrowse item passes CheckSave but writes nothing.
    if (m_state != isEdited && m_state != isInserted)
        return false;
    // The saver must hold the columns before the statement is chosen. The edited state picks
    // UPDATE; otherwise the insert kind follows m_insertWithKey.
    PutValuesInSaver();
    TDACSaver& saver = Saver();
    if (m_state == isEdited)
        saver.Update(m_tableName, m_keyFieldName, PrepareItemIDForDB());
    else if (m_insertWithKey)
        saver.InsertWithKey(m_tableName, m_keyFieldName, PrepareItemIDForDB());
    else
        saver.InsertWithoutKey(m_tableName);
    // Runs only after a successful write. If the saver raises, stored values and state stay as
    // before, so the save can be retried.
    CopyValues(false);
    ChangeItemState(isBrowse);
    return true;
}

// --- key and checks -------------------------------------------------------------------

QString TDACDatabaseClassItem::PrepareItemIDForDB() const
{
    switch (m_keyKind) {
    // Example: key O'Neil becomes a quoted literal by QuotedSQL, while integer key "42" goes in
    // bare as 42.
    case KeyKind::Text: return QuotedSQL(m_itemID);
    case KeyKind::Integer: return m_itemID;
    }
    // Reached only for a key kind outside the two enumerators.
    throw EAssertionFailed(Msg("PrepareItemIDForDB", QStringLiteral("Unknown Field Type for converting ID")));
}

void TDACDatabaseClassItem::CheckRange(const QString& caption, const QString& unitText, bool upperBoundInclusive,
                                       double upperBound, bool lowerBoundInclusive, double lowerBound,
                                       double value) const
{
    DAC_ASSERT(!caption.trimmed().isEmpty(),
               Format(QStringLiteral("%s.%s: Caption cannot be empty."), {className(), "CheckRange"}));
    // A null value is reported before any bound is compared.
    if (IsNullFloat(value))
        throw EDACStateValueError(Format(QStringLiteral("The value for %s cannot be empty."), {caption}));

    QString message;
    // Example: value 0 against an exclusive lower bound of 0 with caption "Mass" gives "The value
    // 0 for Mass must be greater than the lower bound of 0". With unit "g/mol" the message becomes
    // "... of 0 g/mol.".
    if (!IsNullFloat(lowerBound)) {
        if (lowerBoundInclusive && value < lowerBound)
            message = Format(QStringLiteral("The value %g for %s must be equal or greater than the lower bound of %g"),
                             {value, caption, lowerBound});
        else if (!lowerBoundInclusive && value <= lowerBound)
            message = Format(QStringLiteral("The value %g for %s must be greater than the lower bound of %g"),
                             {value, caption, lowerBound});
    }
    // The upper bound is tested only when the lower bound passed, so at most one message is
    // raised.
    if (message.isEmpty() && !IsNullFloat(upperBound)) {
        if (upperBoundInclusive && value > upperBound)
            message = Format(QStringLiteral("The value %g for %s must be less than or equal to the upper bound of %g"),
                             {value, caption, upperBound});
        else if (!upperBoundInclusive && value >= upperBound)
            message = Format(QStringLiteral("The value %g for %s must be less than the upper bound of %g"),
                             {value, caption, upperBound});
    }
    if (message.isEmpty())
        return;
    // A unit of only blanks counts as none and adds nothing before the final period.
    if (!unitText.trimmed().isEmpty())
        throw EDACStateValueError(Format(QStringLiteral("%s %s."), {message, unitText}));
    throw EDACStateValueError(Format(QStringLiteral("%s."), {message}));
}
