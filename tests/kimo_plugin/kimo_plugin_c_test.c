/* The substances plug-in as a C host sees it: loaded with dlopen, bound by name,
 * called with the caller's own buffers. Plain C on purpose: nothing of the
 * library's language may be needed to use it.
 *
 * Usage: kimo_plugin_c_test LIBRARY TEMPLATE ISQL KIMO_INSTALL
 * Exit code 0 when every check holds; each failing check is printed. */
#define _GNU_SOURCE
#include "KIMO_DLL.h"
#include "kimo_c_host.h"

#include <dlfcn.h>
#include <ftw.h>
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

/* The table of exports, filled by name in main; every call of the test goes through it. */
static struct {
    kimo_Create_fn Create;
    kimo_Destroy_fn Destroy;
    kimo_OpenUI_fn OpenUI;
    kimo_SetModelVersions_fn SetModelVersions;
    kimo_str_fn GetSubstancesGUIDList;
    kimo_GetSubstanceInfoListByGUID_fn GetSubstanceInfoListByGUID;
    kimo_GetSubstanceChecksumByGUID_fn GetSubstanceChecksumByGUID;
    kimo_GetMetabolitesGUIDList_fn GetMetabolitesGUIDList;
    kimo_GetMetaboliteInfoListByGUID_fn GetMetaboliteInfoListByGUID;
    kimo_str_fn Version;
    kimo_str_fn GetLastError;
    kimo_str_fn IncompleteAttributeName;
    kimo_str_fn IncompleteMetabsAttributeName;
    kimo_VanTHoffTempConversion_fn VanTHoffTempConversion;
    kimo_ShowSubstanceErrorMessages_fn ShowSubstanceErrorMessages;
    kimo_BooleanToStr_fn BooleanToStr;
    kimo_StrToBoolean_fn StrToBoolean;
    kimo_str_fn BoolTrue;
    kimo_str_fn BoolFalse;
} k;

/* Returns NULL for a missing export after counting the failure; main then stops before any call
   through the table. */
static void *bind(void *library, const char *name)
{
    void *symbol = dlsym(library, name);
    CHECK(symbol != NULL, "export %s is missing", name);
    return symbol;
}

/* The last error as text (static buffer, large enough for every message here). */
static const char *last_error(void) { return last_error_of(k.GetLastError); }

/* A text result fetched the way hosts do: a first try, then one at the size asked for. */
static char *fetch(kimo_bool (*call)(void *, char **, int32_t *), void *context, kimo_bool *ok)
{
    /* The first try uses a 4-byte buffer, so most results need the second try. */
    int32_t size = 4;
    char *buffer = malloc((size_t)size);
    *ok = call(context, &buffer, &size);
    /* A false result with no error text means only that the buffer was too small; size then holds
       the room needed, as check_buffer_protocol shows. With error text set, the call really failed
       and is not retried. */
    if (!*ok && last_error()[0] == '\0') {
        buffer = realloc(buffer, (size_t)size);
        *ok = call(context, &buffer, &size);
    }
    /* Always from malloc, even when the call failed, so every caller frees it. */
    return buffer;
}

/* Here the context is the export itself, cast back to the string-result type. */
static kimo_bool call_str(void *fn, char **buffer, int32_t *size) { return ((kimo_str_fn)fn)(buffer, size); }

/* One context for the four adaptors below; each reads only the fields it needs. */
struct info_args {
    const char *guid;
    const char *metabolite;
    int32_t compartment;
};
static kimo_bool call_info(void *context, char **buffer, int32_t *size)
{
    return k.GetSubstanceInfoListByGUID(((struct info_args *)context)->guid, 0, buffer, size);
}
static kimo_bool call_checksum(void *context, char **buffer, int32_t *size)
{
    return k.GetSubstanceChecksumByGUID(((struct info_args *)context)->guid, buffer, size);
}
static kimo_bool call_metabolites(void *context, char **buffer, int32_t *size)
{
    struct info_args *a = context;
    return k.GetMetabolitesGUIDList(a->guid, a->compartment, buffer, size);
}
static kimo_bool call_metabolite_info(void *context, char **buffer, int32_t *size)
{
    struct info_args *a = context;
    return k.GetMetaboliteInfoListByGUID(a->guid, a->metabolite, a->compartment, 1, buffer, size);
}

