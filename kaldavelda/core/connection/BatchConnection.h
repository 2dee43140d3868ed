#pragma once
// How kvbatch opens the scenario database named on its command line: a file path
// (local mode, embedded engine) or "host:path" (network mode, with the account and
// the temporary directory from the settings file next to kvbatch, "kvbatch.ini").
// The connection goes through the scenario manager's own connector: the same schema
// version check, upgrade question and first-access question.
#include "Sleeper.h"
#include "UserInterface.h"

#include <QSqlDatabase>
#include <QString>

// Opens the connection "theDatabase". Messages go to `ui`; a failure raises EKaldaError
// after its reasons were shown (a local file that does not exist: that alone). The
// fixed pauses of an upgrade go through `sleeper` (a real one when none is given).
QSqlDatabase ConnectBatch(const QString& databaseArgument, IUserInterface& ui, const QString& programDir,
                          ISleeper* sleeper = nullptr);

// Closes the batch connection however the command ends, so the embedded engine
// lets go of the file before the process exits.
class TConnectionGuard {
public:
    explicit TConnectionGuard(QSqlDatabase db);
    ~TConnectionGuard();
    TConnectionGuard(const TConnectionGuard&) = delete;
    TConnectionGuard& operator=(const TConnectionGuard&) = delete;
    const QSqlDatabase& Db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The run directory of the database named on the command line, created when missing.
// Raises EKaldaError (bad settings file) or EInOutError (folder cannot be made).
QString BatchRunDirectory(const QString& databaseArgument, const QString& programDir);

// How a command-line database argument is read: "host:path" (or "host/port:path") when
// the part before the first colon is a host name; a file otherwise (made absolute).
struct TDatabaseArgument {
    bool isLocal = true;
    QString server;
    QString path; // the local file, or the path on the server
};
TDatabaseArgument ParseDatabaseArgument(const QString& argument);
