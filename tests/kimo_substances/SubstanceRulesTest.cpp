// Substances: defaults of new ones, the checks before saving, copies and the
// last-modified stamp.
#include "SubstancesFixture.h"

#include "TDACSaver.h"

#include <QRegularExpression>

using SubstanceRulesTest = SubstancesTest;

TEST_F(SubstanceRulesTest, NewSubstanceTakesTheAttributeDefaults)
{
    // The time is taken before the insert, so the creation date cannot be earlier.
    const QDateTime before = KimoNow();
    substances.Insert();
    const TdciSubstances& item = *substances.Item();
    EXPECT_EQ(item.ItemState(), isInserted);
    // The GUID is uppercase hexadecimal in groups of 8-4-4-4-12, inside braces.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")
                    .match(item.get<S::SubstanceGuid>())
                    .hasMatch());
    EXPECT_EQ(item.get<S::SubstanceCode>(), "NEW");
    EXPECT_EQ(item.get<S::Name>(), "Name xxx");
    EXPECT_FALSE(item.get<S::Locked>());
    EXPECT_GE(item.get<S::CreationDate>(), before);
    // The stamp has no milliseconds, and the last-modified stamp starts equal to it.
    EXPECT_EQ(item.get<S::CreationDate>().time().msec(), 0);
    EXPECT_EQ(item.get<S::LastModified>(), item.get<S::CreationDate>());
    // Floats as given, null stays null; integers and Booleans from the rounded default.
    EXPECT_EQ(item.get<S::TemRefVap>(), 20);
    EXPECT_EQ(item.get<S::FacWasCrp>(), 0.0001);
    EXPECT_TRUE(IsNullFloat(item.get<S::MolMass>()));
    // The integer and Boolean defaults below are converted as
    // IntegerDefaultsRoundAndANullDefaultGivesZero shows.
    EXPECT_EQ(item.get<S::OptCofFreCode>(), 3);
    EXPECT_EQ(item.get<S::OptDspCrp>(), 1);
    EXPECT_EQ(item.get<S::PfTra>(), 2);
    EXPECT_EQ(item.get<S::NumDayLagTraBip>(), 0);
    EXPECT_TRUE(item.get<S::OptCntLiqTraRef>());
    EXPECT_FALSE(item.get<S::OptTraBip>());

    // The defaults pass the substance's own checks; a second "NEW" does not.
    substances.Item()->Save();
    // The second insert gets the default code "NEW" again, and the saved substance already holds
    // it.
    substances.Insert();
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { substances.Item()->Save(); }),
              "The substance with substance code \"NEW\" cannot be saved because\ra substance with this code is "
              "already in the database.");
    // The refused item stays inserted and must be dropped so it is not left in the list.
    substances.DropItem(substances.GetObjectListIndex());
}

TEST_F(SubstanceRulesTest, IntegerDefaultsRoundAndANullDefaultGivesZero)
{
    TdcAttributes attributes;
    attributes.Open();
    attributes.Insert();
    TdciAttributes& attribute = *attributes.Item();
    struct Case {
        double value;
        qint32 integer;
        bool boolean;
    };
    // Rounding examples: 1.4 and 0.6 give 1, -0.4 gives 0, and 1.5 gives 2. In these cases the
    // Boolean is true only when the rounded value is 1, so 2.0 gives false. A null default gives 0
    // and false.
    for (const Case c : {Case{DacNullFloat(), 0, false}, Case{1.4, 1, true}, Case{0.6, 1, true}, Case{2.0, 2, false},
                         Case{-0.4, 0, false}, Case{1.5, 2, false}}) {
        attribute.set<AttributesTable::DefaultValue>(c.value);
        EXPECT_EQ(attribute.DefaultValueAsInteger(), c.integer) << c.value;
        EXPECT_EQ(attribute.DefaultValueAsBoolean(), c.boolean) << c.value;
    }
    // The attribute is never saved; the inserted item is dropped so it does not stay in the list.
    attributes.DropItem(attributes.GetObjectListIndex());
}

