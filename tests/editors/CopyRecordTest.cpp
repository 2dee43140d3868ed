/*
 * Checks that copying a record together with its detail tables works as one unit. When one listed
 * detail table does not exist, the copy throws a database error, no table gains a row, and the
 * master is left in Browse on the source record. The same plan without that table and with a fixed
 * code then copies the record and its drainages under "copy".
 */
#include "../datamodule/DataModuleFixtures.h"

#include "editors/TRecordCopy.h"

namespace {

using CopyRecordTest = DataModuleTest;

TEST_F(CopyRecordTest, AFailingDetailUndoesTheWholeCopy)
{
    OpenAt("Locations", "LOCATIONCODE", "KLEIPOLDER");
    const int locations = Count("LOCATIONS");
    const int drainages = Count("DRAINAGES");
    const int series = Count("LOCATIONLBOGROUNDWATERTS");
    const TCopyPlan plan{.codeColumn = "LOCATIONCODE",
                         .nameColumn = "NAME",
                         .fixedCode = {},
                         .overrides = {},
                         .details = {{"Drainages"}, {"LocationLboGroundWaterTS"}, {"NoSuchTable"}}};
    EXPECT_TRUE(Outcome([&] { CopyRecord(*dm, "Locations", plan); }).startsWith("EDatabaseError"));
    EXPECT_EQ(Count("LOCATIONS"), locations);
    EXPECT_EQ(Count("DRAINAGES"), drainages);
    EXPECT_EQ(Count("LOCATIONLBOGROUNDWATERTS"), series);
    // The table shows what is stored, on the record that was to be copied.
    EXPECT_EQ(T("Locations").State(), TDatasetState::Browse);
    EXPECT_EQ(T("Locations").RowCount(), locations);
    EXPECT_EQ(T("Locations").Text("LOCATIONCODE"), "KLEIPOLDER");

    // The same copy without the broken table goes through, with a fixed code.
    TCopyPlan fixed = plan;
    fixed.details.removeLast();
    fixed.fixedCode = "copy";
    // CopyRecord returns the code it gave the copy and leaves the cursor on the new record.
    EXPECT_EQ(CopyRecord(*dm, "Locations", fixed), "copy");
    EXPECT_EQ(T("Locations").Text("LOCATIONCODE"), "copy");
    EXPECT_EQ(Count("DRAINAGES WHERE LOCATIONCODE='copy'"), Count("DRAINAGES WHERE LOCATIONCODE='KLEIPOLDER'"));
}

} // namespace
