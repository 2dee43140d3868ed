// The table objects on a small database of their own: cursor, states, master and
// detail, filters, bookmarks, and what post and delete write.
#include "DataModuleFixtures.h"

#include "Format.h"
#include "database/TransactionScope.h"


namespace {

// Collects one column's text for every row, moving from First until Eof. It leaves the cursor on
// the last row with Eof set, which the callers' later checks rely on.
QStringList Walk(TDataset& t, const QString& column)
{
    QStringList seen;
    for (t.First(); !t.Eof(); t.Next())
        seen << t.Text(column);
    return seen;
}

} // namespace

// Table and column names match whatever their letter case ("Schemes", "SchemeCode" against
// SCHEMECODE). RecNo counts from zero: with the four rows A, B, C and E, Eof leaves RecNo at 3, so
// Eof does not move the cursor past the last row.
TEST_F(DatasetTest, WalksTheRowsInPrimaryKeyOrder)
{
    TDataset schemes(QStringLiteral("Schemes"));
    schemes.Open();
    EXPECT_EQ(schemes.PrimaryKey(), QStringList{QStringLiteral("SCHEMECODE")});
    EXPECT_EQ(Walk(schemes, QStringLiteral("SchemeCode")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("E")}));
    EXPECT_TRUE(schemes.Eof());
    EXPECT_EQ(schemes.RecNo(), 3);

    // From the last row, two Prior steps land on index 1, row B. Prior on the first row sets Bof
    // and stays on A.
    schemes.Prior();
    schemes.Prior();
    EXPECT_EQ(schemes.Text(QStringLiteral("NAME")), QStringLiteral("Beta"));
    schemes.First();
    schemes.Prior();
    EXPECT_TRUE(schemes.Bof());
    EXPECT_EQ(schemes.Text(QStringLiteral("NAME")), QStringLiteral("Alpha"));
}

// Typed getters convert from the stored column type. A null value reads as an empty text, but Real
// on it fails, because that empty text is not a number.
TEST_F(DatasetTest, ValuesKeepTheirColumnTypes)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    ASSERT_TRUE(schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("A")));
    EXPECT_EQ(schemes.Real(QStringLiteral("AMOUNT")), 1.25);
    EXPECT_EQ(schemes.Integer(QStringLiteral("COUNTED")), 1);
    EXPECT_EQ(schemes.Date(QStringLiteral("STARTDATE")), QDate(2001, 1, 1));
    ASSERT_TRUE(schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("E")));
    EXPECT_TRUE(schemes.IsNull(QStringLiteral("AMOUNT")));
    EXPECT_EQ(schemes.Text(QStringLiteral("AMOUNT")), QString());
    EXPECT_EQ(Outcome([&] { schemes.Real(QStringLiteral("AMOUNT")); }),
              QStringLiteral("EKaldaError: '' is not a valid floating point value"));
    // The error for an unknown column carries the table name with its "tbl" prefix, in upper case.
    EXPECT_EQ(Outcome([&] { schemes.Value(QStringLiteral("NOSUCHCOLUMN")); }),
              QStringLiteral("EKaldaError: tblSCHEMES: Field 'NOSUCHCOLUMN' not found"));
}

