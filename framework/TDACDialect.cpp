/*
 * Gives each database kind its own SQL spelling and connection rules, and MakeDACDialect picks the
 * dialect from a kind code. The base class writes dates, floats and upper-casing, and reads
 * Booleans by case-insensitive comparison. The Firebird class checks that the database file exists
 * and reads the server clock from RDB$DATABASE. The ODBC class always writes the time, also reads
 * "1" and "-1" as true, and inserts ID rows by column position.
 */
#include "TDACDialect.h"

#include "DACErrors.h"
#include "Format.h"

#include <QFileInfo>

QString TDACDialect::DateTimeToStr(const QDateTime& value) const
{
    // Midnight is written as the date alone; Firebird reads both forms.
    const QTime time = value.time();
    // All four parts must be zero. A value at 00:00:00.001 takes the full form and is written as
    // midnight with seconds, because milliseconds are never written.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0 && time.msec() == 0)
        return value.toString(QStringLiteral("yyyy/MM/dd"));
    return value.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString TDACDialect::FloatToStr(double value) const { return GeneralFloat(value); }

QString TDACDialect::SQLUpperCase(const QString& expression) const
{
    return Format(QStringLiteral("UPPER(%s)"), {expression});
}

bool TDACDialect::ReadsTrue(const QString& text, const QString& trueText) const
{
    return text.compare(trueText, Qt::CaseInsensitive) == 0;
}

// DAC_DBTYPE_UNKNOWN and any other code give nullptr, so callers must check the result before
// using it.
std::unique_ptr<TDACDialect> MakeDACDialect(uint8_t kind)
{
    switch (kind) {
    case DAC_DBTYPE_FIREBIRD: return std::make_unique<TDACFirebirdDialect>();
    case DAC_DBTYPE_ODBC: return std::make_unique<TDACODBCDialect>();
    default: return nullptr;
    }
}

QString TDACFirebirdDialect::DatabaseName(const QString& path) const
{
    // A relative path is resolved against the current working directory. A directory or a missing
    // path throws here, before the driver tries to open it.
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(fullPath).isFile())
        throw DacError(Format(QStringLiteral("File %s does not exist"), {fullPath}));
    return fullPath;
}

QString TDACFirebirdDialect::ServerDateTimeSQL() const
{
    return QStringLiteral("SELECT CAST('NOW' AS TIMESTAMP) AS DATENOW FROM RDB$DATABASE");
}

QString TDACFirebirdDialect::IDRowInsertSQL(const QString& quotedName) const
{
    return Format(QStringLiteral("INSERT INTO %s (%s, %s) VALUES(%s, %d)"),
                  {"SYSTABLES", "TABLENAME", "HIGHESTID", quotedName, -1});
}

QString TDACODBCDialect::DatabaseName(const QString& path) const { return path.trimmed(); }

QString TDACODBCDialect::DateTimeToStr(const QDateTime& value) const
{
    // Always with the time: a bare date is not read back as a date-time by SQLite.
    return value.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

bool TDACODBCDialect::ReadsTrue(const QString& text, const QString& trueText) const
{
    return TDACDialect::ReadsTrue(text, trueText) || text == QLatin1String("1") || text == QLatin1String("-1");
}

QString TDACODBCDialect::IDRowInsertSQL(const QString& quotedName) const
{
    // There is no column list, so the name and -1 go into the first two columns of SYSTABLES in
    // the table's own column order.
    return Format(QStringLiteral("INSERT INTO %s VALUES(%s, %d)"), {"SYSTABLES", quotedName, -1});
}
