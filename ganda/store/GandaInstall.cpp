/*
 * Sets up a Ganda installation on disk and in the registry store: the program and data folders,
 * the store copied from the shipped one, the data source section merged into the program's ODBC
 * file, a default settings file, and the registry values for the data path and, when given, the
 * plug-in library. InstallGanda checks its inputs and both shipped files before it creates
 * anything, then writes in that order. An existing store or settings file is kept, but the data
 * source section is rewritten on every install. A marker file next to the running program decides
 * whether settings are per user, and that choice also sets the registry scope and the default
 * folders.
 */
#include "GandaInstall.h"

#include "CommonKIMOConstants.h"
#include "Errors.h"
#include "FileHelpers.h"
#include "Format.h"
#include "IniFile.h"
#include "RegistryStore.h"
#include "TApplicationSettings.h"
#include "TDatabaseConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The token in the shipped data source template that WriteDataSource replaces with the absolute
// store path, wherever it appears in a value of the section.
const QString kDatabasePlaceholder = QStringLiteral("@DATABASE@");

// A relative path is resolved against the current folder at install time and its "." and ".."
// segments are removed, so "data/../x" run from /home/u becomes "/home/u/x" before it is written
// anywhere.
QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void MakeFolder(const QString& folder)
{
    // mkpath also creates missing parent folders and returns true when the folder already exists,
    // so only a real failure to create it throws.
    if (!QDir().mkpath(folder))
        throw EInOutError(Format(QStringLiteral("Cannot create the folder \"%s\"."), {folder}));
}

QString ShippedFile(const QString& folder, const char* name)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    // A folder with the shipped file's name is not a file, so it is reported as missing as well.
    if (!QFileInfo(path).isFile())
        throw EInOutError(Format(QStringLiteral("The shipped file \"%s\" is missing."), {path}));
    return path;
}

// Copies the shipped store unless the user already has one.
void PlaceStore(const QString& shipped, const QString& store)
{
    // An existing store is never overwritten, so reinstalling keeps the user's projects; only an
    // install with no store yet copies the shipped one.
    if (QFileInfo::exists(store))
        return;
    const QString error = CopyFileDurably(shipped, store, 0600);
    // The copy reports failure as text, so an empty result means success and anything else ends
    // the install with that text.
    if (!error.isEmpty())
        throw EInOutError(Format(QStringLiteral("Cannot copy %s to %s: %s"), {shipped, store, error}));
}

// The data source section of the template, with the store filled in, replaces
// the one of that name in the program's odbc.ini; other data sources stay.
void WriteDataSource(const QString& templateFile, const QString& target, const QString& store)
{
    // A line break in the path would end the ini value early and spill the rest onto a new line,
    // so such a path is refused before any file is read or written.
    if (store.contains(QLatin1Char('\n')) || store.contains(QLatin1Char('\r')))
        throw EInOutError(Format(QStringLiteral("The path \"%s\" cannot be written into %s."), {store, target}));
    const TIniFile shipped = TIniFile::Load(templateFile);
    const QString section = QString::fromLatin1(kGandaDataSourceName);
    // The template is checked before the target is loaded, so a template without the section
    // leaves the target file untouched.
    if (!shipped.HasSection(section))
        throw EInOutError(Format(QStringLiteral("The file \"%s\" has no section [%s]."), {templateFile, section}));
    TIniFile sources = TIniFile::Load(target);
    // All old keys of the section are removed before the template's keys are set, so a key dropped
    // from the template does not survive from an earlier install; other sections of the target
    // stay as they were.
    for (const QString& key : sources.Keys(section))
        sources.RemoveKey(section, key);
    sources.AddSection(section);
    for (const QString& key : shipped.Keys(section)) {
        QString value = shipped.ReadString(section, key, {});
        // Every occurrence in the value is replaced, so a template value "@DATABASE@" becomes, for
        // example, "/home/u/.local/share/Ganda/ganda.db".
        value.replace(kDatabasePlaceholder, store);
        sources.SetValue(section, key, value);
    }
    WriteTextFile(target, sources.ToText());
}

void WriteSettings(const QString& target)
{
    // A present settings file is kept as the user left it; a new one names the data source and
    // leaves user name and password empty.
    if (QFileInfo::exists(target))
        return;
    TIniFile settings;
    const QString section = QString::fromLatin1(kGandaSettingsSection);
    settings.SetValue(section, QString::fromLatin1(kGandaSettingsDatabaseName),
                      QString::fromLatin1(kGandaDataSourceName));
    settings.SetValue(section, QString::fromLatin1(kGandaSettingsUserName), QString());
    settings.SetValue(section, QString::fromLatin1(kGandaSettingsPassword), QString());
    WriteTextFile(target, settings.ToText());
}

} // namespace

