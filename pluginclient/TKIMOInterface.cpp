#include "TKIMOInterface.h"

#include "CommonKIMOConstants.h"
#include "Format.h"
#include "ListText.h"
#include "TKIMOLibrary.h"
#include "TKIMORegistry.h"
#include "UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

TKIMOInterface* s_instance = nullptr;

// Initial buffer sizes; the plug-in asks for more when a text does not fit.
constexpr std::int32_t kListSize = 3901;
constexpr std::int32_t kInfoListSize = 1501;
constexpr std::int32_t kShortTextSize = 100;
constexpr std::int32_t kBooleanTextSize = 10;

const QString kCreate = QStringLiteral("Create");

QString Message(const char* pattern, const char* operation, std::vector<FormatArg> more = {})
{
    std::vector<FormatArg> args{TKIMOInterface::ClassName(), operation};
    args.insert(args.end(), more.begin(), more.end());
    return Format(QString::fromLatin1(pattern), args);
}

// The plug-in finds files next to itself through the current directory while it
// starts; the host's own current directory comes back on every way out. The old
// directory is kept open, so it is found again even if it was renamed meanwhile.
class TCurrentDirectoryScope {
public:
    explicit TCurrentDirectoryScope(const QString& folder)
        : m_previous(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_previous < 0 || ::chdir(QFile::encodeName(folder).constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            if (m_previous >= 0)
                ::close(m_previous);
            throw EKaldaError(Message("%s.%s : Error, cannot make %s the current directory (%s)", "Create",
                                      {folder, reason}));
        }
    }
    ~TCurrentDirectoryScope()
    {
        [[maybe_unused]] const int restored = ::fchdir(m_previous);
        ::close(m_previous);
    }
    TCurrentDirectoryScope(const TCurrentDirectoryScope&) = delete;
    TCurrentDirectoryScope& operator=(const TCurrentDirectoryScope&) = delete;

private:
    int m_previous;
};

QString TextOf(const std::vector<char>& buffer)
{
    return QString::fromUtf8(buffer.data(), qsizetype(::strnlen(buffer.data(), buffer.size())));
}

QString AskForLibraryFile(IUserInterface& ui)
{
    ui.Message(TMsgKind::Warning,
               Format(QStringLiteral("Cannot find the file %s.dll, it has possibly been moved to another location."),
                      {KIMO_REGVALUE_DLL})
                   + QStringLiteral("\n\nPlease use the open dialog to locate this file yourself."),
               TButtons::OK);
    return ui.OpenFileName(QStringLiteral("Locate the KIMO library"), QDir::homePath(),
                           QStringLiteral("Shared libraries (*.so);;All files (*)"));
}

// Makes the registry object when there is none yet; true when it did.
bool EnsureRegistry()
{
    if (TKIMORegistry::IsCreated())
        return false;
    TKIMORegistry::CreateSingleton(KIMO_REGISTRY_KEY_NAME);
    return true;
}

// Version runs before anything else of the client and leaves the registry object
// as it found it.
class TRegistryObjectScope {
public:
    TRegistryObjectScope() : m_owned(EnsureRegistry()) {}
    ~TRegistryObjectScope()
    {
        if (m_owned && TKIMORegistry::IsCreated())
            TKIMORegistry::DestroySingleton();
    }
    TRegistryObjectScope(const TRegistryObjectScope&) = delete;
    TRegistryObjectScope& operator=(const TRegistryObjectScope&) = delete;

private:
    bool m_owned;
};

QString LocatedPath(IUserInterface& ui, const char* operation)
{
    const QString path = TKIMOInterface::LocateLibraryPath(ui);
    if (path.trimmed().isEmpty())
        throw EKaldaError(Message("%s.%s : Error locating the KIMO dll path", operation));
    return path;
}

bool AsBool(kimo_bool value) { return value != 0; }

