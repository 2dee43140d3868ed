/*
 * Writes the machine-wide registry values that locate the substances database template and the
 * plug-in library, and parses kimo-install's options for them. RunKimoInstall takes defaults from
 * the program's folder, lets --template and --dll replace them, and hands both paths to
 * InstallKimoRegistry. That function checks that both files exist before it writes either value.
 */
#include "KimoInstall.h"

#include "CommonKIMOConstants.h"
#include "Errors.h"
#include "Format.h"
#include "RegistryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

// The key is built with a backslash and NormalizeKey converts it to the store's own form.
QString KimoStoreKey() { return TRegistryStore::NormalizeKey(QStringLiteral("SOFTWARE\\") + KIMO_REGISTRY_KEY_NAME); }

void InstallKimoRegistry(const QString& templatePath, const QString& libraryPath)
{
    const QString key = KimoStoreKey();
    TRegistryStore machine(TRegistryScope::Machine);
    const std::pair<QString, QString> values[] = {{KIMO_REGVALUE_DB_TEMPLATE, templatePath},
                                                  {KIMO_REGVALUE_DLL, libraryPath}};
    // Both files are checked before any write, so a missing library also keeps the template value
    // from being written.
    for (const auto& [name, path] : values)
        if (!QFileInfo(path).isFile())
            throw EInOutError(Format(QStringLiteral("Cannot find file %s"), {path}));
    for (const auto& [name, path] : values)
        machine.WriteString(key, name, QFileInfo(path).absoluteFilePath());
}

int RunKimoInstall(const QStringList& arguments, const QString& programDir, QString& errors)
{
    QString templatePath = QDir(programDir).filePath(QStringLiteral("data/kimo_db_template.fdb"));
    QString libraryPath = QDir(programDir).filePath(QStringLiteral("KIMO_DLL.so"));
    // Options may come in any order, and a repeated one overrides the earlier value. An option
    // with no value after it, or any other word, prints the usage and returns 1 before anything is
    // written; for example, "--dll" on its own does this.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if ((option == QLatin1String("--template") || option == QLatin1String("--dll")) && i + 1 < arguments.size())
            (option == QLatin1String("--template") ? templatePath : libraryPath) = arguments[++i];
        else {
            errors = QStringLiteral("usage: kimo-install [--template PATH] [--dll PATH]\n"
                                    "  writes the machine-wide paths of the substances database template and of the "
                                    "plug-in library\n"
                                    "       kimo-install --demo-substances\n"
                                    "  adds the demonstration substances to the user's substances database\n");
            return 1;
        }
    }
    try {
        InstallKimoRegistry(templatePath, libraryPath);
        return 0;
    } catch (const EKaldaError& error) {
        errors = error.Message() + QLatin1Char('\n');
        return 1;
    }
}
