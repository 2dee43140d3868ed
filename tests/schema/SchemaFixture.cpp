/*
 * Provides the helpers behind the schema tests. Each fixture opens a scratch copy of a built
 * database on the connection held in db. The query helpers turn an EKaldaError into a non-fatal
 * gtest failure that carries the SQL, so one refused statement does not stop the test. Value,
 * Rows, Column and Columns all run on that one connection, and Columns reads the Firebird system
 * catalogue, naming its type codes through TypeName. TearDown releases db before the connection is
 * closed.
 */
#include "SchemaFixture.h"

#include "database/ApplicationErrorText.h"
#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

QString ConstraintNameOf(const QString& errorText)
{
    // Key constraints are named in double quotes, check constraints bare.
    const bool quoted = errorText.toUpper().contains(QStringLiteral(" CONSTRAINT \""));
    return ConstraintNameOf(errorText, quoted);
}

void TScenarioDbTest::OpenCopyOf(const QString& fileName)
{
    // The databases are looked up in DataDir(), the same folder OutputVariablesCsv reads from.
    const QString source = QDir(DataDir()).filePath(fileName);
    ASSERT_TRUE(QFile::exists(source)) << source.toStdString() << " was not built";
    // Only the copy is opened, so statements a test runs never touch the built file that other
    // tests copy.
    const QString copy = scratch.CopyDatabase(source, fileName);
    try {
        db = OpenScenarioDatabase(copy);
    } catch (const EKaldaError& e) {
        FAIL() << e.Message().toStdString();
    }
}

void TScenarioDbTest::TearDown()
{
    // Drops the fixture's handle first, so this object no longer holds the connection when it is
    // closed.
    db = QSqlDatabase();
    CloseScenarioDatabase();
}

void TScenarioDbTest::Exec(const QString& sql)
{
    try {
        ExecSQL(db, sql);
    } catch (const EKaldaError& e) {
        // The failure is recorded without returning early, so the rest of the test still runs.
        ADD_FAILURE() << sql.toStdString() << "\n  refused: " << e.Message().toStdString();
    }
}

QVariant TScenarioDbTest::Value(const QString& sql)
{
    try {
        return SingleValue(db, sql);
    } catch (const EKaldaError& e) {
        ADD_FAILURE() << sql.toStdString() << "\n  failed: " << e.Message().toStdString();
        // On failure this returns an invalid QVariant, so Count then yields 0 and Text yields an
        // empty string.
        return {};
    }
}

QList<QVariantList> TScenarioDbTest::Rows(const QString& sql)
{
    QList<QVariantList> rows;
    try {
        // If the statement fails, rows keeps whatever was collected before the throw and is still
        // returned.
        QSqlQuery query = ExecSQL(db, sql);
        while (query.next()) {
            QVariantList row;
            // The field count is read from the current record for each row, so every list has one
            // entry per selected column.
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows << row;
        }
    } catch (const EKaldaError& e) {
        ADD_FAILURE() << sql.toStdString() << "\n  failed: " << e.Message().toStdString();
    }
    return rows;
}

QStringList TScenarioDbTest::Column(const QString& sql)
{
    QStringList values;
    // Only the first field of each row is kept. An empty row gives an empty string, because
    // value(0) falls back to a default QVariant.
    for (const QVariantList& row : Rows(sql))
        values << row.value(0).toString();
    return values;
}

QString TScenarioDbTest::RefusingConstraint(const QString& sql)
{
    // Only EDatabaseError is caught here. Other exceptions pass up to the test, and a statement
    // that runs without error reaches "(accepted)".
    try {
        ExecSQL(db, sql);
    } catch (const EDatabaseError& e) {
        // The database's own text is preferred, because that is where the constraint is named.
        // Message is the fallback when it is empty.
        const QString text = e.DatabaseText().isEmpty() ? e.Message() : e.DatabaseText();
        const QString name = ConstraintNameOf(text);
        // A refusal that names no constraint returns the full text in brackets, so a test that
        // compares against a constraint name fails with the message shown.
        return name.isEmpty() ? QStringLiteral("(no constraint in: %1)").arg(text) : name;
    }
    return QStringLiteral("(accepted)");
}

static QString TypeName(int fieldType, int length)
{
    // The cases give the schema tests their type names, and only the two character types carry a
    // length. For example, field type 37 with length 7 gives "VARCHAR(7)". A code not listed gives
    // "TYPE" followed by the number.
    switch (fieldType) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 10: return QStringLiteral("FLOAT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("CHAR(%1)").arg(length);
    case 16: return QStringLiteral("BIGINT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 35: return QStringLiteral("TIMESTAMP");
    case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
    case 261: return QStringLiteral("BLOB");
    default: return QStringLiteral("TYPE%1").arg(fieldType);
    }
}

QList<TColumnInfo> TScenarioDbTest::Columns(const QString& table)
{
    QList<TColumnInfo> columns;
    // TRIM is needed because catalogue names come back blank-padded. The column's own null flag
    // wins over its domain's, and a missing flag or length counts as 0. Ordering by field position
    // makes list index plus one the physical position.
    const auto rows = Rows(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
        "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = '%1' ORDER BY RF.RDB$FIELD_POSITION").arg(table));
    for (const QVariantList& row : rows)
        columns << TColumnInfo{row[0].toString(), TypeName(row[1].toInt(), row[2].toInt()), row[3].toInt() == 1};
    return columns;
}

QList<QStringList> OutputVariablesCsv(QStringList* header)
{
    QList<QStringList> rows;
    QFile file(QDir(DataDir()).filePath(QStringLiteral("output_variables.csv")));
    // A missing file records a failure and returns no rows. Tests that need rows then stop at
    // their own emptiness check.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return rows;
    }
    QTextStream in(&file);
    bool first = true;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines are skipped before the header test, so a leading blank line does not become
        // the header.
        if (line.trimmed().isEmpty())
            continue;
        // Fields are cut at every comma and no quoting is interpreted, so the row layout must
        // match the header one to one.
        const QStringList fields = line.split(QLatin1Char(','));
        if (first) {
            // The header pointer is optional. With nullptr the header line is still consumed and
            // left out of the rows.
            if (header)
                *header = fields;
            first = false;
            continue;
        }
        rows << fields;
    }
    return rows;
}
