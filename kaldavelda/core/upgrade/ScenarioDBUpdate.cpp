/*
 * Runs the chain of upgrade steps on a named Qt SQL connection, which Database() looks up again on
 * each use. UpgradeDatabase holds a second, idle attachment, reads the version, and hands each
 * step that starts at the current version to RunStep. RunStep runs either a built-in script
 * (RunUpgradeScript) or the installation file (RunUpgradeFile), then tells the user and the
 * optional log how it ended. Both runners stamp the target only after their last statement and
 * return the version read back, so the loop advances only when that read gives from + 1.
 * EInOutError from reading the upgrade file is not caught here.
 */
#include "upgrade/ScenarioDBUpdate.h"

#include "Errors.h"
#include "Format.h"
#include "database/ScenarioDatabase.h"
#include "upgrade/SchemaVersion.h"
#include "upgrade/UpgradeScript.h"
#include "upgrade/UpgradeSteps.h"
#include "TerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProduct = QStringLiteral("Kalda-VELDA");
// Passed to ISleeper::Sleep only before a reopen that an "<EXECUTE>" statement asks for;
// NeedsUpgrade and UpgradeDatabase reopen without it.
constexpr int kReconnectPause = 3000;

// The driver's own words are what support needs to see.
QString DatabaseMessage(const EDatabaseError& error)
{
    // Falls back to Message() when the driver gave no text of its own.
    return error.DatabaseText().isEmpty() ? error.Message() : error.DatabaseText();
}

