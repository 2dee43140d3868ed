#include "database/TransactionScope.h"

#include "Errors.h"

#include <QHash>
#include <QSqlError>

#include <vector>

namespace {

struct ConnectionTransaction {
    int depth = 0;
    std::vector<std::function<void()>> afterCommit;
};

// All program code runs on the user-interface thread, so one table per process is
// enough; it is keyed by connection name.
QHash<QString, ConnectionTransaction>& Transactions()
{
    static QHash<QString, ConnectionTransaction> transactions;
    return transactions;
}

} // namespace

TransactionScope::TransactionScope(const QSqlDatabase& db) : m_db(db), m_connection(db.connectionName())
{
    ConnectionTransaction& state = Transactions()[m_connection];
    if (state.depth == 0) {
        if (!m_db.transaction()) {
            // Without a transaction every statement would commit on its own, and a
            // save of several rows that fails half way would leave half of them.
            const QSqlError error = m_db.lastError();
            Transactions().remove(m_connection);
            throw EDatabaseError(QStringLiteral("Cannot start a transaction: ") +
                                     (error.text().trimmed().isEmpty() ? QStringLiteral("the connection is not open.")
                                                                        : error.text()),
                                 error.databaseText(), error.nativeErrorCode());
        }
        m_outermost = true;
    }
    ++state.depth;
}

TransactionScope::~TransactionScope()
{
    if (!m_finished) {
        try {
            Rollback();
        } catch (...) {
            // A destructor must not throw; the connection reports the failure on its
            // next statement.
        }
    }
    Release();
}

void TransactionScope::Release()
{
    if (m_released)
        return;
    m_released = true;
    ConnectionTransaction& state = Transactions()[m_connection];
    if (--state.depth <= 0)
        Transactions().remove(m_connection);
}

void TransactionScope::Commit()
{
    m_finished = true;
    if (!m_outermost)
        return;
    if (!m_db.commit()) {
        const QSqlError error = m_db.lastError();
        m_db.rollback();
        Transactions()[m_connection].afterCommit.clear();
        throw EDatabaseError(QStringLiteral("Cannot commit the changes: ") + error.text(), error.databaseText(),
                             error.nativeErrorCode());
    }
    // The actions may start scopes of their own: leave the connection free first.
    std::vector<std::function<void()>> actions;
    actions.swap(Transactions()[m_connection].afterCommit);
    Release();
    for (auto& action : actions)
        action();
}

void TransactionScope::Rollback()
{
    m_finished = true;
    if (!m_outermost)
        return;
    Transactions()[m_connection].afterCommit.clear();
    m_db.rollback();
}

void TransactionScope::AfterCommit(const QSqlDatabase& db, std::function<void()> action)
{
    auto it = Transactions().find(db.connectionName());
    if (it == Transactions().end() || it->depth == 0) {
        action();
        return;
    }
    it->afterCommit.push_back(std::move(action));
}

bool TransactionScope::Running(const QSqlDatabase& db)
{
    auto it = Transactions().find(db.connectionName());
    return it != Transactions().end() && it->depth > 0;
}
