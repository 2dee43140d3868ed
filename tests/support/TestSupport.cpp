/*
 * Gives the tests the folders the build passes in environment variables, a scratch folder, and
 * QString printing for GoogleTest messages. While a TScratch lives, XDG_CONFIG_HOME and
 * XDG_CONFIG_DIRS point at its xdg-user and xdg-machine subfolders, and its destructor puts back
 * the values saved before the change.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <ostream>

static QString EnvDir(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // A missing variable only records a failure, so the test goes on with an empty folder name.
    if (value.isEmpty())
        ADD_FAILURE() << name << " is not set; run the tests through ctest";
    return value;
}

QString BinDir() { return EnvDir("KV_BIN_DIR"); }
QString DataDir() { return EnvDir("KV_DATA_DIR"); }
QString SourceDir() { return EnvDir("KV_SOURCE_DIR"); }

TScratch::TScratch() : m_oldHome(qgetenv("XDG_CONFIG_HOME")), m_oldDirs(qgetenv("XDG_CONFIG_DIRS"))
{
    QDir().mkpath(Path(QStringLiteral("xdg-user")));
    QDir().mkpath(Path(QStringLiteral("xdg-machine")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("xdg-user"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(Path(QStringLiteral("xdg-machine"))));
}

TScratch::~TScratch()
{
    // qgetenv gives an empty array for an unset and for an empty variable alike, so both end up
    // unset.
    if (m_oldHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldHome);
    if (m_oldDirs.isEmpty())
        qunsetenv("XDG_CONFIG_DIRS");
    else
        qputenv("XDG_CONFIG_DIRS", m_oldDirs);
}

QString TScratch::Path(const QString& name) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }

QString TScratch::CopyDatabase(const QString& templatePath, const QString& name) const
{
    const QString target = Path(name);
    // QFile::copy refuses to overwrite an existing file, so an earlier copy is removed first.
    QFile::remove(target);
    if (!QFile::copy(templatePath, target))
        ADD_FAILURE() << "cannot copy " << templatePath.toStdString() << " to " << target.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
