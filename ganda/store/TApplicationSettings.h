#pragma once
// Ganda's connection settings: the file next to the program named after it with
// ".ini", section "Database", keys DatabaseName (the ODBC data source, or a
// connection string when it holds "="), UserName and Password. All three keys
// must be there; empty values are fine (the SQLite store needs no account).
#include "Singleton.h"

#include <QString>

// The section of the settings file and its keys.
inline constexpr char kGandaSettingsSection[] = "Database";
inline constexpr char kGandaSettingsDatabaseName[] = "DatabaseName";
inline constexpr char kGandaSettingsUserName[] = "UserName";
inline constexpr char kGandaSettingsPassword[] = "Password";

class TApplicationSettings : public TSingleton<TApplicationSettings> {
    friend class TSingleton<TApplicationSettings>;

public:
    static QString ClassName() { return QStringLiteral("TApplicationSettings"); }
    ~TApplicationSettings() override;

    // <program folder>/<program name>.ini
    static QString DefaultFileName();

    const QString& FileName() const { return m_fileName; }
    const QString& DatabaseName() const { return m_databaseName; }
    const QString& UserName() const { return m_userName; }
    // Never written to a log or into a message.
    const QString& Password() const { return m_password; }

private:
    // Reads the file at once. A missing file raises EInOutError
    // `File "<full path>" not found`; a missing key raises EAssertion
    // "Ini file variable <key> in section Database not found".
    explicit TApplicationSettings(const QString& fileName = DefaultFileName());

    QString m_fileName;
    QString m_databaseName;
    QString m_userName;
    QString m_password;
};
