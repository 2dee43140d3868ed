#include "TDACRecordSet.h"

#include "DACErrors.h"
#include "TDACDatabase.h"
#include "TDACRecordSetDefs.h"

#include <QSqlRecord>

namespace {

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
    for (int index : indexes) {
        const QString name = defs.FieldName(index);
        m_fieldNames << name;
        m_selectItems << (defs.IsExpression(index) ? defs.FieldExpression(index) + QStringLiteral(" AS ") + name
                                                   : name);
    }
    m_generator.SelectFieldsAdd(m_selectItems);
    m_generator.FromSet(defs.FromClause());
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
    if (m_state != rsClosed)
        Close();
    std::unique_ptr<QSqlQuery> query;
    m_database->OpenQuery(m_generator.SQLStrings(), query);
    // The Firebird driver reports no row count: the first row decides the state.
    m_state = query->next() ? rsOpenRow : rsOpenEmpty;
    m_query = std::move(query);
}

void TDACRecordSet::Close()
{
    if (m_state == rsClosed)
        throw DacError(Msg("Close", QStringLiteral("Recordset already closed")));
    m_query.reset();
    m_state = rsClosed;
}

bool TDACRecordSet::Eof() const
{
    if (m_state == rsClosed)
        throw DacError(Msg("Eof", QStringLiteral("Recordset already closed")));
    if (m_state == rsOpenEmpty)
        return true;
    return !m_query->isValid();
}

void TDACRecordSet::Next()
{
    if (m_state == rsClosed)
        throw DacError(Msg("Next", QStringLiteral("Recordset already closed")));
    if (m_state == rsOpenRow && m_query->isValid())
        m_query->next();
}

void TDACRecordSet::AssertActive() const
{
    DAC_ASSERT(m_state != rsClosed, Msg("AssertActive", QStringLiteral("Error: Recordset not open")));
}

QVariant TDACRecordSet::Value(const QString& fieldName) const
{
    if (m_state == rsClosed)
        throw DacError(Msg("Value", QStringLiteral("Recordset not open")));
    if (m_state == rsOpenEmpty)
        throw DacError(Msg("Value", QStringLiteral("No records in recordset")));
    if (!m_query->isValid())
        throw DacError(Msg("Value", QStringLiteral("No current record")));
    // Column names are matched without regard to case.
    const int column = m_query->record().indexOf(fieldName);
    if (column < 0)
        throw DacError(Format(QStringLiteral("%s.%s: Field \"%s\" not found"), {className(), "Value", fieldName}));
    return m_query->value(column);
}

QString TDACRecordSet::AsString(const QString& fieldName) const
{
    AssertActive();
    const QVariant v = Value(fieldName);
    return v.isNull() ? QString() : v.toString();
}

qint32 TDACRecordSet::AsInteger(const QString& fieldName) const
{
    AssertActive();
    const QVariant v = Value(fieldName);
    if (v.isNull())
        return DAC_NULL_INTEGER;
    bool ok = false;
    const qint64 number = v.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        throw EConvertError(Format(QStringLiteral("%s.%s: Field \"%s\" is not a 32-bit integer (%s)"),
                                   {className(), "AsInteger", fieldName, v.toString()}));
    return qint32(number);
}

double TDACRecordSet::AsFloat(const QString& fieldName) const
{
    AssertActive();
    const QVariant v = Value(fieldName);
    if (v.isNull())
        return DacNullFloat();
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(Format(QStringLiteral("%s.%s: Field \"%s\" is not a number (%s)"),
                                   {className(), "AsFloat", fieldName, v.toString()}));
    return number;
}

QDateTime TDACRecordSet::AsDateTime(const QString& fieldName) const
{
    AssertActive();
    const QVariant v = Value(fieldName);
    if (v.isNull())
        return QDateTime();
    if (v.metaType().id() == QMetaType::QString) {
        // Drivers without a native date type hand the text back as it was written.
        const QString text = v.toString().trimmed();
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

bool TDACRecordSet::AsBoolean(const QString& fieldName) const
{
    AssertActive();
    const QVariant v = Value(fieldName);
    return m_database->StrToBoolean(v.isNull() ? QString() : v.toString());
}

DacValue TDACRecordSet::AsValue(const QString& fieldName) const
{
    switch (m_defs.FieldType(fieldName)) {
    case DacType::Text: return AsString(fieldName);
    case DacType::Integer: return AsInteger(fieldName);
    case DacType::Float: return AsFloat(fieldName);
    case DacType::DateTime: return AsDateTime(fieldName);
    case DacType::Boolean: return AsBoolean(fieldName);
    }
    return AsString(fieldName);
}
