// The settings file of the connection: found next to the program, all three keys
// required, and nothing on disk changed by reading it.
#include "GandaStoreFixture.h"

#include "DACErrors.h"
#include "TApplicationSettings.h"
#include "TDatabaseConnection.h"

#include <QDir>
#include <QFile>

namespace {

class GandaSettingsTest : public ::testing::Test {
protected:
    // Destroys any singleton a case left behind. CreateSingleton refuses to run when one already
    // exists, so the next test could not create it otherwise.
    void TearDown() override
    {
        if (TApplicationSettings::SingletonExists())
            TApplicationSettings::DestroySingleton();
    }

    // Truncates and rewrites Ganda.ini on each call. The QFile closes as it leaves scope, so the
    // text is flushed before anything reads it.
    QString Write(const QByteArray& text)
    {
        const QString path = scratch.Path("Ganda.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // Hidden files are listed too, so any file created by reading the settings would show up.
    QStringList Files() const { return QDir(scratch.Path()).entryList(QDir::Files | QDir::Hidden); }

    TScratch scratch;
};

} // namespace

TEST_F(GandaSettingsTest, AMissingFileIsNamedInFull)
{
    const QString path = scratch.Path("Ganda.ini");
    const QStringList before = Files();
    // The message quotes the full path. A failed create leaves no singleton and no new file.
    EXPECT_EQ(MessageOf<EInOutError>([&] { TApplicationSettings::CreateSingleton(path); }),
              "File \"" + path + "\" not found");
    EXPECT_FALSE(TApplicationSettings::SingletonExists());
    EXPECT_EQ(Files(), before);
}

TEST_F(GandaSettingsTest, EveryKeyMustBeThere)
{
    // Keys are checked in the order DatabaseName, UserName, Password. Keys placed before any
    // section header, or in another section, do not count.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Ini file variable DatabaseName in section Database not found"},
        {"[Other]\nDatabaseName=GandaDB\nUserName=\nPassword=\n",
         "Ini file variable DatabaseName in section Database not found"},
        {"[Database]\nDatabaseName=GandaDB\nPassword=\n", "Ini file variable UserName in section Database not found"},
        {"[Database]\nDatabaseName=GandaDB\nUserName=\n", "Ini file variable Password in section Database not found"},
        // Keys of another section do not count.
        {"[Database]\nDatabaseName=GandaDB\nUserName=\n[Paths]\nPassword=x\n",
         "Ini file variable Password in section Database not found"},
        {"DatabaseName=GandaDB\nUserName=\nPassword=\n", "Ini file variable DatabaseName in section Database not found"},
    };
    for (const auto& c : cases) {
        const QString path = Write(c.text);
        // A missing key raises EAssertion, unlike the EInOutError raised for a missing file.
        EXPECT_EQ(MessageOf<EAssertion>([&] { TApplicationSettings::CreateSingleton(path); }), c.message) << c.text;
        EXPECT_FALSE(TApplicationSettings::SingletonExists());
    }
}

TEST_F(GandaSettingsTest, ValuesAreReadAsWrittenAroundJunk)
{
    const struct {
        const char* text;
        const char* database;
        const char* user;
        const char* password;
    } cases[] = {
        {"[Database]\nDatabaseName=GandaDB\nUserName=\nPassword=\n", "GandaDB", "", ""},
        // Letter case of section and keys, blanks and CR LF do not matter; junk lines are skipped.
        {"garbage before any section\r\n[database]\r\n  databasename = GandaDB  \r\n%%%% junk %%%%\r\n"
         "USERNAME=paddy\r\npassword=a;b,c\\d\r\n",
         "GandaDB", "paddy", "a;b,c\\d"},
        // A connection string stays whole, semicolons and all.
        {"[Database]\nDatabaseName=DRIVER=/usr/lib/x.so;Database=/data/g.db;NoCreat=1\nUserName=\nPassword=\n",
         "DRIVER=/usr/lib/x.so;Database=/data/g.db;NoCreat=1", "", ""},
    };
    for (const auto& c : cases) {
        const QString path = Write(c.text);
        const QStringList before = Files();
        // Each pass destroys the singleton again, so the next pass can create a new one.
        const TApplicationSettings& settings = TApplicationSettings::CreateSingleton(path);
        EXPECT_EQ(settings.DatabaseName(), c.database) << c.text;
        EXPECT_EQ(settings.UserName(), c.user) << c.text;
        EXPECT_EQ(settings.Password(), c.password) << c.text;
        EXPECT_EQ(settings.FileName(), path);
        TApplicationSettings::DestroySingleton();
        // The file list is unchanged, so reading wrote nothing to disk.
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(GandaSettingsTest, SingletonMisuseIsNamed)
{
    const QString path = Write("[Database]\nDatabaseName=x\nUserName=\nPassword=\n");
    // Asking before creating and creating twice both raise EAssertion, each naming the other call.
    EXPECT_EQ(MessageOf<EAssertion>([] { TApplicationSettings::GetSingleton(); }),
              "Error: Object not created, use TApplicationSettings.CreateSingleton.");
    TApplicationSettings::CreateSingleton(path);
    EXPECT_EQ(MessageOf<EAssertion>([&] { TApplicationSettings::CreateSingleton(path); }),
              "Error: Object already created, use TApplicationSettings.GetSingleton.");
}

// The data source in the settings names something that is not there.
TEST_F(GandaStoreTest, AnUnknownDataSourceIsAConnectionFailure)
{
    // The fixture's connection is dropped before its settings file is rewritten with a data source
    // that does not exist.
    Disconnect();
    QFile ini(SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Database]\nDatabaseName=NoSuchSource\nUserName=someone\nPassword=secret-word\n");
    ini.close();
    TApplicationSettings::CreateSingleton(SettingsFile());
    const QString message =
        MessageOf<DacError>([&] { TDatabaseConnection::CreateSingleton(TApplicationSettings::GetSingleton()); });
    // The message starts with the connect-failure text, and neither the user name nor the password
    // may appear in it.
    EXPECT_TRUE(message.startsWith(kGandaConnectFailure)) << message;
    // The account never shows up in a message.
    EXPECT_FALSE(message.contains("secret-word")) << message;
    EXPECT_FALSE(message.contains("someone")) << message;
}
