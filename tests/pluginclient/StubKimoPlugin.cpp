// A stand-in for the substances plug-in, built only for the tests of its hosts: the
// nineteen exports with the plug-in's calling conventions, and its last error and
// buffer protocol through the plug-in's own code (ExportProtocol), whose
// answers the test steers through the environment (read at every call):
//   STUB_KIMO_LOG            file to which every call is appended as one line
//   STUB_KIMO_FAIL           exports that fail, separated by commas
//   STUB_KIMO_FAIL_TEXT      the last error of a failing export (default "<export> failed")
//   STUB_KIMO_TEXT_<export>  the text that a text export answers
//   STUB_KIMO_LOCK           a file that Create locks the way the plug-in locks its
//                            database; held by another process, Create fails
//   STUB_KIMO_CLOSE_FILE     the editor of OpenUI closes as soon as this file exists
#include "ExportProtocol.h"
#include "KIMO_DLL.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// C linkage and default visibility keep each export reachable by its plain name in the shared
// library.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Set by a successful Create and cleared by Destroy; exports that need the server refuse while it
// is false.
bool g_created = false;
// The descriptor holding the Create lock, or -1; closing it releases the lock.
int g_lockFd = -1;

// An unset variable gives the fallback, while a set but empty one gives "".
std::string Env(const std::string& name, const std::string& fallback = {})
{
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : fallback;
}

void SetLastError(const std::string& text) { KimoSetLastError(QString::fromStdString(text)); }

// The file is opened and closed for each line in append mode, so every call's line reaches it in
// order. With no STUB_KIMO_LOG, or when opening fails, nothing is logged, and write errors are
// ignored.
void Log(const std::string& line)
{
    const std::string path = Env("STUB_KIMO_LOG");
    if (path.empty())
        return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// Empties the last error like every export but GetLastError, and applies the
// failures the test asked for. False when the export must fail.
bool Enter(const char* name, bool needsServer)
{
    KimoClearLastError();
    // Commas on both sides make only whole names match: with STUB_KIMO_FAIL set to
    // "Version,Create" the text ",Version,Create," contains ",Create," but not ",Creat,".
    const std::string failing = "," + Env("STUB_KIMO_FAIL") + ",";
    if (failing.find("," + std::string(name) + ",") != std::string::npos) {
        SetLastError(Env("STUB_KIMO_FAIL_TEXT", std::string(name) + " failed"));
        return false;
    }
    // A requested failure is checked first, so it wins even before Create.
    if (needsServer && !g_created) {
        SetLastError("KIMOServer DLL not created");
        return false;
    }
    return true;
}

std::string TextFor(const char* name, const std::string& fallback)
{
    return Env(std::string("STUB_KIMO_TEXT_") + name, fallback);
}

// Checking the caller's buffer and copying the text go through the plug-in's own ExportProtocol
// helpers, with 0 as the guarded result.
kimo_bool Copy(const std::string& text, char** buffer, int32_t* size)
{
    return KimoGuarded<kimo_bool>(0, [&] {
        KimoCheckTextOut(buffer, size, "KIMO_STUB");
        return kimo_bool(KimoReturnText(QByteArray::fromStdString(text), buffer, size) ? 1 : 0);
    });
}

// "null" when the host passed no size pointer; this is the text Sizes parses.
std::string SizeText(const int32_t* size) { return size ? std::to_string(*size) : std::string("null"); }

// One text export: logged with its details and the size it was offered.
kimo_bool Answer(const char* name, bool needsServer, const std::string& details, const std::string& text,
                 char** buffer, int32_t* size)
{
    // Logged before Enter, so refused and failing calls still appear in the log, for example
    // "GetSubstanceChecksumByGUID guid=g1 size=256".
    Log(std::string(name) + details + " size=" + SizeText(size));
    if (!Enter(name, needsServer))
        return 0;
    // STUB_KIMO_TEXT_<name> replaces the default answer.
    return Copy(TextFor(name, text), buffer, size);
}

// Null pointers become "(null)", so neither logging nor answers build a std::string from null.
std::string Str(const char* text) { return text ? std::string(text) : std::string("(null)"); }

// Also serves as the editor's window title in OpenUI.
std::string VersionText() { return TextFor("Version", "KIMO Stub 1.0.0.0"); }

} // namespace

