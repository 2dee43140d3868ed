#pragma once
// What every section of an engine input file needs while it writes: the database,
// the user-interface service for the query error box, the folder the auxiliary
// files go to, and the record of problems that make the file incomplete.
#include "Errors.h"
#include "Sleeper.h"
#include "UserInterface.h"

#include <QDateTime>

#include <QDate>
#include <QSqlDatabase>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The file was written in full, but something in it could not be filled in, so
// the engine must not run on it.
class EIncompleteInputFile : public EKaldaError {
public:
    using EKaldaError::EKaldaError;
};

// A database value in its own text form: texts as stored, integers in decimal,
// reals in the general format (no ".0" rule), dates as dd/mm/yyyy; null gives "".
QString ValueAsText(const QVariant& value);

class TInputContext {
public:
    TInputContext(const QSqlDatabase& db, IUserInterface& ui, const QString& directory)
        : m_db(db), m_ui(ui), m_directory(directory) {}

    const QSqlDatabase& Database() const { return m_db; }
    IUserInterface& UI() const { return m_ui; }
    // The folder of the input file; auxiliary files are written next to it.
    const QString& Directory() const { return m_directory; }

    // The time stamped into the files written alongside (weather file); the
    // system clock unless a clock was given.
    void SetClock(const IClock* clock) { m_clock = clock; }
    QDateTime Now() const { return m_clock ? m_clock->Now() : QDateTime::currentDateTime(); }

    // Single-value lookups: "Select <column> from <table>" / "where <key column> = <key>".
    // An integer key is written in decimal, a text key quoted. Text gives "" for an
    // absent row or null; the numeric and date variants raise EConvertError then.
    QVariant LookupValue(const QString& table, const QString& keyColumn, const QVariant& key,
                         const QString& valueColumn) const;
    QString LookupText(const QString& table, const QString& keyColumn, const QVariant& key,
                       const QString& valueColumn) const;
    qint64 LookupInteger(const QString& table, const QString& keyColumn, const QVariant& key,
                         const QString& valueColumn) const;
    double LookupReal(const QString& table, const QString& keyColumn, const QVariant& key,
                      const QString& valueColumn) const;
    QDate LookupDate(const QString& table, const QString& keyColumn, const QVariant& key,
                     const QString& valueColumn) const;
    bool LookupYesNo(const QString& table, const QString& keyColumn, const QVariant& key,
                     const QString& valueColumn) const;

    // The whole row behind the lookups ("Select * from <table>" in table order), or
    // nullptr when there is none. It stays valid while the context lives.
    const QSqlRecord* LookupRow(const QString& table, const QString& keyColumn, const QVariant& key) const;

    // Runs a multi-row query given as SQL lines and moves to its first row. On a
    // database error it shows "Error in query." with the SQL and the message, marks
    // the file incomplete and returns false; the caller then writes no rows.
    bool OpenList(QSqlQuery& query, const QStringList& sqlLines);

    // Something could not be written; the file is finished but reported incomplete.
    void MarkIncomplete(const QString& reason) { m_problems << reason; }
    bool IsIncomplete() const { return !m_problems.isEmpty(); }
    const QStringList& Problems() const { return m_problems; }

private:
    // Rows already read by the single-value lookups, per table, key column and key:
    // a file asks the same row for many columns, and every statement the engine has
    // to prepare costs more than reading the row.
    struct TCachedRow {
        QSqlRecord record; // the columns, with the row's values when there is one
        bool found = false;
    };
    const TCachedRow& Row(const QString& table, const QString& keyColumn, const QVariant& key) const;
    mutable QHash<QString, TCachedRow> m_rows;
    QSqlDatabase m_db;
    IUserInterface& m_ui;
    QString m_directory;
    QStringList m_problems;
    const IClock* m_clock = nullptr;
};

// The conversions of lookups and list rows: a null or unreadable value ends the
// writing with a conversion error naming `what` (e.g. InColumn("GRWLEV")).
// `what` is the text itself or a function that makes it: files read tens of
// thousands of values, and a text made for each of them costs more than the value.
std::optional<qint64> IntegerOf(const QVariant& value); // nullopt for null or unreadable
std::optional<double> RealOf(const QVariant& value);
std::optional<QDate> DateOf(const QVariant& value);
[[noreturn]] void ThrowNoValue(const char* kind, const QString& what);
QString InColumn(const QString& column);

namespace detail {
inline const QString& Describe(const QString& what) { return what; }
template <class F>
QString Describe(const F& what)
{
    return what();
}
template <class T, class What>
T Converted(const std::optional<T>& value, const char* kind, const What& what)
{
    if (!value)
        ThrowNoValue(kind, Describe(what));
    return *value;
}
} // namespace detail

template <class What>
qint64 ToInteger(const QVariant& value, const What& what)
{
    return detail::Converted(IntegerOf(value), "integer", what);
}
template <class What>
double ToReal(const QVariant& value, const What& what)
{
    return detail::Converted(RealOf(value), "real", what);
}
template <class What>
QDate ToDate(const QVariant& value, const What& what)
{
    return detail::Converted(DateOf(value), "date", what);
}

// Reads a column of the current row of a list query, raising EConvertError with a
// readable text when it is null or not a number/date.
double RowReal(const QSqlQuery& query, const QString& column);
qint64 RowInteger(const QSqlQuery& query, const QString& column);
QDate RowDate(const QSqlQuery& query, const QString& column);
QString RowText(const QSqlQuery& query, const QString& column);
