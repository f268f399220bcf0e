/* load_check.c: loads a module as a server does, every symbol bound at once, and finds the six entry points.
 *
 * Built for the module's own architecture and run natively or under the
 * build's emulator, so it also works where `ldd -r` cannot (an i386 module
 * on a kernel that runs no 32-bit programs).  It is C, linked with nothing
 * but the C library, so the process holds no libstdc++ or libgcc_s that a
 * module could lean on without naming it: such a symbol stays unresolved and
 * the load fails, as it would in a server.
 */
#include <dlfcn.h>
#include <stdio.h>

#include "host_abi.h"

int main(int argc, char **argv) {
    static const char *const names[] = {QV_EXPORT_DFGiveFuncs, QV_EXPORT_GameDLLInit,   QV_EXPORT_MapInit,
                                        QV_EXPORT_Think,       QV_EXPORT_ClientConnect, QV_EXPORT_ClientCommand};
    int missing = 0;
    void *module;
    unsigned i;

    if (argc != 2) {
        fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        printf("FAIL: dlopen with RTLD_NOW: %s\n", dlerror());
        return 1;
    }
    printf("ok: loads with every symbol bound (dlopen, RTLD_NOW)\n");
    for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (!dlsym(module, names[i])) {
            printf("FAIL: no export %s\n", names[i]);
            missing = 1;
        }
    }
    if (!missing) printf("ok: exports the six entry points\n");
    dlclose(module);
    return missing;
}
