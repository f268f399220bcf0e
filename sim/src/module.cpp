// module.cpp: loads a built module with the system loader and finds its six entry points.
#include "qvsim/module.h"

#include <filesystem>

#include "system_loader.h"

namespace qvsim {

namespace {

// The loader hands back a generic function pointer; each export has its own type.
template <typename Fn>
Fn resolve(void *handle, const char *name) {
    return reinterpret_cast<Fn>(sysload::find(handle, name));
}

void removeFile(const std::string &file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

}  // namespace

Module::~Module() { unload(); }

bool Module::load(const std::string &path) {
    unload();
    error_.clear();
    path_ = path;
    std::string file = sysload::filePath(path);

    bool copied = false;
    if (sysload::alreadyLoaded(file)) {
        std::string why;
        std::string copy = sysload::privateCopy(file, why);
        if (copy.empty()) {
            error_ = "cannot copy module " + path + " for a fresh load: " + why;
            return false;
        }
        file = copy;
        copied = true;
    }

    std::string why;
    handle_ = sysload::open(file, why);
    // Where the mapping outlives the name, a copy is removed at once;
    // elsewhere when the module is freed.
    if (copied && (handle_ == nullptr || sysload::kRemoveWhileLoaded))
        removeFile(file);
    else if (copied)
        copy_ = file;
    if (handle_ == nullptr) {
        error_ = "cannot load module " + path + ": " + why;
        return false;
    }
    loadedFrom_ = file;

    // Every export is looked up; the first one missing, in the list's order, is named.
    const char *missing = nullptr;
#define QVSIM_RESOLVE(member, type, name)  \
    member = resolve<type>(handle_, name); \
    if (member == nullptr && missing == nullptr) missing = name;
    QVSIM_MODULE_EXPORTS(QVSIM_RESOLVE)
#undef QVSIM_RESOLVE
    if (missing != nullptr) {
        std::string why = "module " + path + " has no export " + missing;
        unload();
        error_ = std::move(why);
        return false;
    }
    return true;
}

void Module::unload() {
#define QVSIM_FORGET(member, type, name) member = nullptr;
    QVSIM_MODULE_EXPORTS(QVSIM_FORGET)
#undef QVSIM_FORGET
    if (handle_ != nullptr) sysload::close(handle_);
    handle_ = nullptr;
    if (!copy_.empty()) removeFile(copy_);
    copy_.clear();
    loadedFrom_.clear();
}

}  // namespace qvsim
