/*
 * Builds the SELECT for one definition and reads its rows forward only. The constructor turns the
 * requested fields into select items and a map from definition index to query column, and hands
 * them to the SQL generator. Callers may then add filters and ordering, call Open, and loop with
 * Eof and Next. Each typed reader checks that there is a current row, finds the column and
 * converts the value. Open may be called again to re-run the query, and Close throws when the set
 * is already closed.
 */
#include "TDACRecordSet.h"

#include "DACErrors.h"
#include "TDACDatabase.h"
#include "TDACRecordSetDefs.h"

#include <QSqlRecord>

namespace {

// A name containing a parenthesis, an arithmetic sign or a space is treated as an expression. The
// constructor rejects such names, because computed fields must come from AddExpressionField in the
// definition.
bool IsComposedName(const QString& name)
{
    static const QString composing = QStringLiteral("()-+*/ ");
    for (QChar c : name)
        if (composing.contains(c))
            return true;
    return false;
}

} // namespace

TDACRecordSet::TDACRecordSet(TDACDatabase* database, bool biDirectional, const QStringList& fields,
                             const TDACRecordSetDefs& defs, const QString& className)
    : m_className(className), m_database(database), m_defs(defs)
{
    DAC_ASSERT(database, Msg("Create", QStringLiteral("Database object not assigned")));
    DAC_ASSERT(!biDirectional, Msg("Create", QStringLiteral("BiDirectional not supported yet")));
    DAC_ASSERT(!fields.isEmpty(), Msg("Create", QStringLiteral("Empty field list")));
    DAC_ASSERT(database->IsConnected(), Msg("Create", QStringLiteral("Database not connected")));

    QList<int> indexes;
    // "*" means all fields only when it is the sole entry. Any other name goes through
    // defs.IndexOf, which throws for a name the definition lacks.
    if (fields.size() == 1 && fields[0] == QLatin1String("*")) {
        for (int i = 0; i < defs.FieldCount(); ++i)
            indexes << i;
    } else {
        for (const QString& field : fields) {
            const QString upper = field.toUpper();
            if (IsComposedName(upper))
                throw DacError(Format(QStringLiteral("%s.%s: Cannot create composed field \"%s\""),
                                      {className, "Create", upper}));
            indexes << defs.IndexOf(upper);
        }
    }
    m_columnOfField.assign(std::size_t(defs.FieldCount()), -1);
    for (int index : indexes) {
        // When a field is requested twice, its first column wins. With definition A=0, B=1 and
        // fields {"B","A","B"}, B maps to column 0 and A to column 1, yet three items are still
        // selected.
        if (m_columnOfField[std::size_t(index)] < 0)
            m_columnOfField[std::size_t(index)] = int(m_selectItems.size());
        const QString name = defs.FieldName(index);
        m_fieldNames << name;
        // An expression field is selected as "expression AS NAME", so the result column carries
        // the defined name that ColumnOf looks up.
        m_selectItems << (defs.IsExpression(index) ? defs.FieldExpression(index) + QStringLiteral(" AS ") + name
                                                   : name);
    }
    m_generator.SelectFieldsAdd(m_selectItems);
    m_generator.FromSet(defs.FromClause());
    // WhereSet rejects only an empty string, so this trim check also keeps a whitespace-only
    // clause out.
    if (!defs.WhereClause().trimmed().isEmpty())
        m_generator.WhereSet(defs.WhereClause());
    if (!defs.GroupByClause().trimmed().isEmpty())
        m_generator.GroupByAdd({defs.GroupByClause()});
}

TDACRecordSet::~TDACRecordSet() = default;

QString TDACRecordSet::Msg(const char* operation, const QString& text) const
{
    return DacMessage(className(), QString::fromLatin1(operation), text);
}

void TDACRecordSet::Open()
{
    // Close throws on a closed set, so it is called only when a query is already open; the old
    // query is dropped before the new one runs.
    if (m_state != rsClosed)
        Close();
    std::unique_ptr<QSqlQuery> query;
    m_database->OpenQuery(m_generator.SQLStrings(), query);
    // The Firebird driver reports no row count: the first row decides the state.
    m_state = query->next() ? rsOpenRow : rsOpenEmpty;
    m_record = query->record();
    // The query is stored only after the first fetch, so an exception from OpenQuery leaves the
    // set closed.
    m_query = std::move(query);
}

void TDACRecordSet::Close()
{
    if (m_state == rsClosed)
        throw DacError(Msg("Close", QStringLiteral("Recordset already closed")));
    m_query.reset();
    m_record.clear();
    m_state = rsClosed;
}

bool TDACRecordSet::Eof() const
{
    if (m_state == rsClosed)
        throw DacError(Msg("Eof", QStringLiteral("Recordset already closed")));
    if (m_state == rsOpenEmpty)
        return true;
    // Past the last row the query is no longer valid, so this is also how Eof ends a loop of Next
    // calls.
    return !m_query->isValid();
}

void TDACRecordSet::Next()
{
    if (m_state == rsClosed)
        throw DacError(Msg("Next", QStringLiteral("Recordset already closed")));
    // On an empty set, or once past the end, Next does nothing and raises no error.
    if (m_state == rsOpenRow && m_query->isValid())
        m_query->next();
}

void TDACRecordSet::AssertActive() const
{
    DAC_ASSERT(m_state != rsClosed, Msg("AssertActive", QStringLiteral("Error: Recordset not open")));
}

