/*
 * Implements the helpers shared by the plug-in client tests. SetUp points the plug-in's call log
 * at a file in the scratch folder through STUB_KIMO_LOG. The library-path helpers read and write
 * the kimo_dll value under kKey in either registry scope straight through TRegistryStore, without
 * TKIMORegistry. Calls and Sizes parse that log, one line per call beginning with the export name.
 * TearDown destroys whichever singletons still exist, the interface first, and unsets every
 * variable set through SetEnv.
 */
#include "PluginClientFixture.h"

#include "RegistryStore.h"
#include "TKIMOInterface.h"
#include "TKIMORegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kKey = QStringLiteral("SOFTWARE/Orvalis/KIMO");
}

void PluginClientTest::SetUp()
{
    // Only the path is chosen here; the file appears when the plug-in logs its first call.
    log = scratch.Path(QStringLiteral("calls.log"));
    SetEnv(QStringLiteral("STUB_KIMO_LOG"), log);
}

void PluginClientTest::TearDown()
{
    if (TKIMOInterface::IsCreated())
        TKIMOInterface::DestroySingleton();
    if (TKIMORegistry::IsCreated())
        TKIMORegistry::DestroySingleton();
    // Variables are unset, not restored to any earlier value.
    for (const QString& name : m_variables)
        qunsetenv(name.toUtf8().constData());
}

void PluginClientTest::SetEnv(const QString& name, const QString& value)
{
    qputenv(name.toUtf8().constData(), value.toUtf8());
    m_variables << name;
}

void PluginClientTest::SetUserLibrary(const QString& path)
{
    TRegistryStore(TRegistryScope::User).WriteString(kKey, QStringLiteral("kimo_dll"), path);
}

void PluginClientTest::SetMachineLibrary(const QString& path)
{
    TRegistryStore(TRegistryScope::Machine).WriteString(kKey, QStringLiteral("kimo_dll"), path);
}

std::optional<QString> PluginClientTest::UserLibraryValue() const
{
    return TRegistryStore(TRegistryScope::User).ReadString(kKey, QStringLiteral("kimo_dll"));
}

std::optional<QString> PluginClientTest::MachineLibraryValue() const
{
    return TRegistryStore(TRegistryScope::Machine).ReadString(kKey, QStringLiteral("kimo_dll"));
}

QString PluginClientTest::MakeFile(const QString& relativePath) const
{
    const QString path = scratch.Path(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The failure is recorded but the path is still returned, so the test goes on.
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot create " << path;
    return path;
}

QStringList PluginClientTest::Calls(const QString& exportName) const
{
    QFile file(log);
    // No log file means no call reached the plug-in, which gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList calls;
    // Example: the line "Version size=64" is returned whole by Calls(), and as "size=64" by
    // Calls("Version").
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        if (exportName.isEmpty())
            calls << line;
        else if (name == exportName)
            calls << line.section(QLatin1Char(' '), 1);
    }
    return calls;
}

QList<int> PluginClientTest::Sizes(const QString& exportName) const
{
    QList<int> sizes;
    for (const QString& call : Calls(exportName))
        sizes << call.section(QStringLiteral("size="), 1).toInt();
    return sizes;
}

QString PluginClientTest::StubPath() { return QStringLiteral(STUB_KIMO_PATH); }

QString PluginClientTest::StubWithoutBoolFalsePath() { return QStringLiteral(STUB_KIMO_WITHOUT_BOOLFALSE_PATH); }