// Also true when stat fails, so a path that cannot be examined is refused. Otherwise the owner
// must be this user or root, and neither group nor others may write: a file with mode 0664 is
// refused because S_IWGRP is set.
bool ChangeableByOthers(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    const bool trustedOwner = info.st_uid == ::getuid() || info.st_uid == 0;
    return !trustedOwner || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

QStringList ReadTrustedUpgradeFile(const QString& path)
{
    const QFileInfo info(path);
    // Each refusal is an EInOutError naming the path and the reason; the checks run in order, so
    // the first one that fails gives the reason.
    const auto refuse = [&](const QString& why) {
        return EInOutError(Format(QStringLiteral("The upgrade file \"%s\" cannot be used: %s"), {path, why}));
    };
    // Without a known installation folder the name would be looked up wherever the
    // program happens to run.
    if (info.isRelative())
        throw refuse(QStringLiteral("the installation folder is not known."));
    if (!info.exists())
        throw refuse(QStringLiteral("it does not exist."));
    // isSymLink comes first because isFile follows links and would accept a link to a regular
    // file.
    if (info.isSymLink() || !info.isFile())
        throw refuse(QStringLiteral("it is not a regular file."));
    if (ChangeableByOthers(path) || ChangeableByOthers(info.absolutePath()))
        throw refuse(QStringLiteral("it or its folder may be changed by other users."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw refuse(file.errorString());
    QStringList lines;
    // readLine keeps the line end, so both '\r' and '\n' are stripped. An empty line stays as an
    // empty element, which RunUpgradeFile skips.
    while (!file.atEnd())
        lines << QString::fromUtf8(file.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return lines;
}

TfrmDBUpdate::TfrmDBUpdate(const QString& connectionName, const QString& updatesDir, IUserInterface& ui,
                           ISleeper& sleeper)
    : m_connection(connectionName), m_updatesDir(updatesDir), m_ui(ui), m_sleeper(sleeper)
{
}

QSqlDatabase TfrmDBUpdate::Database() const { return QSqlDatabase::database(m_connection, false); }

void TfrmDBUpdate::Log(const QString& line) const
{
    if (m_log)
        m_log(line);
}

void TfrmDBUpdate::Reopen(bool pause)
{
    QSqlDatabase db = Database();
    if (db.isOpen())
        db.close();
    // The old driver layer kept table descriptions of the connection; the pause gave
    // the server time to let go of the old attachment before the next one.
    if (pause)
        m_sleeper.Sleep(kReconnectPause);
    // The driver's text, database text and native code travel in the EDatabaseError, where
    // DatabaseMessage picks them up.
    if (!db.open()) {
        const QSqlError error = db.lastError();
        throw EDatabaseError(error.text(), error.databaseText(), error.nativeErrorCode());
    }
}

bool TfrmDBUpdate::NeedsUpgrade(bool reconnectFirst)
{
    if (reconnectFirst || !Database().isOpen())
        Reopen(false);
    // When the version is current, the connection is left open for the caller.
    if (ReadSchemaVersion(Database(), m_ui) == kCurrentSchemaVersion)
        return false;
    Database().close();
    return true;
}

QString TfrmDBUpdate::UpgradeFilePath(int from, int to) const
{
    const QString name = Format(QStringLiteral("Update_%d_%d.txt"), {from, to});
    // For 76 -> 77 this gives "Update_76_77.txt" inside the updates folder. With no folder, only
    // the bare name comes back, and ReadTrustedUpgradeFile refuses it as relative.
    return m_updatesDir.isEmpty() ? name : QDir(m_updatesDir).filePath(name);
}

void TfrmDBUpdate::SetSchemaVersion(int version) { ::SetSchemaVersion(Database(), version); }

void TfrmDBUpdate::ShowUpdateError(int target, const QString& statement, const QString& message)
{
    // Lines of the error box are separated by "\r", and the statement and the message are each set
    // in double quotes.
    const QString cr = QStringLiteral("\r");
    const QString quote = QStringLiteral("\"");
    m_ui.ShowError(kProduct + QStringLiteral(" database update error !") + cr + kProduct +
                   Format(QStringLiteral(" database could not be updated to version %d."), {target}) + cr +
                   QStringLiteral("Report the following error message to ") + kProduct +
                   QStringLiteral(" technical support:") + cr + cr + QStringLiteral("SQL= ") + quote + statement +
                   quote + QStringLiteral(", Message= ") + quote + message + quote);
}

int TfrmDBUpdate::RunUpgradeScript(const QStringList& script, int target)
{
    const std::vector<TScriptStatement> statements = ParseUpgradeScript(script);
    int number = 0;
    for (const TScriptStatement& statement : statements) {
        ++number;
        try {
            // The reopen is inside the try, so a failed reconnect is reported like a failed
            // statement.
            if (statement.reconnect)
                Reopen(true);
            ExecSQL(Database(), statement.sql);
        } catch (const EDatabaseError& error) {
            Log(Format(QStringLiteral("  statement %d failed: %s"), {number, DatabaseMessage(error)}));
            ShowUpdateError(target, statement.sql, DatabaseMessage(error));
            // Stops at the first failure without stamping the target, so the version read back is
            // normally still the step's start. The statements before it remain in the database.
            return ReadSchemaVersion(Database(), m_ui);
        }
        Log(Format(QStringLiteral("  statement %d of %d done"), {number, int(statements.size())}));
    }
    SetSchemaVersion(target);
    return ReadSchemaVersion(Database(), m_ui);
}

int TfrmDBUpdate::RunUpgradeFile(const QString& path, int target)
{
    const QStringList lines = ReadTrustedUpgradeFile(path);
    if (!Database().isOpen())
        Reopen(false);
    int number = 0;
    for (const QString& line : lines) {
        ++number;
        if (line.trimmed().isEmpty())
            continue;
        try {
            ExecSQL(Database(), line);
            Log(Format(QStringLiteral("  line %d done"), {number}));
        } catch (const EDatabaseError& error) {
            // A line of weather data that does not apply is reported and passed over.
            Log(Format(QStringLiteral("  line %d failed: %s"), {number, DatabaseMessage(error)}));
            // Unlike the script runner, this goes on with the next line, and the target is stamped
            // at the end even when some lines failed.
            ShowUpdateError(target, line, DatabaseMessage(error));
        }
    }
    SetSchemaVersion(target);
    return ReadSchemaVersion(Database(), m_ui);
}

int TfrmDBUpdate::RunStep(const TUpgradeStep& step)
{
    const int target = step.from + 1;
    const QString cr = QStringLiteral("\r");
    Log(Format(QStringLiteral("Step %d -> %d (%s)"), {step.from, target, step.caption}));
    m_ui.ShowInformation(Format(QStringLiteral("This database is about to be upgraded to version %d."), {target}) + cr +
                         QStringLiteral("(") + step.caption + QStringLiteral(").") + cr + cr +
                         QStringLiteral("Please be patient, this could take some time."));
    m_ui.ProcessEvents();
    // Stays at step.from when a runner throws EDatabaseError.
    int reached = step.from;
    try {
        reached = step.fromFile ? RunUpgradeFile(UpgradeFilePath(step.from, target), target)
                                : RunUpgradeScript(step.script, target);
    } catch (const EDatabaseError& error) {
        // Setting or reading the version itself failed: the step has not been reached.
        Log(QStringLiteral("  failed: ") + DatabaseMessage(error));
        ShowUpdateError(target, QString(), DatabaseMessage(error));
    }
    if (reached == target) {
        Log(Format(QStringLiteral("  reached version %d"), {target}));
        m_ui.ShowInformation(
            Format(QStringLiteral("This database is succesfully upgraded to version %d."), {target}) + cr +
            QStringLiteral("(") + step.caption + QStringLiteral(")."));
    } else {
        Log(Format(QStringLiteral("  stopped at version %d"), {reached}));
        m_ui.ShowError(Format(QStringLiteral("This database could not be upgraded to version %d."), {target}));
    }
    m_ui.ProcessEvents();
    return reached;
}

bool TfrmDBUpdate::UpgradeDatabase()
{
    // The embedded engine shuts a database down when its last attachment goes and
    // starts it up again on the next one; a second, idle attachment held for the
    // whole upgrade keeps every reconnect of the working connection cheap. It never
    // starts a transaction, so it holds no lock and no table in use.
    const QString keeperName = m_connection + QStringLiteral("_keeper");
    // Its destructor closes the second attachment on every way out of this method, including
    // exceptions.
    struct TKeeper {
        QString name;
        ~TKeeper() { CloseScenarioDatabase(name); }
    } keeper{keeperName};
    QSqlDatabase::cloneDatabase(m_connection, keeperName).open();
    Reopen(false);
    int current = ReadSchemaVersion(Database(), m_ui);
    Log(Format(QStringLiteral("Upgrading from version %d"), {current}));
    for (const TUpgradeStep& step : UpgradeSteps()) {
        // Steps are taken in UpgradeSteps() order. After a failure, current stays at that step's
        // start, so steps starting at a higher version are passed over.
        if (current != step.from)
            continue;
        // Between steps only: every step ends at a version of its own, from which
        // the next attempt carries on.
        TTerminationSignals::StopIfRequested(
            Format(QStringLiteral("the database is at version %d; upgrading it again carries on from there to "
                                  "version %d."),
                   {current, kCurrentSchemaVersion}));
        const int reached = RunStep(step);
        // Any read other than from + 1, including -99, counts as staying at the start. From 76: a
        // read of 77 gives 77, a read of 76 or -99 gives 76.
        current = reached == step.from + 1 ? reached : step.from;
    }
    if (current == kCurrentSchemaVersion)
        return Database().isOpen();
    m_ui.ShowError(Format(QStringLiteral("This database with version %d could not be upgraded by this version of "
                                         "Kalda-VELDA to database version %d."),
                          {current, kCurrentSchemaVersion}));
    Database().close();
    return false;
}
