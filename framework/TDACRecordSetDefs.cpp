/*
 * Describes the fields of one source of rows as parallel lists, where position i in each list
 * belongs to the same field. Names are stored trimmed and upper-cased, in the order they were
 * added, usually from a derived class's constructor. Every accessor goes through one of the two
 * IndexOf overloads, so an unknown name or an index out of range throws DacError instead of
 * reading past a list. The clause getters return empty strings here, and derived classes supply
 * the real clauses.
 */
#include "TDACRecordSetDefs.h"

#include "DACErrors.h"
#include "Format.h"

TDACRecordSetDefs::TDACRecordSetDefs(const QString& className) : m_className(className) {}

QString TDACRecordSetDefs::Msg(const char* operation, const QString& text) const
{
    return DacMessage(className(), QString::fromLatin1(operation), text);
}

void TDACRecordSetDefs::AddNormalField(const QString& name, DacType type, TDACFieldOrigin origin)
{
    const QString trimmed = name.trimmed();
    // Both assertions and the uniqueness check run before any list grows, so a rejected field
    // leaves the parallel lists the same length.
    DAC_ASSERT(!trimmed.isEmpty(), Msg("AddNormalField", QStringLiteral("Empty fieldname")));
    DAC_ASSERT(origin != foExpression,
               Format(QStringLiteral("%s.%s: Field Expression cannot be defined with %s method, use AddFieldExpression."),
                      {className(), "AddNormalField", "AddNormalField"}));
    const QString upper = trimmed.toUpper();
    CheckFieldNameUniqueness(upper);
    m_names << upper;
    m_expressions << QString();
    m_isExpression << false;
    m_types << type;
    m_origins << origin;
}

void TDACRecordSetDefs::AddExpressionField(const QString& name, DacType type, const QString& expression)
{
    DAC_ASSERT(!name.trimmed().isEmpty(), Msg("AddExpressionField", QStringLiteral("Empty fieldname")));
    DAC_ASSERT(!expression.trimmed().isEmpty(), Msg("AddExpressionField", QStringLiteral("Empty field expression")));
    QString upper = name.trimmed().toUpper();
    // Firebird aliases are at most 31 characters; a long name keeps its start and
    // becomes unique through its position.
    if (upper.size() > 30)
        upper = upper.left(26) + Format(QStringLiteral("_%.3d"), {FieldCount()});
    m_names << upper;
    m_expressions << expression;
    m_isExpression << true;
    m_types << type;
    m_origins << foExpression;
}

void TDACRecordSetDefs::CheckFieldNameUniqueness(const QString& upperName) const
{
    if (m_names.contains(upperName))
        throw DacError(Format(QStringLiteral("%s.%s: Field name \"%s\" defined more than once"),
                              {className(), "CheckFieldNameUniqueness", upperName}));
}

int TDACRecordSetDefs::IndexOf(const QString& name) const
{
    // The search runs linearly from the first field. Because of the upper-casing, "name" and
    // "NAME" find the same field.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw DacError(Format(QStringLiteral("%s.%s: Field \"%s\" not found"), {className(), "IndexOf", name}));
}

int TDACRecordSetDefs::IndexOf(int index) const
{
    // Only checks the range and returns the same index. This gives index lookups the same error
    // path as name lookups.
    if (index >= 0 && index < m_names.size())
        return index;
    throw DacError(Format(QStringLiteral("%s.%s: Field \"%d\" not found"), {className(), "IndexOf", index}));
}

QString TDACRecordSetDefs::FieldName(int index) const { return m_names[IndexOf(index)]; }
QString TDACRecordSetDefs::FieldName(const QString& name) const { return m_names[IndexOf(name)]; }
QString TDACRecordSetDefs::FieldExpression(int index) const { return m_expressions[IndexOf(index)]; }
QString TDACRecordSetDefs::FieldExpression(const QString& name) const { return m_expressions[IndexOf(name)]; }
bool TDACRecordSetDefs::IsExpression(int index) const { return m_isExpression[IndexOf(index)]; }
bool TDACRecordSetDefs::IsExpression(const QString& name) const { return m_isExpression[IndexOf(name)]; }
DacType TDACRecordSetDefs::FieldType(int index) const { return m_types[IndexOf(index)]; }
DacType TDACRecordSetDefs::FieldType(const QString& name) const { return m_types[IndexOf(name)]; }
TDACFieldOrigin TDACRecordSetDefs::FieldOrigin(int index) const { return m_origins[IndexOf(index)]; }
TDACFieldOrigin TDACRecordSetDefs::FieldOrigin(const QString& name) const { return m_origins[IndexOf(name)]; }
