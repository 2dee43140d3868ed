/*
 * Reading and writing files where other users may share the folders. TReplacingFile writes under a
 * fresh random name beside the target and renames over it only at Commit; any failure closes and
 * removes the partial file before raising EInOutError. EnsurePrivateFolder backs PrivateTempDir
 * and PrepareFirebirdLockFolder, judging an existing folder through one descriptor.
 * CopyFileDurably syncs the data and, after the rename, the folder. g_failWritesWith, set through
 * FailWritesWith, is shared by every TReplacingFile.
 */
#include "FileHelpers.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    // The exact name is tried first so it wins over a case-insensitive match, and the folder is
    // listed only when it is missing.
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // With NoSort, the first match in listing order is returned when several names differ only in
    // case.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString ReadTextFileWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read file \"%1\": %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void WriteTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, not only an error return.
    if (file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()));
}

namespace {

// The error number each Write fails with, for the whole process; zero lets writes through.
int g_failWritesWith = 0;

} // namespace

TReplacingFile::TReplacingFile(const QString& path) : m_path(path)
{
    const QByteArray target = QFile::encodeName(path);
    // O_EXCL with O_NOFOLLOW: an existing name, link or not, is never opened, so a
    // name someone guessed and planted only costs another draw.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        // A random 32-bit number in base 36 is appended: for "a.txt" the name is "a.txt.part-"
        // plus up to seven digits.
        m_temporary = target + ".part-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name clash draws again, up to 100 times; any other error, such as a missing
        // folder, stops at once.
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        // errno is saved before further calls can change it. Clearing m_temporary keeps Fail from
        // unlinking a name this object never created, which may be a file someone else made.
        const int error = errno;
        m_temporary.clear();
        Fail(QStringLiteral("Cannot create file"), error);
    }
}

TReplacingFile::~TReplacingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // A name still held means neither Commit nor Fail finished, so an uncommitted file is removed
    // and the old target stays.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

void TReplacingFile::FailWritesWith(int error) { g_failWritesWith = error; }

void TReplacingFile::Fail(const QString& what, int error)
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting both members stops the destructor from closing or unlinking a second time. Fail
    // always throws.
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    throw EInOutError(QStringLiteral("%1 \"%2\": %3").arg(what, m_path, QString::fromLocal8Bit(std::strerror(error))));
}

void TReplacingFile::Write(const char* data, qsizetype size)
{
    Check(m_fd >= 0, QStringLiteral("TReplacingFile: written after it was finished"));
    for (qsizetype done = 0; done < size;) {
        // Checked on each pass of the loop, so a Write of zero bytes never fails, even when a
        // failure is set.
        if (g_failWritesWith != 0)
            Fail(QStringLiteral("Cannot write file"), g_failWritesWith);
        const ssize_t put = ::write(m_fd, data + done, size_t(size - done));
        if (put < 0) {
            // An interrupted write is retried; a partial write advances `done` until every byte is
            // out.
            if (errno == EINTR)
                continue;
            Fail(QStringLiteral("Cannot write file"), errno);
        }
        done += put;
    }
}

void TReplacingFile::Commit()
{
    Check(m_fd >= 0, QStringLiteral("TReplacingFile: finished twice"));
    // m_fd is -1 before the close, so a second Commit or a later Write hits the Check, and Fail
    // does not close the descriptor again.
    const int fd = std::exchange(m_fd, -1);
    // A failed close can be the first report of a write error, so it fails the whole file.
    if (::close(fd) != 0)
        Fail(QStringLiteral("Cannot write file"), errno);
    // rename replaces whatever has the final name, a link included, without following it.
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        Fail(QStringLiteral("Cannot create file"), errno);
    // Cleared only after the rename, so the destructor does not unlink a name that may by then
    // belong to another file.
    m_temporary.clear();
}

void ReplaceTextFile(const QString& path, const QString& text)
{
    TReplacingFile file(path);
    file.Write(text.toUtf8());
    file.Commit();
}

