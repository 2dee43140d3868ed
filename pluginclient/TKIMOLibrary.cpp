/*
 * Loads the plug-in library by a path that must first pass RefusalReason, then binds its exports
 * by the names in kExportNames, one entry slot per TKIMOExport value. A path refused by the check,
 * a failing dlopen or a missing export raises EKaldaError, and the message names the caller given
 * to the constructor. The bound addresses are kept in the entry array for Entry to cast. When the
 * object goes, the handle is closed, unless KeepLoaded has cleared it first.
 */
#include "TKIMOLibrary.h"

#include "Errors.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

// KIMOExportName indexes this array by the enum's value, so the names must stay in TKIMOExport
// order. The array has kKIMOExportCount slots, so an extra name fails to compile, and a missing
// one leaves a null last slot that the static_assert rejects.
constexpr std::array<const char*, kKIMOExportCount> kExportNames = {
    "Create",
    "Destroy",
    "OpenUI",
    "SetModelVersions",
    "GetSubstancesGUIDList",
    "GetSubstanceInfoListByGUID",
    "GetSubstanceChecksumByGUID",
    "GetMetabolitesGUIDList",
    "GetMetaboliteInfoListByGUID",
    "Version",
    "GetLastError",
    "IncompleteAttributeName",
    "IncompleteMetabsAttributeName",
    "VanTHoffTempConversion",
    "ShowSubstanceErrorMessages",
    "BooleanToStr",
    "StrToBoolean",
    "BoolTrue",
    "BoolFalse",
};
static_assert(kExportNames.back() != nullptr, "every export has its name");

// Why `path` is not loaded; empty when it may be.
QString RefusalReason(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute())
        return QStringLiteral("not an absolute path");
    if (!info.exists())
        return QStringLiteral("file not found");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    return {};
}

} // namespace

const char* KIMOExportName(TKIMOExport which) { return kExportNames[std::size_t(which)]; }

bool IsLoadableLibraryPath(const QString& path) { return RefusalReason(path).isEmpty(); }

TKIMOLibrary::TKIMOLibrary(const QString& path, const QString& className, const QString& operation)
    : m_path(path), m_className(className), m_operation(operation)
{
    // The reason is filled in by the path check or, after that, by dlopen's own error, so the
    // message always says which of them refused the file.
    QString reason = RefusalReason(path);
    if (reason.isEmpty()) {
        // A name without "/" would make dlopen search the library path; the path is
        // absolute here, so it loads exactly this file.
        m_handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* error = ::dlerror();
            reason = error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
        }
    }
    if (!m_handle)
        throw EKaldaError(Format(QStringLiteral("%s.%s : Error loading the KIMO dll %s (%s)"),
                                 {m_className, m_operation, path, reason}));
}

TKIMOLibrary::~TKIMOLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

void TKIMOLibrary::Bind(TKIMOExport which)
{
    ::dlerror();
    void* entry = ::dlsym(m_handle, KIMOExportName(which));
    // A missing export stops at once; in BindAll that leaves the slots of later exports null.
    if (!entry)
        throw EKaldaError(Format(QStringLiteral("%s.%s : Failure locating the addres of procedure / function %s"),
                                 {m_className, m_operation, KIMOExportName(which)}));
    m_entries[std::size_t(which)] = entry;
}

void TKIMOLibrary::BindAll()
{
    // Binds in enum order, from Create up to BoolFalse.
    for (std::size_t i = 0; i < kKIMOExportCount; ++i)
        Bind(TKIMOExport(i));
}