TKIMOGuidList GuidList(const QString& text, bool withInfo, const std::function<TKIMOInfoList(const QString&)>& info)
{
    TKIMOGuidList list;
    for (const QString& guid : ListTextSplit(text)) {
        TKIMOGuidItem item{guid, std::nullopt};
        if (withInfo)
            item.Info = info(guid);
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace

TKIMOInterface::TKIMOInterface() = default;

TKIMOInterface::~TKIMOInterface()
{
    if (m_library) {
        if (m_createCalled && m_library->IsBound(TKIMOExport::Destroy))
            m_library->Entry<kimo_Destroy_fn>(TKIMOExport::Destroy)();
        m_library.reset();
    }
    if (TKIMORegistry::IsCreated())
        TKIMORegistry::DestroySingleton();
}

TKIMOInterface& TKIMOInterface::CreateSingleton(const QString& decimalSeparator, IUserInterface& ui)
{
    if (s_instance)
        throw EAssertion(Message("%s.%s : Error, object already created, use %s.GetSingleton.", "CreateSingleton",
                                 {ClassName()}));
    std::unique_ptr<TKIMOInterface> object(new TKIMOInterface);
    object->Start(decimalSeparator, ui);
    s_instance = object.release();
    s_instance->TestForException();
    return *s_instance;
}

void TKIMOInterface::DestroySingleton()
{
    if (!s_instance)
        throw EAssertion(Message("%s.%s : Error, object not created, use %s.CreateSingleton.", "DestroySingleton",
                                 {ClassName()}));
    std::unique_ptr<TKIMOInterface> doomed(s_instance);
    s_instance = nullptr;
}

TKIMOInterface& TKIMOInterface::GetSingleton()
{
    if (!s_instance)
        throw EAssertion(Message("%s.%s : Error, object not created, use %s.CreateSingleton.", "GetSingleton",
                                 {ClassName()}));
    return *s_instance;
}

bool TKIMOInterface::IsCreated() { return s_instance != nullptr; }

void TKIMOInterface::Start(const QString& decimalSeparator, IUserInterface& ui)
{
    EnsureRegistry();
    const QString path = LocatedPath(ui, "Create");
    m_library = std::make_unique<TKIMOLibrary>(path, ClassName(), kCreate);
    m_library->BindAll();
    const QByteArray separator = decimalSeparator.toUtf8();
    TCurrentDirectoryScope libraryFolder(QFileInfo(path).absolutePath());
    m_createCalled = true;
    m_created = AsBool(m_library->Entry<kimo_Create_fn>(TKIMOExport::Create)(separator.constData()));
}

QString TKIMOInterface::LibraryPath() const { return m_library ? m_library->Path() : QString(); }

QString TKIMOInterface::LocateLibraryPath(IUserInterface& ui)
{
    TKIMORegistry& registry = TKIMORegistry::GetSingleton();
    const QString& name = KIMO_REGVALUE_DLL;
    const bool machineHas = registry.LocalMachineValueExists(name, false);
    bool userHas = registry.CurrentUserValueExists(name, false);
    const QString machinePath = machineHas ? registry.ReadLocalMachineString(name) : QString();
    // A valid machine-wide path wins over an old per-user one.
    if (machineHas && IsLoadableLibraryPath(machinePath) && userHas) {
        registry.DeleteCurrentUserValue(name);
        userHas = false;
    }
    QString path;
    if (userHas)
        path = registry.ReadCurrentUserString(name);
    else if (machineHas)
        path = machinePath;
    if ((userHas || machineHas) && IsLoadableLibraryPath(path))
        return path;
    path = AskForLibraryFile(ui);
    // Also an empty answer: the next start asks again.
    registry.WriteCurrentUserString(name, path);
    return path;
}

QString TKIMOInterface::Version(IUserInterface& ui)
{
    TRegistryObjectScope registry;
    TKIMOLibrary library(LocatedPath(ui, "Version"), ClassName(), QStringLiteral("Version"));
    library.Bind(TKIMOExport::Version);
    const auto version = library.Entry<kimo_str_fn>(TKIMOExport::Version);
    const QString text = FetchText(QStringLiteral("Version"), kShortTextSize,
                                   [&](char** buffer, std::int32_t* size) { return AsBool(version(buffer, size)); });
    library.KeepLoaded();
    return text;
}

QString TKIMOInterface::FetchText(const QString& operation, std::int32_t initialSize, const TKIMOTextCall& call,
                                  const std::function<QString()>& lastError)
{
    // A refusal is either "too small" (last error empty, size raised) or a failure
    // of the plug-in (last error set, size untouched): retrying the latter would run
    // the operation twice and lose its message.
    auto raiseReported = [&] {
        if (!lastError)
            return;
        const QString error = lastError();
        if (!error.trimmed().isEmpty())
            throw EKIMOException(QStringLiteral("EKIMOException: ") + error);
    };
    std::vector<char> buffer(std::size_t(initialSize), '\0');
    char* data = buffer.data();
    std::int32_t size = initialSize;
    if (call(&data, &size))
        return TextOf(buffer);
    raiseReported();
    if (size <= 0)
        throw EAssertion(Format(QStringLiteral("%s.%s : Assertion failed, the KIMO dll asked for a buffer of %d bytes"),
                                {ClassName(), operation, size}));
    const std::int32_t needed = size;
    buffer.assign(std::size_t(needed), '\0');
    data = buffer.data();
    if (call(&data, &size))
        return TextOf(buffer);
    raiseReported();
    throw EAssertion(
        Format(QStringLiteral("%s.%s : Assertion failed, the KIMO dll refused the buffer of %d bytes it asked for"),
               {ClassName(), operation, needed}));
}

QString TKIMOInterface::ReadLastError() const
{
    const auto getLastError = m_library->Entry<kimo_str_fn>(TKIMOExport::GetLastError);
    return FetchText(QStringLiteral("GetLastError"), kShortTextSize,
                     [&](char** buffer, std::int32_t* size) { return AsBool(getLastError(buffer, size)); });
}

void TKIMOInterface::TestForException() const
{
    const QString error = ReadLastError();
    if (!error.trimmed().isEmpty())
        throw EKIMOException(QStringLiteral("EKIMOException: ") + error);
}

QString TKIMOInterface::CallText(const char* operation, std::int32_t initialSize, const TKIMOTextCall& call) const
{
    const QString text =
        FetchText(QString::fromLatin1(operation), initialSize, call, [this] { return ReadLastError(); });
    TestForException();
    return text;
}

void TKIMOInterface::CheckGuid(const char* operation, const QString& guid, const char* what) const
{
    if (guid.trimmed().isEmpty())
        throw EKaldaError(Message("%s.%s : Error, empty %s guid", operation, {what}));
}

void TKIMOInterface::OpenUI(const QString& substanceGuid, bool askBeforeClosing)
{
    const QByteArray guid = substanceGuid.toUtf8();
    m_library->Entry<kimo_OpenUI_fn>(TKIMOExport::OpenUI)(guid.constData(), askBeforeClosing ? 1 : 0);
    TestForException();
}

bool TKIMOInterface::SetModelVersions(const QString& modelVersions)
{
    const QByteArray text = modelVersions.toUtf8();
    const bool result = AsBool(m_library->Entry<kimo_SetModelVersions_fn>(TKIMOExport::SetModelVersions)(text.constData()));
    TestForException();
    return result;
}

TKIMOGuidList TKIMOInterface::GetSubstancesGUIDList(bool withInfo, bool requiredOnly)
{
    const QString text = PlainText("GetSubstancesGUIDList", TKIMOExport::GetSubstancesGUIDList, kListSize);
    return GuidList(text, withInfo, [&](const QString& guid) { return GetSubstanceInfoListByGUID(guid, requiredOnly); });
}

TKIMOInfoList TKIMOInterface::GetSubstanceInfoListByGUID(const QString& substanceGuid, bool requiredOnly)
{
    CheckGuid("GetSubstanceInfoListByGUID", substanceGuid, "substance");
    const auto info = m_library->Entry<kimo_GetSubstanceInfoListByGUID_fn>(TKIMOExport::GetSubstanceInfoListByGUID);
    const QByteArray guid = substanceGuid.toUtf8();
    return TKIMOInfoList(ListTextSplit(CallText("GetSubstanceInfoListByGUID", kInfoListSize,
                                                [&](char** buffer, std::int32_t* size) {
                                                    return AsBool(info(guid.constData(), requiredOnly ? 1 : 0,
                                                                       buffer, size));
                                                })));
}

TKIMOGuidList TKIMOInterface::GetMetaboliteGUIDList(const QString& parentGuid, int compartment, bool withInfo,
                                                    bool requiredOnly)
{
    CheckGuid("GetMetaboliteGUIDList", parentGuid, "substance");
    const auto list = m_library->Entry<kimo_GetMetabolitesGUIDList_fn>(TKIMOExport::GetMetabolitesGUIDList);
    const QByteArray parent = parentGuid.toUtf8();
    const QString text = CallText("GetMetaboliteGUIDList", kListSize, [&](char** buffer, std::int32_t* size) {
        return AsBool(list(parent.constData(), compartment, buffer, size));
    });
    return GuidList(text, withInfo, [&](const QString& guid) {
        return GetMetaboliteInfoListByGUID(parentGuid, guid, compartment, requiredOnly);
    });
}

TKIMOInfoList TKIMOInterface::GetMetaboliteInfoListByGUID(const QString& parentGuid, const QString& metaboliteGuid,
                                                          int compartment, bool requiredOnly)
{
    CheckGuid("GetMetaboliteInfoListByGUID", parentGuid, "parent");
    CheckGuid("GetMetaboliteInfoListByGUID", metaboliteGuid, "metabolite");
    const auto info = m_library->Entry<kimo_GetMetaboliteInfoListByGUID_fn>(TKIMOExport::GetMetaboliteInfoListByGUID);
    const QByteArray parent = parentGuid.toUtf8();
    const QByteArray metabolite = metaboliteGuid.toUtf8();
    return TKIMOInfoList(ListTextSplit(CallText("GetMetaboliteInfoListByGUID", kInfoListSize,
                                                [&](char** buffer, std::int32_t* size) {
                                                    return AsBool(info(parent.constData(), metabolite.constData(),
                                                                       compartment, requiredOnly ? 1 : 0, buffer,
                                                                       size));
                                                })));
}

QString TKIMOInterface::GetSubstanceChecksumByGUID(const QString& substanceGuid)
{
    CheckGuid("GetSubstanceChecksumByGUID", substanceGuid, "substance");
    const auto checksum = m_library->Entry<kimo_GetSubstanceChecksumByGUID_fn>(TKIMOExport::GetSubstanceChecksumByGUID);
    const QByteArray guid = substanceGuid.toUtf8();
    return CallText("GetSubstanceChecksumByGUID", kShortTextSize, [&](char** buffer, std::int32_t* size) {
        return AsBool(checksum(guid.constData(), buffer, size));
    });
}

QString TKIMOInterface::PlainText(const char* operation, TKIMOExport which, std::int32_t initialSize) const
{
    const auto text = m_library->Entry<kimo_str_fn>(which);
    return CallText(operation, initialSize,
                    [&](char** buffer, std::int32_t* size) { return AsBool(text(buffer, size)); });
}

QString TKIMOInterface::IncompleteAttributeName()
{
    return PlainText("IncompleteAttributeName", TKIMOExport::IncompleteAttributeName, kShortTextSize);
}

QString TKIMOInterface::BooleanTrue() { return PlainText("BooleanTrue", TKIMOExport::BoolTrue, kBooleanTextSize); }

QString TKIMOInterface::BooleanFalse() { return PlainText("BooleanFalse", TKIMOExport::BoolFalse, kBooleanTextSize); }

bool TKIMOInterface::ShowSubstanceErrorMessages(const QString& substanceGuid)
{
    CheckGuid("ShowSubstanceErrorMessages", substanceGuid, "substance");
    const QByteArray guid = substanceGuid.toUtf8();
    const bool result = AsBool(
        m_library->Entry<kimo_ShowSubstanceErrorMessages_fn>(TKIMOExport::ShowSubstanceErrorMessages)(guid.constData()));
    TestForException();
    return result;
}