// Each case produces more than one fault or a single fault, and only the first fault in check
// order is reported. The creation date is checked before the last-modified stamp, and that stamp
// before the code. The code is trimmed for the empty and length tests but not for the space test.
// The name is checked before the value ranges.
TEST_F(SubstanceRulesTest, SaveChecksComeInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(TdciSubstances&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no creation date", [](TdciSubstances& s) { s.set<S::CreationDate>(QDateTime()); },
         "CreationDate cannot be empty"},
        {"no stamps, no code", [](TdciSubstances& s) {
             s.set<S::LastModified>(QDateTime());
             s.set<S::SubstanceCode>("");
         },
         "LastModified cannot be empty"},
        {"blank code", [](TdciSubstances& s) { s.set<S::SubstanceCode>("   "); }, "SubstanceCode cannot be empty"},
        {"six letters", [](TdciSubstances& s) { s.set<S::SubstanceCode>("ABCDEF"); },
         "SubstanceCode cannot exceed 5 characters"},
        {"space inside", [](TdciSubstances& s) { s.set<S::SubstanceCode>("A B"); },
         "SubstanceCode cannot contain spaces"},
        // Passes the length test after trimming, fails the space test on the whole text.
        {"blank around", [](TdciSubstances& s) { s.set<S::SubstanceCode>(" AB "); },
         "SubstanceCode cannot contain spaces"},
        {"blank name before a bad value", [](TdciSubstances& s) {
             s.set<S::Name>(" ");
             s.set<S::MolMass>(1);
         },
         "Name cannot be empty"},
        {"below the lower bound", [](TdciSubstances& s) { s.set<S::MolMass>(5); },
         "The value 5 for Molar mass (Molar mass of the substance) must be equal or greater than the lower bound of "
         "10 g.mol-1."},
        {"above the upper bound", [](TdciSubstances& s) { s.set<S::ExpFre>(2.5); },
         "The value 2.5 for Freundlich exponent (Freundlich exponent of the sorption on soil) must be less than or "
         "equal to the upper bound of 2 -."},
        {"column order decides", [](TdciSubstances& s) {
             s.set<S::Q10FacTraSol>(0.5);
             s.set<S::TemRefVap>(60);
         },
         "The value 60 for Reference temperature vapour pressure (Temperature at which the vapour pressure was "
         "measured) must be less than or equal to the upper bound of 50 \u00B0C."},
        {"an integer option", [](TdciSubstances& s) { s.set<S::OptCofFreCode>(4); },
         "The value 4 for Sorption option (Option for the sorption on soil) must be less than or equal to the upper "
         "bound of 3."},
        {"the chosen option's attribute", [](TdciSubstances& s) { s.set<S::KomEql>(-1); },
         "The value -1 for Kom (Coefficient for equilibrium sorption on organic matter) must be equal or greater "
         "than the lower bound of 0 L.kg-1."},
        {"code already taken", [](TdciSubstances& s) { s.set<S::SubstanceCode>("taken"); },
         "The substance with substance code \"taken\" cannot be saved because\ra substance with this code is "
         "already in the database."},
    };
    // "TAKEN" is stored so that the last case, with code "taken", is refused; the code comparison
    // therefore ignores case.
    NewSubstance("TAKEN");
    for (const Case& c : cases) {
        substances.Insert();
        TdciSubstances& item = *substances.Item();
        // Every case starts from a code that passes on its own, so only the case's change can
        // fail.
        item.set<S::SubstanceCode>("OK");
        c.change(item);
        EXPECT_EQ(MessageOf<EDACStateValueError>([&] { item.Save(); }), QString::fromUtf8(c.message)) << c.what;
        // A refused save leaves the item inserted. It is dropped, so only TAKEN is counted at the
        // end.
        EXPECT_EQ(item.ItemState(), isInserted) << c.what;
        substances.DropItem(substances.GetObjectListIndex());
    }
    EXPECT_EQ(Count("SUBSTANCES"), 1);
}

