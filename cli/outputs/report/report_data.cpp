// report_data.cpp: what the client model worked out, as the report page's JSON.
#include "outputs/report/report_data.h"

#include <string>

namespace qvcli {

namespace {

Json bytes(const qvsim::Rgba &c) { return Json::array({c[0], c[1], c[2], c[3]}); }
Json bytes(const qvsim::Rgb &c) { return Json::array({c[0], c[1], c[2]}); }

Json optionalTime(const std::optional<double> &t) { return t ? number(*t) : Json(nullptr); }

Json announcementJson(const qvsim::Announcement &a) {
    const qvsim::TextParams &p = a.params;
    const qvsim::TextOutcome &o = a.outcome;
    Json j;
    j["map"] = a.map;
    j["arrive"] = number(a.arrive);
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
    j["shown"] = o.shown;
    // A text shown keeps its own start, even when a duplicate of it came later.
    j["from"] = o.shown ? number(o.from) : Json(nullptr);
    j["until"] = o.shown ? number(o.until) : Json(nullptr);
    j["left"] = qvsim::leftName(o.left);
    j["hiddenBy"] = o.hiddenBy ? Json(*o.hiddenBy) : Json(nullptr);
    j["slots"] = a.broadcast ? Json("all") : Json(a.slots);
    return j;
}

Json fadeJson(const qvsim::Fade &f) {
    Json j;
    j["map"] = f.map;
    j["arrive"] = number(f.arrive);
    j["duration"] = number(f.params.duration);
    j["hold"] = number(f.params.hold);
    j["flags"] = f.params.flags;
    j["color"] = bytes(f.params.color);
    j["full"] = optionalTime(f.full);
    j["clear"] = optionalTime(f.clear);
    return j;
}

Json shakeJson(const qvsim::Shake &s) {
    Json j;
    j["map"] = s.map;
    j["arrive"] = number(s.arrive);
    j["amplitude"] = number(s.params.amplitude);
    j["duration"] = number(s.params.duration);
    j["frequency"] = number(s.params.frequency);
    return j;
}

Json chatJson(const qvsim::ChatEntry &c) {
    Json j;
    j["map"] = c.map;
    j["arrive"] = number(c.arrive);
    j["text"] = textValue(c.shown.text);
    return j;
}

Json trailJson(const qvsim::Trail &t) {
    Json j;
    j["map"] = t.map;
    j["arrive"] = number(t.arrive);
    j["life"] = number(t.life);
    j["width"] = number(t.width);
    j["color"] = bytes(t.color);
    j["brightness"] = number(t.brightness);
    j["killed"] = optionalTime(t.killed);
    return j;
}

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
        Json &j = out[std::to_string(slot)];
        j["fades"] = listJson(p.fades, fadeJson);
        j["shakes"] = listJson(p.shakes, shakeJson);
        j["chat"] = listJson(p.chat, chatJson);
        Json trails = Json::array();
        for (const qvsim::Trail *t : view.trailsOf(slot)) trails.push_back(trailJson(*t));
        j["trails"] = std::move(trails);
    }
    return out;
}

}  // namespace qvcli
