// The four files of the editor's status page against checked-in expected files,
// on a database with two model versions, a description and model notes holding a
// double quote and a line break, and two substances with fixed dates.
#include "SubstancesFixture.h"

#include "FileHelpers.h"
#include "TSubstanceExports.h"
#include "TSubstanceInfo.h"

#include <QCoreApplication>

namespace {

// The fields of one CSV record read as RFC 4180 reads them; `pos` moves past it.
QStringList ReadCsvRecord(const QString& text, qsizetype& pos)
{
    // A doubled quote inside quotes adds one quote, and commas and line breaks inside quotes stay
    // in the field. An unquoted line break ends the record, leaving pos just past it. The last
    // field is always added, so "a," gives two fields.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (quoted) {
            if (c == QLatin1Char('"') && pos + 1 < text.size() && text[pos + 1] == QLatin1Char('"')) {
                field += c;
                ++pos;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            ++pos;
            break;
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// Text that ends in a line break gives no trailing empty record, because the loop stops at the end
// of the text.
QList<QStringList> ReadCsv(const QString& text)
{
    QList<QStringList> records;
    for (qsizetype pos = 0; pos < text.size();)
        records << ReadCsvRecord(text, pos);
    return records;
}

// Both texts hold a double quote and a line break, so the exports must quote them to keep each one
// a single CSV field.
const QString kNotes = QStringLiteral("<p>Say \"Kom\" here,\nnot there.</p>");
const QString kDescription = QStringLiteral("Molar mass of the \"whole\" molecule\nin g/mol");

class ExportsTest : public SubstancesTest {
protected:
    void Seed() override
    {
        // The attribute rows of the other versions are deleted before the versions themselves,
        // leaving versions 0 and 2.
        Db().ExecSQL(QStringLiteral("DELETE FROM ATTRIBUTESPERMODEL WHERE MODELVERSIONID NOT IN (0, 2)"));
        Db().ExecSQL(QStringLiteral("DELETE FROM MODELVERSIONS WHERE MODELVERSIONID NOT IN (0, 2)"));
        // QuotedSQL turns the text into an SQL literal, so its quote and line break reach the
        // database unchanged.
        Db().ExecSQL(QStringLiteral("UPDATE MODELVERSIONS SET MODELNOTES = ") + QuotedSQL(kNotes) +
                     QStringLiteral(" WHERE MODELVERSIONID = 2"));
        Db().ExecSQL(QStringLiteral("UPDATE ATTRIBUTES SET DESCRIPTION = ") + QuotedSQL(kDescription) +
                     QStringLiteral(" WHERE NAME = 'MolMass'"));
        // Fixed GUIDs and dates keep the exported substances byte for byte the same. ALPHA's name
        // holds a comma and quotes, and BETA's KomEql is NULL.
        for (const char* row :
             {"'{00000000-0000-0000-0000-000000000001}', 'ALPHA', 'Alpha, the \"first\"', 'No', 300, 35, 3",
              "'{00000000-0000-0000-0000-000000000002}', 'BETA', 'Beta', 'Yes', 150.5, NULL, 1"})
            Db().ExecSQL(QStringLiteral("INSERT INTO SUBSTANCES (SUBSTANCEGUID, SUBSTANCECODE, NAME, LOCKED, "
                                        "MolMass, KomEql, OptCofFreCode, CREATIONDATE, LASTMODIFIED) VALUES (%1, "
                                        "'2024-03-05 10:20:30', '2024-04-06 11:21:31')")
                             .arg(QString::fromUtf8(row)));
    }

    // The text against tests/kimo_editor/expected/NAME; on a difference the text
    // made is left next to the test binary for a look.
    void ExpectFile(const QString& name, const QString& text)
    {
        const QString expected =
            ReadTextFileWhole(SourceDir() + QStringLiteral("/tests/kimo_editor/expected/") + name);
        // The .actual file is written only when the texts differ, so a run that matches leaves
        // nothing behind.
        if (text != expected)
            WriteTextFile(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".actual"),
                          text);
        EXPECT_EQ(text, expected) << name.toStdString();
    }
};

TEST_F(ExportsTest, FilesMatchTheExpectedOnes)
{
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    ExpectFile(KIMO_EXPORT_ATTRIBUTES, AttributesExportText(info));
    ExpectFile(KIMO_EXPORT_REQUIRED, RequiredAttributesExportText(info));
    ExpectFile(KIMO_EXPORT_MODELVERSIONS, ModelVersionsExportText(info, Db().TrueString(), Db().FalseString()));
    const TSubstanceInfo substanceInfo(QLatin1Char(','));
    ExpectFile(KIMO_EXPORT_SUBSTANCES,
               SubstancesExportText(substanceInfo, {QStringLiteral("{00000000-0000-0000-0000-000000000002}"),
                                                    QStringLiteral("{00000000-0000-0000-0000-000000000001}")}));
}

TEST_F(ExportsTest, QuotedTextsReadBackAsOneField)
{
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    const QList<QStringList> versions =
        ReadCsv(ModelVersionsExportText(info, Db().TrueString(), Db().FalseString()));
    // Three records: the header and the two kept versions, each with six fields even though the
    // notes hold a comma and a line break.
    ASSERT_EQ(versions.size(), 3);
    for (const QStringList& record : versions)
        EXPECT_EQ(record.size(), 6) << record.join(QLatin1Char('|'));
    // The third record's fifth field holds the notes intact after unquoting.
    EXPECT_EQ(versions[2][4], kNotes);
    EXPECT_EQ(versions[2][5], QStringLiteral("No"));

    const QList<QStringList> attributes = ReadCsv(AttributesExportText(info));
    // One header record plus one record per attribute, each with nine fields. Record 1 is MolMass,
    // whose description must read back whole.
    ASSERT_EQ(attributes.size(), 1 + info.Attributes().Count());
    for (const QStringList& record : attributes)
        ASSERT_EQ(record.size(), 9) << record.join(QLatin1Char('|'));
    EXPECT_EQ(attributes[1][1], QStringLiteral("MolMass"));
    EXPECT_EQ(attributes[1][4], kDescription);
}

TEST(CsvQuotedTest, DoublesInnerQuotes)
{
    struct Case {
        const char* text;
        const char* quoted;
    };
    // CsvQuoted always wraps the text in quotes, even empty text, and doubles each inner quote. So
    // two quotes become six characters, and a line break or comma needs no other treatment.
    for (const Case& c : {Case{"", "\"\""}, Case{"plain", "\"plain\""}, Case{"a\"b", "\"a\"\"b\""},
                          Case{"\"\"", "\"\"\"\"\"\""}, Case{"line\nbreak, comma", "\"line\nbreak, comma\""}})
        EXPECT_EQ(CsvQuoted(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted)) << c.text;
}

} // namespace
