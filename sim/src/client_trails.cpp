// client_trails.cpp: beam trails on the client: a ribbon behind an entity until a beam kill for it or the map's end.
#include "client_screens.h"
#include "qvsim/client_view.h"

namespace qvsim {

namespace {

double number(const Decoded &d, const char *name) {
    const Field *f = d.field(name);
    return f ? f->value : 0;
}
int whole(const Decoded &d, const char *name) { return static_cast<int>(number(d, name)); }

}  // namespace

// Temporary entities are drawn by every client; a trail is there for all who hear it.
void ClientView::beamFollow(double now, const Decoded &d, const Recipients &to) {
    if (to.slots.empty()) return;
    Trail t;
    t.map = map_;
    t.arrive = now;
    t.entity = whole(d, "entity");
    t.life = number(d, "life");
    t.width = number(d, "width");
    t.color = {whole(d, "r"), whole(d, "g"), whole(d, "b")};
    t.brightness = number(d, "brightness");
    trails_.push_back(t);
}

void ClientView::killBeam(double now, const Decoded &d, const Recipients &to) {
    if (to.slots.empty()) return;
    const int entity = whole(d, "entity");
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
