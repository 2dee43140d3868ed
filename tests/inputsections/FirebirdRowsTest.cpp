// Rows fetched straight from the client library: dates across the engine's day
// count, doubles as stored, nulls as flags, and queries it cannot read refused.
#include "Errors.h"
#include "database/FirebirdRows.h"
#include "InputFixture.h"

#include <QSqlQuery>

#include <cmath>

namespace {

using TKind = TFirebirdRows::TKind;

// Runs the query forward-only; a failed exec is recorded as a non-fatal failure, and the query is
// returned anyway.
QSqlQuery Executed(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    return query;
}

// The union carries a third column o only for ORDER BY, so the outer select has exactly the two
// columns that match the two kinds.
TEST(FirebirdRowsTest, DatesRealsAndNullsComeBackAsStored)
{
    TInputFixture fixture(false);
    QSqlQuery query = Executed(fixture.Db(),
                               QStringLiteral("SELECT d, r FROM (SELECT DATE '1858-11-17' AS d, 0.1 + 0.2e0 AS r, 1 AS o "
                                              "FROM RDB$DATABASE UNION ALL SELECT DATE '0001-01-01', -3 * POWER(2e0, -990), 2 "
                                              "FROM RDB$DATABASE UNION ALL SELECT DATE '2000-02-29', NULL, 3 "
                                              "FROM RDB$DATABASE UNION ALL SELECT NULL, 1e300, 4 FROM RDB$DATABASE) "
                                              "ORDER BY o"));
    // One kind per column, in column order.
    TFirebirdRows rows(query, {TKind::Date, TKind::Real});
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Date(0), QDate(1858, 11, 17));
    // 0.2e0 makes the sum a double, and 0.1 + 0.2 as a double is not 0.3, so exact equality holds
    // only if the value is not rounded through text.
    EXPECT_EQ(rows.Real(1), 0.1 + 0.2);
    EXPECT_FALSE(rows.IsNull(0));
    EXPECT_FALSE(rows.IsNull(1));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Date(0), QDate(1, 1, 1));
    // -3 times 2 to the -990 is exactly representable, so any loss of tiny magnitudes would show
    // up as inequality.
    EXPECT_EQ(rows.Real(1), std::ldexp(-3.0, -990));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Date(0), QDate(2000, 2, 29));
    // A NULL is reported through IsNull, separately from the value of the column.
    EXPECT_TRUE(rows.IsNull(1));
    ASSERT_TRUE(rows.Next());
    EXPECT_TRUE(rows.IsNull(0));
    // A magnitude near the double limit must come back unchanged.
    EXPECT_EQ(rows.Real(1), 1e300);
    // After the fourth row Next returns false.
    EXPECT_FALSE(rows.Next());
}

// Both refusals are thrown by the constructor: once because two columns face one kind, and once
// because the query was never executed.
TEST(FirebirdRowsTest, QueriesItCannotReadAreRefused)
{
    TInputFixture fixture(false);
    QSqlQuery twoColumns = Executed(fixture.Db(), QStringLiteral("SELECT CURRENT_DATE, 1e0 FROM RDB$DATABASE"));
    EXPECT_THROW(TFirebirdRows(twoColumns, {TKind::Date}), EDatabaseError);

    QSqlQuery notExecuted(fixture.Db());
    EXPECT_THROW(TFirebirdRows(notExecuted, {TKind::Date}), EDatabaseError);
}

// A string in a Real column passes the constructor; the failure comes from Next, and the error
// still carries the database's own text and native code.
TEST(FirebirdRowsTest, AValueTheEngineCannotConvertIsADatabaseError)
{
    TInputFixture fixture(false);
    QSqlQuery query = Executed(fixture.Db(), QStringLiteral("SELECT 'not a number' FROM RDB$DATABASE"));
    TFirebirdRows rows(query, {TKind::Real});
    try {
        rows.Next();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.DatabaseText().isEmpty());
        EXPECT_FALSE(e.NativeCode().isEmpty());
    }
}

} // namespace
