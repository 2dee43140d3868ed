/*
 * Runs TrsT record sets against the fixture database and checks the SELECT they send, the values
 * they read and their errors. A record set is constructed from a database and an optional field
 * list. Filters and ordering are added, then Open runs the statement. Eof/Next walk the rows, and
 * get, read, AsString and Value read columns. Nulls come back as per-type markers, and misuse
 * before Open, on an empty result or at construction is reported by exact messages. Construction
 * checks run in a fixed order before any SQL is sent.
 */
#include "FrameworkDbFixture.h"

#include "TableDef.h"

namespace {

// Mixed-case spellings such as "SampleCode" and "Amount" are stored upper-cased by the
// definitions.
#define SAMPLES_COLS(X)                                                                                                \
    X(SampleGuid, "SAMPLEGUID", Text)                                                                                  \
    X(SampleCode, "SampleCode", Text)                                                                                  \
    X(Name, "NAME", Text)                                                                                              \
    X(Amount, "Amount", Float)                                                                                         \
    X(Counted, "COUNTED", Integer)                                                                                     \
    X(Taken, "TAKEN", DateTime)                                                                                        \
    X(Active, "ACTIVE", Boolean)                                                                                       \
    X(CodeAndName, "CODEANDNAME", Text, "SAMPLECODE||'/'||NAME")
DAC_TABLE(Samples, "SAMPLES", SampleGuid, KeyKind::Text, SAMPLES_COLS)

#define MODELVERSIONS_COLS(X)                                                                                          \
    X(ModelVersionId, "MODELVERSIONID", Integer)                                                                       \
    X(ModelCode, "MODELCODE", Text)                                                                                    \
    X(ModelVersion, "MODELVERSION", Integer)                                                                           \
    X(ModelCaption, "MODELCAPTION", Text)                                                                              \
    X(ModelNotes, "MODELNOTES", Text)                                                                                  \
    X(ModelNotesShown, "MODELNOTESSHOWN", Boolean)
DAC_TABLE(ModelVersions, "MODELVERSIONS", ModelVersionId, KeyKind::Integer, MODELVERSIONS_COLS)

using TrsSamples = TrsT<SamplesTable>;
using TrsModelVersions = TrsT<ModelVersionsTable>;

} // namespace

using RecordSetTest = FrameworkDbTest;

TEST_F(RecordSetTest, SelectsAllFieldsWithTheModelVersionStatement)
{
    TrsModelVersions rs(&db);
    // Name gives the column's stored spelling; the %d argument is filled in when the statement is
    // built.
    rs.FilterAdd(TrsdT<ModelVersionsTable>::Name(ModelVersionsTable::ModelVersionId) + ">=%d", {1});
    rs.Open();
    // The generated statement puts each select item on its own line, with commas ending all but
    // the last.
    EXPECT_EQ(sqlLog.back(), "SELECT MODELVERSIONID,\nMODELCODE,\nMODELVERSION,\nMODELCAPTION,\nMODELNOTES,\n"
                             "MODELNOTESSHOWN\nFROM MODELVERSIONS\nWHERE MODELVERSIONID>=1");
    QList<qint32> ids;
    QList<bool> shown;
    // Eof must be checked before each read; the loop stops once Next moves past the last row.
    for (; !rs.Eof(); rs.Next()) {
        ids << rs.get<ModelVersionsTable::ModelVersionId>();
        shown << rs.get<ModelVersionsTable::ModelNotesShown>();
    }
    EXPECT_EQ(ids, (QList<qint32>{1, 2}));
    EXPECT_EQ(shown, (QList<bool>{false, false}));
    rs.Close();
    // A second Close fails, because Close requires an open record set.
    EXPECT_EQ(MessageOf<DacError>([&] { rs.Close(); }), "TrsModelVersions.Close: Recordset already closed");
}

TEST_F(RecordSetTest, NamedFieldsInTheirOrderAndExpressionFields)
{
    // Only the named fields are selected, in the given order, and names match ignoring case.
    TrsSamples rs(&db, {"NAME", "Amount", "codeandname"});
    EXPECT_EQ(rs.FieldNames(), (QStringList{"NAME", "AMOUNT", "CODEANDNAME"}));
    // An expression field is selected as its expression followed by "AS" and its name.
    EXPECT_EQ(rs.SelectItems(), (QStringList{"NAME", "AMOUNT", "SAMPLECODE||'/'||NAME AS CODEANDNAME"}));
    rs.OrderByAdd("NAME");
    rs.Open();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.AsString("name"), "First");
    EXPECT_EQ(rs.AsFloat("AMOUNT"), 0.5);
    EXPECT_EQ(std::get<QString>(rs.read(SamplesTable::CodeAndName)), "ABC/First");
    // A field that exists in the table but was not selected cannot be read.
    EXPECT_EQ(MessageOf<DacError>([&] { rs.AsString("COUNTED"); }), "TrsSamples.Value: Field \"COUNTED\" not found");
}