// Every value goes into the INSERT as a literal; what comes back must be exactly
// what was set, including reals that have no short decimal form.
TEST_F(DatasetTest, InsertWritesEveryValueExactly)
{
    struct Case {
        QString code;
        QVariant name;
        QVariant amount;
        double expectedAmount;
    };
    // The names carry quotes, a semicolon and a comment marker, so a value that is not quoted
    // right would break or change the statement. Q3 gives the amount as text, and Q4 to Q6 are
    // very large or long fractional reals that only come back equal if the literal keeps full
    // precision.
    const Case cases[] = {
        {QStringLiteral("Q1"), QStringLiteral("O'Hare \"quoted\" ; -- not a comment"), 0.1, 0.1},
        {QStringLiteral("Q2"), QStringLiteral("ünïcödé"), 1E-7, 1E-7},
        {QStringLiteral("Q3"), QStringLiteral("text reals"), QStringLiteral("1.2345678901234567E-3"),
         1.2345678901234567E-3},
        {QStringLiteral("Q4"), QStringLiteral("big"), 2.5e300, 2.5e300},
        {QStringLiteral("Q5"), QStringLiteral("long fraction"), 123456789012.34567, 123456789012.34567},
        {QStringLiteral("Q6"), QStringLiteral("third"), 1.0 / 3.0, 1.0 / 3.0},
    };
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    for (const Case& c : cases) {
        schemes.Insert();
        schemes.SetValue(QStringLiteral("SCHEMECODE"), c.code);
        schemes.SetValue(QStringLiteral("NAME"), c.name);
        schemes.SetValue(QStringLiteral("AMOUNT"), c.amount);
        // COUNTED is given as text with spaces around it and must be stored as 42. The date is
        // text in day/month/year order on a leap day.
        schemes.SetValue(QStringLiteral("COUNTED"), QStringLiteral(" 42 "));
        schemes.SetValue(QStringLiteral("STARTDATE"), QStringLiteral("29/02/2004"));
        schemes.Post();
        EXPECT_EQ(schemes.State(), TDatasetState::Browse);
        EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), c.code) << "the cursor stays on the new record";

        // Each value is read back with plain SQL rather than through the dataset, so the check
        // sees what was actually written.
        const QString where = QStringLiteral(" FROM SCHEMES WHERE SCHEMECODE = ") + QuotedSQL(c.code);
        EXPECT_EQ(Sql(QStringLiteral("SELECT NAME") + where).toString(), c.name.toString());
        EXPECT_EQ(Sql(QStringLiteral("SELECT AMOUNT") + where).toDouble(), c.expectedAmount) << c.code;
        EXPECT_EQ(Sql(QStringLiteral("SELECT COUNTED") + where).toInt(), 42);
        EXPECT_EQ(Sql(QStringLiteral("SELECT STARTDATE") + where).toDate(), QDate(2004, 2, 29));
        EXPECT_EQ(Sql(QStringLiteral("SELECT LOCKED") + where).toString(), QStringLiteral("No"))
            << "a column left empty takes the database default";
    }
}

// Empty or blank text for number and date columns is written as NULL, not as zero or an error. The
// two spaces given for COUNTED count as blank too.
TEST_F(DatasetTest, EmptyNumberAndDateTextsAreStoredAsNull)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    ASSERT_TRUE(schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("A")));
    schemes.Edit();
    schemes.SetValue(QStringLiteral("AMOUNT"), QStringLiteral(""));
    schemes.SetValue(QStringLiteral("COUNTED"), QStringLiteral("  "));
    schemes.SetValue(QStringLiteral("STARTDATE"), QString());
    schemes.Post();
    EXPECT_TRUE(Sql(QStringLiteral("SELECT AMOUNT FROM SCHEMES WHERE SCHEMECODE = 'A'")).isNull());
    EXPECT_TRUE(Sql(QStringLiteral("SELECT COUNTED FROM SCHEMES WHERE SCHEMECODE = 'A'")).isNull());
    EXPECT_TRUE(Sql(QStringLiteral("SELECT STARTDATE FROM SCHEMES WHERE SCHEMECODE = 'A'")).isNull());
}

// Each bad value throws from SetValue itself: a comma as decimal sign, a real for an integer
// column, and 31 February. Afterwards the buffer still holds row A's 1.25 and the record counts as
// unmodified, so a refused value leaves no trace.
TEST_F(DatasetTest, MalformedNumbersAreRefusedBeforeTheBufferChanges)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    schemes.Edit();
    EXPECT_EQ(Outcome([&] { schemes.SetValue(QStringLiteral("AMOUNT"), QStringLiteral("1,5")); }),
              QStringLiteral("EKaldaError: '1,5' is not a valid floating point value"));
    EXPECT_EQ(Outcome([&] { schemes.SetValue(QStringLiteral("COUNTED"), 2.5); }),
              QStringLiteral("EKaldaError: '2.5' is not a valid integer value"));
    EXPECT_EQ(Outcome([&] { schemes.SetValue(QStringLiteral("STARTDATE"), QStringLiteral("31/02/2001")); }),
              QStringLiteral("EKaldaError: '31/02/2001' is not a valid date"));
    EXPECT_EQ(schemes.Real(QStringLiteral("AMOUNT")), 1.25);
    EXPECT_FALSE(schemes.Modified());
}

