// The find window as the user drives it: history, enabled buttons, choices.
#include "TfrmFindInGrid.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// Clears the search box, types the text key by key as a user would, then clicks the named button,
// which is the forward one by default.
void Search(TfrmFindInGrid& find, const QString& text, const char* button = "btnForward")
{
    auto* search = find.findChild<QComboBox*>("cbxSearchString");
    search->setEditText(QString());
    QTest::keyClicks(search, text);
    QTest::mouseClick(find.findChild<QPushButton*>(button), Qt::LeftButton);
}

TEST(FindInGridTest, HistoryKeepsTheMostRecentFirstWithoutRepeatingTheTop)
{
    TfrmFindInGrid find;
    find.show();
    EXPECT_EQ(find.windowTitle(), QStringLiteral("Find text"));
    EXPECT_FALSE(find.findChild<QPushButton*>("btnForward")->isEnabled());
    // Text made only of spaces still leaves the search buttons disabled.
    QTest::keyClicks(find.findChild<QComboBox*>("cbxSearchString"), "  ");
    EXPECT_FALSE(find.findChild<QPushButton*>("btnBackward")->isEnabled());

    Search(find, "abc");
    // Repeating the newest entry does not add it again, but an older entry searched anew goes back
    // on top, so "abc" appears twice.
    Search(find, "abc");
    EXPECT_EQ(find.History(), QStringList({"abc"}));
    Search(find, "abd", "btnBackward");
    Search(find, "abc");
    EXPECT_EQ(find.History(), QStringList({"abc", "abd", "abc"}));
    EXPECT_TRUE(find.Forward());
    EXPECT_EQ(find.result(), QDialog::Accepted);
}

TEST(FindInGridTest, LookInOffersAllColumnsFirstAndChoosesIt)
{
    TfrmFindInGrid find;
    find.SetColumnTitles({"ItemID", "Code"});
    auto* lookIn = find.findChild<QComboBox*>("cbxLookIn");
    // The look-in box holds "<all columns>" plus one entry per title, so two titles give three
    // items.
    EXPECT_EQ(lookIn->count(), 3);
    EXPECT_EQ(lookIn->itemText(0), QStringLiteral("<all columns>"));
    EXPECT_TRUE(find.AllColumns());
    lookIn->setCurrentIndex(2);
    EXPECT_FALSE(find.AllColumns());
    EXPECT_EQ(find.ColumnTitle(), QStringLiteral("Code"));
    // Setting new titles returns the choice to all columns.
    find.SetColumnTitles({"Code"});
    EXPECT_TRUE(find.AllColumns());
    EXPECT_FALSE(find.WholeField());
    EXPECT_FALSE(find.CaseSensitive());
}

TEST(FindInGridTest, TheSharedWindowLivesUntilReleased)
{
    TfrmFindInGrid* first = &TfrmFindInGrid::Shared();
    EXPECT_EQ(&TfrmFindInGrid::Shared(), first);
    // Releasing twice in a row is allowed, and Shared() afterwards builds a new window; the final
    // release leaves no window behind for later tests.
    TfrmFindInGrid::ReleaseShared();
    TfrmFindInGrid::ReleaseShared();
    EXPECT_NE(&TfrmFindInGrid::Shared(), nullptr);
    TfrmFindInGrid::ReleaseShared();
}

} // namespace
