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
#include <optional>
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

kimo_bool KimoBool(bool value) { return value ? 1 : 0; }

// A text export with its leading arguments bound: what is left are the buffer and
// its size. Pointer arguments must outlive the call.
template <class Fn, class... Args>
TKIMOTextCall TextCall(Fn entry, Args... leading)
{
    return [=](char** buffer, std::int32_t* size) { return AsBool(entry(leading..., buffer, size)); };
}

EAssertion NotCreated(const char* operation)
{
    return EAssertion(Message("%s.%s : Error, object not created, use %s.CreateSingleton.", operation,
                              {TKIMOInterface::ClassName()}));
}

// The plug-in's last error, raised when it says anything.
void RaiseIfReported(const QString& lastError)
{
    if (!lastError.trimmed().isEmpty())
        throw EKIMOException(QStringLiteral("EKIMOException: ") + lastError);
}

void CheckGuid(const char* operation, const QString& guid, const char* what)
{
    if (guid.trimmed().isEmpty())
        throw EKaldaError(Message("%s.%s : Error, empty %s guid", operation, {what}));
}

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
    // Create is called only after every export was bound, Destroy included.
    if (m_createCalled)
        m_library->Entry<kimo_Destroy_fn>(TKIMOExport::Destroy)();
    m_library.reset();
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
        throw NotCreated("DestroySingleton");
    std::unique_ptr<TKIMOInterface> doomed(s_instance);
    s_instance = nullptr;
}

TKIMOInterface& TKIMOInterface::GetSingleton()
{
    if (!s_instance)
        throw NotCreated("GetSingleton");
    return *s_instance;
}

bool TKIMOInterface::IsCreated() { return s_instance != nullptr; }

void TKIMOInterface::Start(const QString& decimalSeparator, IUserInterface& ui)
{
    EnsureRegistry();
    const QString path = LocatedPath(ui, "Create");
    m_library = std::make_unique<TKIMOLibrary>(path, ClassName(), QStringLiteral("Create"));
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
    const std::optional<QString> machine = registry.LocalMachineValueExists(name, false)
                                               ? std::optional(registry.ReadLocalMachineString(name))
                                               : std::nullopt;
    std::optional<QString> user = registry.CurrentUserValueExists(name, false)
                                      ? std::optional(registry.ReadCurrentUserString(name))
                                      : std::nullopt;
    // A valid machine-wide path wins over an old per-user one.
    if (machine && user && IsLoadableLibraryPath(*machine)) {
        registry.DeleteCurrentUserValue(name);
        user.reset();
    }
    const std::optional<QString>& stored = user ? user : machine;
    if (stored && IsLoadableLibraryPath(*stored))
        return *stored;
    const QString path = AskForLibraryFile(ui);
    // Also an empty answer: the next start asks again.
    registry.WriteCurrentUserString(name, path);
    return path;
}

QString TKIMOInterface::Version(IUserInterface& ui)
{
    TRegistryObjectScope registry;
    TKIMOLibrary library(LocatedPath(ui, "Version"), ClassName(), QStringLiteral("Version"));
    library.Bind(TKIMOExport::Version);
    const QString text = FetchText(QStringLiteral("Version"), kShortTextSize,
                                   TextCall(library.Entry<kimo_str_fn>(TKIMOExport::Version)));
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
        if (lastError)
            RaiseIfReported(lastError());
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
    return FetchText(QStringLiteral("GetLastError"), kShortTextSize,
                     TextCall(m_library->Entry<kimo_str_fn>(TKIMOExport::GetLastError)));
}

void TKIMOInterface::TestForException() const { RaiseIfReported(ReadLastError()); }

QString TKIMOInterface::CallText(const char* operation, std::int32_t initialSize, const TKIMOTextCall& call) const
{
    const QString text =
        FetchText(QString::fromLatin1(operation), initialSize, call, [this] { return ReadLastError(); });
    TestForException();
    return text;
}

void TKIMOInterface::OpenUI(const QString& substanceGuid, bool askBeforeClosing)
{
    const QByteArray guid = substanceGuid.toUtf8();
    m_library->Entry<kimo_OpenUI_fn>(TKIMOExport::OpenUI)(guid.constData(), KimoBool(askBeforeClosing));
    TestForException();
}

bool TKIMOInterface::FlagOfText(TKIMOExport which, const QString& text) const
{
    using TFlagOfText = kimo_bool (*)(const char*);
    const QByteArray bytes = text.toUtf8();
    const bool result = AsBool(m_library->Entry<TFlagOfText>(which)(bytes.constData()));
    TestForException();
    return result;
}

