/*
 * Compares the stored schema with the table descriptions in code and probes its constraints. Both
 * Described overloads render a column as its upper-cased name plus a type word, one from a
 * FieldDef and one from the database's column record, so a mismatch shows as a differing string in
 * the compared lists. A second test checks that no user table exists beyond the described ones and
 * SYSTABLES. A third inserts a base substance and then runs statements that each check, key or NOT
 * NULL must refuse by name, or accept; these statements share one database, so accepted ones stay
 * in place for those after them.
 */
#include "KimoStoreFixture.h"

#include <QSet>

namespace {

// Every table of the substances database with its description.
const TableDef* const kTables[] = {
    &SubstancesTable::def,         &MetabolitesTable::def,  &AttributesTable::def, &ModelVersionsTable::def,
    &AttributesPerModelTable::def, &CompartmentsTable::def, &SysDBInfoTable::def,
};

QString Described(const FieldDef& field)
{
    // Upper-cased to match the names as the database reports them.
    const QString name = QString::fromLatin1(field.spelling).toUpper();
    switch (field.type) {
    case DacType::Text: return name + QStringLiteral(" text");
    case DacType::Integer: return name + QStringLiteral(" integer");
    case DacType::Float: return name + QStringLiteral(" double");
    case DacType::DateTime: return name + QStringLiteral(" timestamp");
    case DacType::Boolean: return name + QStringLiteral(" yes/no");
    }
    // A type outside the listed ones gives the bare name, which can never equal a stored column's
    // words and so fails the comparison.
    return name;
}

// The same words for a column as the database reports it; a Boolean is a
// VARCHAR(3) that cannot be NULL.
QString Described(const TDbColumn& column, DacType declared)
{
    // The database's numeric field type codes map to the same type words Described(FieldDef) uses.
    switch (column.fieldType) {
    case 8: return column.name + QStringLiteral(" integer");
    case 27: return column.name + QStringLiteral(" double");
    case 35: return column.name + QStringLiteral(" timestamp");
    case 37:
        // A VARCHAR column reads as yes/no only if its description declares it Boolean and it is
        // three long and NOT NULL; a nullable one reads as text and so mismatches.
        if (declared == DacType::Boolean && column.length == 3 && column.notNull)
            return column.name + QStringLiteral(" yes/no");
        return column.name + QStringLiteral(" text");
    }
    // An unknown type code is written into the string, so a failing comparison shows the code.
    return column.name + QStringLiteral(" type %1").arg(column.fieldType);
}

} // namespace

using TemplateSchemaTest = KimoStoreTest;

TEST_F(TemplateSchemaTest, EveryTableDescriptionMatchesTheTemplateInOrder)
{
    for (const TableDef* def : kTables) {
        QStringList declared;
        QList<DacType> types;
        for (const FieldDef& field : def->fields) {
            // Expression fields have no stored column and are left out of the declared list.
            if (field.IsExpression())
                continue;
            declared << Described(field);
            types << field.type;
        }
        QStringList stored;
        const QList<TDbColumn> columns = Columns(QString::fromLatin1(def->table));
        for (int i = 0; i < columns.size(); ++i)
            stored << Described(columns[i], i < types.size() ? types[i] : DacType::Text);
        EXPECT_EQ(stored, declared) << def->table;
    }
    // 6 fixed columns plus one per attribute row, 76.
    EXPECT_EQ(SubstancesTable::ColCount, 6 + 76);
}

