/*
 * Decides on connect whether a substances database may be used at its schema version, and upgrades
 * an older one in place. CheckVersion sorts the version into accept, refuse or upgrade, telling or
 * asking the user through the user-interface service. Upgrade then backs the file up, runs one
 * script per version step from the list given to the constructor, and checks the version each
 * script leaves. Progress lines go to a log made by the factory, or to standard error when there
 * is none.
 */
#include "TfrmDBUpdate.h"

#include "KimoConstants.h"

#include "DACErrors.h"
#include "Format.h"
#include "TDACDatabase.h"
#include "TDACDatabaseClassItem.h"

#include <cstdio>

namespace {

// Prefixes messages with the class and operation names, for assertions and upgrade failures.
QString Msg(const char* operation, const QString& text)
{
    return DacObjectMessage(QStringLiteral("TfrmDBUpdate"), QString::fromLatin1(operation), text);
}

QString NeedsUpdateText(qint32 version)
{
    return Format(QStringLiteral("This database with version %d needs updating to version %d."),
                  {version, KIMO_REQUIRED_DB_VERSION});
}

} // namespace

void TConsoleUpgradeLog::Add(const QString& line)
{
    // One line per call, converted to UTF-8; nothing here waits for the user.
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

TfrmDBUpdate::TfrmDBUpdate(IUserInterface& ui, TUpgradeLogFactory logFactory, std::vector<TKimoUpgradeStep> steps)
    : m_ui(ui), m_logFactory(std::move(logFactory)), m_steps(std::move(steps))
{
}

QString TfrmDBUpdate::LogCaption()
{
    return Format(QStringLiteral("Database update log for %s..."), {KIMO_PRODUCT_TITLE});
}

bool TfrmDBUpdate::CheckVersion(TDACDatabase& database, qint32 version, bool autoUpgrade)
{
    if (version == KIMO_REQUIRED_DB_VERSION)
        return true;
    if (version > KIMO_REQUIRED_DB_VERSION) {
        m_ui.Message(TMsgKind::Information,
                     Format(QStringLiteral("This database with version %d is too high for this application, try to "
                                           "use a newer version of this application and try again."),
                            {version}),
                     TButtons::OK);
        return false;
    }
    // No step leads to version 1: such a file is not a substances database we made,
    // and it is refused before anything is written to it.
    if (version < 1) {
        m_ui.Message(TMsgKind::Error,
                     Format(QStringLiteral("This database with version %d cannot be updated to version %d."),
                            {version, KIMO_REQUIRED_DB_VERSION}),
                     TButtons::OK);
        return false;
    }
    // With automatic upgrade the user is only informed; otherwise cancelling refuses the database
    // and leaves it untouched.
    if (autoUpgrade) {
        m_ui.Message(TMsgKind::Information, NeedsUpdateText(version), TButtons::OK);
    } else {
        const QString question = NeedsUpdateText(version) +
                                 QStringLiteral("\rPerforming this update could invalidate all output !\r\r"
                                                "Do you want to continue updating this database ?");
        if (m_ui.Message(TMsgKind::Confirmation, question, TButtons::OKCancel) != TAnswer::OK)
            return false;
    }
    return Upgrade(database, version);
}

bool TfrmDBUpdate::Upgrade(TDACDatabase& database, qint32 version)
{
    DAC_ASSERT(m_steps.size() >= std::size_t(KIMO_REQUIRED_DB_VERSION - 1),
               Msg("Upgrade", QStringLiteral("the upgrade steps are incomplete")));
    // Without a backup nothing is changed: MakeBackup raises and the upgrade never starts.
    const QString backupPath = database.MakeBackup(version);

    // A factory that is empty or returns null falls back to standard error, so the loop below
    // always has a log.
    std::unique_ptr<IUpgradeLog> log = m_logFactory ? m_logFactory(LogCaption()) : nullptr;
    if (!log)
        log = std::make_unique<TConsoleUpgradeLog>();
    auto addLine = [&](const QString& line) {
        log->Add(line);
        // Lets the user interface repaint between steps that may run long.
        m_ui.ProcessEvents();
    };

    for (qint32 step = version; step < KIMO_REQUIRED_DB_VERSION; ++step) {
        // Entry n-1 leads from version n to n+1: from version 3 with 5 required, entries 2 and 3
        // run, reaching 4 and then 5.
        const TKimoUpgradeStep& current = m_steps[std::size_t(step - 1)];
        addLine(Format(QStringLiteral("Starting database upgrade to version %d (%s)..."), {step + 1, current.name}));
        const qint32 reached = database.ExecuteScript(current.script);
        // Each script reports the version it left; any other number stops the upgrade, naming the
        // backup's path.
        if (reached != step + 1)
            throw EAssertionFailed(Msg(
                "Upgrade", Format(QStringLiteral("the database upgrade to version %d (%s) failed; the database is "
                                                 "left at version %d. The database as it was before the upgrade "
                                                 "is kept in %s"),
                                  {step + 1, current.name, step, backupPath})));
        addLine(Format(QStringLiteral("Finished database upgrade to version %d"), {step + 1}));
    }

    const bool complete = database.GetDBVersion() == KIMO_REQUIRED_DB_VERSION;
    addLine(complete ? QStringLiteral("The database upgrade is complete")
                     : QStringLiteral("INTERNAL ERROR: the database upgrade is not complete"));
    // The user sees the final line before the caller goes on to open the database.
    log->WaitForContinue();
    return complete;
}
