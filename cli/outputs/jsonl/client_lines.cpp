// client_lines.cpp: the JSONL lines on what the players' clients showed on a map.
#include "outputs/jsonl/client_lines.h"

namespace qvcli {

namespace {

// Every line starts with its type, map and time; the time goes through number() like every other
// float field.
Json head(const char *type, int map, double time) {
    Json j;
    j["type"] = type;
    j["map"] = map;
    j["time"] = number(time);
    return j;
}

// `i` is the announcement's place in the whole list across all maps, the same numbering hiddenBy
// uses, so the hiding text can be looked up in `all`. A broadcast writes "all" instead of the slot
// list.
Json announcementLine(const std::vector<qvsim::Announcement> &all, std::size_t i) {
    const qvsim::Announcement &a = all[i];
    const qvsim::TextOutcome &o = a.outcome;
    Json j = head("announcement", a.map, a.arrive);
    j["index"] = i;
    j["text"] = textValue(a.params.text);
    j["slots"] = a.broadcast ? Json("all") : Json(a.slots);
    addOutcome(j, o);
    j["hiddenByText"] = o.hiddenBy ? textValue(all[*o.hiddenBy].params.text) : Json(nullptr);
    return j;
}

Json fadeLine(int slot, const qvsim::Fade &f) {
    Json j = head("fade", f.map, f.arrive);
    j["slot"] = slot;
    // The color is written as a four-element array, in the order of params.color.
    j["color"] = Json::array({f.params.color[0], f.params.color[1], f.params.color[2], f.params.color[3]});
    j["flags"] = f.params.flags;
    j["duration"] = number(f.params.duration);
    j["hold"] = number(f.params.hold);
    j["full"] = number(f.full);
    j["clear"] = number(f.clear);
    // A clear time of 0 writes null for clearedBy, so the reason is given only for a fade that was
    // cleared.
    j["clearedBy"] = f.clear ? Json(qvsim::leftName(f.clearedBy)) : Json(nullptr);
    return j;
}

Json shakeLine(int slot, const qvsim::Shake &s) {
    Json j = head("shake", s.map, s.arrive);
    j["slot"] = slot;
    j["amplitude"] = number(s.params.amplitude);
    j["duration"] = number(s.params.duration);
    j["frequency"] = number(s.params.frequency);
    j["end"] = number(s.end);
    j["ended"] = qvsim::leftName(s.why);
    return j;
}

}  // namespace

// When the text was not shown, from and until are null rather than numbers, so readers must test
// shown first.
void addOutcome(Json &j, const qvsim::TextOutcome &o) {
    j["shown"] = o.shown;
    // A text shown keeps its own start, even when a duplicate of it came later.
    j["from"] = o.shown ? number(o.from) : Json(nullptr);
    j["until"] = o.shown ? number(o.until) : Json(nullptr);
    j["left"] = qvsim::leftName(o.left);
    j["hiddenBy"] = o.hiddenBy ? Json(*o.hiddenBy) : Json(nullptr);
}

// Only entries from `map` are kept. All announcements come first, then for each player, in the
// order of view.players(), that player's fades followed by their shakes.
std::vector<Json> clientLines(const qvsim::ClientView &view, int map) {
    std::vector<Json> out;
    const std::vector<qvsim::Announcement> &all = view.announcements();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].map == map) out.push_back(announcementLine(all, i));
    for (const auto &[slot, p] : view.players()) {
        for (const qvsim::Fade &f : p.fades)
            if (f.map == map) out.push_back(fadeLine(slot, f));
        for (const qvsim::Shake &s : p.shakes)
            if (s.map == map) out.push_back(shakeLine(slot, s));
    }
    return out;
}

}  // namespace qvcli
