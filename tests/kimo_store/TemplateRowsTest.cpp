/*
 * Checks the rows a freshly opened substances database ships with: the schema version, the eight
 * model versions, the three compartments, one attribute row per attribute column of SUBSTANCES,
 * defaults that pass their own bounds, and which attributes each model version requires or
 * excludes. The fixture opens the attribute list and the per-model list after the base SetUp, and
 * every test reads them. Two helpers turn these lists into name-keyed maps, and Required joins
 * per-model rows to attribute names through AttributeId, so tests can compare whole requirement
 * sets by name.
 */
#include "KimoStoreFixture.h"

#include <QMap>
#include <QSet>

#include <cmath>

using S = SubstancesTable;
using A = AttributesTable;
using MV = ModelVersionsTable;
using APM = AttributesPerModelTable;

namespace {

// Attribute name -> its row, read through the attribute list.
QMap<QString, TdciAttributes*> ByName(TdcAttributes& list)
{
    // QMap::insert replaces on a repeated key, so if two rows shared a name only the later one
    // would be kept.
    QMap<QString, TdciAttributes*> map;
    for (int i = 0; i < list.Count(); ++i)
        map.insert(list.ItemAt(i)->get<A::Name>(), list.ItemAt(i));
    return map;
}

// The names of the attributes a model version requires, and their exclusions.
QMap<QString, QString> Required(TdcAttributesPerModel& perModel, TdcAttributes& attributes, int modelVersionId)
{
    // An id-to-name lookup is built first so each per-model row can be translated; an AttributeId
    // missing from the list maps to an empty QString through value().
    QMap<qint32, QString> names;
    for (int i = 0; i < attributes.Count(); ++i)
        names.insert(attributes.ItemAt(i)->get<A::AttributeId>(), attributes.ItemAt(i)->get<A::Name>());
    QMap<QString, QString> required;
    for (int i = 0; i < perModel.Count(); ++i) {
        const TdciAttributesPerModel* row = perModel.ItemAt(i);
        // Only rows of the asked model version are kept; the value is the exclusion text, which is
        // empty for attributes with no excluded values.
        if (row->get<APM::ModelVersionId>() == modelVersionId)
            required.insert(names.value(row->get<APM::AttributeId>()), row->get<APM::ExcludeValues>());
    }
    return required;
}

} // namespace

class TemplateRowsTest : public KimoStoreTest {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs before the two lists are opened, which both read from the
        // database it prepares.
        KimoStoreTest::SetUp();
        attributes.Open();
        perModel.Open();
    }
    TdcAttributes attributes;
    TdcAttributesPerModel perModel;
};

TEST_F(TemplateRowsTest, OpensAtVersion32WithItsModelVersions)
{
    // The template's schema version is expected to be 32.
    EXPECT_EQ(Db().GetDBVersion(), 32);

    TdcModelVersions versions;
    versions.Open();
    // Sorting by ascending id lets ItemAt(i) line up with expected[i], which the loop compares
    // index by index.
    versions.SortByItemID(true);
    struct Row {
        qint32 id;
        const char* code;
        const char* caption;
    };
    const Row expected[] = {
        {0, "TEST", "TEST for KIMO"},
        {1, "MODEL=VELDA/SHELL=GANDA", "VELDA for Ganda"},
        {2, "MODEL=ZOLVAR/SHELL=GANDA", "ZOLVAR for Ganda"},
        {3, "MODEL=ZOLVAR/SHELL=ORBA_ZOLVAR", "ORBA ZOLVAR"},
        {4, "MODEL=MURVA/SHELL=ORBA_TAVIK", "MURVA/TOLKA for ORBA TAVIK"},
        {5, "MODEL=ZOLVAR/SHELL=VARNAK", "ZOLVAR for VARNAK"},
        {6, "MODEL=VELDA/SHELL=VARNAK", "VELDA for VARNAK"},
        {7, "MODEL=TOLKA/SHELL=ORBA_TAVIK", "MURVA for ORBA  TAVIK"},
    };
    // Asserting the count first stops the loop from reading past the rows when fewer than eight
    // are shipped.
    ASSERT_EQ(versions.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const TdciModelVersions* item = versions.ItemAt(i);
        EXPECT_EQ(item->get<MV::ModelVersionId>(), expected[i].id);
        EXPECT_EQ(item->get<MV::ModelCode>(), expected[i].code);
        EXPECT_EQ(item->get<MV::ModelVersion>(), 1);
        EXPECT_EQ(item->get<MV::ModelCaption>(), expected[i].caption);
        // Only Ganda's Zolvar version has notes still to show; the test model has
        // notes already shown.
        EXPECT_EQ(item->get<MV::ModelNotesShown>(), i != 2) << i;
        // Notes are non-empty for exactly ids 0 and 2; every other version has none.
        EXPECT_EQ(!item->get<MV::ModelNotes>().isEmpty(), i == 0 || i == 2) << i;
    }

    // New identifiers continue above the shipped ones.
    EXPECT_EQ(Db().NewID("MODELVERSIONS"), 8);
    EXPECT_EQ(Db().NewID("ATTRIBUTES"), 306);
    // No metabolite has been stored yet, so its identifiers start at 0.
    EXPECT_EQ(Db().NewID("METABOLITES"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SUBSTANCES").toInt(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM METABOLITES").toInt(), 0);

    TdcCompartments compartments;
    compartments.Open();
    // Sorted by id, the captions must run Soil, Water, Sediment for ids in ascending order.
    compartments.SortByItemID(true);
    ASSERT_EQ(compartments.Count(), 3);
    EXPECT_EQ(compartments.ItemAt(0)->get<CompartmentsTable::Caption>(), "Soil");
    EXPECT_EQ(compartments.ItemAt(1)->get<CompartmentsTable::Caption>(), "Water");
    EXPECT_EQ(compartments.ItemAt(2)->get<CompartmentsTable::Caption>(), "Sediment");
}

