// system_loader_posix.cpp: dlopen, dlsym and dlclose, and the private copy made with mkstemp.
#include "system_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qvsim::sysload {

const bool kRemoveWhileLoaded = true;

// A path without a slash would make the loader search the library path.
std::string filePath(const std::string &path) { return path.find('/') == std::string::npos ? "./" + path : path; }

bool alreadyLoaded(const std::string &file) {
    void *h = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (h == nullptr) return false;
    dlclose(h);
    return true;
}

std::string privateCopy(const std::string &file, std::string &why) {
    std::string name = (std::filesystem::temp_directory_path() / "qvsim-module-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return "";
    }
    ::close(fd);
    std::error_code ec;
    std::filesystem::copy_file(file, name, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        why = ec.message();
        std::filesystem::remove(name, ec);
        return "";
    }
    return name;
}

namespace {

// What to say of an ELF file built for the other word size than this
// program's; "" when it is not one.
std::string otherWordSize(const std::string &file) {
    unsigned char ident[5] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char *>(ident), sizeof ident) || std::memcmp(ident,
                                                                               "\x7f"
                                                                               "ELF",
                                                                               4) != 0)
        return "";
    const int bits = ident[4] == 1 ? 32 : ident[4] == 2 ? 64 : 0;
    const int ours = static_cast<int>(sizeof(void *) * 8);
    if (bits == 0 || bits == ours) return "";
    const std::string build =
        bits == 32 ? "the i386 build's quorvex-sim (cmake --preset i386; build/i386/bin/quorvex-sim)"
                   : "a 64-bit build's quorvex-sim (cmake --preset release; build/release/bin/quorvex-sim)";
    return "it is a " + std::to_string(bits) + "-bit module and this quorvex-sim is a " + std::to_string(ours) +
           "-bit program; load it with " + build;
}

}  // namespace

Handle open(const std::string &file, std::string &why) {
    dlerror();
    void *h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char *reason = dlerror();
        why = otherWordSize(file);
        if (why.empty()) why = reason ? reason : "unknown reason";
    }
    return h;
}

// dlsym hands back a data pointer; the exports are functions.
Entry find(Handle module, const char *name) { return reinterpret_cast<Entry>(dlsym(module, name)); }

void close(Handle module) { dlclose(module); }

}  // namespace qvsim::sysload
