#include "TDACDatabaseConnection.h"

#include "DACErrors.h"

TDACDatabaseConnection::TDACDatabaseConnection(const QString& connectionName)
    : m_database(std::make_unique<TDACDatabase>(connectionName))
{
}

TDACDatabaseConnection::~TDACDatabaseConnection() = default;

TDACDatabase& TDACDatabaseConnection::GetDatabase() const
{
    DAC_ASSERT(m_database, DacMessage(ClassName(), QStringLiteral("GetDatabase"),
                                      QStringLiteral("Database object not assigned")));
    return *m_database;
}

QString TDACDatabaseConnection::ConnectFailureText(const QString& errorMessage, const QString& errorClass)
{
    return Format(QStringLiteral("Could not connect to database.\rPlease verify the database settings in the .ini "
                                 "file.\r\r(ErrorMessage = %s, ErrorClass = %s)"),
                  {errorMessage, errorClass});
}

void TDACDatabaseConnection::Connect(uint8_t dbType, const QString& path, const QString& userName,
                                     const QString& password, bool autoUpgrade)
{
    try {
        GetDatabase().Connect(dbType, path, userName, password, autoUpgrade);
    } catch (const std::exception& error) {
        // The engine's own error class never reaches the caller. Neither the user
        // name nor the password is part of any message that can end up here.
        throw DacError(ConnectFailureText(ErrorText(error), ErrorClassName(error)));
    }
}
