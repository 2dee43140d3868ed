/*
 * Keeps all rows of one table in memory as a cursor, reading them with SELECT * and writing
 * changes back as generated INSERT, UPDATE and DELETE statements. The rows live in m_rows as
 * variant lists in column order; m_current, m_bof and m_eof form the cursor, and m_state moves
 * between Inactive, Browse, Edit and Insert. Changes gather in m_buffer, with m_original and
 * m_changed, until Post writes them inside a transaction and re-reads the table, or Cancel
 * discards them; an insert adds its blank row to m_rows at once. Datasets link as master and
 * details: each scroll of a master re-queries its active details, and leaving edit mode cascades
 * down to the details.
 */
#include "database/TDataset.h"

#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "database/TransactionScope.h"
#include "UserInterface.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <charconv>
#include <cmath>
#include <optional>

namespace {

bool IsTextType(const QMetaType& type)
{
    return type.id() == QMetaType::QString || type.id() == QMetaType::QChar;
}

bool IsIntegerType(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool IsRealType(const QMetaType& type) { return type.id() == QMetaType::Double || type.id() == QMetaType::Float; }

// An invalid variant and a typed null both count as null; Query stores database nulls as typed
// nulls so that each row keeps its column types.
bool IsNullValue(const QVariant& value) { return !value.isValid() || value.isNull(); }

QDate ParseDate(const QString& text)
{
    // The formats are tried in order and the first valid date wins. For example "3/4/2020" fails
    // "dd/MM/yyyy" and is read by "d/M/yyyy" as 3 April 2020.
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

QDateTime ParseDateTime(const QString& text)
{
    // A text without a time part falls through to ParseDate and becomes midnight of that day.
    for (const char* format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss",
                               "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss.zzz"}) {
        const QDateTime moment = QDateTime::fromString(text, QLatin1String(format));
        if (moment.isValid())
            return moment;
    }
    const QDate date = ParseDate(text);
    return date.isValid() ? date.startOfDay() : QDateTime();
}

// Equality of two values of one column as the cursor needs it (bookmarks, locate):
// texts compared as texts, numbers as numbers, dates as dates.
bool SameValue(const QVariant& a, const QVariant& b, bool caseInsensitive = false)
{
    const bool aNull = IsNullValue(a);
    const bool bNull = IsNullValue(b);
    // A null equals only another null.
    if (aNull || bNull)
        return aNull && bNull;
    // When either side is text, both are compared as strings, so the integer 5 and the text "5"
    // are equal.
    if (IsTextType(a.metaType()) || IsTextType(b.metaType()))
        return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    // Two integers compare exactly as 64-bit values. A mix of integer and real goes through
    // double, so 2 and 2.0 match.
    if (IsIntegerType(a.metaType()) && IsIntegerType(b.metaType()))
        return a.toLongLong() == b.toLongLong();
    if ((IsIntegerType(a.metaType()) || IsRealType(a.metaType())) &&
        (IsIntegerType(b.metaType()) || IsRealType(b.metaType())))
        return a.toDouble() == b.toDouble();
    // Other types, dates among them, use QVariant::compare, and values that cannot be ordered
    // count as unequal.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

// Text between matches is copied unchanged. For example "NAME = 'ab' AND X > 3" becomes
// "UPPER(NAME) = UPPER('ab') AND X > 3". Terms with no operator before the quoted literal, such as
// LIKE, are left as they are.
QString CaseInsensitiveFilter(const QString& expression)
{
    // Every "column <op> 'text'" term compares upper-case forms on both sides.
    static const QRegularExpression term(
        QStringLiteral(R"((\b[A-Za-z_][A-Za-z0-9_$]*)\s*(<>|!=|<=|>=|=|<|>)\s*('(?:[^']|'')*'))"));
    QString out;
    qsizetype last = 0;
    auto it = term.globalMatch(expression);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += expression.mid(last, m.capturedStart() - last);
        out += QStringLiteral("UPPER(%1) %2 UPPER(%3)").arg(m.captured(1), m.captured(2), m.captured(3));
        last = m.capturedEnd();
    }
    out += expression.mid(last);
    return out;
}

} // namespace

QString DatasetStateName(TDatasetState state)
{
    switch (state) {
    case TDatasetState::Inactive: return QStringLiteral("Inactive");
    case TDatasetState::Browse: return QStringLiteral("Browse");
    case TDatasetState::Edit: return QStringLiteral("Edit");
    case TDatasetState::Insert: return QStringLiteral("Insert");
    }
    // Reached only for a value outside the enumerators, which gives an empty text.
    return {};
}

void CheckIdentifier(const QString& name)
{
    // Admits only one plain word of letters, digits, '_' and '$' that does not start with a digit.
    // Table and column names are spliced into the SQL text unquoted.
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$]*$)"));
    Check(plain.match(name).hasMatch(), QStringLiteral("Invalid SQL identifier \"%1\"").arg(name));
}

