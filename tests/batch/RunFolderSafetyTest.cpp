// Run files are written only into a run folder nobody else can plant things in, never
// through a link planted under a run file's name, and never half: a full disk leaves
// no partial file and names the reason.
#include "ProcessTools.h"
#include "TestSupport.h"
#include "../connection/ConnectionFixtures.h"

#include "Errors.h"
#include "FileHelpers.h"
#include "database/ScenarioDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

class RunFolderSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = m_scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Shared.fdb");
        m_runDir = m_scratch.Path("Shared");
        ASSERT_TRUE(QDir().mkpath(m_runDir));
        QString err;
        ASSERT_EQ(RunProgram(BinDir() + "/kvbatch", {"--yes", "runs", m_db}, nullptr, &err), 0) << err.toStdString();
    }
    int Kvbatch(const QStringList& args)
    {
        m_out.clear();
        m_err.clear();
        return RunProgram(BinDir() + "/kvbatch", QStringList{"--yes"} + args, &m_out, &m_err);
    }
    QString Summary(int runId)
    {
        return LocalValue(m_db, QStringLiteral("SELECT RESULTSSUMMARY FROM RUNS WHERE RUNID = %1").arg(runId)).toString();
    }

    TScratch m_scratch;
    QString m_db;
    QString m_runDir;
    QString m_out;
    QString m_err;
};

// A folder others may write into is refused before anything is written or recorded,
// with its name and the reason; the sticky bit (which keeps others from replacing
// one's own files) makes it usable.
TEST_F(RunFolderSafetyTest, ARunFolderOthersCanWriteIntoIsRefusedUnlessSticky)
{
    struct TCase {
        mode_t mode;
        int exitCode;
        QString error;
    };
    const TCase cases[] = {
        {0777, 1, "other users may write into it (mode 0777) and it has no sticky bit."},
        {0775, 1, "other users may write into it (mode 0775) and it has no sticky bit."},
        {01777, 0, {}},
        {0755, 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(QFile::encodeName(m_runDir).constData(), c.mode), 0);
        for (const QStringList& args : {QStringList{"write-input", m_db, "1"}, QStringList{"calculate", m_db, "1"}}) {
            for (const QString& name : Entries(m_runDir))
                QFile::remove(m_runDir + "/" + name);
            const QString summaryBefore = Summary(1);
            EXPECT_EQ(Kvbatch(args), c.exitCode) << args.first().toStdString() << ": " << m_err.toStdString();
            if (c.exitCode != 0) {
                EXPECT_TRUE(m_err.trimmed().endsWith("Error: The run directory \"" + m_runDir + "\" cannot be used: " +
                                                     c.error))
                    << m_err.toStdString();
                EXPECT_EQ(Entries(m_runDir), QStringList());
                EXPECT_EQ(Summary(1), summaryBefore);
            } else {
                EXPECT_TRUE(Entries(m_runDir).contains("1.vld")) << Entries(m_runDir).join(' ').toStdString();
            }
        }
    }
}

// Root calculates in a run folder the user nobody can write into; nobody has planted
// links to a file only root may change under every name the calculation writes.
TEST_F(RunFolderSafetyTest, PlantedLinksNeverLeadAnotherUsersFileToBeOverwritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the links are planted as the user nobody into a folder root calculates in";
    const QString vault = m_scratch.Path("vault");
    ASSERT_TRUE(QDir().mkpath(vault));
    ASSERT_EQ(::chmod(QFile::encodeName(vault).constData(), 0700), 0);
    const QString secret = vault + "/secret";
    const QByteArray secretContent = "root's own data\n";
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(secretContent);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QStringList planted{"run.sh", "1.sh", "1.vld", "1.bot", "WESTDAL.met"};
    auto plant = [&] {
        for (const QString& name : Entries(m_runDir))
            QFile::remove(m_runDir + "/" + name);
        for (const QString& name : planted) {
            const QByteArray link = QFile::encodeName(m_runDir + "/" + name);
            ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), link.constData()), 0);
            ASSERT_EQ(::lchown(link.constData(), kNobody, kNobody), 0);
        }
    };

    // The folder is nobody's: refused, naming it, and nothing is written anywhere.
    ASSERT_EQ(::chown(QFile::encodeName(m_runDir).constData(), kNobody, kNobody), 0);
    plant();
    const QString summaryBefore = Summary(1);
    EXPECT_EQ(Kvbatch({"calculate", m_db, "1"}), 1);
    EXPECT_TRUE(m_err.contains("Error: The run directory \"" + m_runDir +
                               "\" cannot be used: it belongs to another user (uid 65534).")) << m_err.toStdString();
    EXPECT_EQ(Content(secret), secretContent);
    EXPECT_EQ(Summary(1), summaryBefore);

    // Root's folder, shared with the sticky bit: nobody still planted the links. The
    // calculation (one engine at a time, and several at once) replaces the links it
    // writes through with its own files and leaves root's file alone.
    ASSERT_EQ(::chown(QFile::encodeName(m_runDir).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_runDir).constData(), 01777), 0);
    struct TCase {
        QStringList args;
        QStringList written;
    };
    for (const TCase& c : {TCase{{"calculate", m_db, "1"}, {"run.sh", "1.vld", "1.bot", "WESTDAL.met"}},
                           TCase{{"calculate", "--jobs", "2", m_db, "1", "2"}, {"1.sh", "1.vld", "1.bot", "WESTDAL.met"}}}) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        plant();
        EXPECT_EQ(Kvbatch(c.args), 0) << m_err.toStdString();
        EXPECT_EQ(Content(secret), secretContent);
        for (const QString& name : c.written) {
            const QFileInfo info(m_runDir + "/" + name);
            EXPECT_TRUE(info.isFile() && !info.isSymLink()) << name.toStdString() << " is still the planted link";
            EXPECT_EQ(info.ownerId(), 0u) << name.toStdString();
        }
        EXPECT_EQ(Summary(1), "Available");
    }
}

