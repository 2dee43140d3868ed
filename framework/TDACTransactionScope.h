#pragma once
// One transaction of a database for the length of a block: Commit() ends it, and
// leaving the block any other way rolls it back. A caller that already holds a
// transaction keeps the decision about it: the scope then neither commits nor
// rolls back.
//
// NewID runs its own transaction and refuses to start inside another one: take
// every new ID before the scope begins.
#include "TDACDatabase.h"

class TDACTransactionScope {
public:
    explicit TDACTransactionScope(TDACDatabase& database) : m_database(database)
    {
        if (!m_database.InTransaction()) {
            m_database.StartTransaction(TDACIsolationLevel::ReadCommitted);
            m_owned = true;
        }
    }
    ~TDACTransactionScope()
    {
        if (m_owned && m_database.InTransaction()) {
            try {
                m_database.Rollback();
            } catch (...) {
                // The failure that brought us here is the one to report.
            }
        }
    }
    void Commit()
    {
        if (m_owned)
            m_database.Commit();
    }
    TDACTransactionScope(const TDACTransactionScope&) = delete;
    TDACTransactionScope& operator=(const TDACTransactionScope&) = delete;

private:
    TDACDatabase& m_database;
    bool m_owned = false;
};
