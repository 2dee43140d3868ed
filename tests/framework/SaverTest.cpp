/*
 * Tests the TDACSaver singleton against the fixture database. Callers add each field with its
 * stored and current value, which the saver turns into SQL literals. InsertWithKey,
 * InsertWithoutKey, Update, Delete or IsUnique then sends the statement. Every one of these calls
 * clears the added values, even when it fails, so the next write starts empty. Update and Delete
 * first count the target row and write only if exactly one exists. DacPutValuesInSaver and
 * DacKeyLiteral connect declared tables to the saver for a full write-and-read round trip.
 */
#include "FrameworkDbFixture.h"

#include "TableDef.h"
#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"

namespace {

// Same table as in RecordSetTest, declared here with all-upper spellings under its own name.
#define SAMPLES_COLS(X)                                                                                                \
    X(SampleGuid, "SAMPLEGUID", Text)                                                                                  \
    X(SampleCode, "SAMPLECODE", Text)                                                                                  \
    X(Name, "NAME", Text)                                                                                              \
    X(Amount, "AMOUNT", Float)                                                                                         \
    X(Counted, "COUNTED", Integer)                                                                                     \
    X(Taken, "TAKEN", DateTime)                                                                                        \
    X(Active, "ACTIVE", Boolean)                                                                                       \
    X(CodeAndName, "CODEANDNAME", Text, "SAMPLECODE||'/'||NAME")
DAC_TABLE(SaverSamples, "SAMPLES", SampleGuid, KeyKind::Text, SAMPLES_COLS)
using T = SaverSamplesTable;

// The saver singleton is created after the database connects and destroyed before it disconnects.
class SaverTest : public FrameworkDbTest {
protected:
    void SetUp() override
    {
        FrameworkDbTest::SetUp();
        saver = &TDACSaver::CreateSingleton(&db);
    }
    void TearDown() override
    {
        TDACSaver::DestroySingleton();
        FrameworkDbTest::TearDown();
    }
    TDACSaver* saver = nullptr;
};

} // namespace

TEST_F(SaverTest, InsertWithKeyNamesTheKeyOnce)
{
    // Each Add call takes the field name, the stored value and the current value.
    saver->AddString("MODELCODE", {}, "");
    saver->AddInteger("MODELVERSION", DAC_NULL_INTEGER, 1);
    saver->AddString("MODELCAPTION", {}, "");
    saver->AddString("MODELNOTES", {}, "");
    saver->AddBoolean("MODELNOTESSHOWN", false, false);
    // The key comes first in the column list. All added fields are inserted whether changed or
    // not, and the false Boolean uses the fixture's word "No".
    saver->InsertWithKey("MODELVERSIONS", "MODELVERSIONID", "5");
    EXPECT_EQ(sqlLog, (QStringList{"INSERT INTO MODELVERSIONS (MODELVERSIONID,MODELCODE,MODELVERSION,MODELCAPTION,"
                                   "MODELNOTES,MODELNOTESSHOWN) VALUES(5,'',1,'','','No')"}));
    // A completed write clears the added values.
    EXPECT_TRUE(saver->Values().isEmpty());
    EXPECT_EQ(Peek("SELECT MODELNOTESSHOWN FROM MODELVERSIONS WHERE MODELVERSIONID=5").toString(), "No");
}