bool TKIMOInterface::SetModelVersions(const QString& modelVersions)
{
    return FlagOfText(TKIMOExport::SetModelVersions, modelVersions);
}

TKIMOGuidList TKIMOInterface::GetSubstancesGUIDList(bool withInfo, bool requiredOnly)
{
    const QString text = PlainText("GetSubstancesGUIDList", TKIMOExport::GetSubstancesGUIDList, kListSize);
    return GuidList(text, withInfo,
                    [&](const QString& guid) { return GetSubstanceInfoListByGUID(guid, requiredOnly); });
}

TKIMOInfoList TKIMOInterface::GetSubstanceInfoListByGUID(const QString& substanceGuid, bool requiredOnly)
{
    CheckGuid("GetSubstanceInfoListByGUID", substanceGuid, "substance");
    const QByteArray guid = substanceGuid.toUtf8();
    return TKIMOInfoList(ListTextSplit(CallText(
        "GetSubstanceInfoListByGUID", kInfoListSize,
        TextCall(m_library->Entry<kimo_GetSubstanceInfoListByGUID_fn>(TKIMOExport::GetSubstanceInfoListByGUID),
                 guid.constData(), KimoBool(requiredOnly)))));
}

TKIMOGuidList TKIMOInterface::GetMetaboliteGUIDList(const QString& parentGuid, int compartment, bool withInfo,
                                                    bool requiredOnly)
{
    CheckGuid("GetMetaboliteGUIDList", parentGuid, "substance");
    const QByteArray parent = parentGuid.toUtf8();
    const QString text = CallText(
        "GetMetaboliteGUIDList", kListSize,
        TextCall(m_library->Entry<kimo_GetMetabolitesGUIDList_fn>(TKIMOExport::GetMetabolitesGUIDList),
                 parent.constData(), std::int32_t(compartment)));
    return GuidList(text, withInfo, [&](const QString& guid) {
        return GetMetaboliteInfoListByGUID(parentGuid, guid, compartment, requiredOnly);
    });
}

TKIMOInfoList TKIMOInterface::GetMetaboliteInfoListByGUID(const QString& parentGuid, const QString& metaboliteGuid,
                                                          int compartment, bool requiredOnly)
{
    CheckGuid("GetMetaboliteInfoListByGUID", parentGuid, "parent");
    CheckGuid("GetMetaboliteInfoListByGUID", metaboliteGuid, "metabolite");
    const QByteArray parent = parentGuid.toUtf8();
    const QByteArray metabolite = metaboliteGuid.toUtf8();
    return TKIMOInfoList(ListTextSplit(CallText(
        "GetMetaboliteInfoListByGUID", kInfoListSize,
        TextCall(m_library->Entry<kimo_GetMetaboliteInfoListByGUID_fn>(TKIMOExport::GetMetaboliteInfoListByGUID),
                 parent.constData(), metabolite.constData(), std::int32_t(compartment), KimoBool(requiredOnly)))));
}

QString TKIMOInterface::GetSubstanceChecksumByGUID(const QString& substanceGuid)
{
    CheckGuid("GetSubstanceChecksumByGUID", substanceGuid, "substance");
    const QByteArray guid = substanceGuid.toUtf8();
    return CallText(
        "GetSubstanceChecksumByGUID", kShortTextSize,
        TextCall(m_library->Entry<kimo_GetSubstanceChecksumByGUID_fn>(TKIMOExport::GetSubstanceChecksumByGUID),
                 guid.constData()));
}

QString TKIMOInterface::PlainText(const char* operation, TKIMOExport which, std::int32_t initialSize) const
{
    return CallText(operation, initialSize, TextCall(m_library->Entry<kimo_str_fn>(which)));
}

QString TKIMOInterface::IncompleteAttributeName()
{
    return PlainText("IncompleteAttributeName", TKIMOExport::IncompleteAttributeName, kShortTextSize);
}

QString TKIMOInterface::BooleanTrue() { return PlainText("BooleanTrue", TKIMOExport::BoolTrue, kBooleanTextSize); }

QString TKIMOInterface::BooleanFalse()
{
    return PlainText("BooleanFalse", TKIMOExport::BoolFalse, kBooleanTextSize);
}

bool TKIMOInterface::ShowSubstanceErrorMessages(const QString& substanceGuid)
{
    CheckGuid("ShowSubstanceErrorMessages", substanceGuid, "substance");
    return FlagOfText(TKIMOExport::ShowSubstanceErrorMessages, substanceGuid);
}
