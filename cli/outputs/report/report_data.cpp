// report_data.cpp: what the client model worked out, as the report page's JSON.
#include "outputs/report/report_data.h"

#include <string>

#include "outputs/jsonl/client_lines.h"

namespace qvcli {

namespace {

// Colours become arrays of their channels: four entries for Rgba, three for Rgb.
Json bytes(const qvsim::Rgba &c) { return Json::array({c[0], c[1], c[2], c[3]}); }
Json bytes(const qvsim::Rgb &c) { return Json::array({c[0], c[1], c[2]}); }

// The opening of everything the clients got: the map and when it arrived.
Json arrival(int map, double arrive) {
    // Every client entry starts with map and arrive in that order, and an arrive time that is not
    // finite becomes null.
    Json j;
    j["map"] = map;
    j["arrive"] = number(arrive);
    return j;
}

Json announcementJson(const qvsim::Announcement &a) {
    const qvsim::TextParams &p = a.params;
    Json j = arrival(a.map, a.arrive);
    j["text"] = textValue(p.text);
    j["x"] = number(p.x);
    j["y"] = number(p.y);
    j["effect"] = p.effect;
    j["color1"] = bytes(p.color1);
    j["color2"] = bytes(p.color2);
    j["fadeIn"] = number(p.fadeIn);
    j["fadeOut"] = number(p.fadeOut);
    j["hold"] = number(p.hold);
    j["fx"] = number(p.fx);
    // The outcome's fields go between fx and slots; since Json keeps insertion order, the page
    // sees them in that position.
    addOutcome(j, a.outcome);
    // A broadcast is written as the string "all" rather than a list, so slots is either a string
    // or an array.
    j["slots"] = a.broadcast ? Json("all") : Json(a.slots);
    return j;
}

Json fadeJson(const qvsim::Fade &f) {
    Json j = arrival(f.map, f.arrive);
    j["duration"] = number(f.params.duration);
    j["hold"] = number(f.params.hold);
    j["flags"] = f.params.flags;
    j["color"] = bytes(f.params.color);
    j["full"] = number(f.full);
    j["clear"] = number(f.clear);
    return j;
}

Json shakeJson(const qvsim::Shake &s) {
    Json j = arrival(s.map, s.arrive);
    j["amplitude"] = number(s.params.amplitude);
    j["duration"] = number(s.params.duration);
    j["frequency"] = number(s.params.frequency);
    return j;
}

Json chatJson(const qvsim::ChatEntry &c) {
    Json j = arrival(c.map, c.arrive);
    j["text"] = textValue(c.shown.text);
    return j;
}

Json trailJson(const qvsim::Trail &t) {
    Json j = arrival(t.map, t.arrive);
    j["life"] = number(t.life);
    j["width"] = number(t.width);
    j["color"] = bytes(t.color);
    j["brightness"] = number(t.brightness);
    j["killed"] = number(t.killed);
    return j;
}

// Maps each item through toJson in the vector's order; an empty vector gives [].
template <typename T, typename F>
Json listJson(const std::vector<T> &items, F &&toJson) {
    Json out = Json::array();
    for (const T &item : items) out.push_back(toJson(item));
    return out;
}

}  // namespace

Json announcementsJson(const qvsim::ClientView &view) { return listJson(view.announcements(), announcementJson); }

Json playersJson(const qvsim::ClientView &view) {
    Json out = Json::object();
    for (const auto &[slot, p] : view.players()) {
        // Slot numbers become string keys because JSON object keys are strings, and players come
        // in the order players() yields them.
        Json &j = out[std::to_string(slot)];
        j["fades"] = listJson(p.fades, fadeJson);
        j["shakes"] = listJson(p.shakes, shakeJson);
        j["chat"] = listJson(p.chat, chatJson);
        Json trails = Json::array();
        // Trails come from trailsOf(slot) as pointers, each dereferenced, so they must stay valid
        // for this call.
        for (const qvsim::Trail *t : view.trailsOf(slot)) trails.push_back(trailJson(*t));
        j["trails"] = std::move(trails);
    }
    return out;
}

}  // namespace qvcli
