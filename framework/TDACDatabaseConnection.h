#pragma once
// The process-wide owner of the one database every part of the framework uses.
#include "TDACDatabase.h"

#include "Singleton.h"

#include <memory>

class TDACDatabaseConnection : public TSingleton<TDACDatabaseConnection> {
    friend class TSingleton<TDACDatabaseConnection>;

public:
    static QString ClassName() { return QStringLiteral("TDACDatabaseConnection"); }
    ~TDACDatabaseConnection() override;

    TDACDatabase& GetDatabase() const;

    // Connects the database; any failure becomes the one "Could not connect to
    // database." error naming the original message and its class.
    void Connect(uint8_t dbType, const QString& path, const QString& userName, const QString& password,
                 bool autoUpgrade);

    // The text of that error for a failure with this message and class.
    static QString ConnectFailureText(const QString& errorMessage, const QString& errorClass);

private:
    // `connectionName` names the Qt SQL connection (empty: a unique one).
    explicit TDACDatabaseConnection(const QString& connectionName = {});

    std::unique_ptr<TDACDatabase> m_database;
};
