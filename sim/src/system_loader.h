// system_loader.h: the operating system's module loader as the Module class uses it; one implementation per platform.
#ifndef QVSIM_SYSTEM_LOADER_H
#define QVSIM_SYSTEM_LOADER_H

#include <string>

namespace qvsim::sysload {

using Handle = void *;
using Entry = void (*)();

// The path to hand the loader so that it opens that very file and never
// searches its library path.
std::string filePath(const std::string &path);

// True when the file is already loaded into this process, so loading it
// again would hand back the old instance and its state.
bool alreadyLoaded(const std::string &file);

// Copies the file to a new name in the temporary directory that the loader
// takes for another module; returns the copy's path, or "" with `why` set.
std::string privateCopy(const std::string &file, std::string &why);

// Whether a loaded file's name may be removed while it stays loaded (a
// mapped file keeps its data on POSIX; Windows refuses to delete it).
extern const bool kRemoveWhileLoaded;

// A handle, or null with `why` set to the loader's own reason.
Handle open(const std::string &file, std::string &why);
Entry find(Handle module, const char *name);
void close(Handle module);

}  // namespace qvsim::sysload

#endif
