/*
 * Collects one record's field values as SQL literals in two lists, every value and only the
 * changed ones, and turns them into INSERT, UPDATE, DELETE statements or a COUNT(*) uniqueness
 * query on the chosen database. The typed Add methods compare the value last read with the current
 * one and fill both lists. The inserts use every value, Update only the changed ones, and IsUnique
 * every value. Each write and check empties both lists through a guard object, whether it returns
 * or throws, so values must be added right before the call that consumes them. Update and Delete
 * first require exactly one row with the key.
 */
#include "TDACSaver.h"

#include "DACErrors.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"

namespace {

// Empties the saver's lists when a write or check ends, also on failure: values
// left behind by a refused write would otherwise end up in the next statement.
class TClearOnExit {
public:
    explicit TClearOnExit(TDACSaver& saver) : m_saver(saver) {}
    // Clearing in the destructor covers every way out of the enclosing call, including a failed
    // assertion or a throwing ExecSQL.
    ~TClearOnExit() { m_saver.ClearValues(); }
    TClearOnExit(const TClearOnExit&) = delete;
    TClearOnExit& operator=(const TClearOnExit&) = delete;

private:
    TDACSaver& m_saver;
};

// Whitespace-only text counts as blank, so a name of "  " is refused like an empty one.
bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

TDACSaver::TDACSaver(TDACDatabase* database) : m_database(database) {}

TDACSaver::~TDACSaver() = default;

QString TDACSaver::Msg(const char* operation, const QString& text) const
{
    // Messages carry the class name and the operation, so a failure points at the saver method
    // that raised it.
    return DacMessage(ClassName(), QString::fromLatin1(operation), text);
}

TDACDatabase& TDACSaver::Database() const
{
    // The fallback is looked up on every call, so SetDatabase(nullptr) returns the saver to the
    // connection's database.
    if (m_database)
        return *m_database;
    return TDACDatabaseConnection::GetSingleton().GetDatabase();
}

void TDACSaver::ClearValues()
{
    m_values.clear();
    m_changed.clear();
}

void TDACSaver::AddValue(const QString& name, const QString& literal)
{
    // Only the name is checked; the literal is taken as given, since callers build it with the
    // Literal methods.
    DAC_ASSERT(!Blank(name), Msg("AddValue", QStringLiteral("Empty fieldname")));
    m_values.append({name, literal});
}

void TDACSaver::AddChanged(const QString& name, const QString& literal)
{
    DAC_ASSERT(!Blank(name), Msg("AddChanged", QStringLiteral("Empty fieldname")));
    m_changed.append({name, literal});
}

QString TDACSaver::StringLiteral(const QString& value) const { return QuotedSQL(value); }

QString TDACSaver::IntegerLiteral(qint32 value) const
{
    // The integer null marker becomes unquoted NULL; any other value is written bare, e.g. 42
    // gives 42.
    return IsNullInteger(value) ? QStringLiteral("NULL") : QString::number(value);
}

QString TDACSaver::FloatLiteral(double value) const
{
    // Floats go through the server's own text form and are then quoted; the null marker gives NULL
    // instead.
    return IsNullFloat(value) ? QStringLiteral("NULL") : QuotedSQL(Database().ServerFloatToStr(value));
}

QString TDACSaver::DateTimeLiteral(const QDateTime& value) const
{
    return IsNullDateTime(value) ? QStringLiteral("NULL") : QuotedSQL(Database().ServerDateTimeToStr(value));
}

// Booleans have no null case: the database's text for true or false is always quoted.
QString TDACSaver::BooleanLiteral(bool value) const { return QuotedSQL(Database().BooleanToStr(value)); }

void TDACSaver::AddString(const QString& name, const QString& read, const QString& now)
{
    // The literal is built once and the same text goes into both lists, so the values and changes
    // never disagree for a field.
    const QString literal = StringLiteral(now);
    AddValue(name, literal);
    if (read != now)
        AddChanged(name, literal);
}

void TDACSaver::AddInteger(const QString& name, qint32 read, qint32 now)
{
    const QString literal = IntegerLiteral(now);
    AddValue(name, literal);
    if (read != now)
        AddChanged(name, literal);
}

void TDACSaver::AddFloat(const QString& name, double read, double now)
{
    const QString literal = FloatLiteral(now);
    AddValue(name, literal);
    // Unlike the integer, string and boolean variants, floats and date-times are compared through
    // DacValuesEqual rather than with !=.
    if (!DacValuesEqual(DacValue(std::in_place_type<double>, read), DacValue(std::in_place_type<double>, now)))
        AddChanged(name, literal);
}

void TDACSaver::AddDateTime(const QString& name, const QDateTime& read, const QDateTime& now)
{
    const QString literal = DateTimeLiteral(now);
    AddValue(name, literal);
    if (!DacValuesEqual(DacValue(std::in_place_type<QDateTime>, read), DacValue(std::in_place_type<QDateTime>, now)))
        AddChanged(name, literal);
}

void TDACSaver::AddBoolean(const QString& name, bool read, bool now)
{
    const QString literal = BooleanLiteral(now);
    AddValue(name, literal);
    if (read != now)
        AddChanged(name, literal);
}

void TDACSaver::AddDacValue(const QString& name, const DacValue& read, const DacValue& now)
{
    // Both values must hold the same alternative; the branch is chosen by the type of `now`, and
    // the final branch takes bool as the only type left.
    DAC_ASSERT(read.index() == now.index(), Msg("AddDacValue", QStringLiteral("Value types differ")));
    if (auto v = std::get_if<QString>(&now))
        AddString(name, std::get<QString>(read), *v);
    else if (auto v = std::get_if<qint32>(&now))
        AddInteger(name, std::get<qint32>(read), *v);
    else if (auto v = std::get_if<double>(&now))
        AddFloat(name, std::get<double>(read), *v);
    else if (auto v = std::get_if<QDateTime>(&now))
        AddDateTime(name, std::get<QDateTime>(read), *v);
    else
        AddBoolean(name, std::get<bool>(read), std::get<bool>(now));
}

void TDACSaver::AssertRecordExists(const QString& table, const QString& keyField, const QString& keyLiteral)
{
    // For keyField ID and keyLiteral 7 the condition is "ID=7".
    const QString condition = Format(QStringLiteral("%s=%s"), {keyField, keyLiteral});
    const qint64 count = Database().SingleValueFetch(QStringLiteral("COUNT(*)"), table, condition).toLongLong();
    // Zero rows and duplicates both fail, so a missing record or a key that is not unique stops
    // the write.
    DAC_ASSERT(count == 1, Msg("AssertRecordExists",
                               Format(QStringLiteral("Expected exactly one record in %s with %s, found %d"),
                                      {table, condition, count})));
}

void TDACSaver::InsertWithKey(const QString& table, const QString& keyField, const QString& keyLiteral)
{
    TClearOnExit clear(*this);
    DAC_ASSERT(!Blank(table), Msg("InsertWithKey", QStringLiteral("Empty table name")));
    DAC_ASSERT(!Blank(keyField), Msg("InsertWithKey", QStringLiteral("Empty key field")));
    DAC_ASSERT(!Blank(keyLiteral), Msg("InsertWithKey", QStringLiteral("Empty key value")));
    DAC_ASSERT(!m_values.isEmpty(), Msg("InsertWithKey", QStringLiteral("No values to save")));
    // Key column and literal come first. With table T, key ID, literal 5 and values A='x', B=2 the
    // statement becomes "INSERT INTO T (ID,A,B) VALUES(5,'x',2)".
    QString sql = Format(QStringLiteral("INSERT INTO %s (%s"), {table, keyField});
    for (const _TFieldValue& v : std::as_const(m_values))
        sql += QLatin1Char(',') + v.Name;
    sql += Format(QStringLiteral(") VALUES(%s"), {keyLiteral});
    for (const _TFieldValue& v : std::as_const(m_values))
        sql += QLatin1Char(',') + v.Value;
    sql += QLatin1Char(')');
    // The text is complete, so the lists are emptied before the statement runs; the guard repeats
    // this harmlessly.
    ClearValues();
    Database().ExecSQL(sql);
}

void TDACSaver::InsertWithoutKey(const QString& table)
{
    TClearOnExit clear(*this);
    DAC_ASSERT(!Blank(table), Msg("InsertWithoutKey", QStringLiteral("Empty table name")));
    DAC_ASSERT(!m_values.isEmpty(), Msg("InsertWithoutKey", QStringLiteral("No values to save")));
    QStringList names;
    QStringList literals;
    for (const _TFieldValue& v : std::as_const(m_values)) {
        names << v.Name;
        literals << v.Value;
    }
    // Column and literal order follow the order the values were added, e.g. "INSERT INTO T (A,B)
    // VALUES('x',2)".
    const QString sql = Format(QStringLiteral("INSERT INTO %s ("), {table}) + names.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES(") + literals.join(QLatin1Char(',')) + QLatin1Char(')');
    ClearValues();
    Database().ExecSQL(sql);
}

void TDACSaver::Update(const QString& table, const QString& keyField, const QString& keyLiteral)
{
    TClearOnExit clear(*this);
    DAC_ASSERT(!Blank(table), Msg("Update", QStringLiteral("Empty table name")));
    DAC_ASSERT(!Blank(keyField), Msg("Update", QStringLiteral("Empty key field")));
    DAC_ASSERT(!Blank(keyLiteral), Msg("Update", QStringLiteral("Empty key value")));
    // Only changed fields are written; an edit that changed nothing is refused rather than run as
    // an empty SET.
    DAC_ASSERT(HasChanges(), Msg("Update", QStringLiteral("No changes to save")));
    AssertRecordExists(table, keyField, keyLiteral);
    QStringList pairs;
    // With one change B=3 and key ID=5 the statement becomes "UPDATE T SET B=3 WHERE ID=5".
    for (const _TFieldValue& v : std::as_const(m_changed))
        pairs << Format(QStringLiteral("%s=%s"), {v.Name, v.Value});
    const QString sql = Format(QStringLiteral("UPDATE %s SET "), {table}) + pairs.join(QLatin1Char(',')) +
                        Format(QStringLiteral(" WHERE %s=%s"), {keyField, keyLiteral});
    ClearValues();
    Database().ExecSQL(sql);
}

void TDACSaver::Delete(const QString& table, const QString& keyField, const QString& keyLiteral)
{
    TClearOnExit clear(*this);
    DAC_ASSERT(!Blank(table), Msg("Delete", QStringLiteral("Empty table name")));
    DAC_ASSERT(!Blank(keyField), Msg("Delete", QStringLiteral("Empty key field")));
    DAC_ASSERT(!Blank(keyLiteral), Msg("Delete", QStringLiteral("Empty key value")));
    // A delete uses no values, so anything left in the lists means an earlier write never ran and
    // is refused.
    DAC_ASSERT(m_values.isEmpty() && m_changed.isEmpty(), Msg("Delete", QStringLiteral("Value lists not empty")));
    AssertRecordExists(table, keyField, keyLiteral);
    Database().ExecSQL(Format(QStringLiteral("DELETE FROM %s WHERE %s=%s"), {table, keyField, keyLiteral}));
}

bool TDACSaver::IsUnique(const QString& table, TDACItemState itemState)
{
    TClearOnExit clear(*this);
    DAC_ASSERT(!Blank(table), Msg("IsUnique", QStringLiteral("Empty table name")));
    DAC_ASSERT(!m_values.isEmpty(), Msg("IsUnique", QStringLiteral("No values to check")));
    // Browse needs no check and must carry no changes; an edit without changes keeps its already
    // stored values and counts as unique; only inserted and changed edited items query the
    // database.
    switch (itemState) {
    case isBrowse:
        DAC_ASSERT(m_changed.isEmpty(), Msg("IsUnique", QStringLiteral("Changes in browse state")));
        return true;
    case isEdited:
        if (m_changed.isEmpty())
            return true;
        break;
    case isInserted: break;
    // Any other state ends the check with an assertion failure.
    default: throw EAssertionFailed(QStringLiteral("internal error"));
    }
    TDACDatabase& db = Database();
    QString condition;
    for (const _TFieldValue& v : std::as_const(m_values)) {
        // Both sides are upper-cased, the column by the server and the literal here, so the match
        // ignores case: 'abc' and 'ABC' collide.
        const QString pair = db.ServerSQLUpperCase(v.Name) + QLatin1Char('=') + v.Value.toUpper();
        // Pairs are joined with AND, so a duplicate means a row matching every value at once.
        condition = condition.isEmpty() ? pair : Format(QStringLiteral("%s AND %s"), {condition, pair});
    }
    // Unique only when no row matches the whole combination.
    return db.SingleValueFetch(QStringLiteral("COUNT(*)"), table, condition).toLongLong() == 0;
}
