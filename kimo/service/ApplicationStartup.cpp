#include "ApplicationStartup.h"

#include "KimoConstants.h"

#include "CommonKIMOConstants.h"
#include "Errors.h"
#include "Format.h"
#include "TKIMORegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString DocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Reads everything from `in` into `out`; false with errno set on failure.
bool CopyBytes(int in, int out)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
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

void InstallDatabaseCopy(const QString& templatePath, const QString& target)
{
    const QString temporary = target + QStringLiteral(".tmp");
    const QByteArray source = QFile::encodeName(templatePath);
    const QByteArray partial = QFile::encodeName(temporary);
    auto fail = [&](int error) {
        ::unlink(partial.constData());
        throw EInOutError(Format(QStringLiteral("Could not copy %s to %s (%s)"),
                                 {templatePath, target, SystemErrorText(error)}));
    };

    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail(errno);
    // O_EXCL|O_NOFOLLOW: a stale or planted temporary is replaced, never followed.
    ::unlink(partial.constData());
    const int out = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        fail(error);
    }
    const bool copied = CopyBytes(in, out) && ::fsync(out) == 0 && ::fchmod(out, 0644) == 0;
    const int error = errno;
    ::close(in);
    if (::close(out) != 0 && copied)
        fail(errno);
    if (!copied)
        fail(error);
    if (::rename(partial.constData(), QFile::encodeName(target).constData()) != 0)
        fail(errno);
    // The new name itself is on disk only once its folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

QString ApplicationStartup(IUserInterface& ui, QString* installedFrom)
{
    if (installedFrom)
        installedFrom->clear();
    TKIMORegistry& registry = TKIMORegistry::GetSingleton();
    if (!registry.CurrentUserValueExists(KIMO_REGVALUE_DB, false)) {
        const QString chosen = ui.SaveFileName(
            Format(QStringLiteral("Select a directory where the %s database can be installed"), {KIMO_PRODUCT_TITLE}),
            DocumentsFolder() + KIMO_DEFAULT_DB_FILE_NAME, QStringLiteral("Firebird files (*.fdb);;All files (*)"));
        if (chosen.isEmpty())
            return {};
        registry.WriteCurrentUserString(KIMO_REGVALUE_DB, QFileInfo(chosen).absoluteFilePath());
    }

    const QString path = registry.ReadCurrentUserString(KIMO_REGVALUE_DB);
    // The host makes the library's folder the current one while it starts us: a
    // relative path would quietly point there.
    if (path.trimmed().isEmpty() || QFileInfo(path).isRelative())
        throw EKaldaError(Format(QStringLiteral("The database path \"%s\" of the setting %s is not a full path"),
                                 {path, KIMO_REGVALUE_DB}));

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw EInOutError(Format(QStringLiteral("The directory %s could not be created"), {folder}));

    if (!QFileInfo::exists(path)) {
        const QString templatePath = registry.ReadLocalMachineString(KIMO_REGVALUE_DB_TEMPLATE);
        Check(QFileInfo(templatePath).isFile(), Format(QStringLiteral("Cannot find file %s"), {templatePath}));
        InstallDatabaseCopy(templatePath, path);
        if (installedFrom)
            *installedFrom = templatePath;
    }
    Check(QFileInfo(path).isFile(), Format(QStringLiteral("Cannot find file %s"), {path}));
    return path;
}