// The UPDATE is keyed on the key the record had when the edit began, so renaming
// a code renames that record (and, through the database, its details).
TEST_F(DatasetTest, PostOfAnEditUpdatesTheRecordByItsOriginalKey)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    ASSERT_TRUE(schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("C")));
    schemes.Edit();
    schemes.SetValue(QStringLiteral("SCHEMECODE"), QStringLiteral("AA"));
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("Renamed"));
    schemes.Post();

    // AA sorts between A and B, and C's three detail rows now carry AA.
    EXPECT_EQ(Column(QStringLiteral("SELECT SCHEMECODE FROM SCHEMES ORDER BY SCHEMECODE")),
              (QStringList{QStringLiteral("A"), QStringLiteral("AA"), QStringLiteral("B"), QStringLiteral("E")}));
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM SCHEMES WHERE SCHEMECODE = 'AA'")).toString(),
              QStringLiteral("Renamed"));
    EXPECT_EQ(Count(QStringLiteral("SCHEMEROWS WHERE SCHEMECODE = 'AA'")), 3);
    // Renaming C to AA moves the record from index 2 to index 1 in key order, and the cursor goes
    // with it.
    EXPECT_EQ(schemes.RecNo(), 1) << "the cursor follows the record to its new place";
    EXPECT_EQ(schemes.Text(QStringLiteral("NAME")), QStringLiteral("Renamed"));
}

// The edit starts on row A, which is then deleted outside the dataset. Post finds no row to update
// and reports it instead of passing silently. The dataset stays in Edit so the change is not lost;
// only Cancel and Refresh show the three rows that remain.
TEST_F(DatasetTest, AnEditOfARowDeletedMeanwhileIsReported)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    schemes.Edit();
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("too late"));
    Exec(QStringLiteral("DELETE FROM SCHEMES WHERE SCHEMECODE = 'A'"));
    EXPECT_EQ(Outcome([&] { schemes.Post(); }),
              QStringLiteral("EDatabaseError: tblSCHEMES: Record not found or changed by another user"));
    EXPECT_EQ(schemes.State(), TDatasetState::Edit);
    schemes.Cancel();
    schemes.Refresh();
    EXPECT_EQ(schemes.RecordCount(), 3);
}

// Without a primary key the dataset still changes only the row under the cursor. After the edit,
// one twin row keeps NUM 1 while one has 7. The delete of the row with NUM 1 leaves two rows, the
// one with 7 among them.
TEST_F(DatasetTest, ATableWithoutKeyChangesOneRowOnly)
{
    TDataset pairs(QStringLiteral("LOOSEPAIRS"));
    pairs.Open();
    EXPECT_TRUE(pairs.PrimaryKey().isEmpty());
    ASSERT_TRUE(pairs.Locate(QStringLiteral("LABEL"), QStringLiteral("twin")));
    pairs.Edit();
    pairs.SetValue(QStringLiteral("NUM"), 7);
    pairs.Post();
    EXPECT_EQ(Count(QStringLiteral("LOOSEPAIRS WHERE LABEL = 'twin' AND NUM = 1")), 1);
    EXPECT_EQ(Count(QStringLiteral("LOOSEPAIRS WHERE LABEL = 'twin' AND NUM = 7")), 1);

    ASSERT_TRUE(pairs.Locate(QStringLiteral("NUM"), 1));
    pairs.Delete();
    EXPECT_EQ(Count(QStringLiteral("LOOSEPAIRS")), 2);
    EXPECT_EQ(Count(QStringLiteral("LOOSEPAIRS WHERE NUM = 7")), 1);
}

