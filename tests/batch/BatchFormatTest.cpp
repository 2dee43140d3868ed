// kvbatch's results for other programs: JSON and CSV carry the values of the text
// lines, names with commas, quotes and line breaks survive, and a failure asked
// for in JSON is a JSON object with the usual exit code.
#include "InProcessKvbatch.h"
#include "Format.h"
#include "ResultFormat.h"
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"
#include "database/ScenarioDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// RFC 4180 as a spreadsheet reads it: the records of `lines` joined back by line
// breaks (a quoted field may span lines).
QList<QStringList> ParseCsv(const QStringList& lines)
{
    // Appending a final line break lets the newline branch flush the last record, which would
    // otherwise be lost. A line break inside quotes stays in the field, so {"a,\"b", "c\""} gives
    // one record {"a", "b\nc"}.
    const QString text = lines.join('\n') + '\n';
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote and the index skips its second
            // half, so "say ""hi""" reads as say "hi".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // A quote only switches mode, so any text before it in the field is kept and the
            // quotes themselves never reach the field.
            quoted = true;
        } else if (c == ',') {
            record << field;
            field.clear();
        } else if (c == '\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return records;
}

// Parses all lines as one document. A parse error is a non-fatal failure and the function still
// returns, giving an empty object for a document that is not an array.
QJsonValue Json(const QStringList& lines)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(lines.join('\n').toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << lines.join('\n').toStdString();
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Each line must be a whole JSON object by itself, because streamed records and error messages are
// written one per line.
QJsonObject JsonLine(const QString& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_TRUE(document.isObject()) << line.toStdString();
    return document.object();
}

// A JSON value as the text format writes it.
QString AsText(const QJsonValue& value)
{
    // Seventeen significant digits let a double be written back the way the text format writes it:
    // 7 gives "7" and 0.125 gives "0.125". Null becomes the empty string of an empty text field.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return value.isNull() ? QString() : value.toString();
}

// A comma, a quote and a line break each force CSV quoting. There is no tab, so the text format's
// tab split is not affected.
const char kAwkwardName[] = "Sand, \"wet\"\nsecond line";

class BatchFormatTest : public ::testing::Test {
protected:
    // Every test works on its own copy of the template, so updates do not carry over between
    // tests.
    void SetUp() override { m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Format.fdb"); }
    void TearDown() override { qunsetenv("VELDA_STANDIN_MODE"); }

    int Run(const QStringList& args) { return m_kvbatch.Run(args); }
    // The handle is scoped so it is gone before the connection named "format" is closed.
    void Exec(const QString& sql)
    {
        {
            QSqlDatabase db = OpenScenarioDatabase(m_db, {}, {}, QStringLiteral("format"));
            ExecSQL(db, sql);
        }
        CloseScenarioDatabase(QStringLiteral("format"));
    }

    TScratch m_scratch;
    QString m_db;
    TInProcessKvbatch m_kvbatch;
    // These references point at the runner's lists, so after each Run they hold that run's lines.
    QStringList& m_out = m_kvbatch.out;
    QStringList& m_err = m_kvbatch.err;
};

// `runs`: every text line's fields come back from the JSON document and the CSV
// records under the header's names; IDs are numbers, a project without runs has null.
TEST_F(BatchFormatTest, RunsListInEveryFormatCarriesTheSameValues)
{
    Exec(QStringLiteral("UPDATE RUNS SET NAME=%1 WHERE RUNID=2").arg(QuotedSQL(kAwkwardName)));
    // A project with no runs: its text line is the ID and description followed by six empty
    // fields.
    Exec("INSERT INTO PROJECTS (PROJECTID, DESCRIPTION) VALUES (9, 'Empty, for now')");
    ASSERT_EQ(Run({"--yes", "runs", m_db}), 0) << m_err.join('\n');
    const QStringList text = m_out;
    ASSERT_GE(text.size(), 3);
    const QStringList header = text[0].split('\t');
    EXPECT_TRUE(text.contains("9\tEmpty, for now\t\t\t\t\t\t")) << text.join('\n');

    ASSERT_EQ(Run({"--yes", "--format", "json", "runs", m_db}), 0) << m_err.join('\n');
    const QJsonArray json = Json(m_out).toArray();
    // The JSON array has one element per data line; the header line is not in it.
    ASSERT_EQ(json.size(), text.size() - 1);

    // The option is also accepted after the command and in the --format=csv form.
    ASSERT_EQ(Run({"--yes", "runs", "--format=csv", m_db}), 0) << m_err.join('\n');
    const QList<QStringList> csv = ParseCsv(m_out);
    // Joining quoted line breaks back together gives one CSV record per text line, header
    // included.
    ASSERT_EQ(csv.size(), text.size());
    EXPECT_EQ(csv[0], header);

    // For each row, the CSV fields must equal the tab-split text fields, and each header-named
    // JSON member must print back as the same text.
    for (int r = 1; r < text.size(); ++r) {
        const QStringList fields = text[r].split('\t');
        const QJsonObject object = json[r - 1].toObject();
        EXPECT_EQ(csv[r], fields) << r;
        for (int c = 0; c < header.size(); ++c)
            EXPECT_EQ(AsText(object[header[c]]), fields[c]) << header[c].toStdString() << " of row " << r;
        EXPECT_TRUE(object["PROJECTID"].isDouble());
        // A run ID is a number, or null when the text field is empty, as for the project without
        // runs.
        EXPECT_TRUE(object["RUNID"].isDouble() || (object["RUNID"].isNull() && fields[2].isEmpty()));
    }
    const auto run2 = std::find_if(json.begin(), json.end(), [](const QJsonValue& v) { return v.toObject()["RUNID"] == 2; });
    ASSERT_NE(run2, json.end());
    EXPECT_EQ(run2->toObject()["NAME"].toString(), kAwkwardName);
    // m_out holds the CSV output here: the raw name has its quotes doubled and keeps its line
    // break inside the quotes.
    EXPECT_TRUE(m_out.join('\n').contains(QStringLiteral("\"Sand, \"\"wet\"\"\nsecond line\"")));
    const auto empty = std::find_if(json.begin(), json.end(), [](const QJsonValue& v) { return v.toObject()["PROJECTID"] == 9; });
    ASSERT_NE(empty, json.end());
    EXPECT_TRUE(empty->toObject()["RUNID"].isNull()) << QJsonDocument(empty->toObject()).toJson().toStdString();
    EXPECT_EQ(empty->toObject()["DESCRIPTION"].toString(), "Empty, for now");
}

// `calculate` streams one object per run as it is recorded, with the outcome and
// the message of the text line; a failed run keeps the exit code 1.
TEST_F(BatchFormatTest, CalculateStreamsOneObjectPerRun)
{
    qputenv("VELDA_STANDIN_MODE", "2=error:13");
    ASSERT_EQ(Run({"--yes", "calculate", "--jobs", "1", m_db, "1", "2"}), 1);
    QStringList text = m_out;
    // Sorted so the checks below do not depend on the order the runs finish in.
    text.sort();
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text[0], "1\tOK");
    EXPECT_TRUE(text[1].startsWith("2\t")) << text[1];

    ASSERT_EQ(Run({"--yes", "--format", "json", "calculate", "--jobs", "1", m_db, "1", "2"}), 1);
    ASSERT_EQ(m_out.size(), 2);
    QMap<int, QJsonObject> byRun;
    for (const QString& line : m_out)
        byRun[JsonLine(line)["runId"].toInt()] = JsonLine(line);
    EXPECT_EQ(byRun[1]["outcome"].toString(), "success");
    EXPECT_EQ(byRun[1]["outcomeCode"].toInt(-1), 0);
    EXPECT_EQ(byRun[1]["message"].toString(), "OK");
    EXPECT_EQ(byRun[2]["outcome"].toString(), "engine error");
    EXPECT_EQ(byRun[2]["outcomeCode"].toInt(), 1);
    // The JSON message is the text line's part after the run ID.
    EXPECT_EQ(byRun[2]["message"].toString(), text[1].section('\t', 1));
    for (const QString& line : m_err) // whatever the run told goes out as JSON too
        EXPECT_TRUE(JsonLine(line).contains("message")) << line;

    ASSERT_EQ(Run({"--yes", "--format", "csv", "calculate", "--jobs", "1", m_db, "1"}), 0) << m_err.join('\n');
    EXPECT_EQ(m_out, (QStringList{"runId,outcome,outcomeCode,message", "1,success,0,OK"}));
}

// `copy-run` and `create-runs`: the new runs with their IDs as numbers.
TEST_F(BatchFormatTest, NewRunsAsJsonAndCsv)
{
    ASSERT_EQ(Run({"--yes", "--format", "json", "copy-run", m_db, "1"}), 0) << m_err.join('\n');
    const QJsonObject copy = Json(m_out).toArray().at(0).toObject();
    EXPECT_EQ(copy["copiedFrom"].toInt(), 1);
    ASSERT_EQ(Run({"--yes", "copy-run", m_db, "1"}), 0) << m_err.join('\n');
    // A text-format copy prints only its new ID, one past the JSON copy's ID.
    EXPECT_EQ(m_out, QStringList{QString::number(copy["runId"].toInt() + 1)});

    const QString description = m_scratch.Path("runs.ini");
    QFile file(description);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two locations for one crop give two runs, named crop-location.
    file.write("[CreateRuns]\nCrops=MAIZE\nLocations=ZANDVLIET,KORENDAL\nSubstance=ACID\nApplicationScheme=DEMO_ABS\n"
               "RepeatInterval=1\nProject=Made, by \"a\" script\n");
    file.close();
    ASSERT_EQ(Run({"--yes", "--format", "csv", "create-runs", m_db, description}), 0) << m_err.join('\n');
    const QList<QStringList> csv = ParseCsv(m_out);
    ASSERT_EQ(csv.size(), 3);
    EXPECT_EQ(csv[0], (QStringList{"runId", "name"}));
    QStringList names{csv[1][1], csv[2][1]};
    names.sort();
    EXPECT_EQ(names, (QStringList{"MAIZE-KORENDAL", "MAIZE-ZANDVLIET"}));

    ASSERT_EQ(Run({"--yes", "--format", "json", "create-runs", m_db, description}), 0) << m_err.join('\n');
    const QJsonArray made = Json(m_out).toArray();
    ASSERT_EQ(made.size(), 2);
    // The JSON runs continue the IDs after the second CSV record's ID, so each create-runs call
    // adds new runs.
    EXPECT_EQ(made[0]["runId"].toInt(), csv[2][0].toInt() + 1);
    // Information on standard error is also written as a JSON object.
    EXPECT_TRUE(m_err.last().startsWith("{\"message\":\"Information: Generated 2 runs")) << m_err.last();
}

// Failures asked for in JSON are one JSON object on standard error with the exit
// code the text format gives; nothing goes to standard output.
TEST_F(BatchFormatTest, FailuresInJsonAreJsonObjectsWithTheUsualExitCode)
{
    struct TCase {
        QStringList args;
        QString errorPart;
    };
    // The last case's empty part matches any message; for it only a non-empty error and the exit
    // code are checked.
    for (const TCase& c : {TCase{{"--yes", "calculate", m_db, "4711"}, "Run 4711 does not exist"},
                           TCase{{"--yes", "copy-run", m_db, "x1"}, "\"x1\" is not a run ID."},
                           TCase{{"--yes", "summary", m_db, "77"}, "Project 77 does not exist in this database."},
                           TCase{{"runs"}, "usage: kvbatch"},
                           TCase{{"--yes", "runs", m_scratch.Path("missing.fdb")}, ""}}) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const int textCode = Run(c.args);
        EXPECT_NE(textCode, 0);
        // The same arguments with --format json must give the exit code the text format gave.
        EXPECT_EQ(Run(QStringList{"--format", "json"} + c.args), textCode);
        EXPECT_TRUE(m_out.isEmpty()) << m_out.join('\n');
        ASSERT_FALSE(m_err.isEmpty());
        const QJsonObject error = JsonLine(m_err.last());
        EXPECT_TRUE(error["error"].toString().contains(c.errorPart)) << m_err.last();
        EXPECT_FALSE(error["error"].toString().isEmpty());
        EXPECT_EQ(error["exitCode"].toInt(), textCode);
        // Every line on standard error must parse as a JSON object, not just the last one.
        for (const QString& line : m_err)
            JsonLine(line);
    }
    // An unknown format name is refused with a plain text error and exit code 1.
    EXPECT_EQ(Run({"--format", "yaml", "runs", m_db}), 1);
    EXPECT_EQ(m_err, QStringList{"Error: \"yaml\" is not a format; use text, json or csv."});
}

