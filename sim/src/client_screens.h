// client_screens.h: what each client's screen holds at the latest time a ClientView has read: listed texts, the
// current fade and shake, the chat area.
#ifndef QVSIM_CLIENT_SCREENS_H
#define QVSIM_CLIENT_SCREENS_H

#include <cstddef>
#include <deque>
#include <map>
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

struct ClientView::Screens {
    TextBoard board;                   // a client that hears every broadcast of the map
    std::map<int, TextBoard> texts;    // each client's own, by slot
    std::map<int, std::size_t> fade;   // index into its PlayerView::fades of the fade in force
    std::map<int, std::size_t> shake;  // index into its PlayerView::shakes of the latest shake
    std::map<int, ChatArea> chat;
};

}  // namespace qvsim

#endif
