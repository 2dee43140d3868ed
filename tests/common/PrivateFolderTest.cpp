// The per-user folders at predictable paths (temporary files, the database engine's
// locks) are used only when they really are this user's alone.
#include "Errors.h"
#include "FileHelpers.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What lstat saw at a path. A missing path keeps the defaults: not existing, owner 0, mode 0.
struct TFolderState {
    bool exists = false;
    bool isLink = false;
    uid_t owner = 0;
    mode_t mode = 0;
};

TFolderState StateOf(const QString& path)
{
    struct stat info {};
    // lstat, not stat, so a symbolic link is described itself and its target is never looked at.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the
    // file-type bits so modes compare directly with 0700.
    return {true, S_ISLNK(info.st_mode), info.st_uid, mode_t(info.st_mode & 07777)};
}

void MakeFolder(const QString& path, mode_t mode)
{
    // The explicit chmod sets the exact mode, because mkpath's mode is reduced by the umask. A
    // failed ASSERT here ends only this helper.
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A folder of someone else. As root one is made and given away; an ordinary user
// meets one anyway: the root folder.
QString ForeignFolder(const TScratch& scratch)
{
    // An ordinary user cannot chown, so the root folder "/" serves as a folder owned by someone
    // else.
    if (::geteuid() != 0)
        return QStringLiteral("/");
    const QString path = scratch.Path(QStringLiteral("shared/foreign"));
    MakeFolder(path, 0700);
    // EXPECT, not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0); // nobody
    return path;
}

} // namespace

TEST(PrivateFolderTest, OnlyAFolderOfThisUserIsTakenAndItIsClosedToOthers)
{
    TScratch scratch;
    const QString shared = scratch.Path(QStringLiteral("shared"));
    const QString target = scratch.Path(QStringLiteral("elsewhere"));
    MakeFolder(target, 0755);
    struct Case {
        const char* what;
        QString path;
        std::function<void(const QString&)> plant;
        QString refusal; // empty: taken, and then private
    };
    // An empty refusal means the folder must end up existing, owned by the effective user, not a
    // link and with mode exactly 0700. That clears 0777 and setgid 02750 alike. Every link is
    // refused, even a dangling one, as are plain files and foreign folders.
    const Case cases[] = {
        {"missing", shared + "/new", {}, {}},
        {"missing with the folder above", shared + "/above/new", {}, {}},
        {"ours, open to everyone", shared + "/open", [](const QString& p) { MakeFolder(p, 0777); }, {}},
        {"ours, with odd bits", shared + "/odd", [](const QString& p) { MakeFolder(p, 02750); }, {}},
        {"ours, already private", shared + "/private", [](const QString& p) { MakeFolder(p, 0700); }, {}},
        {"a link to a folder of ours", shared + "/link",
         [&](const QString& p) { ASSERT_TRUE(QFile::link(target, p)); }, QStringLiteral("it is a symbolic link")},
        {"a dangling link", shared + "/dangling",
         [&](const QString& p) { ASSERT_TRUE(QFile::link(shared + "/nowhere", p)); },
         QStringLiteral("it is a symbolic link")},
        {"a file", shared + "/file",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         QStringLiteral("it is not a folder")},
        {"another user's", ForeignFolder(scratch), {}, QStringLiteral("it belongs to another user")},
    };
    // The parent of the planted entries must exist before any plant function runs.
    QDir().mkpath(shared);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plant)
            c.plant(c.path);
        // Taken after planting, so a refusal can be checked to have left existence, owner and mode
        // untouched.
        const TFolderState before = StateOf(c.path);
        // MessageOf gives the EInOutError text, or "<no exception>" when the call returns
        // normally.
        const QString message = MessageOf<EInOutError>([&] { EnsurePrivateFolder(c.path); });
        const TFolderState after = StateOf(c.path);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(message, QStringLiteral("<no exception>"));
            EXPECT_TRUE(after.exists && !after.isLink);
            EXPECT_EQ(after.owner, ::geteuid());
            EXPECT_EQ(after.mode, mode_t(0700));
        } else {
            EXPECT_TRUE(message.startsWith(QStringLiteral("The private folder \"%1\" cannot be used: ").arg(c.path) +
                                           c.refusal))
                << message;
            EXPECT_TRUE(message.endsWith(QLatin1Char('.'))) << message;
            // Nothing about what was found is changed.
            EXPECT_EQ(after.exists, before.exists);
            EXPECT_EQ(after.owner, before.owner);
            EXPECT_EQ(after.mode, before.mode);
        }
    }
    // The link case pointed at this 0755 folder; it keeps its mode, so the chmod never went
    // through the link.
    EXPECT_EQ(StateOf(target).mode, mode_t(0755)) << "a link is never followed";
}

TEST(PrivateFolderTest, TheTemporaryFolderIsPrivateOrRefused)
{
    TScratch scratch;
    // TMPDIR is pointed into the scratch folder, so PrivateTempDir builds its per-uid folder
    // there.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch.Path()));
    const QString expected = scratch.Path(QStringLiteral("kaldavelda-%1").arg(::getuid()));

    // A link at the exact expected name must be refused, not followed into the folder it points
    // at.
    ASSERT_TRUE(QFile::link(scratch.Path(), expected)); // planted by someone else
    EXPECT_EQ(MessageOf<EInOutError>([] { PrivateTempDir(); }),
              QStringLiteral("The private folder \"%1\" cannot be used: it is a symbolic link.").arg(expected));
    ASSERT_TRUE(QFile::remove(expected));

    // With the link gone, the same call creates the folder and returns its path, mode 0700.
    EXPECT_EQ(PrivateTempDir(), expected);
    EXPECT_EQ(StateOf(expected).mode, mode_t(0700));
    qputenv("TMPDIR", oldTmp);
}