void CheckFolderNotShared(const QString& path, const QString& what)
{
    // refuse throws, so each later test runs only when the earlier ones passed.
    auto refuse = [&](const QString& reason) {
        throw EInOutError(QStringLiteral("The %1 \"%2\" cannot be used: %3.").arg(what, path, reason));
    };
    struct stat info {};
    // stat follows a link, so a link to a folder is judged by that folder.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        refuse(QStringLiteral("it is not a folder"));
    if (info.st_uid != ::geteuid())
        refuse(QStringLiteral("it belongs to another user (uid %1)").arg(info.st_uid));
    // Writable by group or others is allowed only with the sticky bit. Mode 1777 passes; 0777 is
    // refused and reported as "0777".
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        refuse(QStringLiteral("other users may write into it (mode %1) and it has no sticky bit")
                   .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')));
}

QString PrivateTempDir()
{
    QString base;
    // The first variable with a non-empty value wins.
    for (const char* var : {"TMPDIR", "TMP", "TEMP"}) {
        base = qEnvironmentVariable(var);
        if (!base.isEmpty())
            break;
    }
    if (base.isEmpty())
        base = QDir::tempPath();
    // For uid 1000 the folder is "kaldavelda-1000" under the base.
    const QString dir = QDir(base).filePath(QStringLiteral("kaldavelda-%1").arg(::getuid()));
    EnsurePrivateFolder(dir);
    return dir;
}

void EnsurePrivateFolder(const QString& path)
{
    auto refuse = [&path](const QString& reason) {
        throw EInOutError(QStringLiteral("The private folder \"%1\" cannot be used: %2.").arg(path, reason));
    };
    const QByteArray name = QFile::encodeName(path);
    // An existing folder (EEXIST) goes straight to the checks. Only a missing parent leads to
    // making it and trying once more; the open below reports whatever that retry left.
    if (::mkdir(name.constData(), 0700) != 0 && errno == ENOENT) {
        // The shared folder above it is missing (an unusual TMPDIR): make it as usual.
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(name.constData(), 0700);
    }
    // Everything is judged and changed through one descriptor of the folder itself,
    // so a link swapped in between cannot redirect the change of mode.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // O_NOFOLLOW makes a link fail the open, and lstat tells that case from the others.
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            refuse(QStringLiteral("it is a symbolic link"));
        if (error == ENOTDIR)
            refuse(QStringLiteral("it is not a folder"));
        refuse(QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    // errno is taken right after fstat, before other calls can overwrite it.
    const int statError = errno;
    QString problem;
    // Only the first problem is reported, and the mode changes only when it differs (0755 becomes
    // 0700). The descriptor is closed before refuse throws, so it never leaks.
    if (!statted)
        problem = QString::fromLocal8Bit(std::strerror(statError));
    else if (info.st_uid != ::geteuid())
        problem = QStringLiteral("it belongs to another user (uid %1)").arg(info.st_uid);
    else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        problem = QStringLiteral("its access rights cannot be restricted to its owner: ") +
                  QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (!problem.isEmpty())
        refuse(problem);
}

namespace {

// Reads everything from `in` into `out`; false with errno set on failure.
bool CopyBytes(int in, int out)
{
    // 64 KiB buffer on the stack.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        // A read of zero bytes is the end of the file.
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

} // namespace

QString CopyFileDurably(const QString& source, const QString& target, mode_t mode)
{
    const QString temporary = target + QStringLiteral(".tmp");
    const QByteArray from = QFile::encodeName(source);
    const QByteArray partial = QFile::encodeName(temporary);
    // Every error path goes through this: it removes the temporary, even one left from an earlier
    // attempt, and returns the reason.
    auto failed = [&](int error) {
        ::unlink(partial.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    };

    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(errno);
    // O_EXCL|O_NOFOLLOW: a stale or planted temporary is replaced, never followed.
    ::unlink(partial.constData());
    const int out = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return failed(error);
    }
    // Short-circuit: fsync runs only after a complete copy. fchmod sets the exact mode, which the
    // open's mode lost to the umask.
    const bool copied = CopyBytes(in, out) && ::fsync(out) == 0 && ::fchmod(out, mode) == 0;
    // The reason is taken before the closes can change errno.
    const int error = errno;
    ::close(in);
    // A close error counts only when the copy itself worked; otherwise the earlier error is the
    // reason given.
    if (::close(out) != 0 && copied)
        return failed(errno);
    if (!copied)
        return failed(error);
    if (::rename(partial.constData(), QFile::encodeName(target).constData()) != 0)
        return failed(errno);
    // The new name itself is on disk only once its folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder sync is best effort: a failure to open or sync it is not reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

void PrepareFirebirdLockFolder()
{
    // qEnvironmentVariableIsEmpty is true both when the variable is unset and when it is empty, so
    // an empty value is replaced.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Used when the platform gives no runtime folder.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/KIMO");
    const QString folder = base + QStringLiteral("/firebird");
    try {
        EnsurePrivateFolder(folder);
    } catch (const EInOutError&) {
        return;
    }
    ::setenv("FIREBIRD_LOCK", QFile::encodeName(folder).constData(), 1);
}
