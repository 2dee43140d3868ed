#pragma once
// Where the scenario manager's database account and, in network mode, its server
// database and working folder come from.
//
// Local mode (no settings file next to the program): the account is the machine
// registry's IBUsername/IBPassword, written by the installation. Where the machine
// names no account, the user name comes from the account file next to the program
// (a build tree); otherwise the texts are empty. The embedded engine checks no
// password, but it grants the tables to the name.
// Network mode (settings file present): section "Database" of the settings file with
// IBUsername, IBPassword, IBServer, IBDBPath and TempDir.
#include <QString>

class TVeldaRegistry;

class TVeldaIniFile {
public:
    // The settings of the program whose settings file is `settingsFile`: network mode
    // when the file exists, local mode otherwise. A missing key raises EKaldaError with
    // its "Invalid Ini file, ..." text; an unreadable or garbled file raises as well.
    TVeldaIniFile(const QString& settingsFile, const TVeldaRegistry& registry);

    // Network settings for a server database named elsewhere (the batch tool's command
    // line): server and path come from `server` and `databasePath`, the file gives the
    // account and the temporary directory.
    static TVeldaIniFile ForServerDatabase(const QString& settingsFile, const QString& server,
                                           const QString& databasePath);
    // Local settings, whatever lies next to the program.
    static TVeldaIniFile ForLocalDatabase(const TVeldaRegistry& registry);

    // "<programDir>/<programName>.ini".
    static QString SettingsFileOf(const QString& programDir, const QString& programName);

    const QString& UserName() const { return m_userName; }
    const QString& Password() const { return m_password; }
    bool IsLocal() const { return m_local; }

    // Network mode only; asking for them in local mode is a programming error.
    QString DatabaseFilePath() const;
    QString TempDirectory() const; // with a trailing separator
    QString ServerPath() const;    // server + ":" + database path

    // The file the account was read from (settings file or machine registry store).
    const QString& AccountSource() const { return m_accountSource; }
    // A warning text when the file holding the password can be read by group or others,
    // empty otherwise. The password itself never appears in it.
    QString PasswordExposureWarning() const;

private:
    TVeldaIniFile() = default;
    void ReadNetworkFile(const QString& settingsFile, bool serverKeys);
    void ReadLocalAccount(const TVeldaRegistry& registry);

    QString m_userName;
    QString m_password;
    bool m_local = true;
    QString m_server;
    QString m_databasePath;
    QString m_tempDir;
    QString m_accountSource;
};
