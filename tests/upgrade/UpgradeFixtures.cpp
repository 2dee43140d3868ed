/*
 * Gives the upgrade tests paths to the template databases, a connection held by name, and sorted
 * text forms of a database's schema and rows, so two databases compare as string lists.
 * SchemaLines and DataLines read everything through Rows, which hands a failed query to
 * ThrowQueryError and turns each row into its fields joined by '|'. SuccessTranscript builds from
 * UpgradeSteps the messages a clean upgrade shows. Difference turns two lists into a short failure
 * message, and ChangedByDesign and NewSinceOldest give skip lists for DataLines.
 */
#include "UpgradeFixtures.h"

#include "database/ScenarioDatabase.h"
#include "upgrade/UpgradeSteps.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString OldestDatabase() { return DataDir() + QStringLiteral("/scenario_v5.fdb"); }
QString CurrentDatabase() { return DataDir() + QStringLiteral("/scenario_template.fdb"); }
QString UpdatesDir() { return BinDir() + QStringLiteral("/Updates"); }

TTestConnection::TTestConnection(const QString& path, const QString& name) : m_name(name)
{
    OpenScenarioDatabase(path, {}, {}, m_name);
}

TTestConnection::~TTestConnection() { CloseScenarioDatabase(m_name); }

// False keeps a connection that a test closed on purpose closed; Value and Exec reopen it on first
// use.
QSqlDatabase TTestConnection::Db() const { return QSqlDatabase::database(m_name, false); }

QVariant TTestConnection::Value(const QString& sql) const
{
    if (!Db().isOpen())
        Db().open();
    return SingleValue(Db(), sql);
}

void TTestConnection::Exec(const QString& sql) const
{
    if (!Db().isOpen())
        Db().open();
    ExecSQL(Db(), sql);
}

