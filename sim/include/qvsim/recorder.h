// recorder.h: the record of everything a module did to the host, in order, and the listeners told of each effect.
#ifndef QVSIM_RECORDER_H
#define QVSIM_RECORDER_H

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qvsim/records.h"

namespace qvsim {

class Recorder {
public:
    using Listener = std::function<void(const Effect &)>;

    const std::vector<Message> &messages() const { return messages_; }
    const std::vector<ChatLine> &chat() const { return chat_; }
    const std::vector<ItemGiven> &items() const { return items_; }
    const std::vector<ConsoleCommand> &commands() const { return commands_; }
    const std::vector<CvarSet> &cvarSets() const { return cvarSets_; }
    const std::vector<FramingError> &framingErrors() const { return framingErrors_; }
    const std::vector<Effect> &effects() const { return effects_; }
    // Every RandomLong, UserMsgId, HasAccess and PrecacheModel call the
    // module made, with what it passed.
    const std::vector<RandomCall> &randomCalls() const { return randomCalls_; }
    const std::vector<UserMsgIdCall> &userMsgIdCalls() const { return userMsgIdCalls_; }
    const std::vector<AccessCall> &accessCalls() const { return accessCalls_; }
    const std::vector<std::string> &precacheCalls() const { return precacheCalls_; }
    int argvCalls() const { return argvCalls_; }  // CmdArgv calls so far
    // Services-table entries the module called that this host does not
    // provide, by table index, in call order.
    const std::vector<int> &strayCalls() const { return strayCalls_; }
    // Framing faults in total: those outside messages plus every message
    // error.  A MessageBegin inside an open message counts twice: the open
    // message is recorded unfinished and the new one flagged.
    std::size_t framingErrorCount() const;
    // Forgets every record and counter above.
    void clearRecords();

    // Calls `v` with the record behind an effect.
    template <typename Visitor>
    decltype(auto) visit(const Effect &e, Visitor &&v) const {
        switch (e.kind) {
            case Effect::MessageSent:
                return v(messages_[e.index]);
            case Effect::Chat:
                return v(chat_[e.index]);
            case Effect::Item:
                return v(items_[e.index]);
            case Effect::Command:
                return v(commands_[e.index]);
            case Effect::Cvar:
                return v(cvarSets_[e.index]);
            case Effect::Framing:
                break;
        }
        return v(framingErrors_[e.index]);
    }

    // Every listener is called after each effect is recorded, in the order
    // they were added.  The id removes it again.
    int addListener(Listener fn);
    void removeListener(int id);

protected:
    void record(Effect::Kind kind, std::size_t index);

    std::vector<Message> messages_;
    std::vector<ChatLine> chat_;
    std::vector<ItemGiven> items_;
    std::vector<ConsoleCommand> commands_;
    std::vector<CvarSet> cvarSets_;
    std::vector<FramingError> framingErrors_;
    std::vector<RandomCall> randomCalls_;
    std::vector<UserMsgIdCall> userMsgIdCalls_;
    std::vector<AccessCall> accessCalls_;
    std::vector<std::string> precacheCalls_;
    int argvCalls_ = 0;
    std::vector<int> strayCalls_;

private:
    std::vector<Effect> effects_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 0;
};

}  // namespace qvsim

#endif