TEST_F(TemplateRowsTest, OneAttributeRowPerAttributeColumn)
{
    // 76 attribute rows, the same count as the attribute columns that the schema test adds to the
    // fixed substance columns.
    ASSERT_EQ(attributes.Count(), 76);
    const auto byName = ByName(attributes);
    // Only the columns from KIMO_FIXED_SUBSTANCE_COLUMNS up are attributes; the fixed ones before
    // them have no attribute row.
    for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < S::ColCount; ++col) {
        const QString name = TdciSubstances::ColumnName(col);
        ASSERT_TRUE(byName.contains(name)) << name;
        // Any column type other than integer or Boolean is expected to read "float", so an
        // attribute column's DataType takes one of these three words.
        const char* type = TdciSubstances::ColumnType(col) == DacType::Integer   ? "integer"
                           : TdciSubstances::ColumnType(col) == DacType::Boolean ? "boolean"
                                                                                  : "float";
        EXPECT_EQ(byName[name]->get<A::DataType>(), type) << name;
        // Trimming first makes a caption or description of only blanks fail the check as well as
        // an empty one.
        EXPECT_FALSE(byName[name]->get<A::Caption>().trimmed().isEmpty()) << name;
        EXPECT_FALSE(byName[name]->get<A::Description>().trimmed().isEmpty()) << name;
    }

    // Identifiers the upgrade history relies on.
    const QMap<qint32, QString> named{
        {7, "MolMass"},           {21, "ExpFre"},         {24, "FacSorNeqEql"},    {25, "CofDesRat"},
        {26, "OptCofFreCode"},    {49, "OptCntLiqTraRef"}, {61, "FacUpt"},         {62, "FacWasCrp"},
        {63, "DT50DspCrp"},       {64, "DT50PenCrp"},     {65, "DT50TraCrp"},      {67, "OptDspCrp"},
        {75, "MolEntTraSed"},     {76, "MolEntTraWat"},   {200, "ExpTemTra"},      {201, "PfTra"},
        {300, "OptTraBip"},       {301, "DT50TraBip"},    {302, "NumDayLagTraBip"}, {303, "CntLiqTraMea"},
        {304, "OptCntLiqTraMea"}, {305, "Q10FacTraSol"}};
    QSet<qint32> celsius;
    for (int i = 0; i < attributes.Count(); ++i) {
        const TdciAttributes* row = attributes.ItemAt(i);
        // Ids outside the named map are not checked here; only these must keep their names.
        if (named.contains(row->get<A::AttributeId>())) {
            EXPECT_EQ(row->get<A::Name>(), named[row->get<A::AttributeId>()]);
        }
        // Collects every attribute whose unit text is the degree sign followed by C.
        if (row->get<A::UnitText>() == QString::fromUtf8("\u00B0C"))
            celsius << row->get<A::AttributeId>();
    }
    // Exactly these eight attributes are measured in degrees Celsius, no more and no fewer.
    EXPECT_EQ(celsius, (QSet<qint32>{9, 12, 19, 45, 46, 47, 70, 72}));
}

TEST_F(TemplateRowsTest, NewSubstanceDefaultsPassTheirOwnBounds)
{
    // Each attribute's default is put through the row's own CheckRange with its own minimum and
    // maximum.
    for (int i = 0; i < attributes.Count(); ++i) {
        const TdciAttributes* row = attributes.ItemAt(i);
        const QString name = row->get<A::Name>();
        const QString type = row->get<A::DataType>();
        double value = row->get<A::DefaultValue>();
        // For integer and Boolean attributes the default is rounded before the check, so a stored
        // 2.6 would be checked as 3.
        if (type != QLatin1String("float")) {
            // Integers and Booleans take the rounded default; a missing one would be 0.
            ASSERT_FALSE(IsNullFloat(value)) << name;
            value = std::round(value);
        }
        // Boolean attributes must be bounded 0 to 1.
        if (type == QLatin1String("boolean")) {
            EXPECT_EQ(row->get<A::MinValue>(), 0.0) << name;
            EXPECT_EQ(row->get<A::MaxValue>(), 1.0) << name;
        }
        // A null float default has no value to check and is skipped.
        if (IsNullFloat(value))
            continue;
        // The expectation reads as: CheckRange throws no EDACStateValueError for this default, so
        // the caption-named range error must not appear.
        EXPECT_EQ(MessageOf<EDACStateValueError>([&] {
                      row->CheckRange(row->get<A::Caption>(), row->get<A::UnitText>(), true, row->get<A::MaxValue>(),
                                      true, row->get<A::MinValue>(), value);
                  }),
                  "<no exception>")
            << name;
    }
}