STUB_EXPORT kimo_bool Create(const char* decimal_separator)
{
    char cwd[4096] = "";
    // A getcwd failure is logged as "?"; the logged directory lets tests check where the host
    // calls Create from.
    Log("Create separator=" + Str(decimal_separator) + " cwd=" + (::getcwd(cwd, sizeof cwd) ? cwd : "?"));
    if (!Enter("Create", false))
        return 0;
    // The lock is exclusive and non-blocking, so when another holder has it Create fails at once
    // instead of waiting.
    const std::string lock = Env("STUB_KIMO_LOCK");
    if (!lock.empty()) {
        g_lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (g_lockFd < 0 || ::flock(g_lockFd, LOCK_EX | LOCK_NB) != 0) {
            SetLastError("TKIMOServer.Create : the substances database is in use by another program");
            return 0;
        }
    }
    // Reached only when no lock was asked for or the lock was taken.
    g_created = true;
    return 1;
}

// Not passed through Enter: it never fails, needs no Create and leaves the last error as it was.
STUB_EXPORT void Destroy(void)
{
    Log("Destroy");
    g_created = false;
    if (g_lockFd >= 0)
        ::close(g_lockFd);
    g_lockFd = -1;
}

STUB_EXPORT void OpenUI(const char* select_guid, kimo_bool ask_before_closing)
{
    Log("OpenUI guid=" + Str(select_guid) + " ask=" + std::to_string(int(ask_before_closing)));
    if (!Enter("OpenUI", true))
        return;
    // The editor is a modal QDialog, which needs an application object in the host.
    if (!qApp) {
        SetLastError("OpenUI needs an application object");
        return;
    }
    QDialog editor;
    editor.setWindowTitle(QString::fromStdString(VersionText()));
    auto* instance = new TSingleInstanceWindow(&editor);
    // A request to activate the single-instance window is only logged.
    QObject::connect(&instance->Server(), &TSingleInstanceServer::ActivateRequested, &editor,
                     [] { Log("OpenUI activated"); });
    const QString closeFile = QString::fromStdString(Env("STUB_KIMO_CLOSE_FILE"));
    QTimer poll;
    // Every 50 ms the editor closes once the STUB_KIMO_CLOSE_FILE file exists; without that
    // variable it stays open until closed by hand.
    QObject::connect(&poll, &QTimer::timeout, &editor, [&] {
        if (!closeFile.isEmpty() && QFile::exists(closeFile))
            editor.accept();
    });
    poll.start(50);
    // Runs once the dialog's event loop has started, recording whether the single-instance server
    // listens.
    QTimer::singleShot(0, &editor, [&] {
        Log(std::string("OpenUI shown listening=") + (instance->Server().IsListening() ? "1" : "0"));
    });
    // Blocks until the editor is accepted or closed; the lambdas capture locals by reference, and
    // those live until this call returns.
    editor.exec();
    Log("OpenUI closed");
}

STUB_EXPORT kimo_bool SetModelVersions(const char* model_versions)
{
    Log("SetModelVersions " + Str(model_versions));
    return Enter("SetModelVersions", true) ? 1 : 0;
}

// The default answer is an empty list.
STUB_EXPORT kimo_bool GetSubstancesGUIDList(char** buffer, int32_t* size)
{
    return Answer("GetSubstancesGUIDList", true, "", "", buffer, size);
}

STUB_EXPORT kimo_bool GetSubstanceInfoListByGUID(const char* guid, kimo_bool required_only, char** buffer,
                                                 int32_t* size)
{
    const std::string required = std::to_string(int(required_only));
    // For guid "g1" and required_only 1 the default answer is SUBSTANCEGUID=g1;"NAME=Substance
    // g1";REQUIREDONLY=1.
    return Answer("GetSubstanceInfoListByGUID", true, " guid=" + Str(guid) + " required=" + required,
                  "SUBSTANCEGUID=" + Str(guid) + ";\"NAME=Substance " + Str(guid) + "\";REQUIREDONLY=" + required,
                  buffer, size);
}

STUB_EXPORT kimo_bool GetSubstanceChecksumByGUID(const char* guid, char** buffer, int32_t* size)
{
    return Answer("GetSubstanceChecksumByGUID", true, " guid=" + Str(guid), "CHECKSUM-" + Str(guid), buffer, size);
}

STUB_EXPORT kimo_bool GetMetabolitesGUIDList(const char* parent_guid, int32_t compartment, char** buffer,
                                             int32_t* size)
{
    return Answer("GetMetabolitesGUIDList", true,
                  " parent=" + Str(parent_guid) + " compartment=" + std::to_string(compartment), "", buffer, size);
}

