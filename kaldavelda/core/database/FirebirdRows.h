#pragma once
// The rows of a query the Firebird driver has executed, fetched straight from the
// client library into dates and doubles. The driver turns every value of every
// row into a variant first; for the many thousand rows of a weather series that
// costs as much as the database's own work.
#include <QDate>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <vector>

class TFirebirdRows {
public:
    enum class TKind { Date, Real };

    // `query` is executed and not yet moved to a row; its columns are of the
    // kinds given, in that order. Raises EDatabaseError when it is not a
    // Firebird query or its columns do not match.
    TFirebirdRows(const QSqlQuery& query, const std::vector<TKind>& kinds);
    ~TFirebirdRows();
    TFirebirdRows(const TFirebirdRows&) = delete;
    TFirebirdRows& operator=(const TFirebirdRows&) = delete;

    // Moves to the next row; false after the last. Raises EDatabaseError.
    bool Next();

    bool IsNull(int column) const;
    double Real(int column) const;
    QDate Date(int column) const;

private:
    struct TData;
    std::unique_ptr<TData> d;
};
