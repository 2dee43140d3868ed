/*
 * Builds project and assessment folder paths by appending integer IDs to the projects directory,
 * and guards their removal. A path is made absolute and clean and must lie strictly below the
 * root. Before a real folder is deleted, the same test is repeated on the paths with links
 * resolved.
 */
#include "GandaDirectories.h"

#include "Errors.h"
#include "Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// For example, "proj/../x" with /home/u as current directory becomes /home/u/x, so ".." cannot
// climb out unseen.
QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool IsStrictlyInside(const QString& root, const QString& path)
{
    // The trailing slash keeps sibling names out: with root /data/p, /data/p2 fails. The size test
    // refuses the root itself.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.size() > prefix.size() && path.startsWith(prefix);
}

[[noreturn]] void ThrowOutside(const QString& path, const QString& root)
{
    throw EInOutError(Format(
        QStringLiteral("The directory \"%s\" is not inside the projects directory \"%s\"; it is not removed."),
        {path, root}));
}

} // namespace

QString ProjectDirectory(const QString& projectsDirectory, qint32 projectId)
{
    QString root = projectsDirectory;
    // With "/data/p" or "/data/p/" and ID 7 the result is "/data/p/7"; an empty directory gives
    // just "7".
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + QString::number(projectId);
}

QString AssessmentDirectory(const QString& projectsDirectory, qint32 projectId, qint32 assessmentId)
{
    return ProjectDirectory(projectsDirectory, projectId) + QLatin1Char('/') + QString::number(assessmentId);
}

void CheckInsideProjectsDirectory(const QString& projectsDirectory, const QString& directory)
{
    if (projectsDirectory.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("The projects directory is not set; no directory is removed."));
    if (directory.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("No directory given; nothing is removed."));
    const QString root = CleanAbsolute(projectsDirectory);
    const QString path = CleanAbsolute(directory);
    if (!IsStrictlyInside(root, path))
        ThrowOutside(path, root);
}

void RemoveDirectoryInside(const QString& projectsDirectory, const QString& directory)
{
    CheckInsideProjectsDirectory(projectsDirectory, directory);
    const QString path = CleanAbsolute(directory);
    const QFileInfo info(path);
    // Checked before exists(), because exists() follows the link and is false for a dangling one,
    // which must still be removed.
    if (info.isSymLink()) {
        if (!QFile::remove(path))
            throw EInOutError(Format(QStringLiteral("Cannot remove the link \"%s\"."), {path}));
        return;
    }
    if (!info.exists())
        return;
    // A linked folder on the way down must not lead the removal out of the tree.
    const QString realRoot = QFileInfo(CleanAbsolute(projectsDirectory)).canonicalFilePath();
    const QString realPath = info.canonicalFilePath();
    if (realRoot.isEmpty() || !IsStrictlyInside(realRoot, realPath))
        ThrowOutside(realPath, realRoot);
    if (!QDir(path).removeRecursively())
        throw EInOutError(Format(QStringLiteral("Cannot remove the directory \"%s\"."), {path}));
}