TEST_F(SaverTest, LiteralsOfEveryKind)
{
    const QDateTime noon(QDate(2011, 3, 1), QTime(14, 5, 9));
    saver->AddString("EVENTTEXT", "it's", "it's");
    saver->AddInteger("SEVERITY", 1, DAC_NULL_INTEGER);
    saver->AddFloat("A", 0.0, 0.5);
    saver->AddFloat("B", DacNullFloat(), DacNullFloat());
    saver->AddFloat("C", 0.0, DacNullFloat());
    saver->AddDateTime("D", QDateTime(), QDateTime());
    saver->AddDateTime("E", QDateTime(), noon);
    saver->AddBoolean("F", true, true);
    saver->AddString("G", "abc", "ABC");
    saver->AddInteger("H", 5, 5);
    // Renders each added entry as "name=literal" to compare the literal text.
    const auto text = [](const QList<_TFieldValue>& list) {
        QStringList out;
        for (const auto& v : list)
            out << v.Name + "=" + v.Value;
        return out;
    };
    // Texts are quoted with doubled quotes, integers are bare, and Floats are quoted. Date-times
    // use 'yyyy/MM/dd hh:mm:ss', and every null becomes NULL.
    EXPECT_EQ(text(saver->Values()), (QStringList{"EVENTTEXT='it''s'", "SEVERITY=NULL", "A='0.5'", "B=NULL", "C=NULL",
                                                 "D=NULL", "E='2011/03/01 14:05:09'", "F='Yes'", "G='ABC'", "H=5"}));
    // Null against null is no change; zero against null is one; texts differ by case.
    EXPECT_EQ(text(saver->Changed()),
              (QStringList{"SEVERITY=NULL", "A='0.5'", "C=NULL", "E='2011/03/01 14:05:09'", "G='ABC'"}));
    EXPECT_TRUE(saver->HasChanges());
    saver->ClearValues();
    EXPECT_FALSE(saver->HasChanges());
    EXPECT_TRUE(saver->Values().isEmpty());
    // A blank field name is rejected after trimming.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { saver->AddValue(" ", "1"); }), "TDACSaver.AddValue: Empty fieldname");
}

TEST_F(SaverTest, InsertWithoutKey)
{
    saver->AddString("EVENTTEXT", {}, "it's");
    saver->AddInteger("SEVERITY", DAC_NULL_INTEGER, DAC_NULL_INTEGER);
    // No key column is named, so only the added fields are inserted.
    saver->InsertWithoutKey("EVENTS");
    EXPECT_EQ(sqlLog, (QStringList{"INSERT INTO EVENTS (EVENTTEXT,SEVERITY) VALUES('it''s',NULL)"}));
    EXPECT_EQ(Peek("SELECT EVENTTEXT FROM EVENTS WHERE SEVERITY IS NULL").toString(), "it's");
}

TEST_F(SaverTest, UpdateWritesChangedFieldsOnly)
{
    saver->AddString("MODELCAPTION", "Velda", "Velda 2");
    saver->AddInteger("MODELVERSION", 1, 1);
    saver->AddString("MODELNOTES", "Notes of Velda", "");
    // Update counts the row by its key first, then sets only the changed fields. MODELVERSION,
    // unchanged at 1, is left out.
    saver->Update("MODELVERSIONS", "MODELVERSIONID", "1");
    EXPECT_EQ(sqlLog, (QStringList{"SELECT COUNT(*) AS MVALUE FROM MODELVERSIONS WHERE MODELVERSIONID=1",
                                   "UPDATE MODELVERSIONS SET MODELCAPTION='Velda 2',MODELNOTES='' WHERE MODELVERSIONID=1"}));
    EXPECT_EQ(Peek("SELECT MODELCAPTION FROM MODELVERSIONS WHERE MODELVERSIONID=1").toString(), "Velda 2");
}

TEST_F(SaverTest, UpdateWithoutChangesSendsNothing)
{
    saver->AddString("MODELCAPTION", "Velda", "Velda");
    // With nothing changed, Update asserts before sending any SQL, and still clears the values.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { saver->Update("MODELVERSIONS", "MODELVERSIONID", "1"); }),
              "TDACSaver.Update: No changes to save");
    EXPECT_TRUE(sqlLog.isEmpty());
    EXPECT_TRUE(saver->Values().isEmpty());
}