// SetMaster is called before either table is opened, and the link's column names also ignore case.
// Opening on master A shows A's two rows.
TEST_F(DatasetTest, DetailShowsTheRowsOfTheCurrentMasterAndFillsItsKey)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    TDataset rows(QStringLiteral("SCHEMEROWS"));
    rows.SetMaster(&schemes, {QStringLiteral("SchemeCode")}, {QStringLiteral("SchemeCode")});
    schemes.Open();
    rows.Open();
    EXPECT_EQ(Walk(rows, QStringLiteral("SEQNO")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    int scrolled = 0;
    QObject::connect(&rows, &TDataset::afterScroll, [&scrolled] { ++scrolled; });
    schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("C"));
    EXPECT_EQ(rows.RecordCount(), 3);
    EXPECT_GE(scrolled, 1) << "the detail announces its new rows";
    EXPECT_EQ(rows.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("C"));

    // Insert in the detail copies the master's SCHEMECODE into the new record, so only SEQNO and
    // DOSE are set here.
    rows.Insert();
    EXPECT_EQ(rows.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("C")) << "the link fills the key";
    rows.SetValue(QStringLiteral("SEQNO"), 4);
    rows.SetValue(QStringLiteral("DOSE"), 3.3);
    rows.Post();
    EXPECT_EQ(Count(QStringLiteral("SCHEMEROWS WHERE SCHEMECODE = 'C'")), 4);

    // While the master is in Insert, its key is not stored yet, so the detail shows nothing.
    // Cancel returns the master to C and the detail to its four rows, the one just posted
    // included.
    schemes.Insert();
    EXPECT_TRUE(rows.IsEmpty()) << "a master being inserted has no details yet";
    schemes.Cancel();
    EXPECT_EQ(rows.RecordCount(), 4);

    // E has no details. Closing the master empties the detail but leaves it open.
    schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("E"));
    EXPECT_TRUE(rows.IsEmpty());
    schemes.Close();
    EXPECT_TRUE(rows.IsEmpty());
    EXPECT_TRUE(rows.Active());
}

// A pending detail change is saved before the master moves, against the master
// it was made under.
TEST_F(DatasetTest, MovingTheMasterPostsAPendingDetailChangeFirst)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    TDataset rows(QStringLiteral("SCHEMEROWS"));
    rows.SetMaster(&schemes, {QStringLiteral("SCHEMECODE")}, {QStringLiteral("SCHEMECODE")});
    schemes.Open();
    rows.Open();
    // The detail edit is on A's first row, SEQNO 1.
    rows.Edit();
    rows.SetValue(QStringLiteral("DOSE"), 9.5);
    // Next on the master first posts the pending detail change and only then reloads the detail
    // for B. The SELECT on A with SEQNO 1 shows it was written under the old master.
    schemes.Next();
    EXPECT_EQ(rows.State(), TDatasetState::Browse);
    EXPECT_EQ(Sql(QStringLiteral("SELECT DOSE FROM SCHEMEROWS WHERE SCHEMECODE = 'A' AND SEQNO = 1")).toDouble(), 9.5);
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("B"));
}

TEST_F(DatasetTest, AnUntouchedNewRecordIsDroppedWhenTheCursorMoves)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    // Values set by this hook fill the key but do not mark the record as modified by the user.
    schemes.OnNewRecord = [](TDataset& t) { t.SetValue(QStringLiteral("SCHEMECODE"), QStringLiteral("NEW")); };
    schemes.Open();
    schemes.Last();
    schemes.Insert();
    // RecordCount 5 includes the pending new record. Moving to First drops it without writing,
    // back to 4.
    EXPECT_EQ(schemes.RecordCount(), 5);
    EXPECT_FALSE(schemes.Modified()) << "defaults are not a change by the user";
    schemes.First();
    EXPECT_EQ(schemes.State(), TDatasetState::Browse);
    EXPECT_EQ(schemes.RecordCount(), 4);
    EXPECT_EQ(Count(QStringLiteral("SCHEMES WHERE SCHEMECODE = 'NEW'")), 0);

    // Once the user has set NAME, the same move posts the record instead, so NEW is stored.
    schemes.Insert();
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("typed"));
    schemes.Last();
    EXPECT_EQ(Count(QStringLiteral("SCHEMES WHERE SCHEMECODE = 'NEW'")), 1);
}

// A throw from OnNewRecord undoes the Insert: the state is Browse again, there are still four
// rows, and the cursor is back on B.
TEST_F(DatasetTest, AFailingNewRecordHookCancelsTheInsert)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.OnNewRecord = [](TDataset&) { throw EKaldaError(QStringLiteral("Failed to find new ID")); };
    schemes.Open();
    schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("B"));
    EXPECT_EQ(Outcome([&] { schemes.Insert(); }), QStringLiteral("EKaldaError: Failed to find new ID"));
    EXPECT_EQ(schemes.State(), TDatasetState::Browse);
    EXPECT_EQ(schemes.RecordCount(), 4);
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("B"));
}