// Gives the SQL text for a value: NULL, a quoted text, an integer, a real in exponent form, TRUE
// or FALSE, or a typed date or time literal.
QString SqlLiteral(const QVariant& value)
{
    if (IsNullValue(value))
        return QStringLiteral("NULL");
    const QMetaType type = value.metaType();
    if (IsTextType(type))
        return QuotedSQL(value.toString());
    if (IsIntegerType(type))
        return QString::number(value.toLongLong());
    if (IsRealType(type)) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            throw EConvertError(QStringLiteral("The value %1 cannot be stored").arg(GeneralFloat(number)));
        // The shortest exponent form that reads back as the same double; an exponent
        // literal is a DOUBLE PRECISION literal, so no precision limit of exact
        // numerics applies.
        char buf[64];
        // For example 0.1 gives "1e-01" and 1234.5 gives "1.2345e+03".
        const auto res = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::scientific);
        return QString::fromLatin1(buf, int(res.ptr - buf));
    }
    switch (type.id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // An invalid date is written as NULL rather than raising an error, and the same holds for
        // the timestamp and time cases below.
        if (!date.isValid())
            return QStringLiteral("NULL");
        return QStringLiteral("DATE '%1'").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            return QStringLiteral("NULL");
        return QStringLiteral("TIMESTAMP '%1'").arg(moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return QStringLiteral("NULL");
        return QStringLiteral("TIME '%1'").arg(time.toString(QStringLiteral("hh:mm:ss.zzz")));
    }
    default:
        // A byte array, and every other type not listed above, ends here.
        throw EAssertion(QStringLiteral("Cannot write a value of type %1 to the database")
                             .arg(QString::fromLatin1(type.name())));
    }
}

// ---------------------------------------------------------------------------------

TDataset::TDataset(const QString& tableName, const QString& connectionName, QObject* parent)
    : QObject(parent), m_table(tableName), m_connection(connectionName)
{
    // Checked at once, because the table name goes unquoted into every statement.
    CheckIdentifier(tableName);
}

TDataset::~TDataset()
{
    // Unlinks in both directions, so neither the master nor any detail keeps a pointer to this
    // dataset.
    if (m_master)
        m_master->m_details.removeAll(this);
    for (TDataset* detail : std::as_const(m_details))
        detail->m_master = nullptr;
}

QSqlDatabase TDataset::Database() const { return QSqlDatabase::database(m_connection, false); }

void TDataset::SetMaster(TDataset* master, const QStringList& masterFields, const QStringList& detailFields)
{
    // The two lists pair by position: masterFields[i] supplies the value for detailFields[i].
    Check(masterFields.size() == detailFields.size(),
          Name() + QStringLiteral(": master and detail fields do not match"));
    for (const QString& f : masterFields + detailFields)
        CheckIdentifier(f);
    // A dataset has at most one master, so it leaves the old master's detail list first. A null
    // master only unlinks, and nothing is re-queried here.
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterFields.clear();
    m_detailFields.clear();
    // Upper-cased like the names LoadStructure stores, so Value and FieldIndex find them.
    for (const QString& f : masterFields)
        m_masterFields << f.toUpper();
    for (const QString& f : detailFields)
        m_detailFields << f.toUpper();
    if (m_master)
        m_master->m_details << this;
}

void TDataset::SetOrderBy(const QStringList& columns)
{
    for (const QString& c : columns)
        CheckIdentifier(c);
    m_orderBy.clear();
    for (const QString& c : columns)
        m_orderBy << c.toUpper();
    if (Active()) {
        CheckBrowseMode();
        // An open dataset first writes or drops any pending record, then re-reads in the new order
        // and returns to the same record by bookmark, or else to the same row number.
        Requery(GetBookmark(), m_current);
        DoAfterScroll();
    }
}

void TDataset::SetFilter(const QString& expression, bool caseInsensitive)
{
    m_filter = expression.trimmed();
    m_filterCaseInsensitive = caseInsensitive;
    if (Active()) {
        CheckBrowseMode();
        // After a filter change the fallback is row 0, since the old row number has no meaning in
        // the new set of rows.
        Requery(GetBookmark(), 0);
        DoAfterScroll();
    }
}

// ---- structure and queries ----------------------------------------------------------

void TDataset::LoadStructure()
{
    const QSqlDatabase db = Database();
    if (!db.isOpen())
        throw EDatabaseError(Name() + QStringLiteral(": the database is not connected"));
    // WHERE 1=0 returns no rows, only the columns and their types.
    QSqlQuery query = ExecSQL(db, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(m_table));
    const QSqlRecord record = query.record();
    m_fields.clear();
    m_types.clear();
    for (int i = 0; i < record.count(); ++i) {
        // Names are kept upper case, and FieldIndex upper-cases its argument, so column lookups
        // ignore case.
        m_fields << record.fieldName(i).toUpper();
        m_types << record.field(i).metaType();
    }
    m_primaryKey.clear();
    // The primary key gives the default order, the bookmarks and the WHERE of UPDATE and DELETE. A
    // table without one is handled by comparing whole rows.
    const QSqlIndex key = db.primaryIndex(m_table.toUpper());
    for (int i = 0; i < key.count(); ++i)
        m_primaryKey << key.fieldName(i).trimmed().toUpper();
    m_structureLoaded = true;
}

