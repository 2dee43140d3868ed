// The export table of the plug-in: 19 C functions, each a thin wrapper that
// checks its arguments, calls the server and turns every failure into a false
// result plus the last error. Nothing else leaves this library (see KIMO_DLL.map).
#include "ExportProtocol.h"
#include "HostSignalHandlers.h"
#include "KimoPlugin.h"
#include "TKIMOServer.h"
#include "TVersionInfo.h"

#include "KimoGuiServices.h"
#include "ListText.h"
#include "TSubstanceInfo.h"

#include <QByteArray>

#include <utility>

#pragma GCC visibility push(default)
#include "KIMO_DLL.h"
#pragma GCC visibility pop

#include "DACValues.h"

namespace {

// The failure text of every export that needs the server, whenever it is called before a
// successful Create or after Destroy.
const QString kNotCreated = QStringLiteral("KIMOServer DLL not created");

// A missing singleton becomes an EKaldaError with kNotCreated, which Export turns into the last
// error and a failed result.
TKIMOServer& Server()
{
    if (!TKIMOServer::IsCreated())
        throw EKaldaError(kNotCreated);
    return TKIMOServer::GetSingleton();
}

// kimo_bool always carries exactly 1 or 0.
kimo_bool Bool(bool value) { return value ? 1 : 0; }

// The body of every export but GetLastError: the last error emptied on entry,
// any failure turned into it and `failed` returned.
template <class R, class F>
R Export(R failed, F&& body) noexcept
{
    // Built before the body runs and destroyed after KimoGuarded returns, so the host's handlers
    // come back on every path, including a failure.
    const THostSignalHandlers hostSignals;
    // Cleared on entry, so a call that succeeds leaves no stale error for GetLastError.
    KimoClearLastError();
    return KimoGuarded<R>(failed, std::forward<F>(body));
}

// The common shape of a wrapper with a text result: the result pointers checked,
// the work done, the text handed back.
template <class F>
kimo_bool TextExport(const char* name, char** buffer, int32_t* size, F&& work)
{
    // The pointers are checked before any work is done. A buffer that is too small yields 0 with
    // *size set to the room needed, without raising, so the last error stays empty. A host can
    // therefore tell "retry with *size" apart from a real failure by looking at GetLastError.
    return Export<kimo_bool>(0, [&] {
        KimoCheckTextOut(buffer, size, name);
        const QByteArray text = work().toUtf8();
        return Bool(KimoReturnText(text, buffer, size));
    });
}

} // namespace

