#pragma once
// The host's side of the substances plug-in: finds the library through the
// plug-in's registry key (asking the user when it has gone), loads it, binds its
// exports and calls them. Every failure the plug-in reports becomes an
// EKIMOException in the host.
//
// One object per process, made and ended only through CreateSingleton and
// DestroySingleton; TKIMORegistry is made with it when it does not exist yet and
// ended with it.
#include "Errors.h"
#include "TKIMOLists.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class IUserInterface;
class TKIMOLibrary;
enum class TKIMOExport;

// An error the plug-in reported through its last error.
class EKIMOException : public EKaldaError {
public:
    using EKaldaError::EKaldaError;
};

// Texts the plug-in returns in a caller-owned buffer: the call receives the buffer
// and its size by reference and answers false when the text did not fit (the size
// then holds what it needs) or when it failed.
using TKIMOTextCall = std::function<bool(char** buffer, std::int32_t* size)>;

class TKIMOInterface {
public:
    static QString ClassName() { return QStringLiteral("TKIMOInterface"); }

    // Locates and loads the library, binds the exports and starts the plug-in with
    // this decimal separator. The object stays stored when the plug-in reports a
    // failure of its start, so DestroySingleton can shut it down.
    static TKIMOInterface& CreateSingleton(const QString& decimalSeparator, IUserInterface& ui);
    static void DestroySingleton();
    static TKIMOInterface& GetSingleton();
    static bool IsCreated();

    // The plug-in's title and version, without starting it; the library stays loaded.
    static QString Version(IUserInterface& ui);

    // The path of the library by the registry rules, asking the user when the stored
    // path names no file; empty when the user cancels. Needs TKIMORegistry.
    static QString LocateLibraryPath(IUserInterface& ui);

    // Calls a text export under the buffer protocol: `initialSize` first, one more
    // call at the size the plug-in asks for. `lastError`, when given, is read after
    // a refusal: a failure of the plug-in is raised instead of retried.
    static QString FetchText(const QString& operation, std::int32_t initialSize, const TKIMOTextCall& call,
                             const std::function<QString()>& lastError = {});

    bool Created() const { return m_created; }
    QString LibraryPath() const;

    // Raises "EKIMOException: <last error>" when the plug-in's last error is not blank.
    void TestForException() const;

    // Opens the plug-in's editor and returns when the user has closed it.
    void OpenUI(const QString& substanceGuid, bool askBeforeClosing);
    bool SetModelVersions(const QString& modelVersions);
    TKIMOGuidList GetSubstancesGUIDList(bool withInfo, bool requiredOnly);
    TKIMOInfoList GetSubstanceInfoListByGUID(const QString& substanceGuid, bool requiredOnly);
    // `compartment`: 1 soil, 2 water, 3 sediment.
    TKIMOGuidList GetMetaboliteGUIDList(const QString& parentGuid, int compartment, bool withInfo,
                                        bool requiredOnly);
    TKIMOInfoList GetMetaboliteInfoListByGUID(const QString& parentGuid, const QString& metaboliteGuid,
                                              int compartment, bool requiredOnly);
    // Empty when the plug-in no longer knows the substance.
    QString GetSubstanceChecksumByGUID(const QString& substanceGuid);
    QString IncompleteAttributeName();
    QString BooleanTrue();
    QString BooleanFalse();
    bool ShowSubstanceErrorMessages(const QString& substanceGuid);

private:
    friend struct std::default_delete<TKIMOInterface>;
    TKIMOInterface();
    ~TKIMOInterface();
    TKIMOInterface(const TKIMOInterface&) = delete;
    TKIMOInterface& operator=(const TKIMOInterface&) = delete;

    void Start(const QString& decimalSeparator, IUserInterface& ui);
    QString ReadLastError() const;
    QString CallText(const char* operation, std::int32_t initialSize, const TKIMOTextCall& call) const;
    QString PlainText(const char* operation, TKIMOExport which, std::int32_t initialSize) const;
    // An export that takes one text and answers a flag.
    bool FlagOfText(TKIMOExport which, const QString& text) const;

    std::unique_ptr<TKIMOLibrary> m_library;
    bool m_created = false;
    bool m_createCalled = false;
};
