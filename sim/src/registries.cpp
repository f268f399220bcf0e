// registries.cpp: model indices and user message ids as the engine hands them out.
#include "qvsim/registries.h"

#include <stdexcept>

#include "qvsim/wire.h"

namespace qvsim {

Registries::Registries() {
    // Registered in list order, so the listed messages take consecutive ids from kFirstUserMsgId.
    for (const wire::UserMessage &u : wire::userMessages) registerUserMsg(u.name, u.bytes);
}

// A path never precached answers 0.
int Registries::modelIndex(const std::string &path) const {
    auto it = models_.find(path);
    return it == models_.end() ? 0 : it->second;
}

int Registries::precache(const std::string &path) {
    // The first path gets index 1; a repeated path keeps its index and leaves the map unchanged.
    return models_.try_emplace(path, static_cast<int>(models_.size()) + 1).first->second;
}

int Registries::registerUserMsg(const std::string &name, int size) {
    auto it = userMsgs_.find(name);
    // A repeated name returns its existing id and ignores the new size.
    if (it != userMsgs_.end()) return it->second.id;
    const int id = kFirstUserMsgId + static_cast<int>(userMsgs_.size());
    // Ids past 255 throw, and the name is not registered.
    if (id > 255) throw std::length_error("no user message id left for " + name);
    userMsgs_[name] = UserMsg{id, size};
    return id;
}

std::optional<std::string> Registries::userMsgName(int id) const {
    // Linear search over the registered names; an unknown id yields nullopt.
    for (const auto &[name, msg] : userMsgs_)
        if (msg.id == id) return name;
    return std::nullopt;
}

}  // namespace qvsim
