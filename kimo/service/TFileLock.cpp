#include "TFileLock.h"

#include "KimoConstants.h"
#include "KimoPlugin.h"

#include "Errors.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TFileLock::TFileLock(const QString& path) : m_path(path)
{
    Check(!m_path.trimmed().isEmpty(),
          Format(QStringLiteral("%s.%s : lock file name cannot be empty"), {ClassName(), "CreateSingleton"}));
}

TFileLock::~TFileLock()
{
    try {
        Unlock();
    } catch (...) {
        // Shutting down goes on whatever the file system says.
    }
}

QString TFileLock::LockPathFor(const QString& databasePath)
{
    const QString name = QFileInfo(databasePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return databasePath + KIMO_LOCK_FILE_EXTENSION;
    return databasePath.left(databasePath.size() - (name.size() - dot)) + KIMO_LOCK_FILE_EXTENSION;
}

bool TFileLock::Lock(const QString& message)
{
    if (Locked())
        return true;
    m_failure.clear();
    const QByteArray path = QFile::encodeName(m_path);
    // Only "somebody else holds it" is left without a reason of its own.
    auto failed = [&](int error) {
        if (error != EWOULDBLOCK)
            m_failure = Format(QStringLiteral("%s cannot be started: the lock file %s cannot be used (%s)."),
                               {KIMO_PRODUCT_TITLE, m_path, QString::fromLocal8Bit(std::strerror(error))});
    };
    // Another process may unlink the file between our open and our flock (it was
    // just leaving): then the lock we hold is on a file nobody else will see.
    for (int attempt = 0; attempt < 3 && !Locked(); ++attempt) {
        // O_NOFOLLOW: the folder may be shared, and emptying a planted link would
        // empty its target.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            failed(errno);
            break;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            failed(S_ISREG(opened.st_mode) ? errno : EINVAL);
            ::close(fd);
            break;
        }
        struct stat named {};
        if (::stat(path.constData(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
            ::close(fd);
            continue;
        }
        // Emptied only once it is ours.
        if (::ftruncate(fd, 0) != 0) {
            failed(errno);
            ::close(fd);
            break;
        }
        m_fd = fd;
    }
    if (!Locked() && !message.isEmpty())
        KimoUserInterface().Message(TMsgKind::Error, message, TButtons::OK);
    return Locked();
}

void TFileLock::Unlock()
{
    if (!Locked())
        return;
    const int fd = m_fd;
    m_fd = -1;
    ::unlink(QFile::encodeName(m_path).constData());
    if (::close(fd) != 0)
        throw EInOutError(Format(QStringLiteral("%s.%s : cannot close %s"), {ClassName(), "Unlock", m_path}));
}
