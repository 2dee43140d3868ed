#pragma once
// One database transaction per user action. A save or delete may write several
// rows (a master with its dependent rows, a project with its runs); they are
// committed together or not at all. Scopes nest: only the outermost one begins,
// commits and rolls back, inner ones join it.
//
// Work that must only happen once the rows are really gone or written (deleting a
// run's files) is queued with AfterCommit and runs after the outermost commit; a
// rollback drops it.
#include <QSqlDatabase>
#include <QString>

#include <functional>

class TransactionScope {
public:
    explicit TransactionScope(const QSqlDatabase& db);
    ~TransactionScope(); // rolls back when the outermost scope was not committed
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    // Outermost scope: commits (raising EDatabaseError when that fails), then runs
    // the queued after-commit work. Inner scope: nothing happens yet.
    void Commit();
    // Outermost scope: undoes every statement since it began and drops the queued
    // work. Inner scope: nothing; the outermost one decides.
    void Rollback();

    bool IsOutermost() const { return m_outermost; }

    // Runs `action` after the outermost commit of the connection's running scope, or
    // at once when no scope is running.
    static void AfterCommit(const QSqlDatabase& db, std::function<void()> action);
    // True while a scope is open on this connection.
    static bool Running(const QSqlDatabase& db);

private:
    void Release();

    QSqlDatabase m_db;
    QString m_connection;
    bool m_outermost = false;
    bool m_finished = false;
    bool m_released = false;
};