int TDataset::FieldIndex(const QString& name) const { return m_fields.indexOf(name.toUpper()); }

QString TDataset::MasterCondition() const
{
    if (!m_master)
        return {};
    // A closed or empty master, or a null in any link value, gives 1=0, so the detail shows no
    // rows.
    if (!m_master->Active() || m_master->IsEmpty())
        return QStringLiteral("1=0");
    QStringList terms;
    for (int i = 0; i < m_masterFields.size(); ++i) {
        const QVariant value = m_master->Value(m_masterFields[i]);
        if (IsNullValue(value))
            return QStringLiteral("1=0");
        // For example master field ID and detail field PARENT, with the master's ID at 7, give
        // "PARENT = 7".
        terms << m_detailFields[i] + QStringLiteral(" = ") + SqlLiteral(value);
    }
    return terms.join(QStringLiteral(" AND "));
}

QString TDataset::SelectSql() const
{
    QString sql = QStringLiteral("SELECT * FROM ") + m_table;
    QStringList conditions;
    const QString link = MasterCondition();
    if (!link.isEmpty())
        conditions << link;
    if (!m_filter.isEmpty())
        conditions << QLatin1Char('(') + (m_filterCaseInsensitive ? CaseInsensitiveFilter(m_filter) : m_filter) +
                          QLatin1Char(')');
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Without an explicit order the primary key orders the rows, so that rows keep their positions
    // across re-queries.
    const QStringList order = m_orderBy.isEmpty() ? m_primaryKey : m_orderBy;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

QList<QVariantList> TDataset::Query() const
{
    std::optional<TBusyCursor> busy;
    // The busy cursor is shown only when a user interface has been set.
    if (m_ui)
        busy.emplace(*m_ui);
    QSqlQuery query = ExecSQL(Database(), SelectSql());
    QList<QVariantList> rows;
    const int columns = m_fields.size();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            QVariant value = query.value(i);
            // A database null becomes a typed null of the column's type, so Convert, Text and
            // SqlLiteral still see the column type.
            if (IsNullValue(value))
                value = QVariant(m_types[i]);
            row << value;
        }
        rows << row;
    }
    return rows;
}

void TDataset::Requery(const TBookmark& keep, int fallbackRow)
{
    // The query runs before rowsAboutToChange, so a query that fails leaves the old rows in place
    // and sends no signal that lacks its partner.
    QList<QVariantList> rows = Query();
    emit rowsAboutToChange();
    m_rows = std::move(rows);
    // The bookmark's row wins. fallbackRow is used when there is no bookmark or its record is
    // gone, and SetCurrent clamps it.
    int row = keep.IsValid() ? FindRow(keep) : -1;
    if (row < 0)
        row = fallbackRow;
    SetCurrent(row);
    emit rowsChanged();
}

void TDataset::SetCurrent(int row)
{
    if (m_rows.isEmpty()) {
        m_current = -1;
        m_bof = m_eof = true;
        return;
    }
    // For example row 7 with 5 rows becomes row 4, and -1 becomes row 0.
    m_current = std::clamp(row, 0, int(m_rows.size()) - 1);
    m_bof = m_eof = false;
}

// ---- opening ------------------------------------------------------------------------

void TDataset::Open()
{
    if (Active())
        return;
    LoadStructure();
    QList<QVariantList> rows = Query();
    emit rowsAboutToChange();
    m_rows = std::move(rows);
    m_state = TDatasetState::Browse;
    SetCurrent(0);
    // Opens on the first row with BOF set, the way First leaves it.
    m_bof = true;
    emit rowsChanged();
    // The state was set directly rather than through SetState, so its hook and signal are given
    // here.
    RunHook(OnStateChange);
    emit stateChanged();
    emit afterOpen();
    DoAfterScroll();
}

void TDataset::Close()
{
    if (!Active())
        return;
    // A modified record is written first, and one left untouched is dropped.
    CheckBrowseMode();
    emit rowsAboutToChange();
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit rowsChanged();
    SetState(TDatasetState::Inactive);
    // With this dataset closed, MasterCondition gives 1=0, so the re-queried details become empty.
    NotifyDetails();
    emit afterClose();
}

void TDataset::OpenOrRefresh()
{
    if (Active())
        Refresh();
    else
        Open();
}

void TDataset::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    Requery(GetBookmark(), m_current);
    DoAfterScroll();
}

void TDataset::CheckActive() const
{
    if (!Active())
        throw EAssertion(Name() + QStringLiteral(": Cannot perform this operation on a closed dataset"));
}

void TDataset::CheckEditing() const
{
    if (!IsEditing())
        throw EAssertion(Name() + QStringLiteral(": Dataset not in edit or insert mode"));
}