void TDACRecordSet::AssertRow(const char* operation) const
{
    if (m_state == rsClosed)
        throw DacError(Msg(operation, QStringLiteral("Recordset not open")));
    if (m_state == rsOpenEmpty)
        throw DacError(Msg(operation, QStringLiteral("No records in recordset")));
    if (!m_query->isValid())
        throw DacError(Msg(operation, QStringLiteral("No current record")));
}

int TDACRecordSet::ColumnOf(const QString& fieldName) const
{
    AssertRow("Value");
    // Column names are matched without regard to case.
    const int column = m_record.indexOf(fieldName);
    if (column < 0)
        throw DacError(Format(QStringLiteral("%s.%s: Field \"%s\" not found"), {className(), "Value", fieldName}));
    return column;
}

int TDACRecordSet::ColumnOfField(int fieldIndex) const
{
    AssertRow("Value");
    // An index outside the definition and a field that is not selected both give -1, and both
    // throw with the index in the message.
    const int column = (fieldIndex >= 0 && std::size_t(fieldIndex) < m_columnOfField.size())
                           ? m_columnOfField[std::size_t(fieldIndex)]
                           : -1;
    if (column < 0)
        throw DacError(Format(QStringLiteral("%s.%s: Field \"%d\" not found"), {className(), "Value", fieldIndex}));
    return column;
}

QVariant TDACRecordSet::Value(const QString& fieldName) const { return m_query->value(ColumnOf(fieldName)); }

QVariant TDACRecordSet::ValueAt(int fieldIndex) const { return m_query->value(ColumnOfField(fieldIndex)); }

QString TDACRecordSet::ToString(const QVariant& v) const { return v.isNull() ? QString() : v.toString(); }

qint32 TDACRecordSet::ToInteger(const QVariant& v, const QString& fieldName) const
{
    if (v.isNull())
        return DAC_NULL_INTEGER;
    bool ok = false;
    const qint64 number = v.toLongLong(&ok);
    // Both text that does not parse and a 64-bit value outside the qint32 range throw. For
    // example, 3000000000 parses but is larger than 2147483647.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        throw EConvertError(Format(QStringLiteral("%s.%s: Field \"%s\" is not a 32-bit integer (%s)"),
                                   {className(), "AsInteger", fieldName, v.toString()}));
    return qint32(number);
}

double TDACRecordSet::ToFloat(const QVariant& v, const QString& fieldName) const
{
    if (v.isNull())
        return DacNullFloat();
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(Format(QStringLiteral("%s.%s: Field \"%s\" is not a number (%s)"),
                                   {className(), "AsFloat", fieldName, v.toString()}));
    return number;
}

QDateTime TDACRecordSet::ToDateTime(const QVariant& v, const QString& fieldName) const
{
    if (v.isNull())
        return QDateTime();
    if (v.metaType().id() == QMetaType::QString) {
        // Drivers without a native date type hand the text back as it was written.
        const QString text = v.toString().trimmed();
        // Formats are tried in order. The slash forms match what the dialects write, and a
        // date-only text parses as midnight of that day.
        for (const char* format : {"yyyy/MM/dd hh:mm:ss", "yyyy/MM/dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
            if (parsed.isValid())
                return parsed;
        }
        throw EConvertError(Format(QStringLiteral("%s.%s: Field \"%s\" is not a date-time (%s)"),
                                   {className(), "AsDateTime", fieldName, text}));
    }
    return v.toDateTime();
}

bool TDACRecordSet::ToBoolean(const QVariant& v) const
{
    // NULL is passed on as an empty text, and StrToBoolean decides what that means.
    return m_database->StrToBoolean(v.isNull() ? QString() : v.toString());
}

QString TDACRecordSet::AsString(const QString& fieldName) const
{
    // AssertActive throws on a closed set before Value reaches AssertRow, so the first of the two
    // messages is the one a caller sees.
    AssertActive();
    return ToString(Value(fieldName));
}

qint32 TDACRecordSet::AsInteger(const QString& fieldName) const
{
    AssertActive();
    return ToInteger(Value(fieldName), fieldName);
}

double TDACRecordSet::AsFloat(const QString& fieldName) const
{
    AssertActive();
    return ToFloat(Value(fieldName), fieldName);
}

QDateTime TDACRecordSet::AsDateTime(const QString& fieldName) const
{
    AssertActive();
    return ToDateTime(Value(fieldName), fieldName);
}

bool TDACRecordSet::AsBoolean(const QString& fieldName) const
{
    AssertActive();
    return ToBoolean(Value(fieldName));
}

DacValue TDACRecordSet::AsValue(const QString& fieldName) const
{
    // FieldType throws for a name not in the definition. A type outside the five cases falls
    // through to the text reader below.
    switch (m_defs.FieldType(fieldName)) {
    case DacType::Text: return AsString(fieldName);
    case DacType::Integer: return AsInteger(fieldName);
    case DacType::Float: return AsFloat(fieldName);
    case DacType::DateTime: return AsDateTime(fieldName);
    case DacType::Boolean: return AsBoolean(fieldName);
    }
    return AsString(fieldName);
}

DacValue TDACRecordSet::AsValueAt(int fieldIndex) const
{
    AssertActive();
    // The value is fetched once and converted by the definition's type. The definition's field
    // name is used only in error messages.
    const QVariant v = ValueAt(fieldIndex);
    switch (m_defs.FieldType(fieldIndex)) {
    case DacType::Text: return ToString(v);
    case DacType::Integer: return ToInteger(v, m_defs.FieldName(fieldIndex));
    case DacType::Float: return ToFloat(v, m_defs.FieldName(fieldIndex));
    case DacType::DateTime: return ToDateTime(v, m_defs.FieldName(fieldIndex));
    case DacType::Boolean: return ToBoolean(v);
    }
    return ToString(v);
}