// A second SetFilter argument of true makes the filter ignore case, so 'EPSILON' and 'beta' match
// rows B and E. Without it, the exact-case filter matches nothing. ClearFilter brings back all
// four rows.
TEST_F(DatasetTest, FiltersAndLocateWithAndWithoutLetterCase)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    schemes.SetFilter(QStringLiteral("NAME = ") + QuotedSQL(QStringLiteral("EPSILON")));
    EXPECT_TRUE(schemes.IsEmpty());
    schemes.SetFilter(QStringLiteral("NAME = ") + QuotedSQL(QStringLiteral("EPSILON")) + QStringLiteral(" OR NAME = 'beta'"),
                      true);
    EXPECT_EQ(Walk(schemes, QStringLiteral("SCHEMECODE")), (QStringList{QStringLiteral("B"), QStringLiteral("E")}));
    schemes.ClearFilter();
    EXPECT_EQ(schemes.RecordCount(), 4);

    // Locate also compares exact case unless its third argument is true; with it, 'GAMMA' finds C.
    EXPECT_FALSE(schemes.Locate(QStringLiteral("NAME"), QStringLiteral("GAMMA")));
    EXPECT_TRUE(schemes.Locate(QStringLiteral("NAME"), QStringLiteral("GAMMA"), true));
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("C"));
    // A multi-column Locate matches by value across types: the text "2" against AMOUNT and the
    // real 2.0 against the integer COUNTED both fit B.
    EXPECT_TRUE(schemes.Locate({QStringLiteral("AMOUNT"), QStringLiteral("COUNTED")}, {QStringLiteral("2"), 2.0}));
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("B"));
    EXPECT_EQ(schemes.Lookup(QStringLiteral("SCHEMECODE"), QStringLiteral("A"), QStringLiteral("NAME")).toString(),
              QStringLiteral("Alpha"));
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("B")) << "a lookup does not move";
}

// Refresh puts the cursor back on the same record by key, not by position. Inserting '0' ahead of
// C moves C from index 2 to 3, and the outside change to its name shows.
TEST_F(DatasetTest, RefreshAndBookmarksStayOnTheSameRecord)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("C"));
    const TBookmark mark = schemes.GetBookmark();
    Exec(QStringLiteral("INSERT INTO SCHEMES (SCHEMECODE, NAME) VALUES ('0', 'first now')"));
    Exec(QStringLiteral("UPDATE SCHEMES SET NAME = 'Gamma 2' WHERE SCHEMECODE = 'C'"));
    schemes.Refresh();
    EXPECT_EQ(schemes.RecordCount(), 5);
    EXPECT_EQ(schemes.RecNo(), 3);
    EXPECT_EQ(schemes.Text(QStringLiteral("NAME")), QStringLiteral("Gamma 2"));

    schemes.First();
    EXPECT_TRUE(schemes.GotoBookmark(mark));
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("C"));

    // Once C is deleted elsewhere, Refresh keeps row number 3, which now holds E. The bookmark to
    // C then returns false instead of moving the cursor.
    Exec(QStringLiteral("DELETE FROM SCHEMES WHERE SCHEMECODE = 'C'"));
    schemes.Refresh();
    EXPECT_EQ(schemes.RecNo(), 3) << "a vanished record leaves the cursor on the same row number";
    EXPECT_FALSE(schemes.GotoBookmark(mark));
}

// Post runs on row A. AMOUNT -1 is refused by check SCHEMES_1, and the message names it. The
// dataset stays in Edit with both changed values, and the stored NAME is still Alpha, so the
// refused UPDATE wrote nothing. Correcting AMOUNT and posting again succeeds.
TEST_F(DatasetTest, AConstraintViolationLeavesTheRecordInEditForTheUser)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    schemes.Open();
    schemes.Edit();
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("Changed"));
    schemes.SetValue(QStringLiteral("AMOUNT"), -1.0);
    const QString outcome = Outcome([&] { schemes.Post(); });
    EXPECT_TRUE(outcome.contains(QStringLiteral("SCHEMES_1"))) << outcome;
    EXPECT_EQ(schemes.State(), TDatasetState::Edit);
    EXPECT_EQ(schemes.Real(QStringLiteral("AMOUNT")), -1.0) << "the user's values are still there to correct";
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM SCHEMES WHERE SCHEMECODE = 'A'")).toString(), QStringLiteral("Alpha"));

    schemes.SetValue(QStringLiteral("AMOUNT"), 5.0);
    schemes.Post();
    EXPECT_EQ(Sql(QStringLiteral("SELECT AMOUNT FROM SCHEMES WHERE SCHEMECODE = 'A'")).toDouble(), 5.0);
}

