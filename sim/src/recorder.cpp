// recorder.cpp: the record of a module's effects and calls, and the listeners told of each effect.
#include "qvsim/recorder.h"

#include <algorithm>

namespace qvsim {

std::size_t Recorder::framingErrorCount() const {
    // Counts standalone framing errors plus the errors carried by each recorded message.
    std::size_t n = framingErrors_.size();
    for (const Message &m : messages_) n += m.errors.size();
    return n;
}

// Listeners and the id counter are kept, so ids stay unique across clears.
void Recorder::clearRecords() {
    messages_.clear();
    chat_.clear();
    items_.clear();
    commands_.clear();
    cvarSets_.clear();
    framingErrors_.clear();
    effects_.clear();
    strayCalls_.clear();
    randomCalls_.clear();
    userMsgIdCalls_.clear();
    accessCalls_.clear();
    precacheCalls_.clear();
    argvCalls_ = 0;
}

// Ids increase from nextListener_ and are never reused, even after removal.
int Recorder::addListener(Listener fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

// An unknown id removes nothing.
void Recorder::removeListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto &l) { return l.first == id; }),
        listeners_.end());
}

void Recorder::record(Effect::Kind kind, std::size_t index) {
    effects_.push_back(Effect{kind, index});
    // Each listener sees the effect after it is stored, so it can read the record by index.
    for (const auto &l : listeners_) l.second(effects_.back());
}

}  // namespace qvsim