namespace {

QStringList Rows(const QSqlDatabase& db, const QString& sql)
{
    QStringList lines;
    QSqlQuery query(db);
    // Forward-only, since each result is read once from start to end.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        ThrowQueryError(query, sql);
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString().trimmed());
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

QStringList SchemaLines(const QSqlDatabase& db)
{
    QStringList lines;
    // Each line starts with its kind, so after sorting, columns, constraints and indices group
    // apart; only tables without a system flag count. A column's NOT NULL comes from the column or
    // else its domain, and its default from either, cast to text.
    lines << Rows(db, QStringLiteral(
        "SELECT 'column', RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION, RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, "
        "F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
        "F.RDB$CHARACTER_SET_ID, COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(200)) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    // Named constraints with their columns in order; NOT NULL ones are in the column lines.
    lines << Rows(db, QStringLiteral(
        "SELECT 'constraint', RC.RDB$RELATION_NAME, RC.RDB$CONSTRAINT_NAME, RC.RDB$CONSTRAINT_TYPE, "
        "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT S2.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S2 "
        "  WHERE S2.RDB$INDEX_NAME = RC.RDB$INDEX_NAME ORDER BY S2.RDB$FIELD_POSITION) S), "
        "REF.RDB$CONST_NAME_UQ, REF.RDB$UPDATE_RULE, REF.RDB$DELETE_RULE, "
        "(SELECT FIRST 1 CAST(T.RDB$TRIGGER_SOURCE AS VARCHAR(1000)) FROM RDB$CHECK_CONSTRAINTS CC "
        "  JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME "
        "  WHERE CC.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME AND RC.RDB$CONSTRAINT_TYPE = 'CHECK') "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
        "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND RC.RDB$CONSTRAINT_TYPE <> 'NOT NULL'"));
    // Indices of their own (not those behind keys).
    lines << Rows(db, QStringLiteral(
        "SELECT 'index', I.RDB$RELATION_NAME, I.RDB$INDEX_NAME, I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, "
        "CAST(I.RDB$EXPRESSION_SOURCE AS VARCHAR(500)) FROM RDB$INDICES I "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS(SELECT 1 FROM RDB$RELATION_CONSTRAINTS RC "
        "WHERE RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"));
    // Sorting makes the list independent of the order Firebird returns rows in.
    lines.sort();
    return lines;
}

QStringList DataLines(const QSqlDatabase& db, const QStringList& skip)
{
    QStringList lines;
    const QStringList tables = Rows(db, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                                       "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    for (const QString& table : tables) {
        QStringList columns;
        for (const QString& column :
             Rows(db, QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") +
                          table + QStringLiteral("' ORDER BY RDB$FIELD_POSITION")))
            if (!skip.contains(table + QLatin1Char('.') + column) && !skip.contains(table + QStringLiteral(".*")))
                columns << column;
        if (columns.isEmpty())
            continue;
        // There is no ORDER BY, so rows are sorted as text here, each line taking the form "TABLE:
        // a|b".
        QStringList rows = Rows(db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                        QStringLiteral(" FROM ") + table);
        rows.sort();
        for (const QString& row : rows)
            lines << table + QStringLiteral(": ") + row;
    }
    return lines;
}

QStringList SuccessTranscript(int from, int to)
{
    QStringList lines;
    for (const TUpgradeStep& step : UpgradeSteps()) {
        // Only steps whose from lies in [from, to) count: SuccessTranscript(76, 78) gives four
        // lines, announcing and confirming versions 77 and 78.
        if (step.from < from || step.from >= to)
            continue;
        const QString target = QString::number(step.from + 1);
        lines << QStringLiteral("Information: This database is about to be upgraded to version ") + target +
                     QStringLiteral(".\r(") + step.caption +
                     QStringLiteral(").\r\rPlease be patient, this could take some time.");
        lines << QStringLiteral("Information: This database is succesfully upgraded to version ") + target +
                     QStringLiteral(".\r(") + step.caption + QStringLiteral(").");
    }
    return lines;
}

QString Difference(const QStringList& expected, const QStringList& actual)
{
    QStringList lines;
    for (const QString& line : expected)
        if (!actual.contains(line))
            lines << QStringLiteral("- ") + line;
    for (const QString& line : actual)
        if (!expected.contains(line))
            lines << QStringLiteral("+ ") + line;
    // Membership alone misses order and repeated lines, as with {a, a, b} against {b, a}; this
    // line says so instead of giving an empty message.
    if (lines.isEmpty() && expected != actual)
        lines << QStringLiteral("(same lines, different order or count)");
    return lines.join(QLatin1Char('\n'));
}

QStringList ChangedByDesign()
{
    // Named as TABLE.COLUMN for the skip list of DataLines.
    return {"DBINFO.DBDATE", "DBINFO.ACCESSED", "RUNS.RESULTSREPORT", "RUNS.RESULTSDETAILED", "RUNS.RESULTSSUMMARY"};
}

QStringList NewSinceOldest()
{
    QStringList skip = ChangedByDesign();
    for (const char* column : {"IRGEARLIESTDATEINYEAR", "IRGEARLIESTYEAROFFSET", "IRGLATESTDATEINYEAR",
                               "IRGLATESTYEAROFFSET", "IRGTHRESHOLD"})
        skip << QStringLiteral("CULTIVATIONSEQUENCEXCROPSA.") + column;
    for (const char* column : {"CONGAS_VPRF", "CONLIQ_VPRF", "CONSYS_VPRF", "CONSYSEQL_VPRF", "CONSYSNEQ_VPRF",
                               "PREHEA_VPRF", "TEM_VPRF", "THETA_VPRF"})
        skip << QStringLiteral("RUNPRINTVARIABLES.") + column;
    // Five calendar-crop columns, eight print-variable columns, and the whole
    // RUNPRINTVERTPROFDATES table through the .* form.
    return skip << QStringLiteral("RUNPRINTVERTPROFDATES.*");
}