/* Returns -1 when either file cannot be opened, otherwise the result of closing the output, which
   is 0 when the copy closed without error. */
static int copy_file(const char *from, const char *to)
{
    FILE *in = fopen(from, "rb"), *out = fopen(to, "wb");
    char chunk[65536];
    size_t n;
    if (!in || !out)
        return -1;
    while ((n = fread(chunk, 1, sizeof chunk, in)) > 0)
        fwrite(chunk, 1, n, out);
    fclose(in);
    return fclose(out);
}

/* Any path that stat can reach counts, whether it is a file, a folder or a link to one. */
static int exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

/* Four substances distinguished by their last hex digit, inserted by prepare_database; NOT_THERE
   is never inserted. */
#define SUB_BLANK "{00000000-0000-0000-0000-00000000000A}"
#define SUB_QUOTE "{00000000-0000-0000-0000-00000000000B}"
#define SUB_SEMI "{00000000-0000-0000-0000-00000000000C}"
#define SUB_UTF8 "{00000000-0000-0000-0000-00000000000D}"
#define NOT_THERE "{00000000-0000-0000-0000-0000000000FF}"

/* Every export that needs a started plug-in, called the right way. */
static void check_not_created(const char *when)
{
    char text[64];
    char *buffer = text;
    int32_t size = sizeof text;
    const char *expected = "KIMOServer DLL not created";
    double value;
    uint64_t bits;

/* Size is reset before each call, because the plug-in writes the needed size back into it. */
#define EXPECT_NOT_CREATED(call)                                                                                      \
    do {                                                                                                              \
        size = sizeof text;                                                                                           \
        CHECK(!(call), "%s: %s succeeded", when, #call);                                                              \
        CHECK(strcmp(last_error(), expected) == 0, "%s: %s: last error \"%s\"", when, #call, last_error());           \
    } while (0)

    EXPECT_NOT_CREATED(k.SetModelVersions("MODEL=VELDA/SHELL=GANDA;1"));
    EXPECT_NOT_CREATED(k.GetSubstancesGUIDList(&buffer, &size));
    EXPECT_NOT_CREATED(k.GetSubstanceInfoListByGUID(SUB_BLANK, 0, &buffer, &size));
    EXPECT_NOT_CREATED(k.GetSubstanceChecksumByGUID(SUB_BLANK, &buffer, &size));
    EXPECT_NOT_CREATED(k.GetMetabolitesGUIDList(SUB_BLANK, 1, &buffer, &size));
    EXPECT_NOT_CREATED(k.GetMetaboliteInfoListByGUID(SUB_BLANK, SUB_QUOTE, 1, 0, &buffer, &size));
    EXPECT_NOT_CREATED(k.IncompleteAttributeName(&buffer, &size));
    EXPECT_NOT_CREATED(k.IncompleteMetabsAttributeName(&buffer, &size));
    EXPECT_NOT_CREATED(k.ShowSubstanceErrorMessages(SUB_BLANK));
    /* OpenUI's result is not checked here; only the last error it leaves is. */
    k.OpenUI("", 0);
    CHECK(strcmp(last_error(), expected) == 0, "%s: OpenUI: last error \"%s\"", when, last_error());
    value = k.VanTHoffTempConversion(1.0, 20.0, 20.0, 65.4);
    /* The null value is compared by its bit pattern with KIMO_NULL_FLOAT_BITS, not with ==. */
    memcpy(&bits, &value, sizeof bits);
    CHECK(bits == KIMO_NULL_FLOAT_BITS, "%s: VanTHoffTempConversion gave %g", when, value);
    CHECK(strcmp(last_error(), expected) == 0, "%s: VanTHoff: last error \"%s\"", when, last_error());
    /* Version needs no server. */
    size = sizeof text;
    /* Version is the one export that works before Create, and it leaves no error text behind. */
    CHECK(k.Version(&buffer, &size) && strcmp(text, "KIMO 1.0.3.2") == 0, "%s: Version \"%s\"", when, text);
    CHECK(last_error()[0] == '\0', "%s: Version left \"%s\"", when, last_error());
}

/* The buffer protocol on a text of known length (Version: "KIMO 1.0.3.2", 12 bytes). */
static void check_buffer_protocol(void)
{
    char text[32];
    char *buffer = text;
    int32_t size;
    /* The 12 characters of the version text plus the terminating zero. */
    const int32_t needed = 13;

    struct {
        int32_t size;
        int result;
        const char *content;
    } cases[] = {{1, 0, ""}, {5, 0, "KIMO"}, {12, 0, "KIMO 1.0.3."}, {13, 1, "KIMO 1.0.3.2"}, {32, 1, "KIMO 1.0.3.2"}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        /* Filling with 'x' makes any byte written beyond the given room visible. */
        memset(text, 'x', sizeof text);
        size = cases[i].size;
        kimo_bool result = k.Version(&buffer, &size);
        CHECK(result == cases[i].result, "size %d: result %d", (int)cases[i].size, result);
        CHECK(size == needed, "size %d: size became %d", (int)cases[i].size, (int)size);
        CHECK(buffer == text, "size %d: the buffer pointer was changed", (int)cases[i].size);
        CHECK(strcmp(text, cases[i].content) == 0, "size %d: content \"%s\"", (int)cases[i].size, text);
        /* Nothing written past the room given. */
        for (int32_t j = cases[i].size; j < (int32_t)sizeof text; ++j)
            CHECK(text[j] == 'x', "size %d: byte %d was written", (int)cases[i].size, (int)j);
        /* A cut text is a false result with no error text, which is the case fetch tells apart
           from a failure. */
        CHECK(last_error()[0] == '\0', "size %d: a truncation is no error: \"%s\"", (int)cases[i].size, last_error());
    }

    /* Size queries write nothing. */
    int32_t queries[] = {0, -1, INT32_MIN};
    for (size_t i = 0; i < 3; ++i) {
        memset(text, 'x', sizeof text);
        size = queries[i];
        CHECK(!k.Version(&buffer, &size) && size == needed && text[0] == 'x', "size query %d: size %d",
              (int)queries[i], (int)size);
    }
    /* A NULL buffer with room claimed (100) is also treated as a size query, and the pointer is
       left NULL. */
    char *null_buffer = NULL;
    size = 100;
    CHECK(!k.Version(&null_buffer, &size) && size == needed && null_buffer == NULL, "NULL *buffer: size %d",
          (int)size);

    /* Missing pointers: false and a reason, never a crash. */
    size = sizeof text;
    /* A missing pointer gives false, with an error that names the argument. */
    CHECK(!k.Version(NULL, &size), "NULL buffer pointer accepted");
    CHECK(strstr(last_error(), "buffer") != NULL, "NULL buffer pointer: \"%s\"", last_error());
    CHECK(!k.Version(&buffer, NULL), "NULL size accepted");
    CHECK(strstr(last_error(), "size") != NULL, "NULL size: \"%s\"", last_error());

    /* GetLastError keeps the text, reads it in pieces, and follows the protocol itself. */
    CHECK(!k.StrToBoolean("y"), "StrToBoolean(\"y\") succeeded");
    const char *message = "TKIMOServer : Cannot decode \"y\" to boolean";
    char small[1] = {'x'};
    char *small_buffer = small;
    size = 1;
    /* With one byte of room, only the terminating zero is written, and size becomes the message
       length plus one: 42 + 1 = 43. */
    CHECK(!k.GetLastError(&small_buffer, &size) && small[0] == '\0' && size == (int32_t)strlen(message) + 1,
          "GetLastError into 1 byte: size %d", (int)size);
    /* Allocated at exactly the size GetLastError reported. */
    char *full = malloc((size_t)size);
    CHECK(k.GetLastError(&full, &size) && strcmp(full, message) == 0, "GetLastError: \"%s\"", full);
    /* Reading the error does not clear it. */
    CHECK(strcmp(last_error(), message) == 0, "GetLastError cleared the text: \"%s\"", last_error());
    /* A GetLastError call that fails for want of a size keeps the earlier text instead of
       replacing it, unlike Version with a NULL size. */
    CHECK(!k.GetLastError(&full, NULL) && strcmp(last_error(), message) == 0, "GetLastError(NULL size) misbehaved");
    free(full);
}

static void check_booleans(void)
{
    char text[8];
    char *buffer = text;
    int32_t size = sizeof text;
    struct {
        const char *text;
        int result;
        int fails;
    } cases[] = {{"Yes", 1, 0}, {"YES", 1, 0}, {"no", 0, 0}, {"NO", 0, 0}, {"y", 0, 1}, {"", 0, 1}, {"Yes ", 0, 1}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        kimo_bool result = k.StrToBoolean(cases[i].text);
        CHECK(result == cases[i].result, "StrToBoolean(\"%s\") = %d", cases[i].text, result);
        CHECK((last_error()[0] != '\0') == cases[i].fails, "StrToBoolean(\"%s\"): last error \"%s\"", cases[i].text,
              last_error());
    }
    CHECK(!k.StrToBoolean(NULL) && strstr(last_error(), "NULL") != NULL, "StrToBoolean(NULL): \"%s\"", last_error());

    /* On success, size is set to the length written plus its zero: 4 for "Yes", 3 for "No". */
    CHECK(k.BooleanToStr(1, &buffer, &size) && strcmp(text, "Yes") == 0, "BooleanToStr(1) \"%s\"", text);
    size = sizeof text;
    CHECK(k.BooleanToStr(0, &buffer, &size) && strcmp(text, "No") == 0, "BooleanToStr(0) \"%s\"", text);
    size = sizeof text;
    CHECK(k.BooleanToStr(7, &buffer, &size) && strcmp(text, "Yes") == 0, "any non-zero is true: \"%s\"", text);
    size = sizeof text;
    CHECK(k.BoolTrue(&buffer, &size) && strcmp(text, "Yes") == 0 && size == 4, "BoolTrue \"%s\"", text);
    size = sizeof text;
    CHECK(k.BoolFalse(&buffer, &size) && strcmp(text, "No") == 0 && size == 3, "BoolFalse \"%s\"", text);
}

/* A copy of the template with substances whose names need quoting, made with the engine's own tool. */
static void prepare_database(const char *template_path, const char *isql, const char *folder, char *db_path)
{
    char script_path[1024], script[8192];
    snprintf(db_path, 1024, "%s/kimo_db.fdb", folder);
    CHECK(copy_file(template_path, db_path) == 0, "cannot copy the template to %s", db_path);
    /* The copy gets owner read and write, so the engine can open it for writing. */
    chmod(db_path, 0600);
    snprintf(script_path, sizeof script_path, "%s/fill.sql", folder);
    /* SET NAMES UTF8 makes isql pass the name bytes as UTF-8 text. The codes a, B, c and D fix the
       sort order checked later, and the metabolite row puts SUB_UTF8 under SUB_BLANK in
       compartment 1. */
    snprintf(script, sizeof script,
             "SET NAMES UTF8;\nCONNECT '%s';\n"
             "INSERT INTO SUBSTANCES (SUBSTANCEGUID, SUBSTANCECODE, NAME) VALUES ('" SUB_BLANK "', 'D', 'with blank');\n"
             "INSERT INTO SUBSTANCES (SUBSTANCEGUID, SUBSTANCECODE, NAME) VALUES ('" SUB_QUOTE "', 'c', 'say \"hi\"');\n"
             "INSERT INTO SUBSTANCES (SUBSTANCEGUID, SUBSTANCECODE, NAME) VALUES ('" SUB_SEMI "', 'B', 'a;b');\n"
             "INSERT INTO SUBSTANCES (SUBSTANCEGUID, SUBSTANCECODE, NAME) VALUES ('" SUB_UTF8 "', 'a', "
             "'\xC3\x9Cml\xC3\xA4ut');\n"
             "INSERT INTO METABOLITES (METABOLITEID, PARENTGUID, METABOLITEGUID, COMPARTMENTID, FRAPRTDAU) VALUES "
             "(1, '" SUB_BLANK "', '" SUB_UTF8 "', 1, 0.5);\n"
             "COMMIT;\n",
             db_path);
    write_text(script_path, script);
    char *isql_argv[] = {(char *)isql, "-q", "-b", "-i", script_path, NULL};
    /* run returns -1 when isql ends without a normal exit, so that also fails the check. */
    CHECK(run(isql_argv) == 0, "isql could not fill %s", db_path);
}

static void check_started(const char *lock_path)
{
    kimo_bool ok;
    char *text;
    /* Defaults for the metabolite calls: parent SUB_BLANK, metabolite SUB_UTF8, compartment 1. */
    struct info_args args = {SUB_BLANK, SUB_UTF8, 1};

    CHECK(exists(lock_path), "no lock file %s while started", lock_path);
    CHECK(k.SetModelVersions("MODEL=VELDA/SHELL=GANDA;1"), "SetModelVersions: \"%s\"", last_error());

    /* Sorted by code without regard to case: a, B, c, D. */
    text = fetch(call_str, (void *)k.GetSubstancesGUIDList, &ok);
    /* The expected order a, B, c, D puts "B" before "c", which shows that case is ignored in the
       sort. */
    CHECK(ok && strcmp(text, SUB_UTF8 ";" SUB_SEMI ";" SUB_QUOTE ";" SUB_BLANK) == 0, "GUID list \"%s\"", text);
    free(text);

    struct {
        const char *guid;
        const char *item;
    } names[] = {{SUB_BLANK, ";\"NAME=with blank\";"},
                 {SUB_QUOTE, ";\"NAME=say \"\"hi\"\"\";"},
                 {SUB_SEMI, ";\"NAME=a;b\";"},
                 {SUB_UTF8, ";NAME=\xC3\x9Cml\xC3\xA4ut;"}};
    for (size_t i = 0; i < 4; ++i) {
        args.guid = names[i].guid;
        text = fetch(call_info, &args, &ok);
        CHECK(ok && strstr(text, names[i].item) != NULL, "info list of %s lacks %s: \"%.200s\"", names[i].guid,
              names[i].item, text);
        CHECK(strstr(text, ";INCOMPLETE=") != NULL && strstr(text, ";CHECKSUM=") != NULL, "info list tail: \"%s\"",
              text);
        free(text);
    }

    /* An unknown but well-formed GUID is no error: both calls succeed with empty text. */
    args.guid = NOT_THERE;
    text = fetch(call_info, &args, &ok);
    CHECK(ok && text[0] == '\0', "unknown GUID: \"%s\" / \"%s\"", text, last_error());
    free(text);
    text = fetch(call_checksum, &args, &ok);
    CHECK(ok && text[0] == '\0', "checksum of an unknown GUID: \"%s\" / \"%s\"", text, last_error());
    free(text);

    /* Junk GUIDs are refused with a reason and never reach the database. */
    const char *junk[] = {"{x'y}", "' OR 1=1 --", "\"", "", "{00000000-0000-0000-0000-00000000000A} "};
    /* Even a valid GUID followed by a blank is refused. */
    for (size_t i = 0; i < 5; ++i) {
        args.guid = junk[i];
        text = fetch(call_info, &args, &ok);
        CHECK(!ok && strstr(last_error(), "is not a substance GUID") != NULL, "junk GUID <%s>: \"%s\"", junk[i],
              last_error());
        free(text);
    }
    char dummy[8];
    char *dummy_buffer = dummy;
    int32_t size = sizeof dummy;
    /* A NULL GUID is refused with an error that mentions NULL. */
    CHECK(!k.GetSubstanceInfoListByGUID(NULL, 0, &dummy_buffer, &size) && strstr(last_error(), "NULL"),
          "NULL GUID: \"%s\"", last_error());

    args.guid = SUB_BLANK;
    args.compartment = 1;
    /* Compartment 1 holds the one metabolite row, compartment 2 holds none, and 4 lies outside the
       range 1 to 3. */
    text = fetch(call_metabolites, &args, &ok);
    CHECK(ok && strcmp(text, SUB_UTF8) == 0, "metabolites in soil: \"%s\"", text);
    free(text);
    args.compartment = 2;
    text = fetch(call_metabolites, &args, &ok);
    CHECK(ok && text[0] == '\0', "metabolites in water: \"%s\"", text);
    free(text);
    args.compartment = 4;
    text = fetch(call_metabolites, &args, &ok);
    CHECK(!ok && strstr(last_error(), "Compartment 4 must lie in 1..3") != NULL, "compartment 4: \"%s\"",
          last_error());
    free(text);
    args.compartment = 1;
    text = fetch(call_metabolite_info, &args, &ok);
    /* 0.5 comes back as "0,5", written with the separator passed to Create in main. */
    CHECK(ok && strstr(text, ";FRAPRTDAU=0,5") != NULL, "metabolite info with \",\": \"%s\"", text);
    free(text);

    text = fetch(call_str, (void *)k.IncompleteAttributeName, &ok);
    CHECK(ok && strcmp(text, "INCOMPLETE") == 0, "IncompleteAttributeName \"%s\"", text);
    free(text);
    text = fetch(call_str, (void *)k.IncompleteMetabsAttributeName, &ok);
    CHECK(ok && strcmp(text, "INCOMPLETE_METABS") == 0, "IncompleteMetabsAttributeName \"%s\"", text);
    free(text);

    /* Van 't Hoff: T = Tr gives V; a temperature below absolute zero and a non-finite result fail. */
    double value = k.VanTHoffTempConversion(2.5, 20.0, 20.0, 65.4);
    /* When T equals Tr, the value comes back exactly unchanged. */
    CHECK(value == 2.5 && last_error()[0] == '\0', "T = Tr: %g \"%s\"", value, last_error());
    value = k.VanTHoffTempConversion(1.0, 20.0, 30.0, 65.4);
    /* Raising the temperature from 20 to 30 degrees with E 65.4 multiplies the value by about
       2.4232. */
    CHECK(fabs(value - 2.4232453625465) < 1e-9, "20 -> 30 degrees: %g", value);
    struct {
        double t, e;
        const char *error;
    } failing[] = {{-273.16, 65.4, "below -273.15"}, {-273.15, 0.0, "finite"}, {-273.15, -10.0, "finite"}};
    for (size_t i = 0; i < 3; ++i) {
        uint64_t bits;
        value = k.VanTHoffTempConversion(1.0, 20.0, failing[i].t, failing[i].e);
        memcpy(&bits, &value, sizeof bits);
        CHECK(bits == KIMO_NULL_FLOAT_BITS, "T %g, E %g: %g is not the null value", failing[i].t, failing[i].e, value);
        CHECK(strstr(last_error(), failing[i].error) != NULL, "T %g: \"%s\"", failing[i].t, last_error());
    }

    /* Incomplete substances have a report, but this build has no window to show it in. */
    CHECK(!k.ShowSubstanceErrorMessages(SUB_BLANK) && strstr(last_error(), "errors window") != NULL,
          "ShowSubstanceErrorMessages: \"%s\"", last_error());
    /* The GUID check comes before the attempt to show a window. */
    CHECK(!k.ShowSubstanceErrorMessages("{'}") && strstr(last_error(), "is not a substance GUID") != NULL,
          "ShowSubstanceErrorMessages with a junk GUID: \"%s\"", last_error());

    /* The editor itself is driven by the editor's own C host test; a missing argument is refused before it. */
    k.OpenUI(NULL, 1);
    /* A NULL argument is refused with an error that mentions NULL. */
    CHECK(strstr(last_error(), "NULL") != NULL, "OpenUI(NULL): \"%s\"", last_error());

    /* A second Create without Destroy is refused and changes nothing. */
    CHECK(!k.Create(",") &&
              strcmp(last_error(), "Error: Object already created, use TKIMORegistry.GetSingleton.") == 0,
          "second Create: \"%s\"", last_error());
    /* Proves the refused Create left the running plug-in untouched. */
    text = fetch(call_str, (void *)k.GetSubstancesGUIDList, &ok);
    CHECK(ok, "the plug-in stopped working after a second Create: \"%s\"", last_error());
    free(text);
}

int main(int argc, char **argv)
{
    /* Exit code 2 is kept for wrong usage, apart from 1 for failed checks. */
    if (argc != 5) {
        fprintf(stderr, "usage: %s LIBRARY TEMPLATE ISQL KIMO_INSTALL\n", argv[0]);
        return 2;
    }
    const char *library_path = argv[1], *template_path = argv[2], *isql = argv[3], *installer = argv[4];

    /* mkdtemp fills in the X's in place, so this array must stay writable. */
    char folder[] = "/tmp/kimo_plugin_c_XXXXXX";
    char user[1024], store[1200], db_path[1024], lock_path[1024];
    /* Runs before the library is loaded and sets the XDG variables, so the plug-in sees only the
       scratch folders. */
    CHECK(prepare_installation(folder, user, sizeof user, installer, template_path, library_path) == 0,
          "the scratch installation failed");

    /* RTLD_NOW resolves the library's symbols at load time, so a missing dependency fails here and
       not at the first call. */
    void *library = dlopen(library_path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", library_path, dlerror());
        return 1;
    }
/* Each symbol goes through void* into the typed member of the table. */
#define BIND(name) k.name = (void *)bind(library, #name)
    BIND(Create); BIND(Destroy); BIND(OpenUI); BIND(SetModelVersions); BIND(GetSubstancesGUIDList);
    BIND(GetSubstanceInfoListByGUID); BIND(GetSubstanceChecksumByGUID); BIND(GetMetabolitesGUIDList);
    BIND(GetMetaboliteInfoListByGUID); BIND(Version); BIND(GetLastError); BIND(IncompleteAttributeName);
    BIND(IncompleteMetabsAttributeName); BIND(VanTHoffTempConversion); BIND(ShowSubstanceErrorMessages);
    BIND(BooleanToStr); BIND(StrToBoolean); BIND(BoolTrue); BIND(BoolFalse);
    /* Stops here if any export is missing, since calling a NULL member of the table would crash. */
    if (failures)
        return 1;

    check_not_created("before Create");
    check_buffer_protocol();
    check_booleans();

    /* No database chosen yet, and nobody to ask: the start is cancelled. */
    CHECK(!k.Create(".") && strcmp(last_error(), "User cancelled startup of KIMO.") == 0, "cancelled start: \"%s\"",
          last_error());
    /* Destroy follows every failed Create, because a failed start can leave singletons behind that
       block the next one. */
    k.Destroy();
    CHECK(!k.Create(NULL) && strstr(last_error(), "NULL") != NULL, "Create(NULL): \"%s\"", last_error());
    k.Destroy();

    /* The database is made and recorded only now, so the cancelled start above had none to find. */
    prepare_database(template_path, isql, folder, db_path);
    snprintf(lock_path, sizeof lock_path, "%s/kimo_db.lck", folder);
    snprintf(store, sizeof store, "%s/KaldaVeldaSuite", user);
    mkdir(store, 0700);
    /* The store file read by the plug-in, under the user XDG folder that prepare_installation set. */
    snprintf(store, sizeof store, "%s/KaldaVeldaSuite/registry.ini", user);
    char registry[2048];
    /* Records db_path under kimo_db, so Create finds the database without asking. */
    snprintf(registry, sizeof registry, "[SOFTWARE/Orvalis/KIMO]\nkimo_db=%s\n", db_path);
    write_text(store, registry);

    /* A separator that is not one character fails after connecting; Destroy still releases everything. */
    CHECK(!k.Create("") &&
              strcmp(last_error(), "TKIMOServer.Create : decimal separator must be exactly one charachter") == 0,
          "empty separator: \"%s\"", last_error());
    /* Destroy also removes the lock file of a start that failed after connecting. */
    k.Destroy();
    CHECK(!exists(lock_path), "lock file left after Destroy");
    /* Two characters are refused just like none. */
    CHECK(!k.Create(".,") && strstr(last_error(), "exactly one charachter") != NULL, "two characters: \"%s\"",
          last_error());
    k.Destroy();

    /* Starts with ",", which check_started expects in decimal output such as FRAPRTDAU=0,5. */
    CHECK(k.Create(","), "Create: \"%s\"", last_error());
    /* check_started assumes a working start, so it is skipped after any earlier failure. */
    if (!failures)
        check_started(lock_path);
    k.Destroy();
    /* Destroy leaves no error text behind. */
    CHECK(last_error()[0] == '\0', "Destroy set \"%s\"", last_error());
    CHECK(!exists(lock_path), "lock file left after Destroy");
    /* After Destroy, every export behaves as it did before the first Create. */
    check_not_created("after Destroy");

    /* Started again in the same process. */
    CHECK(k.Create("."), "Create after Destroy: \"%s\"", last_error());
    k.Destroy();

    /* FTW_DEPTH removes the contents before their folder; FTW_PHYS keeps the walk from following
       links. */
    remove_folder(folder);
    if (failures == 0)
        fprintf(stderr, "all checks passed\n");
    /* 1 when any check failed, 0 otherwise. */
    return failures ? 1 : 0;
}
