/*
 * Builds Firebird SQL text for the upgrade steps: conditions that query the RDB$ system tables,
 * actions that pair a condition with a statement, and GuardedBlock, which puts a list of actions
 * into one EXECUTE BLOCK. AddColumnChanges combines these into up to six stages, each one block
 * covering all the changes. Every stage goes to the TScriptBuilder as an "<EXECUTE>" statement,
 * except the data copy, which is a "<COMMIT>" one. Names pasted into conditions pass through Name
 * first.
 */
#include "upgrade/UpgradeSql.h"

#include "Errors.h"
#include "Format.h"

#include <QRegularExpression>

namespace {

// Table, column and constraint names come from the step table of this program;
// they are still checked, because they are pasted into SQL.
const QString& Name(const QString& name)
{
    // A letter first, then upper-case letters, digits, '_' or '$': "SOIL_TYPE" passes, while
    // "Soil" or "1X" go to Check as a failed condition.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    Check(plain.match(name).hasMatch(), QStringLiteral("Invalid name in an upgrade step: ") + name);
    return name;
}

QString Field(const QString& table, const QString& column)
{
    return Format(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%s' AND "
                                 "RDB$FIELD_NAME = '%s'"),
                  {Name(table), Name(column)});
}

QString Exists(const QString& select) { return QStringLiteral("EXISTS(") + select + QLatin1Char(')'); }
QString NotExists(const QString& select) { return QStringLiteral("NOT EXISTS(") + select + QLatin1Char(')'); }

const QString kTmp = QStringLiteral("TMP");

} // namespace

QString GuardedBlock(const std::vector<TGuarded>& actions)
{
    // For one action the lines are "EXECUTE BLOCK AS", "BEGIN", "  IF (cond) THEN", "    EXECUTE
    // STATEMENT <text>;" and "END". An empty list gives nothing between BEGIN and END.
    QStringList lines{QStringLiteral("EXECUTE BLOCK AS"), QStringLiteral("BEGIN")};
    for (const TGuarded& action : actions) {
        lines << QStringLiteral("  IF (") + action.condition + QStringLiteral(") THEN");
        // A plain statement goes through QuotedSQL. An expression is pasted as it stands so that
        // PSQL evaluates it, as the swap stage of AddColumnChanges needs.
        lines << QStringLiteral("    EXECUTE STATEMENT ") +
                     (action.isExpression ? action.statement : QuotedSQL(action.statement)) + QLatin1Char(';');
    }
    lines << QStringLiteral("END");
    return lines.join(QLatin1Char('\n'));
}

QString ColumnExists(const QString& table, const QString& column) { return Exists(Field(table, column)); }
QString ColumnMissing(const QString& table, const QString& column) { return NotExists(Field(table, column)); }

QString ConstraintExists(const QString& constraint)
{
    return Exists(QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = '") +
                  Name(constraint) + QLatin1Char('\''));
}

QString ConstraintMissing(const QString& constraint) { return QStringLiteral("NOT ") + ConstraintExists(constraint); }

QString TableExists(const QString& table)
{
    return Exists(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") + Name(table) +
                  QLatin1Char('\''));
}

QString TableMissing(const QString& table) { return QStringLiteral("NOT ") + TableExists(table); }

QString ColumnNullable(const QString& table, const QString& column)
{
    // A NULL RDB$NULL_FLAG counts as 0, so the column counts as nullable unless the flag is set. A
    // missing column gives false.
    return Exists(Field(table, column) + QStringLiteral(" AND COALESCE(RDB$NULL_FLAG, 0) = 0"));
}

QString ColumnLengthIsNot(const QString& table, const QString& column, int length)
{
    // The character length is kept in RDB$FIELDS, reached through the column's RDB$FIELD_SOURCE. A
    // missing column also gives false.
    return Exists(Format(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%s' "
                                        "AND RF.RDB$FIELD_NAME = '%s' AND F.RDB$CHARACTER_LENGTH <> %d"),
                         {Name(table), Name(column), length}));
}

QString Both(const QString& a, const QString& b) { return a + QStringLiteral(" AND ") + b; }

TGuarded AddColumn(const QString& table, const QString& column, const QString& definition)
{
    // Braced initialisers are evaluated left to right, so Name has checked table and column in the
    // condition before the same text goes into the statement.
    return {ColumnMissing(table, column), Format(QStringLiteral("ALTER TABLE %s ADD %s %s"), {table, column, definition})};
}

TGuarded DropColumn(const QString& table, const QString& column)
{
    return {ColumnExists(table, column), Format(QStringLiteral("ALTER TABLE %s DROP %s"), {table, column})};
}

TGuarded AddConstraint(const QString& table, const QString& constraint, const QString& definition)
{
    return {ConstraintMissing(constraint),
            Format(QStringLiteral("ALTER TABLE %s ADD CONSTRAINT %s %s"), {Name(table), constraint, definition})};
}