TEST_F(TemplateRowsTest, GandaVersionsRequireWhatTheEngineInputsUse)
{
    // The info keys Ganda writes into the Velda compound block and the Zolvar
    // parent block ("TemRefSed" is held by TemRefTraSed).
    const QStringList velda{"MolMass",      "OptCntLiqTraRef", "DT50Ref",      "TemRefTra",    "ExpLiqTra",
                            "CntLiqTraRef", "MolEntTra",       "MolEntSor",    "TemRefSor",    "OptCofFreCode",
                            "KomEql",       "ConLiqRef",       "ExpFre",       "PreVapRef",    "TemRefVap",
                            "SlbWatRef",    "TemRefSlb",       "MolEntSlb",    "MolEntVap",    "CofDesRat",
                            "FacSorNeqEql", "FacUpt",          "OptDspCrp",    "DT50DspCrp",   "DT50PenCrp",
                            "DT50VolCrp",   "DT50TraCrp",      "FacWasCrp",    "TemRefDif",    "CofDifWatRef",
                            "CofDifAirRef", "DT50AnaRef",      "DT50WatLayRef", "TemRefTraAna", "MolEntTraAna"};
    const QStringList zolvar{"MolMass",  "DT50WatRef",   "TemRefTraWat", "MolEntTraWat", "DT50SedRef", "TemRefTraSed",
                             "MolEntTraSed", "KomSed",   "ConLiqRefSed", "ExpFreSed",    "KomSus",     "ConLiqRefSus",
                             "ExpFreSus",    "KsorMph",  "PreVapRef",    "TemRefVap",    "MolEntVap",  "SlbWatRef",
                             "TemRefSlb",    "MolEntSlb", "CofDifWatRef"};
    // Ids 1 and 2 are the Velda and Zolvar versions for Ganda in the shipped table.
    const auto veldaRows = Required(perModel, attributes, 1);
    const auto zolvarRows = Required(perModel, attributes, 2);
    // The maps are compared as key sets, so order and the exclusion texts do not matter on these
    // two lines.
    EXPECT_EQ(QSet<QString>(veldaRows.keyBegin(), veldaRows.keyEnd()), QSet<QString>(velda.begin(), velda.end()));
    EXPECT_EQ(QSet<QString>(zolvarRows.keyBegin(), zolvarRows.keyEnd()), QSet<QString>(zolvar.begin(), zolvar.end()));
    // Here whole maps are compared, so version 6 must require the same names with the same
    // exclusion texts as version 1.
    EXPECT_EQ(Required(perModel, attributes, 6), veldaRows);
    // Versions 3 and 5, the other two Zolvar ones, must match Ganda's Zolvar map exactly.
    EXPECT_EQ(Required(perModel, attributes, 3), zolvarRows);
    EXPECT_EQ(Required(perModel, attributes, 5), zolvarRows);
}

TEST_F(TemplateRowsTest, OnlyKomPhIndependentForTheModelsThatExcludeTheOthers)
{
    QMap<qint32, QString> exclusions;
    for (int i = 0; i < perModel.Count(); ++i) {
        const TdciAttributesPerModel* row = perModel.ItemAt(i);
        // An empty ExcludeValues means the row excludes nothing and is passed over.
        if (row->get<APM::ExcludeValues>().isEmpty())
            continue;
        // Attribute 26 is OptCofFreCode, the only attribute allowed to carry exclusions.
        EXPECT_EQ(row->get<APM::AttributeId>(), 26);
        // Keyed by model version, so a second exclusion row for one version would replace the
        // first.
        exclusions.insert(row->get<APM::ModelVersionId>(), row->get<APM::ExcludeValues>());
    }
    // Versions 0, 1, 4, 6 and 7 exclude option values 1 and 2; the Zolvar versions 2, 3 and 5
    // exclude nothing.
    EXPECT_EQ(exclusions, (QMap<qint32, QString>{{0, "1;2"}, {1, "1;2"}, {4, "1;2"}, {6, "1;2"}, {7, "1;2"}}));

    // Every model version requires something; the test model each switching option.
    for (int id = 0; id <= 7; ++id)
        EXPECT_FALSE(Required(perModel, attributes, id).isEmpty()) << id;
    // Version 0 is the TEST model, expected to require every switching option and the attributes
    // each option picks.
    const auto test = Required(perModel, attributes, 0);
    for (const char* name : {"OptCofFreCode", "KsorEql", "KomEqlAcid", "KomEql", "OptCntLiqTraRef", "CntLiqTraRef",
                             "OptDspCrp", "DT50DspCrp", "DT50PenCrp", "DT50TraCrp", "DT50VolCrp", "OptTraBip",
                             "DT50TraBip"})
        EXPECT_TRUE(test.contains(QLatin1String(name))) << name;
}