void TDataset::RunHook(const THook& hook)
{
    if (hook)
        hook(*this);
}

void TDataset::SetState(TDatasetState state)
{
    // An unchanged state runs no hook and sends no signal.
    if (m_state == state)
        return;
    m_state = state;
    RunHook(OnStateChange);
    emit stateChanged();
    // The current row repaints because its values now come from m_buffer or from m_rows.
    if (m_current >= 0)
        emit rowDataChanged(m_current);
}

// ---- master and details -----------------------------------------------------------

void TDataset::DoAfterScroll()
{
    // Details first, so that whoever watches the scroll sees matching detail rows.
    NotifyDetails();
    RunHook(AfterScroll);
    emit afterScroll();
}

void TDataset::NotifyDetails()
{
    // Loops over a copy, so a change to m_details while the details react leaves the loop
    // undisturbed.
    const QList<TDataset*> details = m_details;
    for (TDataset* detail : details)
        if (detail->Active())
            detail->MasterChanged();
}

void TDataset::MasterChanged()
{
    // A detail that is editing writes or drops its record first. Its bookmark keeps it on the same
    // record when that still belongs to the new master; otherwise it goes to row 0.
    if (IsEditing())
        CheckBrowseMode();
    Requery(GetBookmark(), 0);
    DoAfterScroll();
}

void TDataset::CheckDetailsBrowseMode()
{
    const QList<TDataset*> details = m_details;
    for (TDataset* detail : details)
        if (detail->Active())
            detail->CheckBrowseMode();
}

void TDataset::CheckBrowseMode()
{
    if (!Active())
        return;
    if (IsEditing()) {
        // Listeners get the chance to write their last values into the buffer before Post or
        // Cancel is chosen.
        emit updateRecord();
        // Only a record the user changed is written; an untouched edit or insert is cancelled.
        if (m_modified)
            Post();
        else
            Cancel();
    }
    // The details follow even when this dataset itself was not editing.
    CheckDetailsBrowseMode();
}

void TDataset::DiscardPending()
{
    if (!IsEditing())
        return;
    // A pending insert takes its blank row out again, and the cursor stays at that position,
    // clamped to the remaining rows.
    if (m_state == TDatasetState::Insert && m_insertRow >= 0 && m_insertRow < m_rows.size()) {
        emit rowsAboutToChange();
        m_rows.removeAt(m_insertRow);
        SetCurrent(m_insertRow);
        emit rowsChanged();
    }
    m_insertRow = -1;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    SetState(TDatasetState::Browse);
}

void TDataset::DropDetailsPending()
{
    // Goes depth first and leaves each pending edit without writing it; RestoreSnapshot uses this
    // after a failed write.
    for (TDataset* detail : std::as_const(m_details)) {
        detail->DropDetailsPending();
        detail->DiscardPending();
    }
}

// ---- cursor ---------------------------------------------------------------------------

void TDataset::ScrollTo(int row)
{
    CheckActive();
    CheckBrowseMode();
    // DoAfterScroll, and with it the details' re-query, runs only when the row actually changes.
    const int before = m_current;
    SetCurrent(row);
    if (m_current != before)
        DoAfterScroll();
}

