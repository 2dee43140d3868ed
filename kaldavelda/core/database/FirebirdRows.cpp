/*
 * Fetches the rows of a QIBASE query that has already been executed, going directly through the
 * Firebird client API instead of QSqlQuery::next. The constructor takes the statement handle from
 * the driver's result and builds an XSQLDA whose column buffers point into the vectors of doubles,
 * dates and null flags held in TData. Each Next call lets isc_dsql_fetch overwrite those buffers
 * with the next row, and IsNull, Real and Date read the current row from them. The vectors are
 * sized once in the constructor and never resized, so the pointers stored in the descriptor keep
 * pointing at their elements.
 */
#include "database/FirebirdRows.h"

#include "Errors.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringList>

#include <ibase.h>

#include <cstdlib>

namespace {

// The client library's texts for a status vector, the way the driver reports them.
QString StatusText(const ISC_STATUS* status)
{
    // fb_interpret advances `cursor` through the status vector and returns the length of each
    // message it writes, and a return of 0 ends the loop. The messages are joined with spaces.
    QStringList parts;
    const ISC_STATUS* cursor = status;
    char buffer[512];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.join(QLatin1Char(' '));
}

} // namespace

struct TFirebirdRows::TData {
    isc_stmt_handle statement = 0;
    XSQLDA* sqlda = nullptr;
    std::vector<double> values;
    std::vector<ISC_DATE> dates;
    std::vector<short> nulls;
};

TFirebirdRows::TFirebirdRows(const QSqlQuery& query, const std::vector<TKind>& kinds) : d(std::make_unique<TData>())
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // Rejects queries of any other driver, and results whose handle is not a statement handle,
    // before any member is filled.
    if (!query.driver() || query.driver()->dbmsType() != QSqlDriver::Interbase || !handle.isValid() ||
        handle.metaType() != QMetaType::fromType<isc_stmt_handle>())
        throw EDatabaseError(QStringLiteral("The query is not one of the Firebird driver."));
    const int count = int(kinds.size());
    // There must be exactly one kind for each column of the result.
    if (query.record().count() != count)
        throw EDatabaseError(QStringLiteral("The query has %1 columns instead of %2.")
                                 .arg(query.record().count())
                                 .arg(count));
    // Copies the handle value; the statement itself still belongs to the query's result.
    d->statement = *static_cast<const isc_stmt_handle*>(handle.constData());
    d->values.resize(size_t(count));
    d->dates.resize(size_t(count));
    d->nulls.resize(size_t(count));
    // calloc zeroes the descriptor, so every field not set below starts at 0. XSQLDA_LENGTH covers
    // `count` sqlvar entries, and the block is released with free in the destructor.
    d->sqlda = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    d->sqlda->version = SQLDA_VERSION1;
    d->sqlda->sqln = short(count);
    d->sqlda->sqld = short(count);
    for (int i = 0; i < count; ++i) {
        // Nullable types, so a null comes back as a flag rather than an error.
        XSQLVAR& var = d->sqlda->sqlvar[i];
        // Each column gets a buffer of its own: a Date column is delivered as an ISC_DATE into
        // dates[i], and a Real column as a double into values[i]. The client library converts the
        // column's type into these buffers.
        if (kinds[size_t(i)] == TKind::Date) {
            var.sqltype = SQL_TYPE_DATE + 1;
            var.sqllen = sizeof(ISC_DATE);
            var.sqldata = reinterpret_cast<ISC_SCHAR*>(&d->dates[size_t(i)]);
        } else {
            var.sqltype = SQL_DOUBLE + 1;
            var.sqllen = sizeof(double);
            var.sqldata = reinterpret_cast<ISC_SCHAR*>(&d->values[size_t(i)]);
        }
        // The client library sets the indicator to -1 for a null value and 0 otherwise; IsNull
        // reads it.
        var.sqlind = &d->nulls[size_t(i)];
    }
}

TFirebirdRows::~TFirebirdRows() { std::free(d->sqlda); }

bool TFirebirdRows::Next()
{
    ISC_STATUS_ARRAY status;
    // 100 is the fetch's end-of-cursor result. Any other nonzero result becomes an EDatabaseError
    // that carries the interpreted status as both its texts and the SQLCODE as its native code.
    const ISC_STATUS result = isc_dsql_fetch(status, &d->statement, SQL_DIALECT_V6, d->sqlda);
    if (result == 100)
        return false;
    if (result != 0) {
        const QString text = StatusText(status);
        throw EDatabaseError(text, text, QString::number(isc_sqlcode(status)));
    }
    return true;
}

// Reads the indicator of the row most recently fetched by Next.
bool TFirebirdRows::IsNull(int column) const { return d->nulls[size_t(column)] != 0; }

double TFirebirdRows::Real(int column) const { return d->values[size_t(column)]; }

QDate TFirebirdRows::Date(int column) const
{
    // Day 0 of the engine's count is 17 November 1858, Julian day 2400001.
    return QDate::fromJulianDay(qint64(d->dates[size_t(column)]) + 2400001);
}
