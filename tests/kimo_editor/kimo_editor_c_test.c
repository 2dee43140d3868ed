/* The substance editor from a C host, as a host program meets it: the
 * demonstration substances are added with kimo-install --demo-substances, then
 * the host calls Create, SetModelVersions and OpenUI. The host cannot reach the
 * window, so the editor runs the script named by KIMO_EDITOR_SCRIPT: it edits and
 * saves a substance, copies one with its metabolites, tries a metabolite loop
 * (refused) and deletes a substance after the question with its link count. The
 * host then reads the result back through the plug-in's exports.
 *
 * Usage: kimo_editor_c_test LIBRARY TEMPLATE KIMO_INSTALL */
#define _GNU_SOURCE
#include "KIMO_DLL.h"
#include "kimo_c_host.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* These exports are looked up with dlsym in main and kept global so that last_error and info_value
   can reach them. */
static kimo_str_fn get_last_error;
static kimo_str_fn get_guids;
static kimo_GetSubstanceInfoListByGUID_fn get_info;
static kimo_GetMetabolitesGUIDList_fn get_metabolites;

/* One 1 MiB buffer is shared by every export that returns a list. Its pointer and size are passed
   by address, so each caller resets both before a call. */
static char buffer_text[1 << 20];

static const char *last_error(void) { return last_error_of(get_last_error); }

/* Reads at most 65535 bytes into a static buffer, returning "" when the file cannot be opened.
   Each call overwrites the text of the last one. */
static char *read_text(const char *path)
{
    static char text[1 << 16];
    FILE *file = fopen(path, "r");
    text[0] = '\0';
    if (file) {
        size_t n = fread(text, 1, sizeof text - 1, file);
        text[n] = '\0';
        fclose(file);
    }
    return text;
}

/* The value of NAME= in a substance's info list ("" when missing). */
static const char *info_value(const char *guid, const char *name, char *value, size_t size)
{
    char *buffer = buffer_text;
    int32_t length = sizeof buffer_text;
    value[0] = '\0';
    if (!get_info(guid, 0, &buffer, &length))
        return value;
    char key[64];
    snprintf(key, sizeof key, "%s=", name);
    /* A match counts only at the start of the list or right after ';' or '"', so a key ending in
       the same letters is passed over. The value runs to the next ';' or '"' and is cut to size-1
       bytes, e.g. ";MolMass=123,5;" gives "123,5". A failed get_info leaves "". */
    for (char *at = strstr(buffer, key); at; at = strstr(at + 1, key))
        if (at == buffer || at[-1] == ';' || at[-1] == '"') {
            at += strlen(key);
            size_t n = strcspn(at, ";\"");
            if (n >= size)
                n = size - 1;
            memcpy(value, at, n);
            value[n] = '\0';
            break;
        }
    return value;
}

