/*
 * Builds and tears down the process-wide services Ganda runs on. The constructor first makes the
 * store singletons from a settings file, then the KIMO plug-in interface, then a client that wraps
 * the plug-in, and then the model manager, which is handed that client. If any step throws, the
 * constructor releases whatever was already made and rethrows. Release serves both the destructor
 * and that failure path, and it destroys the model manager and the plug-in only when they exist.
 * Plugin and Manager read the singletons back rather than holding them.
 */
#include "TGandaServices.h"

#include "Errors.h"
#include "GandaInstall.h"
#include "KIMOClient.h"
#include "TDatabaseConnection.h"
#include "TKIMOInterface.h"
#include "TModelManager.h"

#include <functional>

QString GandaApplicationTitle() { return kGandaProductName + QLatin1Char('_') + kGandaVersionTag; }

TGandaServices::TGandaServices(IUserInterface& ui, const TGandaStartOptions& options)
{
    try {
        // No box from the connection itself: the failure is raised, and whoever
        // made the services tells it once, in a box or on the terminal.
        CreateStoreSingletons(options.settingsFile.isEmpty() ? GandaStartSettingsFile() : options.settingsFile);
        // Numbers cross to the plug-in with the program's own separator.
        TKIMOInterface& plugin = TKIMOInterface::CreateSingleton(QStringLiteral("."), ui);
        if (!plugin.Created())
            throw EInOutError(QStringLiteral("The substances plug-in KIMO could not be started."));
        // The client is owned here, and the model manager made next gets a reference to it, so the
        // manager must end before the client does.
        m_client = std::make_unique<TKIMOClient>(plugin);
        TModelManager::CreateSingleton(ui, *m_client,
                                       options.modelsDirectory.isEmpty() ? TModelManager::DefaultModelsDirectory()
                                                                         : options.modelsDirectory);
    } catch (...) {
        // On a partial build, Release still runs over every part; its existence checks skip the
        // manager and the plug-in when they were never made.
        Release();
        throw;
    }
}

TGandaServices::~TGandaServices() { Release(); }

void TGandaServices::Release()
{
    DestroyStoreSingletons();
    if (TModelManager::SingletonExists())
        TModelManager::DestroySingleton();
    // The client is reset after the model manager that uses it and before the plug-in it wraps.
    m_client.reset();
    if (TKIMOInterface::IsCreated())
        TKIMOInterface::DestroySingleton();
}

TKIMOInterface& TGandaServices::Plugin() const { return TKIMOInterface::GetSingleton(); }

TModelManager& TGandaServices::Manager() const { return TModelManager::GetSingleton(); }

void TGandaServices::SetModelVersions(const std::function<void(const QString&)>& refused) const
{
    // VELDA is set before ZOLVAR; a refusal of the first is only reported through `refused` and
    // does not stop the second from being set.
    for (const QString& version : {kGandaVeldaModelVersion, kGandaZolvarModelVersion})
        if (!Plugin().SetModelVersions(version))
            refused(version);
}