TEST_F(RecordSetTest, NullsBecomeTheirMarkers)
{
    TrsSamples rs(&db);
    // SQLTextArg marks the value as text, so it is quoted and its quotes doubled.
    rs.FilterAdd("SAMPLEGUID=%s", {SQLTextArg("{00000000-0000-0000-0000-000000000002}")});
    rs.Open();
    ASSERT_EQ(rs.State(), rsOpenRow);
    // Null Float, Integer and DateTime columns come back as IsNullFloat values, DAC_NULL_INTEGER
    // and an invalid QDateTime.
    EXPECT_TRUE(IsNullFloat(rs.get<SamplesTable::Amount>()));
    EXPECT_EQ(rs.get<SamplesTable::Counted>(), DAC_NULL_INTEGER);
    EXPECT_FALSE(rs.get<SamplesTable::Taken>().isValid());
    EXPECT_FALSE(rs.get<SamplesTable::Active>()); // "no"
    // This GUID matches a single row, so one Next reaches the end.
    rs.Next();
    EXPECT_TRUE(rs.Eof());

    TrsSamples third(&db);
    third.FilterAdd("SAMPLECODE=%s", {SQLTextArg("NUL")});
    third.Open();
    // 1e-5 and -7 are ordinary values, not null markers.
    EXPECT_EQ(third.get<SamplesTable::Amount>(), 1e-5);
    EXPECT_EQ(third.get<SamplesTable::Counted>(), -7);
    EXPECT_EQ(third.get<SamplesTable::Taken>(), QDateTime(QDate(2011, 3, 1), QTime(0, 0)));
    // A Boolean column holding NULL cannot be read.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { third.get<SamplesTable::Active>(); }),
              "TDACDatabase.StrToBoolean: empty string");
}

TEST_F(RecordSetTest, EmptyResultAndClosedRecordSet)
{
    TrsSamples rs(&db);
    // Before Open, each accessor reports the closed state in its own words; AsString throws
    // EAssertionFailed rather than DacError.
    EXPECT_EQ(MessageOf<DacError>([&] { rs.Value("NAME"); }), "TrsSamples.Value: Recordset not open");
    EXPECT_EQ(MessageOf<DacError>([&] { rs.Eof(); }), "TrsSamples.Eof: Recordset already closed");
    EXPECT_EQ(MessageOf<DacError>([&] { rs.Next(); }), "TrsSamples.Next: Recordset already closed");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { rs.AsString("NAME"); }), "TrsSamples.AssertActive: Error: Recordset not open");

    // A text that tries to leave its quotes matches nothing instead of everything.
    rs.FilterAdd("NAME=%s", {SQLTextArg("x' OR '1'='1")});
    // The doubled quotes keep the whole text a single value, so no row matches.
    rs.Open();
    EXPECT_EQ(rs.State(), rsOpenEmpty);
    EXPECT_TRUE(rs.Eof());
    // Next at the end of an empty result does not throw, but reading a value does.
    rs.Next();
    EXPECT_EQ(MessageOf<DacError>([&] { rs.Value("NAME"); }), "TrsSamples.Value: No records in recordset");

    // Filters apply from the next Open on; reopening runs the statement again.
    rs.FilterAdd("NAME=%s", {SQLTextArg("Second")});
    rs.Open();
    EXPECT_EQ(rs.get<SamplesTable::SampleCode>(), "XY");
}

TEST_F(RecordSetTest, ConstructionChecksInOrder)
{
    // Default-constructed and never connected.
    TDACDatabase closed;
    const struct {
        const char* title;
        TDACDatabase* database;
        bool biDirectional;
        QStringList fields;
        QString message;
    } cases[] = {
        {"no database", nullptr, true, {}, "TrsSamples.Create: Database object not assigned"},
        {"bidirectional", &db, true, {}, "TrsSamples.Create: BiDirectional not supported yet"},
        {"no fields", &closed, false, {}, "TrsSamples.Create: Empty field list"},
        {"not connected", &closed, false, {"*"}, "TrsSamples.Create: Database not connected"},
        {"count", &db, false, {"NAME", "COUNT(*)"}, "TrsSamples.Create: Cannot create composed field \"COUNT(*)\""},
        {"plus", &db, false, {"amount+counted"}, "TrsSamples.Create: Cannot create composed field \"AMOUNT+COUNTED\""},
        {"blank", &db, false, {"NAME X"}, "TrsSamples.Create: Cannot create composed field \"NAME X\""},
        {"unknown", &db, false, {"NAME", "Weight"}, "TrsdSamples.IndexOf: Field \"WEIGHT\" not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(MessageOf<DacError>([&] { TrsSamples rs(c.database, c.fields, c.biDirectional); }), c.message);
    }
    // No failed construction sent a statement.
    EXPECT_TRUE(sqlLog.isEmpty());
}