TGuarded DropConstraint(const QString& table, const QString& constraint)
{
    return {ConstraintExists(constraint),
            Format(QStringLiteral("ALTER TABLE %s DROP CONSTRAINT %s"), {Name(table), constraint})};
}

TGuarded SetNotNull(const QString& table, const QString& column)
{
    return {ColumnNullable(table, column), Format(QStringLiteral("ALTER TABLE %s ALTER %s SET NOT NULL"), {table, column})};
}

TGuarded SetPosition(const QString& table, const QString& column, int position)
{
    return {ColumnExists(table, column),
            Format(QStringLiteral("ALTER TABLE %s ALTER %s POSITION %d"), {table, column, position})};
}

TGuarded WhileColumnExists(const QString& table, const QString& column, const QString& statement)
{
    return {ColumnExists(table, column), statement};
}

QString ConstraintMessage(const QString& code, const QString& table, const QString& constraintText,
                          const QString& message)
{
    // MATCHING (CODE) updates the row that has this code if there is one, so writing it again
    // still leaves one row.
    return Format(QStringLiteral("UPDATE OR INSERT INTO CONSTRAINTS (CODE, TABLENAME, XCONSTRAINT, XTEXT) "
                                 "VALUES (%s, %s, %s, %s) MATCHING (CODE)"),
                  {QuotedSQL(Name(code)), QuotedSQL(Name(table)), QuotedSQL(constraintText), QuotedSQL(message)});
}

QString CheckMessage(const QString& code, const QString& table, const QString& checkClause)
{
    // The message is left to its default.
    return ConstraintMessage(code, table, checkClause);
}

void AddColumnChanges(TScriptBuilder& script, const std::vector<TColumnChange>& changes)
{
    std::vector<TGuarded> dropKeys, addTmp, copy, tmpNotNull, swap, addKeys;
    for (const TColumnChange& c : changes) {
        // Foreign keys are listed after the primary key they may lean on: drop them first.
        for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key)
            dropKeys.push_back(DropConstraint(c.table, key->first));
        // TMP is added only while the column still has its old length and no TMP exists. After a
        // finished run the length already matches and TMP is gone, so this stage, the copy and the
        // swap all do nothing.
        addTmp.push_back({Both(ColumnLengthIsNot(c.table, c.column, c.newLength), ColumnMissing(c.table, kTmp)),
                          Format(QStringLiteral("ALTER TABLE %s ADD TMP %s"), {c.table, c.newType})});
        copy.push_back({Both(ColumnExists(c.table, kTmp), ColumnExists(c.table, c.column)),
                        Format(QStringLiteral("UPDATE %s SET TMP=CAST(SUBSTRING(%s FROM 1 FOR %d) AS %s)"),
                               {c.table, c.column, c.newLength, c.newType})});
        if (c.notNull)
            tmpNotNull.push_back(SetNotNull(c.table, kTmp));
        // One statement per table: the old column never goes without the new one
        // taking its name and its place.
        const QString alter = Format(QStringLiteral("ALTER TABLE %s DROP %s, ALTER TMP TO %s, ALTER %s POSITION "),
                                     {c.table, c.column, c.column, c.column});
        // The place counted among the columns: dropped columns leave gaps in the
        // stored positions.
        const QString position =
            Format(QStringLiteral("(SELECT COUNT(*) + 1 FROM RDB$RELATION_FIELDS F WHERE F.RDB$RELATION_NAME = '%s' "
                                  "AND F.RDB$FIELD_POSITION < (SELECT P.RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS P "
                                  "WHERE P.RDB$RELATION_NAME = '%s' AND P.RDB$FIELD_NAME = '%s'))"),
                   {c.table, c.table, c.column});
        // isExpression is set because the text is the quoted ALTER joined by || to the position
        // subquery. The block evaluates that subquery before the ALTER runs, while the old column
        // still exists. With stored positions 0, 1, 5 and 7 and the column at 5, two lie below it,
        // giving POSITION 3.
        swap.push_back({Both(ColumnExists(c.table, kTmp), ColumnExists(c.table, c.column)),
                        QuotedSQL(alter) + QStringLiteral(" || ") + position, true});
        for (const auto& [name, definition] : c.keys)
            addKeys.push_back(AddConstraint(c.table, name, definition));
    }
    if (!dropKeys.empty())
        script.Execute(GuardedBlock(dropKeys));
    // The copy is a "<COMMIT>" statement, so it runs without the reconnect that the schema stages
    // get.
    script.Execute(GuardedBlock(addTmp)).Commit(GuardedBlock(copy));
    if (!tmpNotNull.empty())
        script.Execute(GuardedBlock(tmpNotNull));
    script.Execute(GuardedBlock(swap));
    // AddConstraint acts only on keys that are missing, so keys already restored by an earlier run
    // are not added twice.
    if (!addKeys.empty())
        script.Execute(GuardedBlock(addKeys));
}
