/*
 * Shared helpers for the input-file writers. They turn a day-in-year code into "dd-Mon" text and
 * vet codes used as file names. TEngineTextFile collects CR LF lines in a buffer over a
 * TReplacingFile, writing them out in blocks and committing on Close. TRow holds a copy of a
 * query's current row, read by column name.
 */
#include "inputfile/SectionHelpers.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"

QString DayMonthText(const QSqlDatabase& db, const QString& dateInYear)
{
    QSqlQuery query = ExecSQL(
        db, QStringLiteral("SELECT MonthShortEnglish,DayInMonth FROM DateTimeCounting WHERE DateInYear=") +
                QuotedSQL(dateInYear));
    // No matching row, or a null day, raises EConvertError.
    if (!query.next() || query.value(1).isNull())
        throw EConvertError(QStringLiteral("\"%1\" is not a day of the year.").arg(dateInYear));
    const qint64 day = query.value(1).toLongLong();
    // Pads the day to two digits: 1 gives "01", 12 stays "12".
    const QString dayText = day <= 9 ? QStringLiteral("0") + QString::number(day) : QString::number(day);
    return dayText + QLatin1Char('-') + ValueAsText(query.value(0));
}

QString CheckedFileStem(const QString& code)
{
    if (!IsPlainFileName(code))
        throw EInOutError(QStringLiteral("Code \"%1\" cannot be used as a file name.").arg(InputForMessage(code)));
    return code;
}

TEngineTextFile::TEngineTextFile(const QString& path) : m_file(path) {}

void TEngineTextFile::Line(const QString& line)
{
    m_buffer += line.toUtf8();
    m_buffer += "\r\n";
    // Writes out every 64 KiB (65536 bytes); Close writes whatever is left.
    if (m_buffer.size() >= 1 << 16)
        Flush();
}

void TEngineTextFile::Line(const QByteArray& line)
{
    m_buffer += line;
    m_buffer += "\r\n";
    if (m_buffer.size() >= 1 << 16)
        Flush();
}

void TEngineTextFile::Flush()
{
    if (m_buffer.isEmpty())
        return;
    m_file.Write(m_buffer);
    m_buffer.clear();
}

void TEngineTextFile::Close()
{
    Flush();
    // Flush must come first, or the lines still in the buffer would miss the committed file.
    m_file.Commit();
}

// The record keeps its column names even off a row, but Value answers an absent row before it
// checks the name.
TRow::TRow(const QSqlQuery& query) : m_record(query.record()), m_exists(query.isValid())
{
    if (m_exists)
        for (int i = 0; i < m_record.count(); ++i)
            m_record.setValue(i, query.value(i));
}

QVariant TRow::Value(const QString& column) const
{
    // An invalid QVariant, which is null: Text gives "", and the numeric and date readers raise
    // EConvertError.
    if (!m_exists)
        return {};
    const int index = m_record.indexOf(column);
    Check(index >= 0, QStringLiteral("Column %1 is not in the query").arg(column));
    return m_record.value(index);
}

QString TRow::Text(const QString& column) const { return ValueAsText(Value(column)); }

double TRow::Real(const QString& column) const { return ToReal(Value(column), [&] { return InColumn(column); }); }

qint64 TRow::Integer(const QString& column) const { return ToInteger(Value(column), [&] { return InColumn(column); }); }

QDate TRow::Date(const QString& column) const { return ToDate(Value(column), [&] { return InColumn(column); }); }

bool TRow::YesNo(const QString& column) const { return UpperAscii(Text(column)) == QLatin1String("YES"); }
