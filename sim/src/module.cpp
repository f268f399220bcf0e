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

    struct Export {
        const char *name;
        bool found;
    };
    giveFuncs = resolve<PlgGiveFuncsFn>(handle_, QV_EXPORT_DFGiveFuncs);
    gameDLLInit = resolve<PlgGameDLLInitFn>(handle_, QV_EXPORT_GameDLLInit);
    mapInit = resolve<PlgMapInitFn>(handle_, QV_EXPORT_MapInit);
    think = resolve<PlgThinkFn>(handle_, QV_EXPORT_Think);
    clientConnect = resolve<PlgClientConnectFn>(handle_, QV_EXPORT_ClientConnect);
    clientCommand = resolve<PlgClientCommandFn>(handle_, QV_EXPORT_ClientCommand);
    const Export exports[] = {
        {QV_EXPORT_DFGiveFuncs, giveFuncs != nullptr},
        {QV_EXPORT_GameDLLInit, gameDLLInit != nullptr},
        {QV_EXPORT_MapInit, mapInit != nullptr},
        {QV_EXPORT_Think, think != nullptr},
        {QV_EXPORT_ClientConnect, clientConnect != nullptr},
        {QV_EXPORT_ClientCommand, clientCommand != nullptr},
    };
    for (const Export &e : exports) {
        if (!e.found) {
            std::string missing = "module " + path + " has no export " + e.name;
            unload();
            error_ = std::move(missing);
            return false;
        }
    }
    return true;
}

void Module::unload() {
    giveFuncs = nullptr;
    gameDLLInit = nullptr;
    mapInit = nullptr;
    think = nullptr;
    clientConnect = nullptr;
    clientCommand = nullptr;
    if (handle_ != nullptr) sysload::close(handle_);
    handle_ = nullptr;
    if (!copy_.empty()) removeFile(copy_);
    copy_.clear();
    loadedFrom_.clear();
}

}  // namespace qvsim