void TDataset::First()
{
    ScrollTo(0);
    // ScrollTo clears both flags for a non-empty set, so First and Last set them afterwards.
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void TDataset::Last()
{
    ScrollTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void TDataset::Next()
{
    CheckActive();
    // At the last row, or with no rows, the cursor stays where it is and only EOF is set, which
    // ends a loop that calls Next until EOF.
    if (m_current < 0 || m_current >= m_rows.size() - 1) {
        CheckBrowseMode();
        m_eof = true;
        return;
    }
    ScrollTo(m_current + 1);
}

void TDataset::Prior()
{
    CheckActive();
    if (m_current <= 0) {
        CheckBrowseMode();
        m_bof = true;
        return;
    }
    ScrollTo(m_current - 1);
}

void TDataset::MoveTo(int row)
{
    CheckActive();
    // `row` counts the rows as shown, a pending insert among them. Saving or dropping
    // that record re-orders the rows: the record chosen is found again by its key.
    if (IsEditing() && row != m_current && row >= 0 && row < m_rows.size()) {
        // The bookmark is taken from the row as shown, before CheckBrowseMode writes or drops the
        // pending record and re-queries. For example, with an insert at row 2, clicking row 3
        // means the record that moves back to row 2 once the blank row is gone.
        const TBookmark chosen = BookmarkOf(m_rows[row]);
        CheckBrowseMode();
        // When that record is not found again, the row number as given is used.
        if (const int found = FindRow(chosen); found >= 0)
            row = found;
    }
    ScrollTo(row);
}

bool TDataset::Locate(const QString& column, const QVariant& value, bool caseInsensitive)
{
    return Locate(QStringList{column}, QVariantList{value}, caseInsensitive);
}

bool TDataset::Locate(const QStringList& columns, const QVariantList& values, bool caseInsensitive)
{
    CheckActive();
    Check(columns.size() == values.size(), Name() + QStringLiteral(".Locate: columns and values do not match"));
    CheckBrowseMode();
    QList<int> indexes;
    QVariantList wanted;
    for (int i = 0; i < columns.size(); ++i) {
        const int index = FieldIndex(columns[i]);
        Check(index >= 0, Name() + QStringLiteral(": Field '%1' not found").arg(columns[i]));
        indexes << index;
        // Search values are converted to the column types first, so "12" finds the integer 12 and
        // "01/02/2020" finds 1 February 2020.
        wanted << Convert(index, values[i]);
    }
    // Searches from the top, and the first matching row wins.
    for (int row = 0; row < m_rows.size(); ++row) {
        bool match = true;
        for (int i = 0; i < indexes.size() && match; ++i)
            match = SameValue(m_rows[row][indexes[i]], wanted[i], caseInsensitive);
        if (match) {
            ScrollTo(row);
            return true;
        }
    }
    return false;
}

QVariant TDataset::Lookup(const QString& column, const QVariant& value, const QString& resultColumn) const
{
    CheckActive();
    const int index = FieldIndex(column);
    const int result = FieldIndex(resultColumn);
    Check(index >= 0 && result >= 0, Name() + QStringLiteral(".Lookup: unknown column"));
    const QVariant wanted = Convert(index, value);
    // The cursor does not move. RowValue gives the edit buffer for the current row while editing.
    for (int row = 0; row < m_rows.size(); ++row)
        if (SameValue(RowValue(row, index), wanted))
            return RowValue(row, result);
    return {};
}

TBookmark TDataset::BookmarkOf(const QVariantList& values) const
{
    TBookmark bookmark;
    if (values.isEmpty())
        return bookmark;
    // With a primary key a bookmark holds only the key values; without one it holds all values,
    // and identical rows cannot be told apart.
    if (HasKey()) {
        for (const QString& column : m_primaryKey)
            bookmark.values << values.value(FieldIndex(column));
    } else {
        bookmark.values = values;
    }
    return bookmark;
}

TBookmark TDataset::GetBookmark() const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    // A pending insert has no stored identity yet, so it gives an invalid bookmark.
    if (m_state == TDatasetState::Insert)
        return {};
    return BookmarkOf(m_rows[m_current]);
}

int TDataset::FindRow(const TBookmark& bookmark) const
{
    if (!bookmark.IsValid())
        return -1;
    QList<int> indexes;
    if (HasKey()) {
        for (const QString& column : m_primaryKey)
            indexes << FieldIndex(column);
    } else {
        for (int i = 0; i < m_fields.size(); ++i)
            indexes << i;
    }
    // A bookmark taken with a different set of columns matches no row.
    if (indexes.size() != bookmark.values.size())
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        bool match = true;
        for (int i = 0; i < indexes.size() && match; ++i)
            match = SameValue(m_rows[row][indexes[i]], bookmark.values[i]);
        if (match)
            return row;
    }
    return -1;
}

bool TDataset::GotoBookmark(const TBookmark& bookmark)
{
    CheckActive();
    CheckBrowseMode();
    const int row = FindRow(bookmark);
    if (row < 0)
        return false;
    ScrollTo(row);
    return true;
}

// ---- values ---------------------------------------------------------------------------

QVariant TDataset::Value(const QString& column) const
{
    CheckActive();
    const int index = FieldIndex(column);
    if (index < 0)
        throw EAssertion(Name() + QStringLiteral(": Field '%1' not found").arg(column));
    // While editing, the current record's values come from the buffer, not from m_rows.
    if (IsEditing())
        return m_buffer.value(index);
    // With no current row, a typed null is returned instead of raising an error.
    if (m_current < 0)
        return QVariant(m_types[index]);
    return m_rows[m_current][index];
}

bool TDataset::IsNull(const QString& column) const { return IsNullValue(Value(column)); }

QString TDataset::Text(const QString& column) const
{
    const QVariant value = Value(column);
    if (IsNullValue(value))
        return {};
    // Reals go through GeneralFloat and dates through ShortDateText; every other type uses its own
    // toString.
    if (IsRealType(value.metaType()))
        return GeneralFloat(value.toDouble());
    if (value.metaType().id() == QMetaType::QDate)
        return ShortDateText(value.toDate());
    return value.toString();
}

double TDataset::Real(const QString& column) const
{
    const QVariant value = Value(column);
    // A null counts as not convertible, so Real raises EConvertError for a null rather than
    // returning 0.
    bool ok = !IsNullValue(value);
    const double number = ok ? value.toDouble(&ok) : 0.0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text(column)));
    return number;
}

qint64 TDataset::Integer(const QString& column) const
{
    const QVariant value = Value(column);
    bool ok = !IsNullValue(value);
    // As in Real, a null raises EConvertError instead of giving 0.
    const qint64 number = ok ? value.toLongLong(&ok) : 0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text(column)));
    return number;
}

