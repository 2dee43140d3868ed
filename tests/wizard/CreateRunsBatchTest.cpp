// kvbatch create-runs: the wizard's choices from a small file, run as a script runs it.
#include "../batch/ProcessTools.h"
#include "../connection/ConnectionFixtures.h"
#include "TestSupport.h"
#include "database/ScenarioDatabase.h"

#include <QFile>

namespace {

// Runs the kvbatch program's create-runs command on a copy of the scenario template database and
// checks both the runs it makes and the wizard choices it stores. Describe writes a runs
// description to runs.ini, and Run starts the program and keeps its output and error lines. Value
// and State then read the database back. The first test creates runs in a new project and then in
// an existing one. The second feeds faulty descriptions, each of which must give an error and
// leave the database unchanged. kDescription is the description both tests start from and alter.
const char kDescription[] = "[CreateRuns]\n"
                            "Crops=MAIZE, WWHEAT\n"
                            "Locations=ZANDVLIET,KORENDAL,KLEIPOLDER\n"
                            "Substance=ACID\n"
                            "ApplicationScheme=DEMO_ABS\n"
                            "RepeatInterval=2\n"
                            "Project=From a script\n";

class CreateRunsBatchTest : public ::testing::Test {
protected:
    // Every test starts from its own copy of the template, named Batch.fdb.
    void SetUp() override { m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Batch.fdb"); }

    QString Describe(const QString& text)
    {
        // The path is the same each time, and Truncate makes each call replace the previous
        // description.
        const QString path = m_scratch.Path("runs.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }
    // kvbatch as a script starts it; its lines land in m_out and m_err.
    int Run(const QStringList& args)
    {
        QString out, err;
        // The exit code is returned, and the output is kept as lines with empty lines dropped.
        const int code = RunProgram(BinDir() + "/kvbatch", args, &out, &err);
        m_out = out.split('\n', Qt::SkipEmptyParts);
        m_err = err.split('\n', Qt::SkipEmptyParts);
        return code;
    }
    QString Value(const QString& sql) { return LocalValue(m_db, sql).toString(); }
    // Everything the wizard's choices and runs consist of, as one text.
    QString State()
    {
        // LIST joins each table's rows in code order, so the text is stable, and RDB$DATABASE has
        // one row, so one string comes back, such as "MAIZE=2,POTATO=1,WWHEAT=2 ...". As the tests
        // below show, a selection flag of 2 means chosen, 1 offered but not chosen, and 0 not
        // offered.
        return Value("SELECT (SELECT LIST(CROPCODE || '=' || ORBASELECTED) FROM (SELECT * FROM CROPS ORDER BY CROPCODE)) "
                     "|| ' ' || (SELECT LIST(LOCATIONCODE || '=' || ORBASELECTED) FROM "
                     "(SELECT * FROM LOCATIONS ORDER BY LOCATIONCODE)) "
                     "|| ' ' || (SELECT SUBSTANCECODE FROM ORBASUBSTANCE) || ' ' || "
                     "(SELECT APPLICATIONSCHEMECODE FROM ORBAAPPLICATIONSCHEME) || ' ' || "
                     "(SELECT OPTDELTIMEVT FROM ORBAOPTDELTIMEVT) || ' runs=' || (SELECT COUNT(*) FROM RUNS) || "
                     "' projects=' || (SELECT COUNT(*) FROM PROJECTS) FROM RDB$DATABASE");
    }

    TScratch m_scratch;
    QString m_db;
    QStringList m_out;
    QStringList m_err;
};

TEST_F(CreateRunsBatchTest, TheProgramMakesTheRunsAndKeepsTheChoicesForTheWindow)
{
    // On a nonzero exit code, the error lines are printed.
    ASSERT_EQ(Run({"--yes", "create-runs", m_db, Describe(kDescription)}), 0) << m_err.join('\n');
    QStringList lines = m_out;
    // Lines read 'RUNID<tab>NAME' and are sorted as text, so 10 comes before 7.
    lines.sort();
    // Two crops by three locations give six pairs, of which four give runs; they are numbered 7 to
    // 10, after the template's six runs.
    EXPECT_EQ(lines, (QStringList{"10\tWWHEAT-KLEIPOLDER", "7\tMAIZE-ZANDVLIET", "8\tMAIZE-KORENDAL",
                                  "9\tWWHEAT-KORENDAL"}));
    EXPECT_EQ(m_err.last(), "Information: Generated 4 runs");
    // The crops and locations named now read 2 and POTATO stays 1; the database has 10 runs and a
    // third project.
    EXPECT_EQ(State(), "MAIZE=2,POTATO=1,WWHEAT=2 KLEIPOLDER=2,KORENDAL=2,ZANDVLIET=2 ACID DEMO_ABS 2 runs=10 projects=3");
    // All the new runs share project 3, are restricted runs and use ACID.
    EXPECT_EQ(Value("SELECT LIST(DISTINCT PROJECTID || ' ' || ISRESTRICTEDRUN || ' ' || SUBSTANCECODE) FROM RUNS "
                    "WHERE RUNID > 6"),
              "3 Yes ACID");
    EXPECT_EQ(Value("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECTID = 3"), "From a script");
    // 36 output depth rows across the four new runs.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNPRINTOUTPUTDEPTHS WHERE RUNID > 6"), "36");

    // Into an existing project; the chosen ones are exactly those named.
    ASSERT_EQ(Run({"--yes", "create-runs", m_db,
                   Describe(QString(kDescription)
                                .replace("Crops=MAIZE, WWHEAT", "Crops=POTATO")
                                .replace("Project=From a script", "ProjectID=1"))}),
              0)
        << m_err.join('\n');
    // POTATO in the three locations gives two runs, both in project 1.
    EXPECT_EQ(m_out.size(), 2);
    EXPECT_EQ(m_err.last(), "Information: Generated 2 runs");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM RUNS WHERE PROJECTID = 1 AND NAME STARTING WITH 'POTATO-'"), "2");
    // Only POTATO is chosen now; MAIZE and WWHEAT fall back to 1.
    EXPECT_TRUE(State().startsWith("MAIZE=1,POTATO=2,WWHEAT=1 ")) << State();
}

// Whatever is wrong is told before anything is written.
TEST_F(CreateRunsBatchTest, AFaultyDescriptionChangesNothing)
{
    {
        // A setup connection marks POTATO as not offered (0), for the case that names it.
        QSqlDatabase db = OpenScenarioDatabase(m_db, {}, {}, "setup");
        ExecSQL(db, "UPDATE CROPS SET ORBASELECTED = 0 WHERE CROPCODE = 'POTATO'");
        // The handle is dropped before the connection is closed by name, so no copy of it is still
        // in use.
        db = QSqlDatabase();
        CloseScenarioDatabase("setup");
    }
    // Each case must leave this text exactly as it was.
    const QString before = State();
    const QString text = QLatin1String(kDescription);
    // Pairs of a faulty description and the last error line expected; each pair changes one thing
    // in kDescription or adds a line. Control characters are echoed escaped, as \x00 or \x1b.
    const std::pair<QString, QString> cases[] = {
        {QString(text).replace("MAIZE, WWHEAT", "MAIZE, RICE"), "There is no crop \"RICE\"."},
        {QString(text).replace("MAIZE, WWHEAT", "POTATO"), "The crop \"POTATO\" is not offered by the runs wizard."},
        {QString(text).replace("ZANDVLIET,", "ZANDVLIET,O'HARE,"), "There is no location \"O'HARE\"."},
        {QString(text).replace("Substance=ACID", "Substance=MET1"),
         "The substance \"MET1\" cannot be chosen in the runs wizard."},
        {QString(text).replace("Substance=ACID", "Substance=No"),
         "The substance \"No\" cannot be chosen in the runs wizard."},
        {QString(text).replace("ApplicationScheme=DEMO_ABS", "ApplicationScheme=No"),
         "The application scheme \"No\" cannot be chosen in the runs wizard."},
        {QString(text).replace("RepeatInterval=2", "RepeatInterval=NoRepeat"),
         "The repeat interval \"NoRepeat\" cannot be chosen in the runs wizard."},
        {QString(text).replace("Project=From a script", "ProjectID=99"),
         "Choose the existing project to add the runs to, or create a new project."},
        {QString(text).replace("Project=From a script", "ProjectID=one"), "ProjectID \"one\" is not a project ID."},
        {text + "ProjectID=1\n",
         "The runs description must give either Project (the name of a new project) or ProjectID (an existing "
         "project), not both or neither."},
        {QString(text).replace("Locations=ZANDVLIET,KORENDAL,KLEIPOLDER\n", ""),
         "The runs description gives no Locations (section [CreateRuns])."},
        {text + "Crop=MAIZE\n", "Unknown key \"Crop\" in the runs description."},
        {text + "MAIZE\n", "Line not understood in the runs description: MAIZE"},
        {QString(text).replace("Crops=MAIZE, WWHEAT", "Crops=,,"),
         "The runs description gives no Crops (section [CreateRuns])."},
        {QString(text).replace("Locations=ZANDVLIET,KORENDAL,KLEIPOLDER", "Locations= , ,"),
         "The runs description gives no Locations (section [CreateRuns])."},
        {text + "substance=DEMO\n", "The runs description gives \"substance\" more than once."},
        {QString(text).replace("From a script", QString("From a") + QChar(0) + "script"),
         "The value of Project in the runs description holds a control character: \"From a\\x00script\"."},
        {QString(text).replace("WWHEAT", QString("WWHEAT") + QChar(0)),
         "The value of Crops in the runs description holds a control character: \"MAIZE, WWHEAT\\x00\"."},
        {QString(text).replace("From a script", QString(256, 'P')),
         "The project name is 256 characters long; a project name has at most 255."},
        {QString(text).replace("From a script", QString::fromUtf8("Ferm\xc3\xa9")),
         QString::fromUtf8("The project name \"Ferm\xc3\xa9\" holds characters above code 127; a project name holds "
                           "only ASCII characters.")},
        {text + "\x1b[2J\n", "Line not understood in the runs description: \\x1b[2J"},
    };
    // Each case needs exit code 1, nothing on standard output, the expected message as the last
    // error line and no change in State.
    for (const auto& [description, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_EQ(Run({"--yes", "create-runs", m_db, Describe(description)}), 1);
        EXPECT_TRUE(m_out.isEmpty()) << m_out.join('\n');
        // An empty error stream compares as an empty string, so last() is never called on it.
        EXPECT_EQ(m_err.isEmpty() ? QString() : m_err.last(), "Error: " + message);
        EXPECT_EQ(State(), before);
    }
    // A description file that does not exist is reported by its path.
    EXPECT_EQ(Run({"--yes", "create-runs", m_db, m_scratch.Path("missing.ini")}), 1);
    EXPECT_EQ(m_err.last(), "Error: The runs description \"" + m_scratch.Path("missing.ini") + "\" does not exist.");
    // Without the file argument, the usage text naming create-runs DB FILE appears.
    EXPECT_EQ(Run({"create-runs", m_db}), 1);
    EXPECT_TRUE(m_err.join('\n').contains("create-runs DB FILE")) << m_err.join('\n');
}

} // namespace