// A post-error hook may change the record and have it written again, in a fresh
// transaction; inside a larger transaction the error goes to its owner instead.
TEST_F(DatasetTest, APostErrorHookCanHaveTheRecordWrittenAgain)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    int calls = 0;
    // Each call changes the code to F plus the call count and asks for Retry. Code A is taken, so
    // the first INSERT fails; the hook sets F1, and the second attempt writes the row.
    schemes.OnPostError = [&calls](TDataset& t, const EDatabaseError&) {
        ++calls;
        t.SetValue(QStringLiteral("SCHEMECODE"), QStringLiteral("F%1").arg(calls));
        return TPostErrorAction::Retry;
    };
    schemes.Open();
    schemes.Insert();
    schemes.SetValue(QStringLiteral("SCHEMECODE"), QStringLiteral("A")); // taken
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("second try"));
    schemes.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(schemes.State(), TDatasetState::Browse);
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("F1"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM SCHEMES WHERE SCHEMECODE = 'F1'")).toString(),
              QStringLiteral("second try"));

    {
        // Inside an outer TransactionScope the hook still runs, so calls becomes 2, but its Retry
        // is not carried out. Post throws the database error, F2 is never written, and the record
        // stays in Insert.
        TransactionScope outer(db);
        Exec(QStringLiteral("UPDATE SCHEMES SET NAME = 'outer' WHERE SCHEMECODE = 'C'"));
        schemes.Insert();
        schemes.SetValue(QStringLiteral("SCHEMECODE"), QStringLiteral("A"));
        const QString outcome = Outcome([&] { schemes.Post(); });
        EXPECT_TRUE(outcome.startsWith(QStringLiteral("EDatabaseError: "))) << outcome;
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(schemes.State(), TDatasetState::Insert);
        EXPECT_EQ(Count(QStringLiteral("SCHEMES WHERE SCHEMECODE = 'F2'")), 0);
        EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM SCHEMES WHERE SCHEMECODE = 'C'")).toString(),
                  QStringLiteral("outer")) << "the larger transaction is its owner's to end";
        schemes.Cancel();
    }
    // Leaving the scope without Commit rolled back the outer UPDATE, so C is Gamma again.
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM SCHEMES WHERE SCHEMECODE = 'C'")).toString(), QStringLiteral("Gamma"));
}

