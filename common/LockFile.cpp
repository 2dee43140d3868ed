#include "LockFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TLockFile::~TLockFile() { Unlock(); }

bool TLockFile::TryLock(int* error)
{
    if (error)
        *error = 0;
    if (Locked())
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    auto failed = [error](int code) {
        if (error && code != EWOULDBLOCK)
            *error = code;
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
    return Locked();
}

bool TLockFile::Unlock()
{
    if (!Locked())
        return true;
    const int fd = m_fd;
    m_fd = -1;
    ::unlink(QFile::encodeName(m_path).constData());
    return ::close(fd) == 0;
}