QDate TDataset::Date(const QString& column) const
{
    const QVariant value = Value(column);
    if (IsNullValue(value))
        throw EConvertError(QStringLiteral("'' is not a valid date"));
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

QVariantMap TDataset::CurrentValues() const
{
    QVariantMap values;
    for (const QString& column : m_fields)
        values.insert(column, Value(column));
    return values;
}

QVariant TDataset::RowValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    if (IsEditing() && row == m_current)
        return m_buffer.value(column);
    return m_rows[row][column];
}

// Brings an incoming value to the column's type. Empty or blank text gives a typed null for number
// and date columns, and input that cannot be read raises EConvertError.
QVariant TDataset::Convert(int column, const QVariant& value) const
{
    const QMetaType type = m_types.value(column);
    if (IsNullValue(value))
        return QVariant(type);
    const bool isText = IsTextType(value.metaType());
    const QString text = isText ? value.toString().trimmed() : QString();
    const QString name = m_fields.value(column);
    // A text column takes any value as its display text, with reals and dates formatted the way
    // Text shows them.
    if (IsTextType(type)) {
        if (IsRealType(value.metaType()))
            return GeneralFloat(value.toDouble());
        if (value.metaType().id() == QMetaType::QDate)
            return ShortDateText(value.toDate());
        return value.toString();
    }
    if (IsIntegerType(type)) {
        if (isText && text.isEmpty())
            return QVariant(type);
        bool ok = false;
        qint64 number = 0;
        if (IsRealType(value.metaType())) {
            const double real = value.toDouble();
            // A real is accepted only when it is whole and within about ±9.2e18, roughly the
            // qint64 range. For example 3.0 gives 3, while 3.5 raises EConvertError.
            ok = std::isfinite(real) && real == std::floor(real) && std::abs(real) < 9.2e18;
            number = ok ? qint64(real) : 0;
        } else {
            number = isText ? text.toLongLong(&ok) : value.toLongLong(&ok);
        }
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        QVariant result(number);
        // The 64-bit number is converted to the column's own integer type.
        result.convert(type);
        return result;
    }
    if (IsRealType(type)) {
        if (isText && text.isEmpty())
            return QVariant(type);
        bool ok = false;
        // QString::toDouble reads the C form whatever the locale: "." and "1E-5".
        const double number = isText ? text.toDouble(&ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        return QVariant(number);
    }
    switch (type.id()) {
    case QMetaType::QDate: {
        if (isText && text.isEmpty())
            return QVariant(type);
        QDate date;
        // A date-time loses its time of day, and text is read by ParseDate.
        if (value.metaType().id() == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else if (isText)
            date = ParseDate(text);
        else
            date = value.toDate();
        if (!date.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(value.toString()));
        return QVariant(date);
    }
    case QMetaType::QDateTime: {
        if (isText && text.isEmpty())
            return QVariant(type);
        QDateTime moment;
        if (value.metaType().id() == QMetaType::QDate)
            moment = value.toDate().startOfDay();
        else if (isText)
            moment = ParseDateTime(text);
        else
            moment = value.toDateTime();
        if (!moment.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
        return QVariant(moment);
    }
    default:
        (void)name;
        // Values for columns of any other type are stored as given.
        return value;
    }
}

void TDataset::SetValue(const QString& column, const QVariant& value)
{
    CheckEditing();
    const int index = FieldIndex(column);
    if (index < 0)
        throw EAssertion(Name() + QStringLiteral(": Field '%1' not found").arg(column));
    // Converted before it is stored, so a conversion error leaves the buffer and the flags
    // untouched.
    m_buffer[index] = Convert(index, value);
    // m_changed marks the column for UPDATE, but WriteRecord still skips it when the value equals
    // the original.
    m_changed[index] = true;
    m_modified = true;
    emit fieldChanged(m_fields[index]);
    emit rowDataChanged(m_current);
}

// ---- changing data ---------------------------------------------------------------------

void TDataset::Edit()
{
    CheckActive();
    if (IsEditing())
        return;
    // Editing an empty dataset starts an insert instead.
    if (IsEmpty()) {
        Insert();
        return;
    }
    RunHook(BeforeEdit);
    // A hook may have posted a partner table, which re-queries this one.
    if (IsEditing())
        return;
    // Checked again, because the hook may have emptied the rows.
    if (IsEmpty()) {
        Insert();
        return;
    }
    // The current row becomes both the buffer and the original that WriteRecord compares against.
    m_buffer = m_rows[m_current];
    m_original = m_buffer;
    m_changed = QList<bool>(m_fields.size(), false);
    m_modified = false;
    SetState(TDatasetState::Edit);
}

void TDataset::Insert()
{
    CheckActive();
    // Edits are closed before BeforeInsert and again after it, since the hook may have started
    // one.
    CheckBrowseMode();
    RunHook(BeforeInsert);
    CheckBrowseMode();

    // The blank row goes in before the current row, or at 0 when there is none, and becomes
    // current.
    const int position = m_current < 0 ? 0 : m_current;
    QVariantList blank;
    for (const QMetaType& type : std::as_const(m_types))
        blank << QVariant(type);
    emit rowsAboutToChange();
    m_rows.insert(position, blank);
    m_insertRow = position;
    m_current = position;
    m_bof = m_eof = false;
    m_buffer = blank;
    m_original.clear();
    m_changed = QList<bool>(m_fields.size(), false);
    // The state is set directly; its hook and signal come after the link values and OnNewRecord
    // have been set.
    m_state = TDatasetState::Insert;
    emit rowsChanged();
    try {
        // The link columns take the master's current values through SetValue, so they are
        // converted like input from the user.
        if (m_master && m_master->Active() && !m_master->IsEmpty())
            for (int i = 0; i < m_masterFields.size(); ++i)
                SetValue(m_detailFields[i], m_master->Value(m_masterFields[i]));
        RunHook(OnNewRecord);
    } catch (...) {
        // On failure the blank row is taken out again, and the exception passes on.
        DiscardPending();
        RunHook(OnStateChange);
        emit stateChanged();
        throw;
    }
    // Only what the user sets afterwards counts as a change: a new record nobody
    // touched is dropped again when the cursor moves on.
    m_modified = false;
    RunHook(OnStateChange);
    emit stateChanged();
    emit rowDataChanged(m_current);
    // The cursor now stands on the new row, so details re-query and the scroll hooks run.
    DoAfterScroll();
}

void TDataset::InsertWith(const QVariantMap& values)
{
    Insert();
    // Keys that are not columns are skipped. Each value goes through SetValue, so the record
    // counts as modified and will be written.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (HasField(it.key()))
            SetValue(it.key(), it.value());
}

QString TDataset::KeyCondition(const QVariantList& values) const
{
    QStringList terms;
    auto term = [&](int index) {
        const QVariant value = values.value(index);
        // A null is matched with IS NULL, since "= NULL" matches no row in SQL.
        terms << (IsNullValue(value) ? m_fields[index] + QStringLiteral(" IS NULL")
                                     : m_fields[index] + QStringLiteral(" = ") + SqlLiteral(value));
    };
    if (HasKey()) {
        for (const QString& column : m_primaryKey)
            term(FieldIndex(column));
    } else {
        // Without a key, every column except the binary ones goes into the condition.
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_types[i].id() != QMetaType::QByteArray)
                term(i);
    }
    return terms.join(QStringLiteral(" AND "));
}

void TDataset::WriteRecord()
{
    std::optional<TBusyCursor> busy;
    if (m_ui)
        busy.emplace(*m_ui);
    const QSqlDatabase db = Database();
    if (m_state == TDatasetState::Insert) {
        QStringList columns;
        QStringList values;
        for (int i = 0; i < m_fields.size(); ++i) {
            // Columns left empty take the database's own default.
            if (IsNullValue(m_buffer[i]))
                continue;
            columns << m_fields[i];
            values << SqlLiteral(m_buffer[i]);
        }
        // A record with every column null uses DEFAULT VALUES.
        const QString sql = columns.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(m_table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        ExecSQL(db, sql);
        return;
    }
    QStringList assignments;
    // Only columns that were set and now differ from the original are written; setting NAME to its
    // own value, for example, produces no statement.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_changed.value(i) && !SameValue(m_buffer[i], m_original.value(i)))
            assignments << m_fields[i] + QStringLiteral(" = ") + SqlLiteral(m_buffer[i]);
    if (assignments.isEmpty())
        return;
    // With a key, the original key values find the row. Without one, all the original values must
    // still match, and ROWS 1 limits the change to one of several identical rows.
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(m_table, assignments.join(QStringLiteral(", ")), KeyCondition(m_original));
    if (!HasKey())
        sql += QStringLiteral(" ROWS 1");
    QSqlQuery query = ExecSQL(db, sql);
    // No row affected means the row is gone or, in a table without a key, that its values changed.
    if (query.numRowsAffected() == 0)
        throw EDatabaseError(Name() + QStringLiteral(": Record not found or changed by another user"));
}

TDataset::Snapshot TDataset::TakeSnapshot() const
{
    // Captures the rows, the cursor and the pending edit, so that a failed Post or Delete can put
    // them back after the rollback.
    return Snapshot{m_rows, m_current, m_state, m_buffer, m_original, m_changed, m_modified, m_insertRow};
}

void TDataset::RestoreSnapshot(const Snapshot& snapshot)
{
    // Details drop their pending edits without writing them.
    DropDetailsPending();
    emit rowsAboutToChange();
    m_rows = snapshot.rows;
    m_current = snapshot.current;
    // BOF and EOF are not part of the snapshot; both are set only when there are no rows.
    m_bof = m_eof = m_rows.isEmpty();
    m_buffer = snapshot.buffer;
    m_original = snapshot.original;
    m_changed = snapshot.changed;
    m_modified = snapshot.modified;
    m_insertRow = snapshot.insertRow;
    emit rowsChanged();
    // SetState runs the hook and sends its signal only when the state actually differs.
    SetState(snapshot.state);
    // The details were re-read inside the transaction that was just undone.
    NotifyDetails();
}

void TDataset::Post()
{
    CheckEditing();
    emit updateRecord();
    // Held in an optional so that a retry can end the transaction and begin a new one. BeforePost
    // runs inside it, so whatever the hook writes commits or rolls back together with the record.
    std::optional<TransactionScope> transaction(std::in_place, Database());
    RunHook(BeforePost);
    if (!IsEditing())
        throw EAbort(); // the hook cancelled the change
    const Snapshot before = TakeSnapshot();
    for (;;) {
        try {
            WriteRecord();
            break;
        } catch (const EDatabaseError& error) {
            // Read before the rollback. A retry happens only when this scope is the outermost one;
            // inside an enclosing transaction the error is raised again.
            const bool ownTransaction = transaction->IsOutermost();
            transaction->Rollback();
            // The record is still in Edit or Insert with the user's values.
            const TPostErrorAction action = OnPostError ? OnPostError(*this, error) : TPostErrorAction::Fail;
            // Abort becomes EAbort; Fail, or Retry inside an enclosing transaction, raises the
            // database error again.
            if (action == TPostErrorAction::Abort)
                throw EAbort();
            if (action != TPostErrorAction::Retry || !ownTransaction)
                throw;
        }
        // A fresh transaction, so the retry sees what others have committed since.
        transaction.reset();
        transaction.emplace(Database());
    }
    try {
        // Taken from the buffer before it is cleared, so Requery lands on the written record. When
        // that record is not found, for example because its key was left null for the database to
        // fill, the old row number is used.
        const TBookmark written = BookmarkOf(m_buffer);
        const int fallback = m_current;
        m_insertRow = -1;
        m_buffer.clear();
        m_original.clear();
        m_changed.clear();
        m_modified = false;
        m_state = TDatasetState::Browse;
        Requery(written, fallback);
        RunHook(OnStateChange);
        emit stateChanged();
        NotifyDetails();
        RunHook(AfterPost);
        // Commits last, so a failure in the re-query, in the details or in AfterPost rolls back
        // the write, and RestoreSnapshot puts the record back into its editing state.
        transaction->Commit();
    } catch (...) {
        transaction->Rollback();
        RestoreSnapshot(before);
        throw;
    }
    emit afterPost();
}

void TDataset::Cancel()
{
    if (!IsEditing())
        return;
    RunHook(BeforeCancel);
    // BeforeCancel may already have ended the edit.
    if (!IsEditing())
        return;
    const bool wasInsert = m_state == TDatasetState::Insert;
    const int row = m_current;
    DiscardPending();
    // The row repaints because its values no longer come from the buffer.
    if (!wasInsert && row >= 0)
        emit rowDataChanged(row);
    // After a dropped insert the cursor stands on another record, so the details re-query and the
    // scroll hooks run. Cancelling an edit keeps the same record.
    if (wasInsert)
        NotifyDetails();
    RunHook(AfterCancel);
    emit afterCancel();
    if (wasInsert) {
        RunHook(AfterScroll);
        emit afterScroll();
    }
}

void TDataset::Delete()
{
    CheckActive();
    // Deleting a pending insert only cancels it.
    if (m_state == TDatasetState::Insert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw EKaldaError(Name() + QStringLiteral(": Cannot perform this operation on an empty dataset"));
    // The details' pending edits are settled before the transaction begins.
    CheckDetailsBrowseMode();
    TransactionScope transaction(Database());
    RunHook(BeforeDelete);
    if (IsEmpty())
        throw EAbort();
    const Snapshot before = TakeSnapshot();
    // While editing, the row is identified by its original values, not by the buffer.
    const QVariantList row = m_state == TDatasetState::Edit ? m_original : m_rows[m_current];
    try {
        QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, KeyCondition(row));
        if (!HasKey())
            sql += QStringLiteral(" ROWS 1");
        {
            std::optional<TBusyCursor> busy;
            if (m_ui)
                busy.emplace(*m_ui);
            QSqlQuery query = ExecSQL(Database(), sql);
            if (query.numRowsAffected() == 0)
                throw EDatabaseError(Name() + QStringLiteral(": Record not found or changed by another user"));
        }
        const int fallback = m_current;
        m_buffer.clear();
        m_original.clear();
        m_changed.clear();
        m_modified = false;
        m_state = TDatasetState::Browse;
        // No bookmark is given because the record is gone, so the cursor keeps its row number,
        // clamped to the new last row.
        Requery(TBookmark(), fallback);
        RunHook(AfterDelete);
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        RestoreSnapshot(before);
        throw;
    }
    // The state was changed directly above, so the notice is given only when the delete ended an
    // edit.
    if (before.state != TDatasetState::Browse) {
        RunHook(OnStateChange);
        emit stateChanged();
    }
    emit afterDelete();
    DoAfterScroll();
}