// A full disk while the input files are written: the message names the system's
// reason, and no partial input, weather or temporary file is left.
TEST_F(RunFolderSafetyTest, AFullDiskLeavesNoPartialFileAndSaysSo)
{
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty())
        GTEST_SKIP() << "unshare is not installed: no private mount namespace for a small full file system";
    // Root needs no user namespace of its own for a mount namespace.
    const QString namespaces = ::geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm");
    QString out, err;
    if (RunProgram(unshare, {namespaces, "sh", "-c", "mount -t tmpfs -o size=16k tmpfs \"$1\"", "sh", m_runDir}, &out, &err) != 0)
        GTEST_SKIP() << "no private mount namespace with a small file system here: " << err.toStdString();
    // kvbatch in a mount namespace of its own, with a 16 kB file system on the run
    // folder; what is left in that folder afterwards is listed on standard output.
    const QString lockFolder = m_scratch.Path("lock");
    ASSERT_TRUE(QDir().mkpath(lockFolder));
    const int code = RunProgram(
        unshare,
        {namespaces, "sh", "-c",
         "mount -t tmpfs -o size=16k,mode=0755 tmpfs \"$1\" || exit 99; "
         "FIREBIRD_LOCK=\"$4\" \"$2\" --yes write-input \"$3\" 1 >/dev/null; code=$?; ls -A \"$1\"; exit $code",
         "sh", m_runDir, BinDir() + "/kvbatch", m_db, lockFolder},
        &out, &err);
    EXPECT_EQ(code, 1) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(err.contains(QRegularExpression("Error: .*Cannot write file \"" + QRegularExpression::escape(m_runDir) +
                                                "/[^\"]+\": No space left on device")))
        << err.toStdString();
    EXPECT_EQ(out.trimmed(), QString()) << "left in the full run folder";
    EXPECT_FALSE(err.contains("Unknown error")) << err.toStdString();
}

// The same at the seam where every run file is written, for the file under way: the
// old file stays whole, the unfinished one goes, and a link under the name is
// replaced rather than followed.
TEST(ReplacingFileTest, AFailedWriteLeavesTheOldFileAndALinkIsReplacedNotFollowed)
{
    TScratch scratch;
    const QString folder = scratch.Path("run");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/1.vld";
    ReplaceTextFile(path, "old input\r\n");
    TReplacingFile::FailWritesWith(ENOSPC);
    QString message;
    try {
        ReplaceTextFile(path, "new input\r\n");
    } catch (const EInOutError& e) {
        message = e.Message();
    }
    TReplacingFile::FailWritesWith(0);
    EXPECT_EQ(message, "Cannot write file \"" + path + "\": No space left on device");
    EXPECT_EQ(Content(path), "old input\r\n");
    EXPECT_EQ(Entries(folder), QStringList{"1.vld"});

    const QString elsewhere = scratch.Path("elsewhere");
    ReplaceTextFile(elsewhere, "not to be touched");
    const QString link = folder + "/run.sh";
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(link).constData()), 0);
    ReplaceTextFile(link, "'/bin/engine' 1.vld\n");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Content(link), "'/bin/engine' 1.vld\n");
    EXPECT_EQ(Content(elsewhere), "not to be touched");
}

} // namespace
