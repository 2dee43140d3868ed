/*
 * Opens the store's ODBC connection through the framework's connection singleton and builds the
 * store singletons in their order. The constructor points ODBCINI at a local data source file when
 * one exists. It creates the framework singleton only if none exists, recording that in
 * m_ownsFrameworkConnection. It then connects, probes the store with a first read and sets the
 * Boolean words. The destructor and the failure path end the framework singleton only when this
 * object made it. CreateStoreSingletons makes the settings before the connection, because the
 * connection reads them.
 */
#include "TDatabaseConnection.h"

#include "DACErrors.h"
#include "TApplicationSettings.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"
#include "TDACSaver.h"
#include "UserInterface.h"

#include <QFileInfo>

namespace {

const QString kTrueWord = QStringLiteral("True");
const QString kFalseWord = QStringLiteral("False");

} // namespace

QString TDatabaseConnection::DataSourceFile(const QString& settingsFile)
{
    // For a settings file /opt/ganda/ganda.ini this gives /opt/ganda/odbc.ini.
    return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/odbc.ini");
}

TDatabaseConnection::TDatabaseConnection(const TApplicationSettings& settings, IUserInterface* ui)
{
    const QString dataSources = DataSourceFile(settings.FileName());
    // ODBCINI is set only when the file exists, and before Connect, so that the connection made
    // below can see it.
    if (QFileInfo(dataSources).isFile())
        qputenv("ODBCINI", QFile::encodeName(dataSources));

    if (!TDACDatabaseConnection::SingletonExists()) {
        TDACDatabaseConnection::CreateSingleton(QStringLiteral("OpenODBCConnection"));
        m_ownsFrameworkConnection = true;
    }
    TDACDatabaseConnection& connection = TDACDatabaseConnection::GetSingleton();
    try {
        connection.Connect(DAC_DBTYPE_ODBC, settings.DatabaseName(), settings.UserName(), settings.Password(), false);
        TDACDatabase& database = connection.GetDatabase();
        try {
            // The driver opens any file lazily: only a first read shows that the
            // data source really is a store.
            database.SingleValueFetch(QStringLiteral("COUNT(*)"), QStringLiteral("SYSTABLES"));
        } catch (const std::exception& error) {
            // The database is disconnected before rethrowing, so the outer handler has only the
            // singleton left to end.
            database.Disconnect();
            throw DacError(TDACDatabaseConnection::ConnectFailureText(ErrorText(error), ErrorClassName(error)));
        }
        database.SetTrueString(kTrueWord);
        database.SetFalseString(kFalseWord);
    } catch (const std::exception& error) {
        // A framework singleton that existed before this object is left to whoever made it.
        if (m_ownsFrameworkConnection)
            TDACDatabaseConnection::DestroySingleton();
        if (ui)
            ui->ShowError(ErrorText(error));
        throw;
    }
}

TDatabaseConnection::~TDatabaseConnection()
{
    if (!TDACDatabaseConnection::SingletonExists())
        return;
    try {
        TDACDatabaseConnection::GetSingleton().GetDatabase().Disconnect();
    } catch (...) {
        // Closing has nothing to report at the end of the program.
    }
    if (m_ownsFrameworkConnection)
        TDACDatabaseConnection::DestroySingleton();
}

TDACDatabase& TDatabaseConnection::Database() const { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

void CreateStoreSingletons(const QString& settingsFile, IUserInterface* ui)
{
    try {
        TApplicationSettings::CreateSingleton(settingsFile);
        TDatabaseConnection::CreateSingleton(TApplicationSettings::GetSingleton(), ui);
        TDACSaver::CreateSingleton();
    } catch (...) {
        // Whatever part of the three was made is freed before the error travels on.
        DestroyStoreSingletons();
        throw;
    }
}

void DestroyStoreSingletons()
{
    if (TDACSaver::SingletonExists())
        TDACSaver::DestroySingleton();
    if (TDatabaseConnection::SingletonExists())
        TDatabaseConnection::DestroySingleton();
    if (TApplicationSettings::SingletonExists())
        TApplicationSettings::DestroySingleton();
}
