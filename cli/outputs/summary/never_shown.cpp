// never_shown.cpp: the summary's section on the announcements no player ever saw, and what hid each one.
#include "outputs/summary/never_shown.h"

#include <vector>

#include "format/describe.h"
#include "qvsim/number_text.h"

namespace qvcli {

namespace {

// Where the announcement arrived: its map number and its arrival time in seconds, as timeText
// writes it.
std::string when(const qvsim::Announcement &a) {
    return "map " + std::to_string(a.map) + " at " + qvsim::timeText(a.arrive) + " s";
}

// What hid it, as a phrase.
std::string hiddenBy(const qvsim::HiddenText &h, const std::vector<qvsim::Announcement> &all) {
    // When hiddenBy holds an index, it points into the view's full announcement list, so `all`
    // must be that whole list and not only the hidden entries.
    const qvsim::Announcement *other = h.hiddenBy ? &all[*h.hiddenBy] : nullptr;
    // Wiped and Duplicate name the other announcement when one is known; RanOut breaks out to the
    // shared fallback, as does any value the switch does not match.
    switch (h.why) {
        case qvsim::Left::Wiped:
            if (other) return "wiped in the same frame by " + qvsim::quoted(other->params.text);
            return "wiped in the same frame";
        case qvsim::Left::Duplicate:
            // The other's outcome.from is when it went on screen, so the line shows how long the
            // original had been showing.
            if (other)
                return "dropped as a duplicate of " + qvsim::quoted(other->params.text) + ", on screen since " +
                       qvsim::timeText(other->outcome.from) + " s";
            return "dropped as a duplicate";
        case qvsim::Left::NoClient:
            return "sent to a slot with no player";
        case qvsim::Left::MapChanged:
            return "the map ended in its frame";
        case qvsim::Left::Disconnected:
            return "its player left in its frame";
        case qvsim::Left::RanOut:
            break;
    }
    return "gone in its own frame";
}

}  // namespace

std::string neverShownText(const qvsim::ClientView &view) {
    // Each entry's announcement index reads into view.announcements(), the same list that resolves
    // the announcement that hid it.
    const std::vector<qvsim::HiddenText> hidden = view.neverShown();
    // An empty list still prints the heading, with "none", so the section is always present.
    if (hidden.empty()) return "  announcements never visible: none\n";
    std::string out = "  announcements never visible: " + std::to_string(hidden.size()) + "\n";
    const std::vector<qvsim::Announcement> &all = view.announcements();
    for (const qvsim::HiddenText &h : hidden) {
        const qvsim::Announcement &a = all[h.announcement];
        out += "    " + qvsim::quoted(a.params.text) + ", " + when(a) + ": " + hiddenBy(h, all) + "\n";
    }
    return out;
}

}  // namespace qvcli
