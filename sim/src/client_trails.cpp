// client_trails.cpp: beam trails on the client: a ribbon behind an entity until a beam kill for it or the map's end.
#include "client_screens.h"
#include "qvsim/client_view.h"

namespace qvsim {

// Temporary entities are drawn by every client; a trail is there for all who hear it.
void ClientView::beamFollow(double now, const Decoded &d, const Recipients &to) {
    if (to.slots.empty()) return;
    Trail t;
    t.map = map_;
    t.arrive = now;
    t.entity = static_cast<int>(d.valueOf("entity"));
    t.life = d.valueOf("life");
    t.width = d.valueOf("width");
    t.color = {static_cast<int>(d.valueOf("r")), static_cast<int>(d.valueOf("g")), static_cast<int>(d.valueOf("b"))};
    t.brightness = d.valueOf("brightness");
    trails_.push_back(t);
}

void ClientView::killBeam(double now, const Decoded &d, const Recipients &to) {
    if (to.slots.empty()) return;
    const int entity = static_cast<int>(d.valueOf("entity"));
    for (Trail &t : trails_)
        if (t.entity == entity && !t.gone) t.killed = t.gone = now;
}

void ClientView::endTrails(double now) {
    for (Trail &t : trails_)
        if (!t.gone) t.gone = now;
}

std::vector<const Trail *> ClientView::trailsOf(int entity) const {
    std::vector<const Trail *> out;
    for (const Trail &t : trails_)
        if (t.entity == entity) out.push_back(&t);
    return out;
}

std::vector<const Trail *> ClientView::trailsAt(int map, double t) const {
    std::vector<const Trail *> out;
    for (const Trail &trail : trails_)
        if (trail.map == map && trail.arrive <= t && (!trail.gone || t < *trail.gone)) out.push_back(&trail);
    return out;
}

}  // namespace qvsim