TEST_F(SaverTest, RefusedWriteLeavesNothingForTheNextOne)
{
    saver->AddString("MODELCAPTION", "Gone", "Changed");
    // Key 9 matches no row, so the existence count of 0 fails the check and the update is never
    // sent.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { saver->Update("MODELVERSIONS", "MODELVERSIONID", "9"); }),
              "TDACSaver.AssertRecordExists: Expected exactly one record in MODELVERSIONS with MODELVERSIONID=9, "
              "found 0");
    EXPECT_EQ(sqlLog.size(), 1); // only the existence check
    // The next write carries its own values only.
    saver->AddString("EVENTTEXT", {}, "next");
    saver->InsertWithoutKey("EVENTS");
    EXPECT_EQ(sqlLog.back(), "INSERT INTO EVENTS (EVENTTEXT) VALUES('next')");
    // And a delete, which needs empty lists, is not blocked by leftovers.
    saver->AddString("MODELCAPTION", "x", "y");
    // A blank key value is refused, and the leftover MODELCAPTION value is cleared along with it.
    EXPECT_THROW(saver->InsertWithKey("MODELVERSIONS", "MODELVERSIONID", " "), EAssertionFailed);
    saver->Delete("MODELVERSIONS", "MODELVERSIONID", "2");
}

TEST_F(SaverTest, DeleteChecksTheRowFirst)
{
    // Delete first confirms exactly one row with the key, then deletes it.
    saver->Delete("MODELVERSIONS", "MODELVERSIONID", "2");
    EXPECT_EQ(sqlLog, (QStringList{"SELECT COUNT(*) AS MVALUE FROM MODELVERSIONS WHERE MODELVERSIONID=2",
                                   "DELETE FROM MODELVERSIONS WHERE MODELVERSIONID=2"}));
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM MODELVERSIONS").toInt(), 2);
    // The row is gone, so the second existence check fails and nothing more is deleted.
    EXPECT_THROW(saver->Delete("MODELVERSIONS", "MODELVERSIONID", "2"), EAssertionFailed);
    EXPECT_EQ(Peek("SELECT COUNT(*) FROM MODELVERSIONS").toInt(), 2);
}

// For each case, whether IsUnique queries the table and what it returns depends on the item state
// and on whether the value changed.
TEST_F(SaverTest, UniquenessByItemState)
{
    const struct {
        const char* title;
        QString read;
        QString now;
        TDACItemState state;
        bool unique;
        bool queried;
    } cases[] = {
        {"browse: never checked", "ABC", "ABC", isBrowse, true, false},
        {"edited, unchanged: not checked", "ABC", "ABC", isEdited, true, false},
        {"edited, case only: finds itself", "ABC", "abc", isEdited, false, true},
        {"edited to another stored code", "ABC", "xy", isEdited, false, true},
        {"edited to a free code", "ABC", "NEW", isEdited, true, true},
        {"inserted, duplicate", "", "abc", isInserted, false, true},
        {"inserted, free", "", "it's", isInserted, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        sqlLog.clear();
        saver->AddString("SAMPLECODE", c.read, c.now);
        EXPECT_EQ(saver->IsUnique("SAMPLES", c.state), c.unique);
        EXPECT_EQ(!sqlLog.isEmpty(), c.queried);
        EXPECT_TRUE(saver->Values().isEmpty());
    }
    // Several added fields are combined with AND, each compared through UPPER on both sides.
    saver->AddString("SAMPLECODE", "", "abc");
    saver->AddString("NAME", "", "first");
    sqlLog.clear();
    EXPECT_FALSE(saver->IsUnique("SAMPLES", isInserted));
    EXPECT_EQ(sqlLog, (QStringList{"SELECT COUNT(*) AS MVALUE FROM SAMPLES WHERE UPPER(SAMPLECODE)='ABC' AND "
                                   "UPPER(NAME)='FIRST'"}));

    saver->AddString("SAMPLECODE", "ABC", "abc");
    // A browse item with a changed value is an assertion failure, and a deleted item is refused
    // with "internal error". Both calls still clear the values.
    EXPECT_THROW(saver->IsUnique("SAMPLES", isBrowse), EAssertionFailed);
    saver->AddString("SAMPLECODE", "ABC", "abc");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { saver->IsUnique("SAMPLES", isDeleted); }), "internal error");
    EXPECT_TRUE(saver->Values().isEmpty());
}

