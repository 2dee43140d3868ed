#pragma once
// (The file is not named after its class: the substances plug-in has a TfrmDBUpdate
// of its own, and headers are found by their names.)
//
// The upgrade of an older scenario database to the current schema version: a chain
// of numbered steps, each turning version v into v+1 with a script of SQL statements
// built into the program (one step reads its statements from a file of the
// installation). It works on a connection that is set up but may be closed, and
// reopens that connection between schema statements. Every step can be run again
// after an interruption (see UpgradeSql.h), so a database left between two versions
// is finished by the next attempt.
#include "Sleeper.h"
#include "UserInterface.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct TUpgradeStep;

class TfrmDBUpdate {
public:
    // `updatesDir` is the installation's folder of upgrade files (with or without a
    // trailing separator).
    TfrmDBUpdate(const QString& connectionName, const QString& updatesDir, IUserInterface& ui, ISleeper& sleeper);

    // Hears one line per step and per statement (what ran, how it ended), for the
    // upgrade log.
    using TLog = std::function<void(const QString& line)>;
    void SetLog(TLog log) { m_log = std::move(log); }

    // Optionally reopens the connection, reads the version, and when it is not the
    // current one closes the connection and returns true.
    bool NeedsUpgrade(bool reconnectFirst);

    // The whole chain from the database's version. The outcome is whether the
    // connection is open at the end: a failed upgrade has said so and closed it. A
    // missing or unreadable upgrade file raises EInOutError.
    bool UpgradeDatabase();

    // One script; returns the version read after it.
    int RunUpgradeScript(const QStringList& script, int target);
    // The file step: one statement per line; returns the version read after it.
    int RunUpgradeFile(const QString& path, int target);
    void SetSchemaVersion(int version);

    // The upgrade file of step 76 -> 77 below the updates folder.
    QString UpgradeFilePath(int from, int to) const;

private:
    QSqlDatabase Database() const;
    void Reopen(bool pause);
    int RunStep(const TUpgradeStep& step);
    void ShowUpdateError(int target, const QString& statement, const QString& message);
    void Log(const QString& line) const;

    QString m_connection;
    QString m_updatesDir;
    IUserInterface& m_ui;
    ISleeper& m_sleeper;
    TLog m_log;
};

// Reads an upgrade file that is about to be run with the database account's rights.
// It must be a regular file owned by this user or root that neither it nor its folder
// lets group or others change; otherwise, or when it cannot be read, EInOutError.
QStringList ReadTrustedUpgradeFile(const QString& path);
