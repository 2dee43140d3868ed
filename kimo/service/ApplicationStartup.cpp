/*
 * Finds the user's substances database file and makes sure it exists before the plug-in opens it.
 * ApplicationStartup reads the per-user path from the TKIMORegistry singleton and asks the user
 * for a location only when no value is stored. It then refuses a relative path, creates the folder
 * and, on first use, copies the machine-wide template there through InstallDatabaseCopy. Only a
 * cancelled choice returns an empty path; other problems surface as EKaldaError, EInOutError or
 * through Check.
 */
#include "ApplicationStartup.h"

#include "KimoConstants.h"

#include "CommonKIMOConstants.h"
#include "Errors.h"
#include "FileHelpers.h"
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

// The folder proposed for a new database is the platform's documents location, or the home folder
// when Qt reports none. It always ends in a slash so the default file name can be appended
// directly.
QString DocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

void InstallDatabaseCopy(const QString& templatePath, const QString& target)
{
    // CopyFileDurably reports a failure as a non-empty text; an empty result means the copy
    // succeeded.
    const QString error = CopyFileDurably(templatePath, target, 0644);
    if (!error.isEmpty())
        throw EInOutError(Format(QStringLiteral("Could not copy %s to %s (%s)"), {templatePath, target, error}));
}

QString ApplicationStartup(IUserInterface& ui, QString* installedFrom)
{
    // Cleared first, so a caller never sees a template name left over from an earlier call, even
    // when this call returns early or throws.
    if (installedFrom)
        installedFrom->clear();
    TKIMORegistry& registry = TKIMORegistry::GetSingleton();
    // Only a missing per-user value opens the dialog; a stored value, even an empty one, skips it
    // and is rejected by the full-path check below.
    if (!registry.CurrentUserValueExists(KIMO_REGVALUE_DB, false)) {
        const QString chosen = ui.SaveFileName(
            Format(QStringLiteral("Select a directory where the %s database can be installed"), {KIMO_PRODUCT_TITLE}),
            DocumentsFolder() + KIMO_DEFAULT_DB_FILE_NAME, QStringLiteral("Firebird files (*.fdb);;All files (*)"));
        // An empty answer is a cancelled dialog: nothing is written, so the next start asks again.
        if (chosen.isEmpty())
            return {};
        // absoluteFilePath resolves a relative answer against the current folder, so whatever is
        // chosen here passes the full-path check below.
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

    // An existing file is taken as the user's database without comparing it to the template, and
    // `installedFrom` is set only when a copy was actually made.
    if (!QFileInfo::exists(path)) {
        const QString templatePath = registry.ReadLocalMachineString(KIMO_REGVALUE_DB_TEMPLATE);
        Check(QFileInfo(templatePath).isFile(), Format(QStringLiteral("Cannot find file %s"), {templatePath}));
        InstallDatabaseCopy(templatePath, path);
        if (installedFrom)
            *installedFrom = templatePath;
    }
    // Also catches a stored path that names an existing folder rather than a file.
    Check(QFileInfo(path).isFile(), Format(QStringLiteral("Cannot find file %s"), {path}));
    return path;
}
