#pragma once
// The plug-in library in this process: loaded by absolute path only, its exports
// found by name. Loading a library runs its code, so nothing is looked up on the
// library search path or relative to the current directory.
#include "KIMO_DLL.h"

#include <QString>

#include <array>
#include <cstddef>

// The exports, in the order the client binds them.
enum class TKIMOExport {
    Create,
    Destroy,
    OpenUI,
    SetModelVersions,
    GetSubstancesGUIDList,
    GetSubstanceInfoListByGUID,
    GetSubstanceChecksumByGUID,
    GetMetabolitesGUIDList,
    GetMetaboliteInfoListByGUID,
    Version,
    GetLastError,
    IncompleteAttributeName,
    IncompleteMetabsAttributeName,
    VanTHoffTempConversion,
    ShowSubstanceErrorMessages,
    BooleanToStr,
    StrToBoolean,
    BoolTrue,
    BoolFalse,
};
inline constexpr std::size_t kKIMOExportCount = std::size_t(TKIMOExport::BoolFalse) + 1;

const char* KIMOExportName(TKIMOExport which);

// An absolute path naming an existing regular file (a link to one counts).
bool IsLoadableLibraryPath(const QString& path);

class TKIMOLibrary {
public:
    // Messages name the caller as "<className>.<operation>". A refused or failing
    // load raises "%s.%s : Error loading the KIMO dll %s (%s)" with the reason.
    TKIMOLibrary(const QString& path, const QString& className, const QString& operation);
    ~TKIMOLibrary();
    TKIMOLibrary(const TKIMOLibrary&) = delete;
    TKIMOLibrary& operator=(const TKIMOLibrary&) = delete;

    const QString& Path() const { return m_path; }

    // A missing export raises "%s.%s : Failure locating the addres of procedure / function %s".
    void Bind(TKIMOExport which);
    void BindAll();

    template <class F>
    F Entry(TKIMOExport which) const
    {
        return reinterpret_cast<F>(m_entries[std::size_t(which)]);
    }

    // The library stays in the process when this object goes.
    void KeepLoaded() { m_handle = nullptr; }

private:
    QString m_path;
    QString m_className;
    QString m_operation;
    void* m_handle = nullptr;
    std::array<void*, kKIMOExportCount> m_entries{};
};
