/*
 * Gives each test its own copy of a template scenario database and a run directory to write input
 * files into, plus helpers that read and compare the files written there. The constructor creates
 * the run directory, copies the template into scratch space, opens the copy under a connection
 * name no other fixture uses, and then optionally runs every statement of fixture.sql. Later calls
 * reach the database only through that connection name, and the destructor closes it. WriteInput
 * always uses the same fixed clock, so repeated writes produce identical bytes that can be
 * compared with hand-written files.
 */
#include "InputFixture.h"

#include "Errors.h"
#include "database/ScenarioDatabase.h"
#include "inputfile/TInputFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <stdexcept>

namespace {

// Counts fixtures to make connection names unique, because Qt keeps connections by name; the
// counter is atomic so fixtures built concurrently never share a number.
std::atomic<int> g_connections{0};

// fixture.sql must have no semicolon inside a statement, because the text is split at every one of
// them.
QStringList FixtureStatements()
{
    const QString path = QDir(SourceDir()).filePath(QStringLiteral("tests/inputsections/fixture.sql"));
    QString text = QString::fromUtf8(FileBytes(path));
    // An empty fixture file is refused in the same way as a missing one, since FileBytes returns
    // nothing in both cases.
    if (text.isEmpty())
        throw std::runtime_error("cannot read " + path.toStdString());
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QStringList statements;
    for (const QString& part : text.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            statements << part.trimmed();
    return statements;
}

} // namespace

// The first fixture gets "inputsections_1". m_scratch is declared before m_connection and is
// therefore built first, so RunDirectory works inside this body.
TInputFixture::TInputFixture(bool loadRows, const QString& templateName)
    : m_connection(QStringLiteral("inputsections_%1").arg(++g_connections))
{
    // The directory is created before any input is written, so sections can create their auxiliary
    // files there.
    QDir().mkpath(RunDirectory());
    const QString path = m_scratch.CopyDatabase(QDir(DataDir()).filePath(templateName));
    // Opens the copy as SYSDBA with an empty password under this fixture's own connection name.
    OpenScenarioDatabase(path, QStringLiteral("SYSDBA"), QString(), m_connection);
    if (loadRows)
        for (const QString& statement : FixtureStatements())
            Exec(statement);
}

TInputFixture::~TInputFixture() { CloseScenarioDatabase(m_connection); }

// Passing false looks up the already open connection by name without reopening it.
QSqlDatabase TInputFixture::Db() const { return QSqlDatabase::database(m_connection, false); }

// A failing statement throws with both the database's message and the statement text, so the test
// stops at the first bad setup line.
void TInputFixture::Exec(const QString& sql) const
{
    QSqlQuery query(Db());
    if (!query.exec(sql))
        throw std::runtime_error(("fixture statement failed: " + query.lastError().text() + "\n" + sql).toStdString());
}

QString TInputFixture::RunFile(const QString& name) const { return QDir(RunDirectory()).filePath(name); }

QStringList TInputFixture::RunDirectoryFiles() const
{
    // Directories are listed as well as files, sorted by name, so a code that created a subfolder
    // shows up in the comparison.
    return QDir(RunDirectory()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A fixed stamp keeps every written header identical, which byte-for-byte comparison depends on.
QDateTime TInputFixture::Stamp() { return QDateTime(QDate(2010, 12, 24), QTime(13, 45, 30)); }

QString TInputFixture::WriteInput(int runId, TTestUserInterface& ui) const
{
    const TFixedClock clock(Stamp());
    const QString path = RunFile(TInputFile::FileNameFor(runId));
    TInputFile file(runId, path, Db(), ui, clock);
    file.Write();
    return path;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList FileLines(const QString& path)
{
    // "a\r\nb\r\n" gives ["a","b"] once the empty piece after the last CR LF is dropped; a file
    // with bare LF ends comes back as one line.
    QStringList lines = QString::fromUtf8(FileBytes(path)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString FirstDifference(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return {};
    // Splitting on LF leaves each CR on its line, where the message shows it as \r; a line missing
    // on one side shows as "<end of file>".
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (int i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QByteArray el = i < e.size() ? e[i] : QByteArray("<end of file>");
        const QByteArray al = i < a.size() ? a[i] : QByteArray("<end of file>");
        if (el != al)
            return QStringLiteral("line %1\n  expected: [%2]\n  actual:   [%3]")
                .arg(i + 1)
                .arg(QString::fromUtf8(el).replace(QLatin1Char('\r'), QStringLiteral("\\r")),
                     QString::fromUtf8(al).replace(QLatin1Char('\r'), QStringLiteral("\\r")));
    }
    return QStringLiteral("the files differ");
}
