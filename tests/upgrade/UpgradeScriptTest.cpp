// The text form of the upgrade scripts.
#include "TestSupport.h"

#include "upgrade/UpgradeScript.h"
#include "upgrade/UpgradeSteps.h"

namespace {

// E marks a statement with reconnect set and C one without, so each case compares as one list of
// strings.
QStringList Shown(const std::vector<TScriptStatement>& statements)
{
    QStringList shown;
    for (const TScriptStatement& s : statements)
        shown << (s.reconnect ? "E: " : "C: ") + s.sql;
    return shown;
}

TEST(UpgradeScriptTest, MarkersEndStatementsAndNoiseIsSkipped)
{
    struct TCase {
        const char* name;
        QStringList script;
        QStringList statements;
    };
    // As the cases show, a line holding only a marker ends the statement collected so far, with
    // <EXECUTE> giving E and <COMMIT> giving C in any letter case. Lines of one statement join
    // with newlines, and comment and empty lines drop. Markers with nothing collected yield
    // nothing, and a trailing statement without a marker comes out as E.
    const TCase cases[] = {
        {"markers", {"A", "<EXECUTE>", "B", "<COMMIT>"}, {"E: A", "C: B"}},
        {"markers in any case", {"A", "<execute>", "B", "<Commit>"}, {"E: A", "C: B"}},
        {"several lines", {"A1", "A2", "<COMMIT>"}, {"C: A1\nA2"}},
        {"comments and empty lines inside", {"A1", "// why", "", "A2", "<COMMIT>"}, {"C: A1\nA2"}},
        {"markers with nothing collected", {"<EXECUTE>", "// x", "<COMMIT>", "A", "<COMMIT>", "<COMMIT>"}, {"C: A"}},
        {"last statement without marker", {"A", "<COMMIT>", "B"}, {"C: A", "E: B"}},
        {"marker text inside a line is SQL", {"SELECT '<EXECUTE>' FROM X", "<COMMIT>"},
         {"C: SELECT '<EXECUTE>' FROM X"}},
        {"empty", {}, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Shown(ParseUpgradeScript(c.script)), c.statements) << c.name;
}

TEST(UpgradeScriptTest, ChainCoversEveryVersionWithCaptions)
{
    const auto& steps = UpgradeSteps();
    // There are 84 steps from version 5 up to 88, so steps[from - 5] is the step that starts at
    // from; only the one from 76 reads a file and has no script.
    ASSERT_EQ(steps.size(), 84u);
    EXPECT_EQ(steps.front().caption, "Update test");
    EXPECT_EQ(steps[76 - 5].caption, "Update of ETRef data");
    EXPECT_EQ(steps.back().caption, "Correct irrigations part 2");
    for (const TUpgradeStep& step : steps) {
        EXPECT_FALSE(step.caption.isEmpty()) << step.from;
        EXPECT_EQ(step.fromFile, step.from == 76) << step.from;
        EXPECT_EQ(step.script.isEmpty(), step.fromFile) << step.from;
    }
    EXPECT_EQ(Shown(ParseUpgradeScript(steps.front().script)),
              QStringList{"C: UPDATE PROJECTLAST SET PROJECTID=-7000 WHERE PROJECTID=-7000"});
    // steps[80] starts at 85, and its script drops OPTREPORTCODE exactly once.
    EXPECT_EQ(Shown(ParseUpgradeScript(steps[85 - 5].script)).join("\n").count("ALTER TABLE RUNS DROP OPTREPORTCODE"),
              1);
}

} // namespace