TEST_F(TemplateSchemaTest, NoTableWithoutADescription)
{
    // SYSTABLES is expected in the database although no description in kTables covers it.
    QSet<QString> described{QStringLiteral("SYSTABLES")};
    for (const TableDef* def : kTables)
        described << QString::fromLatin1(def->table);
    QSet<QString> stored;
    for (const QVariantList& row :
         Rows("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        stored << row[0].toString();
    EXPECT_EQ(stored, described);
}

TEST_F(TemplateSchemaTest, ChecksAndKeysRefuseBadRows)
{
    const QString substance =
        "INSERT INTO SUBSTANCES (SUBSTANCEGUID, OPTCNTLIQTRAREF, OPTTRABIP) VALUES ('{S}', 'yes', 'NO')";
    // The base row '{S}' must go in first: the duplicate key case and the metabolite foreign key
    // cases below rely on it.
    ASSERT_EQ(Refusal(substance), "(accepted)");
    struct Case {
        const char* sql;
        const char* named; // a part of the refusal, or "(accepted)"
    };
    // 'yes', 'NO' and 'nO' are accepted while 'Yea', 'Y' and 'Nah' are not, so the yes/no checks
    // ignore case. MODELVERSIONS refuses (8, TEST, 1) but accepts (8, TEST, 2), so its key rests
    // on code and version rather than on the new id. The ATTRIBUTES unique key tells 'molmass'
    // from 'MolMass', so it is case-sensitive.
    const Case cases[] = {
        {"INSERT INTO SUBSTANCES (SUBSTANCEGUID, OPTCNTLIQTRAREF) VALUES ('{X}', 'Yea')", "SUBSTANCES_CK00"},
        {"INSERT INTO SUBSTANCES (SUBSTANCEGUID, OPTTRABIP) VALUES ('{X}', 'Y')", "SUBSTANCES_CK01"},
        {"INSERT INTO SUBSTANCES (SUBSTANCEGUID, OPTTRABIP) VALUES ('{X}', NULL)", "OPTTRABIP"},
        {"INSERT INTO SUBSTANCES (SUBSTANCEGUID, LOCKED) VALUES ('{X}', NULL)", "LOCKED"},
        {"INSERT INTO SUBSTANCES (SUBSTANCEGUID) VALUES ('{S}')", "SUBSTANCES_PK"},
        {"UPDATE MODELVERSIONS SET MODELNOTESSHOWN = 'Nah' WHERE MODELVERSIONID = 1", "MODELNOTESSHOWN_CK00"},
        {"UPDATE MODELVERSIONS SET MODELNOTESSHOWN = 'nO' WHERE MODELVERSIONID = 1", "(accepted)"},
        {"INSERT INTO MODELVERSIONS (MODELVERSIONID, MODELCODE, MODELVERSION) VALUES (8, 'TEST', 1)",
         "MODELVERSIONS_PK"},
        {"INSERT INTO MODELVERSIONS (MODELVERSIONID, MODELCODE, MODELVERSION) VALUES (8, 'TEST', 2)", "(accepted)"},
        {"INSERT INTO METABOLITES VALUES (1, '{nobody}', '{S}', 1, 0.5)", "METABOLITES_FK00"},
        {"INSERT INTO METABOLITES VALUES (1, '{S}', '{nobody}', 1, 0.5)", "METABOLITES_FK01"},
        {"INSERT INTO METABOLITES VALUES (1, '{S}', '{S}', 4, 0.5)", "METABOLITES_FK02"},
        {"INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 26, NULL)", "ATTRIBUTESPERMODEL_PK"},
        {"INSERT INTO ATTRIBUTESPERMODEL VALUES (1, 999, NULL)", "ATTRIBUTESPERMODEL_FK01"},
        {"INSERT INTO ATTRIBUTES (ATTRIBUTEID, NAME, DATATYPE) VALUES (400, 'molmass', 'float')", "(accepted)"},
        {"INSERT INTO ATTRIBUTES (ATTRIBUTEID, NAME, DATATYPE) VALUES (401, 'MolMass', 'float')", "ATTRIBUTES_UK"},
        {"INSERT INTO ATTRIBUTES (ATTRIBUTEID, NAME, DATATYPE) VALUES (402, 'Other', 'double')", "ATTRIBUTES_CK00"},
    };
    // Accepted statements persist, so later cases see the changed rows, such as the new TEST
    // version 2.
    for (const Case& c : cases) {
        const QString got = Refusal(QString::fromLatin1(c.sql));
        // Refusal returns "(accepted)" for a statement that went through; otherwise the refusal
        // must name the constraint or column.
        if (QByteArray(c.named) == "(accepted)")
            EXPECT_EQ(got, "(accepted)") << c.sql;
        else
            EXPECT_TRUE(got.contains(QLatin1String(c.named))) << c.sql << " -> " << got;
    }
    // LOCKED was left out of the base insert and reads back as its default "No".
    EXPECT_EQ(Value("SELECT LOCKED FROM SUBSTANCES WHERE SUBSTANCEGUID = '{S}'").toString(), "No");
}