QString GandaRegistryKey() { return QStringLiteral("SOFTWARE/GANDA/VERSION_2_KD"); }

QString InstallGanda(const TGandaInstallation& installation)
{
    // An empty data path would silently become the current folder.
    if (installation.dataPath.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("No data path given for the installation."));
    // Recorded, a wrong plug-in path would only show when Ganda starts; the same
    // words as the plug-in's own installer.
    const bool recordsPlugin = !installation.kimoLibrary.trimmed().isEmpty();
    if (recordsPlugin && !QFileInfo(installation.kimoLibrary).isFile())
        throw EInOutError(Format(QStringLiteral("Cannot find file %s"), {installation.kimoLibrary}));
    const QString programDir = Absolute(installation.programDir);
    const QString dataPath = Absolute(installation.dataPath);
    // Both shipped files are looked up before any folder is made, so a missing one fails with
    // nothing created or written.
    const QString shippedStore = ShippedFile(installation.shippedData, kGandaStoreTemplateName);
    const QString shippedSources = ShippedFile(installation.shippedData, kGandaDataSourceTemplateName);

    MakeFolder(programDir);
    MakeFolder(dataPath);
    // The store takes its fixed name directly in the data path; the data source points at this
    // path and InstallGanda returns it.
    const QString store = QDir(dataPath).filePath(QString::fromLatin1(kGandaStoreFileName));
    PlaceStore(shippedStore, store);
    // The data source goes where the connection looks for it: next to the settings.
    const QString settings = QDir(programDir).filePath(QString::fromLatin1(kGandaSettingsFileName));
    WriteDataSource(shippedSources, TDatabaseConnection::DataSourceFile(settings), store);
    WriteSettings(settings);

    // DataPath goes to the user or the machine scope depending on the marker, while the plug-in
    // value is always written to the machine scope.
    TRegistryStore(GandaRegistryScope()).WriteString(GandaRegistryKey(), QString::fromLatin1(kGandaDataPath), dataPath);
    if (recordsPlugin)
        TRegistryStore(TRegistryScope::Machine)
            .WriteString(QStringLiteral("SOFTWARE/") + KIMO_REGISTRY_KEY_NAME, KIMO_REGVALUE_DLL,
                         Absolute(installation.kimoLibrary));
    return store;
}

QString GandaSettingsFile(const TGandaInstallation& installation)
{
    return QDir(installation.programDir).filePath(QString::fromLatin1(kGandaSettingsFileName));
}

bool GandaSettingsPerUser()
{
    // The marker is looked for next to the running executable, not in an installation's
    // programDir, so the answer is the same for every installation this process sets up.
    return QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kPerUserMarkerName)));
}

TRegistryScope GandaRegistryScope() { return GandaSettingsPerUser() ? TRegistryScope::User : TRegistryScope::Machine; }

TGandaInstallation DefaultGandaInstallation()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const bool perUser = GandaSettingsPerUser();
    TGandaInstallation installation;
    // Per user the settings go to the writable config location + "/Ganda", such as
    // "~/.config/Ganda" on Linux; a shared installation keeps them next to the program.
    installation.programDir =
        perUser ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Ganda")
                : programDir;
    installation.shippedData = QDir(programDir).filePath(QStringLiteral("data"));
    installation.dataPath =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Ganda");
    // A shared installation recorded the plug-in for the whole machine when it was installed.
    const QString plugin = QDir(programDir).filePath(QStringLiteral("KIMO_DLL.so"));
    // Per user kimoLibrary stays empty, so InstallGanda leaves the machine-wide plug-in value
    // alone.
    if (!perUser && QFileInfo::exists(plugin))
        installation.kimoLibrary = plugin;
    return installation;
}

QString GandaStartSettingsFile()
{
    // A shared installation uses the framework's default settings file and never installs anything
    // here.
    if (!GandaSettingsPerUser())
        return TApplicationSettings::DefaultFileName();
    const TGandaInstallation installation = DefaultGandaInstallation();
    const QString settings = GandaSettingsFile(installation);
    // InstallGanda runs only when this user's settings file is missing; any error it raises
    // reaches the caller, and its returned store path is not needed here.
    if (!QFileInfo::exists(settings))
        InstallGanda(installation);
    return settings;
}
