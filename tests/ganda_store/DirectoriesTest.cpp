// Removing working folders never reaches outside the projects directory.
#include "TestSupport.h"

#include "Errors.h"
#include "GandaDirectories.h"

#include <QDir>
#include <QFile>

namespace {

// A missing parent folder is created first. A failed open ends only this helper, and the calling
// test goes on.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(GandaDirectories, FoldersAreBuiltFromTheIDs)
{
    // A trailing slash on the projects directory is not doubled.
    EXPECT_EQ(ProjectDirectory("/data/projects/", 12), "/data/projects/12");
    EXPECT_EQ(ProjectDirectory("/data/projects", 12), "/data/projects/12");
    // An assessment folder sits inside its project's folder.
    EXPECT_EQ(AssessmentDirectory("/data/projects/", 12, 0), "/data/projects/12/0");
}

TEST(GandaDirectories, OnlyFoldersStrictlyInsideAreRemoved)
{
    TScratch scratch;
    const QString root = scratch.Path("data/projects/");
    Touch(root + "3/7/VELDA/7.vld");
    Touch(scratch.Path("data/keep.txt"));
    Touch(scratch.Path("data/projects-old/1/x"));
    const QString startedIn = QDir::currentPath();
    // The projects directory becomes the current folder, so relative paths such as "3" or "" point
    // inside it and must still be refused.
    QDir::setCurrent(scratch.Path("data/projects"));

    // A removable case must leave the folder gone without throwing; every other case must throw
    // EInOutError.
    const struct {
        QString root;
        QString directory;
        bool removable;
    } cases[] = {
        {"", ProjectDirectory("", 3), false},      // no projects directory: "3" in the current folder
        {root, "", false},                          // an empty folder would be the current one
        {root, root, false},                        // the projects directory itself
        {root, root + "3/..", false},               // the same, spelled differently
        {root, root + "../keep.txt", false},        // beside it
        {root, scratch.Path("data/projects-old/1"), false}, // a name that merely starts the same
        {root, "/", false},
        {root, root + "99", true},                  // missing: nothing to do
        {root, AssessmentDirectory(root, 3, 7), true},
        {root, ProjectDirectory(root, 3), true},
    };
    // The order matters: assessment 3/7 is removed before its project 3, and "99" shows that a
    // missing folder is accepted.
    for (const auto& c : cases) {
        if (c.removable) {
            EXPECT_NO_THROW(RemoveDirectoryInside(c.root, c.directory)) << c.directory;
            EXPECT_FALSE(QFileInfo::exists(c.directory)) << c.directory;
        } else {
            EXPECT_THROW(RemoveDirectoryInside(c.root, c.directory), EInOutError) << c.directory;
        }
    }
    // The neighbours, including "projects-old", which shares the root's name as a prefix, and the
    // root itself must all survive the refused cases.
    EXPECT_TRUE(QFileInfo::exists(scratch.Path("data/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(scratch.Path("data/projects-old/1/x")));
    EXPECT_TRUE(QFileInfo::exists(root));
    QDir::setCurrent(startedIn);
}

TEST(GandaDirectories, ALinkIsRemovedNotWhatItPointsTo)
{
    TScratch scratch;
    const QString root = scratch.Path("projects");
    Touch(scratch.Path("precious/file.txt"));
    Touch(root + "/5/VELDA/5.vld");
    ASSERT_TRUE(QFile::link(scratch.Path("precious"), root + "/4"));
    ASSERT_TRUE(QFile::link(scratch.Path("precious"), root + "/5/VELDA/inner"));

    // Project 4 is itself a link, so only the link goes and the folder it names stays.
    RemoveDirectoryInside(root, ProjectDirectory(root, 4));
    EXPECT_FALSE(QFileInfo(root + "/4").isSymLink());
    // Project 5 holds a link deeper down, and removing the project must not follow that link.
    RemoveDirectoryInside(root, ProjectDirectory(root, 5));
    EXPECT_FALSE(QFileInfo::exists(root + "/5"));
    EXPECT_TRUE(QFileInfo::exists(scratch.Path("precious/file.txt")));

    // A path through a linked folder leads outside and is refused.
    ASSERT_TRUE(QFile::link(scratch.Path("precious"), root + "/6"));
    Touch(scratch.Path("precious/sub/f"));
    // This path is textually inside the root but resolves through the link to a folder outside, so
    // it is refused.
    EXPECT_THROW(RemoveDirectoryInside(root, root + "/6/sub"), EInOutError);
    EXPECT_TRUE(QFileInfo::exists(scratch.Path("precious/sub/f")));
}