TEST(ResultWriterTest, CsvQuotingAndJsonNumbers)
{
    struct TCase {
        QString text;
        QString field;
    };
    // A field is quoted when it has a comma, quote, CR or LF, and its quotes are doubled; an empty
    // field stays bare.
    for (const TCase& c : {TCase{"plain", "plain"}, TCase{"a,b", "\"a,b\""}, TCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                           TCase{"two\nlines", "\"two\nlines\""}, TCase{"cr\r", "\"cr\r\""}, TCase{"", ""}})
        EXPECT_EQ(CsvField(c.text), c.field) << c.text.toStdString();

    QStringList out;
    TResultWriter writer(TResultFormat::Json, [&](const QString& line) { out << line; }, true);
    writer.Record({{"id", 7}, {"value", 0.125}, {"none", QVariant()}, {"text", "1.5"}}, {});
    // The whole record is one line, with its keys in alphabetical order and an invalid QVariant as
    // null.
    EXPECT_EQ(out, QStringList{"{\"id\":7,\"none\":null,\"text\":\"1.5\",\"value\":0.125}"});
    // Surrounding spaces are ignored. A whole number becomes a long long, "nan" and words stay
    // text, and a blank is null.
    EXPECT_EQ(NumberOrText(" 2.5E-03"), QVariant(0.0025));
    EXPECT_EQ(NumberOrText("12"), QVariant(12LL));
    EXPECT_EQ(NumberOrText("nan"), QVariant("nan"));
    EXPECT_EQ(NumberOrText("ACID"), QVariant("ACID"));
    EXPECT_EQ(NumberOrText(" "), QVariant());
    EXPECT_EQ(CsvLine({0.1, 91.3326, 7, QVariant(), "x"}), "0.1,91.3326,7,,x");

    // A document: the records inside the envelope's object.
    out.clear();
    TResultWriter document(TResultFormat::Json, [&](const QString& line) { out << line; });
    // The envelope's members go beside an array named "runs" that holds the records; the test
    // reads the output only after Finish.
    document.SetEnvelope({{"projectId", 3}, {"columns", QStringList{"A", "B"}}}, "runs");
    document.Record({{"RUN_ID", 1}}, {});
    document.Finish();
    EXPECT_EQ(QJsonDocument::fromJson(out.join('\n').toUtf8()).toJson(QJsonDocument::Compact),
              "{\"columns\":[\"A\",\"B\"],\"projectId\":3,\"runs\":[{\"RUN_ID\":1}]}");

    // A CSV of no rows still names its columns.
    out.clear();
    TResultWriter empty(TResultFormat::Csv, [&](const QString& line) { out << line; });
    // Finish still writes the header when no record came, quoting the column name that contains a
    // comma.
    empty.SetColumns({"a", "b,c"});
    empty.Finish();
    EXPECT_EQ(out, QStringList{"a,\"b,c\""});
}

} // namespace
