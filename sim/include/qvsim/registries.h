// registries.h: the engine's numbering of precached models and user messages.
#ifndef QVSIM_REGISTRIES_H
#define QVSIM_REGISTRIES_H

#include <map>
#include <optional>
#include <string>

#include "qvsim/records.h"

namespace qvsim {

class Registries {
public:
    static constexpr int kFirstUserMsgId = 64;

    // The game's own user messages (wire::userMessages) are registered here.
    Registries();

    // Models are numbered from 1 in first-seen order; ids and indices are stable.
    int modelIndex(const std::string &path) const;  // 0 if never precached
    const std::map<std::string, int> &models() const { return models_; }
    // Precache a model as the game would (e.g. its own models at a map
    // start); returns its index.
    int precache(const std::string &path);
    // Empty the model table, as a server restart does: indices start again at 1.
    void clearModels() { models_.clear(); }

    // Register a user message.  Ids run from 64 upward; a name already
    // known keeps its id and size.  Returns its id.  Throws
    // std::length_error once the one-byte id space is used up.
    // UserMsgId from the module answers 0 for a name never registered.
    int registerUserMsg(const std::string &name, int size);
    const std::map<std::string, UserMsg> &userMsgs() const { return userMsgs_; }
    std::optional<std::string> userMsgName(int id) const;

private:
    std::map<std::string, int> models_;
    std::map<std::string, UserMsg> userMsgs_;
};

}  // namespace qvsim

#endif
