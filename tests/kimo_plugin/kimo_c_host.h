/* What the plain C hosts of the plug-in's tests share: the check counter, running
 * a program, small files, and a scratch installation of the plug-in. Static
 * functions: include this header in one file of a program only. */
#ifndef KIMO_C_HOST_H
#define KIMO_C_HOST_H

#include "KIMO_DLL.h"

#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static int failures = 0;

#define CHECK(cond, ...)                                                                                              \
    do {                                                                                                              \
        if (!(cond)) {                                                                                                \
            ++failures;                                                                                               \
            fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #cond);                                  \
            fprintf(stderr, __VA_ARGS__);                                                                             \
            fputc('\n', stderr);                                                                                      \
        }                                                                                                             \
    } while (0)

/* The exit code of a program run with these arguments (argv[0] is its path). */
static int run(char *const argv[])
{
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static void write_text(const char *path, const char *text)
{
    FILE *file = fopen(path, "w");
    CHECK(file != NULL, "cannot write %s", path);
    if (file) {
        fputs(text, file);
        fclose(file);
    }
}

static int remove_entry(const char *path, const struct stat *st, int flag, struct FTW *ftw)
{
    (void)st;
    (void)flag;
    (void)ftw;
    return remove(path);
}

/* Makes the scratch folder `folder` (a mkdtemp pattern, filled in) with a registry
 * of its own (the XDG folders "xdg-user", copied to `user`, and "xdg-machine"),
 * and records the library and the template there with kimo-install. 0 on success. */
static int prepare_installation(char *folder, char *user, size_t user_size, const char *installer,
                                const char *template_path, const char *library_path)
{
    char machine[1024];
    if (!mkdtemp(folder))
        return -1;
    snprintf(user, user_size, "%s/xdg-user", folder);
    snprintf(machine, sizeof machine, "%s/xdg-machine", folder);
    mkdir(user, 0700);
    mkdir(machine, 0700);
    setenv("XDG_CONFIG_HOME", user, 1);
    setenv("XDG_CONFIG_DIRS", machine, 1);
    char *install_argv[] = {(char *)installer, "--template", (char *)template_path, "--dll", (char *)library_path,
                            NULL};
    return run(install_argv) == 0 ? 0 : -1;
}

/* The plug-in's last error as text, read through its GetLastError export (a
 * static buffer, large enough for every message of the tests). */
static const char *last_error_of(kimo_bool (*get_last_error)(char **, int32_t *))
{
    static char text[4096];
    char *buffer = text;
    int32_t size = sizeof text;
    text[0] = '\0';
    if (!get_last_error(&buffer, &size))
        snprintf(text, sizeof text, "<GetLastError failed, size %d>", (int)size);
    return text;
}

/* Removes the scratch folder with everything in it. */
static void remove_folder(const char *folder) { nftw(folder, remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

#endif
