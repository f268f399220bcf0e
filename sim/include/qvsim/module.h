// module.h: loads a built module by path and resolves its six entry points (dlopen on POSIX, LoadLibrary on Windows).
#ifndef QVSIM_MODULE_H
#define QVSIM_MODULE_H

#include <string>

#include "host_abi.h"

// The six exports: the member that holds each, its type and its name.
#define QVSIM_MODULE_EXPORTS(X)                                   \
    X(giveFuncs, PlgGiveFuncsFn, QV_EXPORT_DFGiveFuncs)           \
    X(gameDLLInit, PlgGameDLLInitFn, QV_EXPORT_GameDLLInit)       \
    X(mapInit, PlgMapInitFn, QV_EXPORT_MapInit)                   \
    X(think, PlgThinkFn, QV_EXPORT_Think)                         \
    X(clientConnect, PlgClientConnectFn, QV_EXPORT_ClientConnect) \
    X(clientCommand, PlgClientCommandFn, QV_EXPORT_ClientCommand)

namespace qvsim {

class Module {
public:
    Module() = default;
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    // Loads the file; on failure returns false and error() names the file
    // and the loader's reason, or the missing export.  Every load starts
    // the module from its freshly loaded state: if the file is still mapped
    // (another Module holds it, or it cannot be unmapped), a private copy is
    // loaded instead.  A load while loaded unloads first.
    bool load(const std::string &path);
    void unload();
    bool loaded() const { return handle_ != nullptr; }
    const std::string &error() const { return error_; }
    const std::string &path() const { return path_; }
    // The file actually mapped: path() or the private copy.  A copy's name
    // is removed at once where the system allows it (POSIX), else at unload.
    const std::string &loadedFrom() const { return loadedFrom_; }

#define QVSIM_EXPORT_MEMBER(member, type, name) type member = nullptr;
    QVSIM_MODULE_EXPORTS(QVSIM_EXPORT_MEMBER)
#undef QVSIM_EXPORT_MEMBER

private:
    void *handle_ = nullptr;
    std::string error_;
    std::string path_;
    std::string loadedFrom_;
    std::string copy_;  // a private copy to remove once the module is freed
};

}  // namespace qvsim

#endif
