// sim_host.cpp: the simulated host's engine side: what each service does with the module's calls.
#include "qvsim/sim_host.h"

#include "services.h"

namespace qvsim {

SimHost::SimHost(int maxClients, std::uint32_t seed) : World(maxClients, seed) {
    fillServices(table_, &time_, &maxClients_);
}

SimHost::~SimHost() {
    if (installedHost() == this) setInstalledHost(nullptr);
}

void SimHost::install() { setInstalledHost(this); }
SimHost *SimHost::installed() { return installedHost(); }

void SimHost::framingError(std::string what) {
    framingErrors_.push_back(FramingError{time_, std::move(what)});
    record(Effect::Framing, framingErrors_.size() - 1);
}

// Null texts from the module are kept as empty strings so a test sees the
// call rather than a crash.

void SimHost::onClientPrint(EntityHandle e, int where, const char *text) {
    chat_.push_back(ChatLine{time_, slotOf(e), where, text ? text : ""});
    record(Effect::Chat, chat_.size() - 1);
}

void SimHost::onCvarSetFloat(const char *name, float value) {
    const std::string key = name ? name : "";
    setCvar(key, value);
    cvarSets_.push_back(CvarSet{time_, key, value});
    record(Effect::Cvar, cvarSets_.size() - 1);
}

int SimHost::onHasAccess(EntityHandle e, int level) {
    const int slot = slotOf(e);
    accessCalls_.push_back(AccessCall{slot, level});
    return access(slot) ? 1 : 0;
}

void SimHost::onGiveItem(EntityHandle e, const char *className) {
    items_.push_back(ItemGiven{time_, slotOf(e), className ? className : ""});
    record(Effect::Item, items_.size() - 1);
}

void SimHost::onRunCommand(const char *line) {
    commands_.push_back(ConsoleCommand{time_, line ? line : ""});
    record(Effect::Command, commands_.size() - 1);
}

int SimHost::onPrecacheModel(const char *path) {
    precacheCalls_.push_back(path ? path : "");
    return path == nullptr ? 0 : precache(path);
}

int SimHost::onRandomLong(int low, int high) {
    const int answer = nextRandom(low, high);
    randomCalls_.push_back(RandomCall{low, high, answer});
    return answer;
}

int SimHost::onUserMsgId(const char *name, int size) {
    userMsgIdCalls_.push_back(UserMsgIdCall{name ? name : "", size});
    if (name == nullptr) return 0;
    auto it = userMsgs().find(name);
    if (it == userMsgs().end()) return 0;
    // Asking with another size than the message's is a client-breaking mistake
    // even before anything is sent.
    if (it->second.size >= 0 && it->second.size != size)
        framingError("UserMsgId(\"" + it->first + "\", " + std::to_string(size) + "): registered with " +
                     std::to_string(it->second.size) + " bytes");
    return it->second.id;
}

}  // namespace qvsim
