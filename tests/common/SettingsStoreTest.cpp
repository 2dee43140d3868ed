/*
 * Tests the INI parser and the registry-like settings store. TIniFile::Parse keeps values as
 * written, matches section and key names without regard to case and counts unusable lines.
 * TRegistryStore keeps machine and user scopes in separate files, accepts key paths with either
 * slash and any case, and raises on unwritable storage or multi-line values.
 */
#include "Errors.h"
#include "IniFile.h"
#include "RegistryStore.h"
#include "TestSupport.h"

#include <QFile>

TEST(IniFileTest, KeepsValuesAsWrittenAndReportsJunk)
{
    // Two lines are junk: the text before the first section and the line without "=". The comment
    // line is not counted.
    const TIniFile ini = TIniFile::Parse(QStringLiteral("; comment\r\n"
                                                        "junk before any section\r\n"
                                                        "[Database]\r\n"
                                                        "IBPassword = ab,cd;ef \r\n"
                                                        "IBDBPath=D:\\Data\\Scenarios.ib\r\n"
                                                        "this line has no equals sign\r\n"
                                                        "ibserver=host=1\r\n"
                                                        "Empty=\r\n"));
    // Section and key match regardless of case. The trailing blank is trimmed, while "," and ";"
    // inside a value are kept as text.
    EXPECT_EQ(ini.Value("database", "ibpassword").value_or("?"), "ab,cd;ef");
    EXPECT_EQ(ini.Value("Database", "IBDBPath").value_or("?"), "D:\\Data\\Scenarios.ib");
    // Only the first "=" separates key from value, so the value is "host=1".
    EXPECT_EQ(ini.Value("Database", "IBServer").value_or("?"), "host=1");
    // A key with an empty value is present, unlike TempDir, which has no value at all; ReadString
    // falls back to its default only in that case.
    EXPECT_EQ(ini.Value("Database", "Empty").value_or("?"), "");
    EXPECT_FALSE(ini.Value("Database", "TempDir").has_value());
    EXPECT_EQ(ini.ReadString("Database", "TempDir", "---"), "---");
    EXPECT_EQ(ini.JunkLines().size(), 2);
    // Loading a missing file gives an object that reports it does not exist; nothing is thrown.
    EXPECT_FALSE(TIniFile::Load("/nonexistent/file.ini").Exists());
}

TEST(RegistryStoreTest, ScopesKeysAndValues)
{
    TScratch scratch;
    TRegistryStore machine(TRegistryScope::Machine);
    TRegistryStore user(TRegistryScope::User);
    // Both scopes' files lie under folders inside the scratch area.
    EXPECT_TRUE(machine.FilePath().startsWith(scratch.Path("xdg-machine")));
    EXPECT_TRUE(user.FilePath().startsWith(scratch.Path("xdg-user")));

    EXPECT_FALSE(user.KeyExists("\\SOFTWARE\\VEZUVEVURU111"));
    user.CreateKey("SOFTWARE/VEZUVEVURU111");
    // Leading and trailing separators, backslashes and letter case do not matter when a key is
    // looked up.
    EXPECT_TRUE(user.KeyExists("\\software\\vezuvevuru111\\"));
    EXPECT_FALSE(user.ValueExists("SOFTWARE/VEZUVEVURU111", "theDatabase"));

    user.WriteString("SOFTWARE/VEZUVEVURU111", "theDatabase", "C:\\Data\\a,b;c.ib");
    EXPECT_EQ(user.ReadString("SOFTWARE\\VEZUVEVURU111", "THEDATABASE").value_or("?"), "C:\\Data\\a,b;c.ib");
    EXPECT_FALSE(machine.KeyExists("SOFTWARE/VEZUVEVURU111")); // scopes are separate files

    user.WriteString("SOFTWARE/VEZUVEVURU111", "theDatabase", "/data/b.fdb");
    user.WriteString("SOFTWARE/Orvalis/KIMO", "kimo_db", "/x/kimo_db.fdb");
    EXPECT_EQ(user.ReadString("SOFTWARE/VEZUVEVURU111", "theDatabase").value_or("?"), "/data/b.fdb");
    EXPECT_EQ(user.ValueNames("SOFTWARE/Orvalis/KIMO"), QStringList{"kimo_db"});
    user.DeleteValue("SOFTWARE/VEZUVEVURU111", "theDatabase");
    // Deleting the last value of a key leaves the key itself in place.
    EXPECT_TRUE(user.KeyExists("SOFTWARE/VEZUVEVURU111"));
    EXPECT_FALSE(user.ValueExists("SOFTWARE/VEZUVEVURU111", "theDatabase"));
    // A value containing a line break is rejected with EAssertion.
    EXPECT_THROW(user.WriteString("K", "v", "two\nlines"), EAssertion);
}

TEST(RegistryStoreTest, UnwritableStoreRaises)
{
    TScratch scratch;
    // The folder for this file cannot be created, so every write fails.
    TRegistryStore store(QStringLiteral("/proc/no-such-place/registry.ini"));
    EXPECT_THROW(store.WriteString("K", "v", "x"), EInOutError);
    // A failed write raises, but a read on the same store answers false.
    EXPECT_FALSE(store.KeyExists("K"));
}
