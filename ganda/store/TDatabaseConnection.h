#pragma once
// Ganda's one connection to its store: the ODBC data source of the settings,
// opened through the data-access framework (whose connection singleton it sets
// up), with "True" and "False" as the store's Boolean words.
//
// The data source file: when an "odbc.ini" lies next to the settings file, the
// ODBC driver manager is pointed at it (ODBCINI), so the installation's data
// source is found without any system-wide configuration.
#include "Singleton.h"

#include <QString>

class IUserInterface;
class TApplicationSettings;
class TDACDatabase;

class TDatabaseConnection : public TSingleton<TDatabaseConnection> {
    friend class TSingleton<TDatabaseConnection>;

public:
    static QString ClassName() { return QStringLiteral("TDatabaseConnection"); }
    // Disconnects, and ends the framework's connection singleton when it was
    // made here.
    ~TDatabaseConnection() override;

    TDACDatabase& Database() const;

    // The data source file used for the settings file `settingsFile`.
    static QString DataSourceFile(const QString& settingsFile);

private:
    // Connects at once. Any failure, including a data source that opens but is no
    // store (a missing table, a file that is no database), raises the one
    // "Could not connect to database." error; with `ui` it is shown first.
    explicit TDatabaseConnection(const TApplicationSettings& settings, IUserInterface* ui = nullptr);

    bool m_ownsFrameworkConnection = false;
};

// Makes the store's settings (from `settingsFile`), connection and saver, in that
// order; on a failure, whatever was made is freed again.
void CreateStoreSingletons(const QString& settingsFile, IUserInterface* ui = nullptr);

// Frees the store's saver, connection and settings, whichever exist, in that order
// (the reverse of their making); safe to call more than once.
void DestroyStoreSingletons();
