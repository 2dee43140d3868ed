#pragma once
// The process-wide parts Ganda works with, made in the order they depend on each
// other: settings, the store's connection, the saver, the substances plug-in and
// the model manager. They end in the order the program has always ended them
// (saver, connection, settings, model manager, plug-in), also when the making
// failed halfway.
#include <QString>

#include <functional>
#include <memory>

class IShellOpener;
class IUserInterface;
class TKIMOClient;
class TKIMOInterface;
class TModelManager;

// The application title and its parts.
inline const QString kGandaProductName = QStringLiteral("GANDA");
inline const QString kGandaVersionTag = QStringLiteral("2_KD");
QString GandaApplicationTitle();

// The host models Ganda asks the plug-in for, in the order they are set.
inline const QString kGandaVeldaModelVersion = QStringLiteral("MODEL=VELDA/SHELL=GANDA;1");
inline const QString kGandaZolvarModelVersion = QStringLiteral("MODEL=ZOLVAR/SHELL=GANDA;1");

struct TGandaStartOptions {
    // The settings file; empty: next to the program, named after it.
    QString settingsFile;
    // Where the engines lie; empty: "models" next to the program.
    QString modelsDirectory;
    // Opens the assessment report (not owned); null: the desktop's own handler.
    IShellOpener* shellOpener = nullptr;
};

class TGandaServices {
public:
    // Raises the failure of whichever part could not be made; the plug-in
    // declining to start (the user cancelled the search for it) is a failure too.
    TGandaServices(IUserInterface& ui, const TGandaStartOptions& options);
    ~TGandaServices();
    TGandaServices(const TGandaServices&) = delete;
    TGandaServices& operator=(const TGandaServices&) = delete;

    TKIMOInterface& Plugin() const;
    TKIMOClient& Client() const { return *m_client; }
    TModelManager& Manager() const;

    // Both host models; for each one the plug-in refuses, `refused` is called with
    // its text.
    void SetModelVersions(const std::function<void(const QString&)>& refused) const;

private:
    void Release();

    std::unique_ptr<TKIMOClient> m_client;
};