// A save writes the record and whatever its after-post hook writes as one unit:
// when the hook fails, nothing of it stays, and the record is back in Insert with
// the user's values.
TEST_F(DatasetTest, AFailureAfterTheWriteUndoesTheWholeSave)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    TDataset rows(QStringLiteral("SCHEMEROWS"));
    rows.SetMaster(&schemes, {QStringLiteral("SCHEMECODE")}, {QStringLiteral("SCHEMECODE")});
    // AfterPost adds two detail rows for the new master. The second is refused by SCHEMEROWS_1, so
    // the save fails after the master row was already written.
    schemes.AfterPost = [&rows](TDataset&) {
        rows.Insert();
        rows.SetValue(QStringLiteral("SEQNO"), 1);
        rows.SetValue(QStringLiteral("DOSE"), 1.0);
        rows.Post();
        rows.Insert();
        rows.SetValue(QStringLiteral("SEQNO"), 2);
        rows.SetValue(QStringLiteral("DOSE"), -1.0); // refused by SCHEMEROWS_1
        rows.Post();
    };
    schemes.Open();
    rows.Open();
    schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("B"));
    schemes.Insert();
    schemes.SetValue(QStringLiteral("SCHEMECODE"), QStringLiteral("NEW"));
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("half"));
    const QString outcome = Outcome([&] { schemes.Post(); });
    EXPECT_TRUE(outcome.contains(QStringLiteral("SCHEMEROWS_1"))) << outcome;

    // Neither NEW nor the first detail row remains: the master's INSERT and the hook's writes were
    // undone together. The master is in Insert again with "half", and the detail is in Browse and
    // empty, because its master is unsaved.
    EXPECT_EQ(Count(QStringLiteral("SCHEMES WHERE SCHEMECODE = 'NEW'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SCHEMEROWS WHERE SCHEMECODE = 'NEW'")), 0);
    EXPECT_EQ(schemes.State(), TDatasetState::Insert);
    EXPECT_EQ(schemes.Text(QStringLiteral("NAME")), QStringLiteral("half"));
    EXPECT_EQ(rows.State(), TDatasetState::Browse);
    EXPECT_TRUE(rows.IsEmpty());

    // The hook is cleared so the later Post of B does not run it. Cancel returns to B and its one
    // detail row.
    schemes.AfterPost = nullptr;
    schemes.Cancel();
    EXPECT_EQ(schemes.State(), TDatasetState::Browse);
    EXPECT_EQ(schemes.RecordCount(), 4);
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("B"));
    EXPECT_EQ(rows.RecordCount(), 1);

    // The connection is usable again, outside any transaction.
    schemes.Edit();
    // After the failed save, this edit is written on its own.
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("Beta 2"));
    schemes.Post();
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM SCHEMES WHERE SCHEMECODE = 'B'")).toString(), QStringLiteral("Beta 2"));
}

// A BeforeDelete that throws EAbort stops the delete before anything is removed. The EAbort
// reaches the caller, and the cursor stays on C.
TEST_F(DatasetTest, DeleteRemovesTheRowAndItsDetailsUnlessAHookRefuses)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    bool refuse = true;
    schemes.BeforeDelete = [&refuse](TDataset&) {
        if (refuse)
            throw EAbort();
    };
    schemes.Open();
    schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("C"));
    EXPECT_EQ(Outcome([&] { schemes.Delete(); }), QStringLiteral("EAbort"));
    EXPECT_EQ(Count(QStringLiteral("SCHEMES")), 4);
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("C"));

    refuse = false;
    // Deleting C also removes its detail rows and makes the next record, E, current. Deleting E,
    // the last row, leaves the cursor on the row before it that still exists, B.
    schemes.Delete();
    EXPECT_EQ(Count(QStringLiteral("SCHEMES WHERE SCHEMECODE = 'C'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SCHEMEROWS WHERE SCHEMECODE = 'C'")), 0);
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("E")) << "the next record becomes current";
    schemes.Delete();
    EXPECT_EQ(schemes.Text(QStringLiteral("SCHEMECODE")), QStringLiteral("B"));
}

// Each Before hook runs before the state changes. OnNewRecord already sees Insert, yet
// OnStateChange for Insert is logged after it. Post goes back to Browse before AfterPost, which
// reads the new code D. Delete logs no state change.
TEST_F(DatasetTest, HooksAndSignalsComeInTheirOrder)
{
    TDataset schemes(QStringLiteral("SCHEMES"));
    QStringList log;
    schemes.BeforeEdit = [&](TDataset&) { log << QStringLiteral("BeforeEdit"); };
    schemes.BeforeInsert = [&](TDataset&) { log << QStringLiteral("BeforeInsert"); };
    schemes.OnNewRecord = [&](TDataset& t) {
        log << QStringLiteral("OnNewRecord ") + DatasetStateName(t.State());
        t.SetValue(QStringLiteral("SCHEMECODE"), QStringLiteral("D"));
    };
    schemes.BeforePost = [&](TDataset&) { log << QStringLiteral("BeforePost"); };
    schemes.AfterPost = [&](TDataset& t) { log << QStringLiteral("AfterPost ") + t.Text(QStringLiteral("SCHEMECODE")); };
    schemes.BeforeCancel = [&](TDataset&) { log << QStringLiteral("BeforeCancel"); };
    schemes.AfterCancel = [&](TDataset&) { log << QStringLiteral("AfterCancel"); };
    schemes.BeforeDelete = [&](TDataset&) { log << QStringLiteral("BeforeDelete"); };
    schemes.AfterDelete = [&](TDataset&) { log << QStringLiteral("AfterDelete"); };
    schemes.OnStateChange = [&](TDataset& t) { log << QStringLiteral("State ") + DatasetStateName(t.State()); };
    schemes.Open();
    // What Open triggered is cleared, so only the steps below are compared.
    log.clear();

    schemes.Edit();
    schemes.Cancel();
    schemes.Insert();
    schemes.SetValue(QStringLiteral("NAME"), QStringLiteral("Delta"));
    schemes.Post();
    schemes.Delete();
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("BeforeEdit"), QStringLiteral("State Edit"), QStringLiteral("BeforeCancel"),
                       QStringLiteral("State Browse"), QStringLiteral("AfterCancel"), QStringLiteral("BeforeInsert"),
                       QStringLiteral("OnNewRecord Insert"), QStringLiteral("State Insert"),
                       QStringLiteral("BeforePost"), QStringLiteral("State Browse"), QStringLiteral("AfterPost D"),
                       QStringLiteral("BeforeDelete"), QStringLiteral("AfterDelete")}));
}