int main(int argc, char **argv)
{
    /* A wrong argument count exits with 2, apart from the 1 used for failed checks and setup. */
    if (argc != 4) {
        fprintf(stderr, "usage: %s LIBRARY TEMPLATE KIMO_INSTALL\n", argv[0]);
        return 2;
    }
    const char *library_path = argv[1], *template_path = argv[2], *installer = argv[3];

    char folder[] = "/tmp/kimo_editor_c_XXXXXX";
    char user[1024], store[1200], db_path[1024], script[1024], log[1100], registry[2048];
    if (prepare_installation(folder, user, sizeof user, installer, template_path, library_path) != 0) {
        fprintf(stderr, "the scratch installation failed\n");
        return 1;
    }

    /* The user's database where the registry says, made from the template on first use. */
    snprintf(db_path, sizeof db_path, "%s/kimo_db.fdb", folder);
    /* The registry file written in the user folder points the plug-in at kimo_db.fdb in the
       scratch folder. */
    snprintf(store, sizeof store, "%s/KaldaVeldaSuite", user);
    mkdir(store, 0700);
    snprintf(store, sizeof store, "%s/KaldaVeldaSuite/registry.ini", user);
    snprintf(registry, sizeof registry, "[SOFTWARE/Orvalis/KIMO]\nkimo_db=%s\n", db_path);
    write_text(store, registry);
    char *demo_argv[] = {(char *)installer, "--demo-substances", NULL};
    CHECK(run(demo_argv) == 0, "kimo-install --demo-substances failed");

    snprintf(script, sizeof script, "%s/editor.script", folder);
    snprintf(log, sizeof log, "%s/editor.log", folder);
    /* Each "answer" line precedes the step whose question it answers, e.g. "answer Yes" before
       "click btnCopy". The script's own # lines tell what each group does. */
    write_text(script,
               "# edit and save MET2\n"
               "select grdSubstances MET2\n"
               "type MolMass 123,5\n"
               "click btnSave\n"
               "# copy DEMO with its metabolite\n"
               "select grdSubstances DEMO\n"
               "answer Yes\n"
               "click btnCopy\n"
               "# MET2 cannot form DEMO: DEMO forms MET1, which forms MET2\n"
               "select grdSubstances MET2\n"
               "click btnMetabolites\n"
               "click btnInsertSoil\n"
               "choose cbxMetaboliteSoil DEMO (Demonstration parent)\n"
               "type edtFractionSoil 0,2\n"
               "click btnSaveSoil\n"
               "answer No\n"
               "close\n"
               "# DEMO goes, with its one link\n"
               "select grdSubstances DEMO\n"
               "answer OK\n"
               "click btnDelete\n"
               "close\n");
    /* Both variables are set before the library is loaded and OpenUI is called. */
    setenv("KIMO_EDITOR_SCRIPT", script, 1);
    setenv("KIMO_EDITOR_SCRIPT_LOG", log, 1);

    /* RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
       during the run. */
    void *library = dlopen(library_path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", library_path, dlerror());
        return 1;
    }
    kimo_Create_fn create = (kimo_Create_fn)dlsym(library, "Create");
    kimo_Destroy_fn destroy = (kimo_Destroy_fn)dlsym(library, "Destroy");
    kimo_SetModelVersions_fn set_model_versions = (kimo_SetModelVersions_fn)dlsym(library, "SetModelVersions");
    kimo_OpenUI_fn open_ui = (kimo_OpenUI_fn)dlsym(library, "OpenUI");
    get_last_error = (kimo_str_fn)dlsym(library, "GetLastError");
    get_guids = (kimo_str_fn)dlsym(library, "GetSubstancesGUIDList");
    get_info = (kimo_GetSubstanceInfoListByGUID_fn)dlsym(library, "GetSubstanceInfoListByGUID");
    get_metabolites = (kimo_GetMetabolitesGUIDList_fn)dlsym(library, "GetMetabolitesGUIDList");
    if (!create || !destroy || !set_model_versions || !open_ui || !get_last_error || !get_guids || !get_info ||
        !get_metabolites) {
        fprintf(stderr, "an export is missing\n");
        return 1;
    }

    CHECK(create(","), "Create: \"%s\"", last_error());
    CHECK(set_model_versions("TEST;1"), "SetModelVersions: \"%s\"", last_error());
    /* OpenUI returns no result, so its success is judged by GetLastError being empty afterwards. */
    open_ui("", 0);
    CHECK(last_error()[0] == '\0', "OpenUI: \"%s\"", last_error());

    /* What the editor said and asked. */
    const char *said = read_text(log);
    CHECK(strstr(said, "Information: The substance \"DEMO\" has been copied to \"COPY\".") != NULL,
          "no copy message in:\n%s", said);
    CHECK(strstr(said, "Error: Saving this transformation cannot take place because a circular error would be "
                       "introduced.") != NULL,
          "the loop was not refused:\n%s", said);
    CHECK(strstr(said, "Confirmation: Deleting this item will also delete 1 links to metabolites of this substance, "
                       "do you want to continue ?") != NULL,
          "no count question:\n%s", said);
    /* A log line starting "fail: " or "error: " marks a script step that did not go as written. */
    CHECK(strstr(said, "\nfail: ") == NULL && strstr(said, "\nerror: ") == NULL, "the script failed:\n%s", said);

    /* What the database holds now: COPY, MET1 and MET2; COPY forms MET1, MET1 forms MET2. */
    char *buffer = buffer_text;
    int32_t size = sizeof buffer_text;
    CHECK(get_guids(&buffer, &size), "GetSubstancesGUIDList: \"%s\"", last_error());
    char guids[8][64];
    char codes[8][16];
    int count = 0;
    /* strtok splits buffer_text in place; at most 8 guids are kept, and exactly 3 must come back
       since DEMO was deleted. */
    for (char *guid = strtok(buffer_text, ";"); guid && count < 8; guid = strtok(NULL, ";"))
        snprintf(guids[count++], sizeof guids[0], "%s", guid);
    CHECK(count == 3, "%d substances", count);
    for (int i = 0; i < count; ++i)
        info_value(guids[i], "SUBSTANCECODE", codes[i], sizeof codes[i]);
    for (int i = 0; i < count; ++i) {
        char molmass[64], expected_child[16] = "";
        /* The expected first metabolite is chosen by code: MET2 forms none, COPY forms MET1
           (copied with DEMO's link), and MET1 forms MET2. Only MET2 also has its saved MolMass
           checked. */
        if (strcmp(codes[i], "MET2") == 0) {
            CHECK(strcmp(info_value(guids[i], "MolMass", molmass, sizeof molmass), "123,5") == 0,
                  "MET2 MolMass %s", molmass);
        } else if (strcmp(codes[i], "COPY") == 0) {
            strcpy(expected_child, "MET1");
        } else if (strcmp(codes[i], "MET1") == 0) {
            strcpy(expected_child, "MET2");
        } else {
            CHECK(0, "unexpected substance %s", codes[i]);
        }
        buffer = buffer_text;
        size = sizeof buffer_text;
        CHECK(get_metabolites(guids[i], 1, &buffer, &size), "GetMetabolitesGUIDList: \"%s\"", last_error());
        char child[16] = "";
        for (int j = 0; j < count; ++j)
            if (buffer_text[0] && strcmp(buffer_text, guids[j]) == 0)
                strcpy(child, codes[j]);
        /* The whole list must equal one guid, whose code is the expected child. An empty list is
           right only when no child is expected. */
        CHECK(strcmp(child, expected_child) == 0 && (buffer_text[0] != '\0') == (expected_child[0] != '\0'),
              "%s forms \"%s\" (list \"%s\"), expected \"%s\"", codes[i], child, buffer_text, expected_child);
    }

    destroy();
    remove_folder(folder);
    /* `failures`, from the host header, decides the exit code: 0 when every check passed,
       otherwise 1. */
    if (failures == 0)
        fprintf(stderr, "all checks passed\n");
    return failures ? 1 : 0;
}