extern "C" {

kimo_bool Create(const char* decimal_separator)
{
    return Export<kimo_bool>(0, [&] {
        const QString separator = KimoTextIn(decimal_separator, "Create", "decimal_separator");
        KimoInstallGuiServices();
        QString failure;
        const bool created = KimoCreate(separator, failure);
        // A refusal without a text (the database did not connect and the user was already told)
        // leaves the last error empty; a cancelled choice or a held lock leaves its message.
        if (!created && !failure.isEmpty())
            KimoSetLastError(failure);
        return Bool(created);
    });
}

void Destroy(void)
{
    Export<int>(0, [] {
        KimoDestroy();
        return 0;
    });
    // Emptied after the teardown, so no error from an earlier call or from destruction outlives
    // Destroy.
    KimoClearLastError();
}

void OpenUI(const char* select_guid, kimo_bool ask_before_closing)
{
    Export<int>(0, [&] {
        TKIMOServer& server = Server();
        // Any non-zero `ask_before_closing` counts as true.
        server.OpenUI(KimoTextIn(select_guid, "OpenUI", "select_guid"), ask_before_closing != 0);
        return 0;
    });
}

kimo_bool SetModelVersions(const char* model_versions)
{
    return Export<kimo_bool>(0, [&] {
        TKIMOServer& server = Server();
        return Bool(server.SetModelVersions(KimoTextIn(model_versions, "SetModelVersions", "model_versions")));
    });
}

kimo_bool GetSubstancesGUIDList(char** buffer, int32_t* size)
{
    return TextExport("GetSubstancesGUIDList", buffer, size,
                      [] { return ListTextJoin(Server().SubstancesGUIDList()); });
}

kimo_bool GetSubstanceInfoListByGUID(const char* guid, kimo_bool required_only, char** buffer, int32_t* size)
{
    return TextExport("GetSubstanceInfoListByGUID", buffer, size, [&] {
        TKIMOServer& server = Server();
        return ListTextJoin(server.GetSubstanceInfoListByGUID(KimoTextIn(guid, "GetSubstanceInfoListByGUID", "guid"),
                                                              required_only != 0));
    });
}

kimo_bool GetSubstanceChecksumByGUID(const char* guid, char** buffer, int32_t* size)
{
    return TextExport("GetSubstanceChecksumByGUID", buffer, size, [&] {
        TKIMOServer& server = Server();
        return server.GetSubstanceChecksumByGUID(KimoTextIn(guid, "GetSubstanceChecksumByGUID", "guid"));
    });
}

kimo_bool GetMetabolitesGUIDList(const char* parent_guid, int32_t compartment, char** buffer, int32_t* size)
{
    return TextExport("GetMetabolitesGUIDList", buffer, size, [&] {
        TKIMOServer& server = Server();
        return ListTextJoin(server.GetMetabolitesGUIDList(
            KimoTextIn(parent_guid, "GetMetabolitesGUIDList", "parent_guid"), compartment));
    });
}

kimo_bool GetMetaboliteInfoListByGUID(const char* parent_guid, const char* metabolite_guid, int32_t compartment,
                                      kimo_bool required_only, char** buffer, int32_t* size)
{
    return TextExport("GetMetaboliteInfoListByGUID", buffer, size, [&] {
        TKIMOServer& server = Server();
        return ListTextJoin(server.GetMetaboliteInfoListByGUID(
            KimoTextIn(parent_guid, "GetMetaboliteInfoListByGUID", "parent_guid"),
            KimoTextIn(metabolite_guid, "GetMetaboliteInfoListByGUID", "metabolite_guid"), compartment,
            required_only != 0));
    });
}

kimo_bool Version(char** buffer, int32_t* size)
{
    return TextExport("Version", buffer, size, [] { return TVersionInfo::VersionText(); });
}

// Uses KimoGuarded rather than Export, so the error is not cleared on entry and the signal
// handlers are not saved and restored.
kimo_bool GetLastError(char** buffer, int32_t* size)
{
    // The one export that leaves the last error as it is, even when misused.
    if (!buffer || !size)
        return 0;
    // KimoReturnText reads *size before overwriting it. The error can be fetched in two calls:
    // first with size 0 to learn the room, then with a buffer of that size.
    return KimoGuarded<kimo_bool>(0, [&] { return Bool(KimoReturnText(KimoLastError(), buffer, size)); });
}

kimo_bool IncompleteAttributeName(char** buffer, int32_t* size)
{
    return TextExport("IncompleteAttributeName", buffer, size, [] {
        // Called only for its check, so these attribute names are handed out only while the
        // plug-in is created.
        Server();
        return KIMO_INFO_INCOMPLETE;
    });
}

kimo_bool IncompleteMetabsAttributeName(char** buffer, int32_t* size)
{
    return TextExport("IncompleteMetabsAttributeName", buffer, size, [] {
        Server();
        return KIMO_INFO_INCOMPLETE_METABS;
    });
}

double VanTHoffTempConversion(double value_at_tref, double tref_celsius, double t_celsius,
                              double molar_enthalpy_kj_per_mol)
{
    // On failure the result is DacNullFloat, not 0, because a converted value can itself be 0; for
    // example, a value_at_tref of 0 gives 0.
    return Export<double>(DacNullFloat(), [&] {
        Server();
        return TKIMOServer::VanTHoffTempConversion(value_at_tref, tref_celsius, t_celsius,
                                                   molar_enthalpy_kj_per_mol);
    });
}

kimo_bool ShowSubstanceErrorMessages(const char* guid)
{
    return Export<kimo_bool>(0, [&] {
        TKIMOServer& server = Server();
        return Bool(server.ShowSubstanceErrorMessages(KimoTextIn(guid, "ShowSubstanceErrorMessages", "guid")));
    });
}

// Any non-zero `value` counts as true.
kimo_bool BooleanToStr(kimo_bool value, char** buffer, int32_t* size)
{
    return TextExport("BooleanToStr", buffer, size, [&] { return TKIMOServer::BooleanToStr(value != 0); });
}

kimo_bool StrToBoolean(const char* text)
{
    return Export<kimo_bool>(0, [&] {
        // The failure result 0 looks the same as "false", so only GetLastError tells them apart.
        return Bool(TKIMOServer::StrToBoolean(KimoTextIn(text, "StrToBoolean", "text")));
    });
}

kimo_bool BoolTrue(char** buffer, int32_t* size)
{
    return TextExport("BoolTrue", buffer, size, [] { return TKIMOServer::BooleanToStr(true); });
}

kimo_bool BoolFalse(char** buffer, int32_t* size)
{
    return TextExport("BoolFalse", buffer, size, [] { return TKIMOServer::BooleanToStr(false); });
}

} // extern "C"
