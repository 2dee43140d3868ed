#pragma once
// Small pieces several input-file sections and the auxiliary file writers share.
#include "inputfile/TInputContext.h"

#include <QByteArray>
#include <QFile>
#include "FileHelpers.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// "01-Mar" for the day-in-year code "1 Mar", looked up in DATETIMECOUNTING.
// An unknown code raises EConvertError: there is no day to write.
QString DayMonthText(const QSqlDatabase& db, const QString& dateInYear);

// Codes that name files next to the input file (station, irrigation scheme) must
// stay in that folder. Returns the code, or raises EInOutError naming it.
QString CheckedFileStem(const QString& code);

// A text file for the engine: UTF-8, every line ended by CR LF. Failures raise
// EInOutError naming the file.
class TEngineTextFile {
public:
    explicit TEngineTextFile(const QString& path);
    TEngineTextFile(const TEngineTextFile&) = delete;
    TEngineTextFile& operator=(const TEngineTextFile&) = delete;

    void Line(const QString& line);
    // A line already in UTF-8, for writers that build their lines as bytes.
    void Line(const QByteArray& line);
    void Lines(const QStringList& lines)
    {
        for (const QString& line : lines)
            Line(line);
    }
    // Flushes and closes; until then a failure may still surface here.
    void Close();

private:
    void Flush();

    // Written aside and renamed into place on Close: an engine of another run
    // may be reading the same weather or irrigation file right now. Never through a
    // link planted under its name.
    TReplacingFile m_file;
    QByteArray m_buffer;
};

// The current row of a list query, copied, so several blocks of a section can
// read it after the query moved on. Reading a column of an absent row gives
// empty text, and EConvertError for the numeric and date readers.
class TRow {
public:
    TRow() = default;
    explicit TRow(const QSqlQuery& query); // empty when the query is not on a row

    bool Exists() const { return m_exists; }
    QVariant Value(const QString& column) const;
    QString Text(const QString& column) const;
    double Real(const QString& column) const;
    qint64 Integer(const QString& column) const;
    QDate Date(const QString& column) const;
    bool YesNo(const QString& column) const; // "YES" in upper case
    const QSqlRecord& Record() const { return m_record; }

private:
    QSqlRecord m_record;
    bool m_exists = false;
};