// Outside any transaction, AfterCommit runs the work at once. Inside nested scopes, the inner
// Commit ends only the inner scope, and the work waits for the outer Commit. A scope left without
// Commit rolls back its delete and drops the work queued in it: done keeps two entries and four
// detail rows remain.
TEST_F(DatasetTest, AfterCommitWorkWaitsForTheOutermostCommitAndIsDroppedOnRollback)
{
    QStringList done;
    TransactionScope::AfterCommit(db, [&] { done << QStringLiteral("at once"); });
    {
        TransactionScope outer(db);
        {
            TransactionScope inner(db);
            Exec(QStringLiteral("DELETE FROM SCHEMEROWS WHERE SCHEMECODE = 'A'"));
            TransactionScope::AfterCommit(db, [&] { done << QStringLiteral("after commit"); });
            inner.Commit();
        }
        EXPECT_EQ(done, QStringList{QStringLiteral("at once")}) << "an inner commit commits nothing yet";
        outer.Commit();
    }
    EXPECT_EQ(done, (QStringList{QStringLiteral("at once"), QStringLiteral("after commit")}));
    EXPECT_EQ(Count(QStringLiteral("SCHEMEROWS WHERE SCHEMECODE = 'A'")), 0);

    {
        TransactionScope outer(db);
        Exec(QStringLiteral("DELETE FROM SCHEMEROWS"));
        TransactionScope::AfterCommit(db, [&] { done << QStringLiteral("never"); });
        // Leaving without a commit rolls back.
    }
    EXPECT_EQ(done.size(), 2);
    EXPECT_EQ(Count(QStringLiteral("SCHEMEROWS")), 4);
}

// A save of several rows must be all or nothing: when no transaction can be begun,
// the save is refused before its first statement instead of running with every
// statement committing on its own.
TEST_F(DatasetTest, ASaveThatCannotBeginItsTransactionWritesNothing)
{
    TDataset schemes(QStringLiteral("Schemes"));
    schemes.Open();
    ASSERT_TRUE(schemes.Locate(QStringLiteral("SCHEMECODE"), QStringLiteral("A")));
    const int rows = Count(QStringLiteral("SCHEMEROWS"));

    // Somebody else's transaction is running on the connection.
    ASSERT_TRUE(db.transaction());
    // A scope cannot begin while a transaction opened directly on db is running; it throws
    // instead.
    EXPECT_TRUE(Outcome([&] { TransactionScope scope(db); })
                    .startsWith(QStringLiteral("EDatabaseError: Cannot start a transaction")));
    ASSERT_TRUE(db.rollback());

    // The connection was closed under the window.
    db.close();
    // With the connection closed, Delete fails as it begins its transaction. After reopening, row
    // A and every detail row are still there, and no scope is left running.
    EXPECT_TRUE(Outcome([&] { schemes.Delete(); }).startsWith(QStringLiteral("EDatabaseError: Cannot start a transaction")));
    ASSERT_TRUE(db.open());
    EXPECT_EQ(Count(QStringLiteral("SCHEMES WHERE SCHEMECODE = 'A'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SCHEMEROWS")), rows);
    EXPECT_FALSE(TransactionScope::Running(db)) << "a failed start leaves no scope behind";
}
