// client_screens.h: what each client's screen holds at the latest time a ClientView has read: listed texts, the
// current fade and shake, the chat area.
#ifndef QVSIM_CLIENT_SCREENS_H
#define QVSIM_CLIENT_SCREENS_H

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "qvsim/client_view.h"

namespace qvsim {

// An outcome a TextBoard settled, for the text its caller knows by `key`.
struct TextChange {
    std::size_t key;
    TextOutcome outcome;
};

// The texts one client lists.  Every call hands back the outcomes it settled.
class TextBoard {
public:
    using Change = TextChange;
    // Text `index` of `all` arrives at `now`.
    std::vector<Change> arrive(std::size_t key, std::size_t index, const std::vector<Announcement> &all, double now);
    // The screen goes: the map ended or the player left.
    std::vector<Change> clear(double now, Left why);

private:
    struct Listed {
        std::size_t key, index;
        double start, end;
    };
    void prune(double now);
    std::vector<Listed> listed_;
};

// One client's chat area, holding indices into its ChatEntry list.
class ChatArea {
public:
    void add(std::vector<ChatEntry> &lines, std::size_t i, double now);
    void clear(std::vector<ChatEntry> &lines, double now, Left why);

private:
    void advance(std::vector<ChatEntry> &lines, double now);
    void leave(std::vector<ChatEntry> &lines, double at, Left why);
    std::deque<std::size_t> area_;
};

// A slot's fade or shake in force, as an index into its list.
using InForce = std::map<int, std::size_t>;

// Adds `entry` to the slot's `list` as the one in force.
template <typename T>
void enlist(InForce &live, int slot, std::vector<T> &list, T entry) {
    live[slot] = list.size();
    list.push_back(std::move(entry));
}

// Takes the slot's entry out of force: its index, if it had one.
inline std::optional<std::size_t> retire(InForce &live, int slot) {
    const auto it = live.find(slot);
    if (it == live.end()) return std::nullopt;
    const std::size_t index = it->second;
    live.erase(it);
    return index;
}

struct ClientView::Screens {
    TextBoard board;                 // a client that hears every broadcast of the map
    std::map<int, TextBoard> texts;  // each client's own, by slot
    InForce fade;                    // index into its PlayerView::fades of the fade in force
    InForce shake;                   // index into its PlayerView::shakes of the latest shake
    std::map<int, ChatArea> chat;
};

}  // namespace qvsim

#endif