STUB_EXPORT kimo_bool GetMetaboliteInfoListByGUID(const char* parent_guid, const char* metabolite_guid,
                                                  int32_t compartment, kimo_bool required_only, char** buffer,
                                                  int32_t* size)
{
    const std::string details = " parent=" + Str(parent_guid) + " metabolite=" + Str(metabolite_guid)
                                + " compartment=" + std::to_string(compartment)
                                + " required=" + std::to_string(int(required_only));
    // For parent "p", metabolite "m" and compartment 2 the default answer is
    // METABOLITEGUID=m;PARENTGUID=p;COMPARTMENT=2;FRACTION=0.5.
    return Answer("GetMetaboliteInfoListByGUID", true, details,
                  "METABOLITEGUID=" + Str(metabolite_guid) + ";PARENTGUID=" + Str(parent_guid)
                      + ";COMPARTMENT=" + std::to_string(compartment) + ";FRACTION=0.5",
                  buffer, size);
}

STUB_EXPORT kimo_bool Version(char** buffer, int32_t* size)
{
    // Needs no Create, so hosts can ask for it first.
    return Answer("Version", false, "", VersionText(), buffer, size);
}

STUB_EXPORT kimo_bool GetLastError(char** buffer, int32_t* size)
{
    // Never empties the last error: hosts read it more than once.
    Log("GetLastError size=" + SizeText(size));
    // A null buffer or size answers 0 without copying; Enter is not called, so the last error
    // survives.
    if (!buffer || !size)
        return 0;
    return KimoReturnText(KimoLastError(), buffer, size) ? 1 : 0;
}

STUB_EXPORT kimo_bool IncompleteAttributeName(char** buffer, int32_t* size)
{
    return Answer("IncompleteAttributeName", true, "", "INCOMPLETE", buffer, size);
}

STUB_EXPORT kimo_bool IncompleteMetabsAttributeName(char** buffer, int32_t* size)
{
    return Answer("IncompleteMetabsAttributeName", true, "", "INCOMPLETE_METABS", buffer, size);
}

STUB_EXPORT double VanTHoffTempConversion(double value_at_tref, double tref_celsius, double t_celsius,
                                          double molar_enthalpy_kj_per_mol)
{
    Log("VanTHoffTempConversion");
    // On failure the double is built bit for bit from KIMO_NULL_FLOAT_BITS; memcpy copies the bits
    // without any numeric conversion.
    if (!Enter("VanTHoffTempConversion", true)) {
        double null = 0;
        const uint64_t bits = KIMO_NULL_FLOAT_BITS;
        std::memcpy(&null, &bits, sizeof null);
        return null;
    }
    // Adding 273.15 turns the Celsius temperatures into kelvin and the factor 1000 turns kJ/mol
    // into J/mol, giving value_at_tref times exp(-H/R times (1/T - 1/Tref)).
    return value_at_tref
           * std::exp(-1000 * molar_enthalpy_kj_per_mol / 8.3144621
                      * (1 / (t_celsius + 273.15) - 1 / (tref_celsius + 273.15)));
}

STUB_EXPORT kimo_bool ShowSubstanceErrorMessages(const char* guid)
{
    Log("ShowSubstanceErrorMessages guid=" + Str(guid));
    return Enter("ShowSubstanceErrorMessages", true) ? 1 : 0;
}

STUB_EXPORT kimo_bool BooleanToStr(kimo_bool value, char** buffer, int32_t* size)
{
    // Any nonzero value answers "Yes".
    return Answer("BooleanToStr", false, "", value ? "Yes" : "No", buffer, size);
}

STUB_EXPORT kimo_bool StrToBoolean(const char* text)
{
    Log("StrToBoolean " + Str(text));
    if (!Enter("StrToBoolean", false))
        return 0;
    const std::string value = Str(text);
    // "yes" in any letter case gives 1. "no" gives 0 with an empty last error, and anything else,
    // including a null text, gives 0 with a decoding error, so hosts tell a plain 0 from a failure
    // by the last error.
    if (::strcasecmp(value.c_str(), "yes") == 0)
        return 1;
    if (::strcasecmp(value.c_str(), "no") != 0)
        SetLastError("TKIMOServer : Cannot decode \"" + value + "\" to boolean");
    return 0;
}

STUB_EXPORT kimo_bool BoolTrue(char** buffer, int32_t* size)
{
    return Answer("BoolTrue", false, "", "Yes", buffer, size);
}

#ifndef STUB_KIMO_WITHOUT_BOOLFALSE
// Left out when STUB_KIMO_WITHOUT_BOOLFALSE is defined, which gives a build without this export
// for hosts that must cope with its absence.
STUB_EXPORT kimo_bool BoolFalse(char** buffer, int32_t* size)
{
    return Answer("BoolFalse", false, "", "No", buffer, size);
}
#endif