// With the default sorption option 3, Kf goes unchecked and pKa is checked only under option 2.
// Under disappearance option 2 the penetration half-life is checked and the lumped half-life is
// not. The liquid content is checked only when the optimum-moisture flag is off. The second-phase
// half-life is checked even though its default flag is false.
TEST_F(SubstanceRulesTest, OnlyTheChosenOptionsAttributesAreRangeChecked)
{
    struct Case {
        const char* what;
        std::function<void(TdciSubstances&)> change;
        bool saves;
    };
    const Case cases[] = {
        {"Kf out of range under Kom pH-independent", [](TdciSubstances& s) { s.set<S::KsorEql>(-1); }, true},
        {"Kf out of range under Kf", [](TdciSubstances& s) {
             s.set<S::OptCofFreCode>(1);
             s.set<S::KsorEql>(-1);
         },
         false},
        {"pKa out of range under Kom pH-dependent", [](TdciSubstances& s) {
             s.set<S::OptCofFreCode>(2);
             s.set<S::PKA>(15);
         },
         false},
        {"pKa out of range without its option", [](TdciSubstances& s) { s.set<S::PKA>(15); }, true},
        {"liquid content under optimum moisture", [](TdciSubstances& s) { s.set<S::CntLiqTraRef>(2); }, true},
        {"liquid content measured", [](TdciSubstances& s) {
             s.set<S::OptCntLiqTraRef>(false);
             s.set<S::CntLiqTraRef>(2);
         },
         false},
        {"penetration under lumped", [](TdciSubstances& s) { s.set<S::DT50PenCrp>(0); }, true},
        {"penetration under specified", [](TdciSubstances& s) {
             s.set<S::OptDspCrp>(2);
             s.set<S::DT50PenCrp>(0);
         },
         false},
        {"penetration under calculated", [](TdciSubstances& s) {
             s.set<S::OptDspCrp>(3);
             s.set<S::DT50PenCrp>(0);
         },
         true},
        {"lumped half-life under specified", [](TdciSubstances& s) {
             s.set<S::OptDspCrp>(2);
             s.set<S::DT50DspCrp>(0);
         },
         true},
        {"never checked", [](TdciSubstances& s) {
             s.set<S::SubSource>(-99);
             s.set<S::DT50Max>(-1);
         },
         true},
        {"second phase checked whatever the option", [](TdciSubstances& s) { s.set<S::DT50TraBip>(0); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        substances.Insert();
        TdciSubstances& item = *substances.Item();
        // Each case gets its own code (C1, C2, ...), so the items that are saved never clash.
        item.set<S::SubstanceCode>(QStringLiteral("C%1").arg(++n));
        c.change(item);
        EXPECT_EQ(item.CanSave(), c.saves) << c.what;
        // Substances that pass are saved; the refused ones are dropped.
        if (c.saves)
            item.Save();
        else
            substances.DropItem(substances.GetObjectListIndex());
    }
}

TEST_F(SubstanceRulesTest, CopyTakesTheAttributesAndTheLinksInOneGo)
{
    const QString a = NewSubstance("A", [](TdciSubstances& s) {
        s.set<S::MolMass>(291.26);
        s.set<S::OptTraBip>(true);
        s.set<S::DT50TraBip>(12.5);
        s.set<S::CreationDate>(QDateTime(QDate(2011, 3, 1), QTime(14, 5, 9)));
    });
    const QString b = NewSubstance("B");
    const QString c = NewSubstance("C");
    Link(a, b, KIMO_COMPARTMENT_SOIL_ID, 0.25);
    Link(a, c, KIMO_COMPARTMENT_WATER_ID, 0.75);
    // The lock is written through SQL so the source is read back as locked.
    Db().ExecSQL("UPDATE SUBSTANCES SET LOCKED='Yes' WHERE SUBSTANCEGUID=" + QuotedSQL(a));
    substances.Open();
    ASSERT_TRUE(substances.LocateByItemID(a, false));
    TdciSubstances& source = *substances.Item();
    ASSERT_TRUE(source.IsLocked());

    const QDateTime before = KimoNow();
    // The first argument saves the copy and the second copies the links. The copy becomes the
    // list's current item.
    TdciSubstances* copy = source.Copy(true, true);
    EXPECT_EQ(substances.Item(), copy);
    EXPECT_EQ(copy->ItemState(), isBrowse);
    EXPECT_NE(copy->ItemID(), a);
    // The copy takes the code "COPY" and adds "_copy" to the name. It is unlocked and newly
    // stamped.
    EXPECT_EQ(copy->get<S::SubstanceCode>(), "COPY");
    EXPECT_EQ(copy->get<S::Name>(), "A name_copy");
    EXPECT_FALSE(copy->get<S::Locked>()); // copying is how a locked substance becomes editable
    EXPECT_GE(copy->get<S::CreationDate>(), before);
    // Columns before KIMO_FIXED_SUBSTANCE_COLUMNS are left out, since the identity and stamp
    // columns checked above differ.
    for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < S::ColCount; ++col)
        EXPECT_TRUE(DacValuesEqual(copy->value(col), source.value(col))) << TdciSubstances::ColumnName(col);

    // The links, stored and in the copy's list; the source's list is as it was.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM METABOLITES WHERE PARENTGUID=" + QuotedSQL(copy->ItemID())).toInt(), 2);
    // The copy's links are stored and are also open in its list as stored items, in the order B
    // then C.
    TdcMetabolites& copied = copy->GetMetabolites();
    ASSERT_TRUE(copied.IsOpen());
    ASSERT_EQ(copied.Count(), 2);
    EXPECT_EQ(copied.ItemAt(0)->get<M::MetaboliteGuid>(), b);
    EXPECT_EQ(copied.ItemAt(0)->get<M::CompartmentId>(), KIMO_COMPARTMENT_SOIL_ID);
    EXPECT_EQ(copied.ItemAt(1)->get<M::FraPrtDau>(), 0.75);
    EXPECT_EQ(copied.ItemAt(1)->ItemState(), isBrowse);
    // The source's list stays locked and unopened.
    TdcMetabolites& original = source.GetMetabolites();
    EXPECT_TRUE(original.Locked());
    EXPECT_FALSE(original.IsOpen());
    // Two links from the source and two from the copy.
    EXPECT_EQ(Count("METABOLITES"), 4);
}

TEST_F(SubstanceRulesTest, AFailedCopyLeavesNothingBehind)
{
    const QString a = NewSubstance("A");
    const QString b = NewSubstance("B");
    Link(a, b, KIMO_COMPARTMENT_SEDIMENT_ID);
    // Taking the code "COPY" makes the copy's own save fail.
    NewSubstance("COPY"); // the code a copy takes
    substances.Open();
    ASSERT_TRUE(substances.LocateByItemID(a, false));
    TdciSubstances& source = *substances.Item();
    TdcMetabolites& links = source.GetMetabolites();
    // The source's links are opened so the test can show that the failed copy leaves them as they
    // were.
    links.Open();
    const int before = substances.Count();

    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { source.Copy(true, true); }),
              "The substance with substance code \"COPY\" cannot be saved because\ra substance with this code is "
              "already in the database.");
    // Neither the list nor the database gains a substance, and the transaction is closed; the
    // three stored substances are A, B and COPY.
    EXPECT_EQ(substances.Count(), before);
    EXPECT_EQ(Count("SUBSTANCES"), 3);
    EXPECT_EQ(Count("METABOLITES"), 1);
    EXPECT_FALSE(Db().InTransaction());
    // The source's link list is still open, unlocked and holds only its own row.
    EXPECT_TRUE(links.IsOpen());
    EXPECT_FALSE(links.Locked());
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.ItemAt(0)->ItemState(), isBrowse);

    // A link that fails its own check takes the stored copy back with it.
    Db().ExecSQL("DELETE FROM SUBSTANCES WHERE SUBSTANCECODE='COPY'");
    Db().ExecSQL("UPDATE METABOLITES SET FRAPRTDAU=0");
    links.Open();
    EXPECT_EQ(MessageOf<EDACStateValueError>([&] { source.Copy(true, true); }),
              "Fraction transformed must be larger than zero");
    // The stored copy is taken back with the failed link: only A and B remain.
    EXPECT_EQ(Count("SUBSTANCES"), 2);
    EXPECT_EQ(substances.Count(), before);
    EXPECT_EQ(links.Count(), 1);

    // Without links a copy is simply inserted, and saved when asked.
    TdciSubstances* unsaved = source.Copy(false, false);
    EXPECT_EQ(unsaved->ItemState(), isInserted);
    EXPECT_EQ(Count("SUBSTANCES"), 2);
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { source.Copy(false, true); }),
              "TdciSubstances.Copy : Metabolites are only copied with a saved copy");
    unsaved->Save();
    EXPECT_EQ(Count("SUBSTANCES"), 3);
}

TEST_F(SubstanceRulesTest, LastModifiedMovesOnlyForChangedSubstances)
{
    const QString guid = NewSubstance("A");
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    // Every row is set back to a fixed old time, which UpdateLastModified must keep while nothing
    // has changed.
    Db().ExecSQL("UPDATE SUBSTANCES SET LASTMODIFIED='2001/02/03 04:05:06'");
    substances.Open();
    ASSERT_TRUE(substances.LocateByItemID(guid, false));
    TdciSubstances& item = *substances.Item();
    // For an unchanged item the stamp stays old and the item stays in isBrowse.
    item.UpdateLastModified();
    EXPECT_EQ(item.get<S::LastModified>(), old);
    EXPECT_EQ(item.ItemState(), isBrowse);

    item.set<S::Name>("renamed");
    item.UpdateLastModified();
    // After the rename the stamp moves past the old time. The stored value then equals the one in
    // memory; there is only one row, so the query needs no WHERE.
    EXPECT_GT(item.get<S::LastModified>(), old);
    item.Save();
    EXPECT_EQ(Value("SELECT LASTMODIFIED FROM SUBSTANCES").toDateTime(), item.get<S::LastModified>());
}
