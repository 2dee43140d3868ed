/*
 * Tests TDACSQLGenerator, which assembles a SELECT from select items, a FROM part, a fixed WHERE
 * condition, filters, GROUP BY and ORDER BY into a list of lines. Tests also cover TDACFilter,
 * which keeps formatted conditions keyed by their upper-cased format. Table-driven cases build a
 * generator step by step and compare its lines exactly. Other tests check that Clear keeps the
 * fixed condition and that empty parts are refused. For filters, re-adding a key replaces its
 * values in place.
 */
#include "TestSupport.h"

#include "FrameworkDbFixture.h"
#include "TDACFilter.h"
#include "TDACSQLGenerator.h"

namespace {

// One FilterAdd call: a printf-like format and its values.
struct FilterCall {
    QString format;
    TDACFilterArgs args;
};

// One generator case. Empty where, groupBy and orderBy mean the setter is not called at all.
struct GeneratorCase {
    const char* title;
    QStringList select;
    QString from;
    QString where;
    std::vector<FilterCall> filters;
    QStringList groupBy;
    QStringList orderBy;
    QStringList expected;
};

} // namespace

TEST(SQLGeneratorTest, LineShapes)
{
    // In the "two items" case, the fixed condition gets its own WHERE line and the filters follow
    // on one AND line joined by " AND ". The %g value 1.5e-7 appears as 1.5E-7 because the
    // formatted text is upper-cased.
    const std::vector<GeneratorCase> cases = {
        {"one item, nothing else", {"A"}, "T", {}, {}, {}, {}, {"SELECT A", "FROM T"}},
        {"model versions with a filter",
         {"MODELVERSIONID", "MODELCODE", "MODELVERSION", "MODELCAPTION", "MODELNOTES", "MODELNOTESSHOWN"},
         "MODELVERSIONS",
         {},
         {{"MODELVERSIONID>=%d", {1}}},
         {},
         {},
         {"SELECT MODELVERSIONID,", "MODELCODE,", "MODELVERSION,", "MODELCAPTION,", "MODELNOTES,", "MODELNOTESSHOWN",
          "FROM MODELVERSIONS", "WHERE MODELVERSIONID>=1"}},
        {"two items, fixed condition and two filters",
         {"A", "B"},
         "T",
         "A>0",
         {{"B=%d", {2}}, {"C<%g", {1.5e-7}}},
         {},
         {},
         {"SELECT A,", "B", "FROM T", "WHERE A>0", "AND B=2 AND C<1.5E-7"}},
        {"group and order",
         {"A", "COUNT(*) AS N"},
         "T",
         {},
         {},
         {"A", "B"},
         {"N", "A"},
         {"SELECT A,", "COUNT(*) AS N", "FROM T", "GROUP BY A,B", "ORDER BY N,A"}},
        {"lower-case format is upper-cased, values keep their case",
         {"A"},
         "T",
         {},
         {{"parentguid=%s", {SQLTextArg(QStringLiteral("{ab-cd}"))}}},
         {},
         {},
         {"SELECT A", "FROM T", "WHERE PARENTGUID='{ab-cd}'"}},
        {"a text value cannot close its quotes",
         {"A"},
         "T",
         {},
         {{"CODE=%s", {SQLTextArg(QStringLiteral("x' OR '1'='1"))}}},
         {},
         {},
         {"SELECT A", "FROM T", "WHERE CODE='x'' OR ''1''=''1'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TDACSQLGenerator generator;
        generator.SelectFieldsAdd(c.select);
        generator.FromSet(c.from);
        // Setters are skipped for empty parts because they refuse empty input, as
        // EmptyPartsAreRefused shows.
        if (!c.where.isEmpty())
            generator.WhereSet(c.where);
        for (const auto& f : c.filters)
            generator.FilterAdd(f.format, f.args);
        if (!c.groupBy.isEmpty())
            generator.GroupByAdd(c.groupBy);
        if (!c.orderBy.isEmpty())
            generator.OrderByAdd(c.orderBy);
        EXPECT_EQ(generator.SQLStrings(), c.expected);
    }
}

TEST(SQLGeneratorTest, ClearKeepsTheFixedCondition)
{
    TDACSQLGenerator generator;
    generator.SelectFieldsAdd({"A", "B"});
    generator.FromSet("T");
    generator.WhereSet("A>0");
    generator.FilterAdd("B=%d", {1});
    generator.OrderByAdd({"A"});
    // Clear drops select items, FROM, filters and ordering but keeps the WHERE condition, so the
    // rebuilt statement still carries A>0.
    generator.Clear();
    // SQLStrings asserts that at least one item is selected.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { generator.SQLStrings(); }),
              "TDACSQLGenerator.SQLStrings: No fields selected.");
    generator.SelectFieldsAdd({"C"});
    generator.FromSet("U");
    EXPECT_EQ(generator.SQLStrings(), (QStringList{"SELECT C", "FROM U", "WHERE A>0"}));
}

TEST(SQLGeneratorTest, EmptyPartsAreRefused)
{
    TDACSQLGenerator g;
    // One empty item in the list is enough to refuse the whole call.
    EXPECT_EQ(MessageOf<DacError>([&] { g.SelectFieldsAdd({"A", ""}); }),
              "TDACSQLGenerator.SelectFieldsAdd: Empty field.");
    EXPECT_EQ(MessageOf<DacError>([&] { g.FromSet(""); }), "TDACSQLGenerator.FromSet: No SQL FROM string given.");
    EXPECT_EQ(MessageOf<DacError>([&] { g.WhereSet(""); }), "TDACSQLGenerator.WhereSet: No SQL WHERE string given.");
    EXPECT_EQ(MessageOf<DacError>([&] { g.GroupByAdd({""}); }), "TDACSQLGenerator.GroupByAdd: Empty field.");
    EXPECT_EQ(MessageOf<DacError>([&] { g.OrderByAdd({""}); }), "TDACSQLGenerator.OrderByAdd: Empty field.");
}

TEST(FilterTest, ReAddingAKeyReplacesItsValuesInPlace)
{
    TDACFilter filter;
    EXPECT_EQ(filter.FilterText(), "");
    filter.FilterAdd("A=%d", {1});
    filter.FilterAdd("B=%s", {SQLTextArg("x")});
    // "a=%D" upper-cases to the existing key "A=%D", so the value 7 replaces 1 in the first
    // position.
    filter.FilterAdd("a=%D", {7}); // same key once upper-cased
    EXPECT_EQ(filter.FilterText(), "A=7 AND B='x'");
    EXPECT_EQ(filter.Keys(), (QStringList{"A=%D", "B=%S"}));

    // Re-adding a key with a different number of values throws, as does an empty format, and the
    // filter is left as it was.
    EXPECT_EQ(MessageOf<DacError>([&] { filter.FilterAdd("A=%d", {1, 2}); }),
              "TDACFilter.FilterAdd: Number of format values changed.");
    EXPECT_EQ(MessageOf<DacError>([&] { filter.FilterAdd("", {}); }), "TDACFilter.FilterAdd: No format given.");
    EXPECT_EQ(filter.FilterText(), "A=7 AND B='x'");
    filter.FilterClear();
    EXPECT_EQ(filter.FilterText(), "");
}