TEST_F(SaverTest, DeclaredTableRoundTrip)
{
    std::array<DacValue, T::ColCount> stored;
    for (int c = 0; c < T::ColCount; ++c)
        stored[size_t(c)] = DacNullValue(T::fields[c].type);
    auto current = stored;
    current[T::SampleGuid] = QStringLiteral("{00000000-0000-0000-0000-0000000000AA}");
    current[T::SampleCode] = QStringLiteral("D'x");
    current[T::Name] = QStringLiteral("Temperature °C");
    current[T::Amount] = 1.5e-7;
    current[T::Counted] = qint32(0);
    current[T::Taken] = QDateTime(QDate(2024, 2, 29), QTime(23, 1, 2));
    current[T::Active] = true;

    DacPutValuesInSaver<T>(*saver, stored, current);
    // 8 columns minus the key and the computed CODEANDNAME leaves 6 added fields.
    EXPECT_EQ(saver->Values().size(), T::ColCount - 2); // neither the key nor the computed column
    // InsertWithKey adds the key column in front of the six values.
    saver->InsertWithKey(TrsdT<T>::Instance().TableName(), TrsdT<T>::Instance().ItemIDFieldName(),
                         DacKeyLiteral<T>(current[T::SampleGuid]));
    EXPECT_EQ(sqlLog.back(), "INSERT INTO SAMPLES (SAMPLEGUID,SAMPLECODE,NAME,AMOUNT,COUNTED,TAKEN,ACTIVE) "
                             "VALUES('{00000000-0000-0000-0000-0000000000AA}','D''x','Temperature °C','1.5E-7',0,"
                             "'2024/02/29 23:01:02','Yes')");

    TrsT<T> rs(&db);
    rs.FilterAdd("SAMPLEGUID=%s", {SQLTextArg(std::get<QString>(current[T::SampleGuid]))});
    rs.Open();
    const auto back = rs.readAll();
    // Compare every column except CODEANDNAME, which is last and is checked separately as the
    // database computes it.
    for (int c = 0; c < T::CodeAndName; ++c)
        EXPECT_TRUE(DacValuesEqual(back[size_t(c)], current[size_t(c)])) << T::fields[c].spelling;
    EXPECT_EQ(std::get<QString>(back[T::CodeAndName]), "D'x/Temperature °C");
    rs.Close();

    // Back to nulls: only the changed columns are written.
    stored = back;
    current = back;
    current[T::Amount] = DacNullFloat();
    current[T::Taken] = QDateTime();
    DacPutValuesInSaver<T>(*saver, stored, current);
    saver->Update("SAMPLES", "SAMPLEGUID", DacKeyLiteral<T>(current[T::SampleGuid]));
    EXPECT_EQ(sqlLog.back(),
              "UPDATE SAMPLES SET AMOUNT=NULL,TAKEN=NULL WHERE SAMPLEGUID='{00000000-0000-0000-0000-0000000000AA}'");
    rs.Open();
    EXPECT_TRUE(IsNullFloat(rs.get<T::Amount>()));
    EXPECT_FALSE(rs.get<T::Taken>().isValid());
    // A zero Integer is a value, not the null marker, so it survives the update unchanged.
    EXPECT_EQ(rs.get<T::Counted>(), 0);
}

TEST(SaverSingletonTest, UsesTheConnectionsDatabaseByDefault)
{
    // GetSingleton before CreateSingleton throws.
    EXPECT_EQ(MessageOf<EAssertion>([] { TDACSaver::GetSingleton(); }),
              "Error: Object not created, use TDACSaver.CreateSingleton.");
    auto& saver = TDACSaver::CreateSingleton();
    auto& connection = TDACDatabaseConnection::CreateSingleton();
    // Created without a database, the saver reports the connection singleton's database, even
    // though that singleton was created after the saver.
    EXPECT_EQ(&saver.Database(), &connection.GetDatabase());
    TDACSaver::DestroySingleton();
    TDACDatabaseConnection::DestroySingleton();
}
