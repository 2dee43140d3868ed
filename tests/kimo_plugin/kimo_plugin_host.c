/* A minimal host of the substances plug-in for start-up tests in separate
 * processes: starts the plug-in, reports the outcome on one line, keeps it
 * running until its standard input ends, then shuts it down.
 *
 * Usage: kimo_plugin_host LIBRARY SEPARATOR
 * Output: "created 1|0 <last error>" (line breaks of the error shown as "|"),
 *         "term-handled" each time its own SIGTERM handler runs,
 *         then "destroyed" once standard input has ended.
 * The host installs its SIGTERM handler before Create, as a program with a
 * shutdown of its own does, unless KIMO_HOST_DEFAULT_SIGNALS is set; the plug-in
 * must leave the handler, or the default action, in place. */
#include "KIMO_DLL.h"

#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void on_sigterm(int signal)
{
    static const char line[] = "term-handled\n";
    (void)signal;
    if (write(STDOUT_FILENO, line, sizeof line - 1) < 0)
        _exit(3);
}

int main(int argc, char **argv)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_sigterm;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (!getenv("KIMO_HOST_DEFAULT_SIGNALS"))
        sigaction(SIGTERM, &action, NULL);

    if (argc != 3) {
        fprintf(stderr, "usage: %s LIBRARY SEPARATOR\n", argv[0]);
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        printf("load-failed %s\n", dlerror());
        return 1;
    }
    kimo_Create_fn create = (kimo_Create_fn)dlsym(library, "Create");
    kimo_Destroy_fn destroy = (kimo_Destroy_fn)dlsym(library, "Destroy");
    kimo_str_fn last_error = (kimo_str_fn)dlsym(library, "GetLastError");
    if (!create || !destroy || !last_error) {
        printf("bind-failed\n");
        return 1;
    }

    const kimo_bool created = create(argv[2]);
    char text[4096];
    char *buffer = text;
    int32_t size = sizeof text;
    if (!last_error(&buffer, &size))
        strcpy(text, "<unreadable last error>");
    for (char *c = text; *c; ++c)
        if (*c == '\r' || *c == '\n')
            *c = '|';
    printf("created %d %s\n", (int)created, text);
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin))
        ;
    destroy();
    printf("destroyed\n");
    fflush(stdout);
    return 0;
}
