// client_shakes.cpp: screen shakes on the client: how long one runs and how hard it shakes as it dies away.
#include <algorithm>
#include <cmath>

#include "client_screens.h"
#include "qvsim/client_view.h"

namespace qvsim {

namespace {

// The shortest shake a client runs.
constexpr double kShortestShake = 0.01;

// f = (end − now) / duration; a shake of no duration runs its 0.01 s at full strength.
double fraction(const ShakeParams &p, double arrive, double now) {
    if (p.duration <= 0) return 1;
    return (shakeEnd(p, arrive) - now) / p.duration;
}

bool running(const ShakeParams &p, double arrive, double now) {
    return p.amplitude > 0 && p.frequency > 0 && now >= arrive && now < shakeEnd(p, arrive);
}

}  // namespace

ShakeParams shakeParams(const Decoded &d) {
    return {d.valueOf("amplitude"), d.valueOf("duration"), d.valueOf("frequency")};
}

double shakeEnd(const ShakeParams &p, double arrive) { return arrive + std::max(p.duration, kShortestShake); }

double shakeEnvelope(const ShakeParams &p, double arrive, double now) {
    if (!running(p, arrive, now)) return 0;
    const double f = fraction(p, arrive, now);
    return f * f;
}

double shakeFactor(const ShakeParams &p, double arrive, double now) {
    if (!running(p, arrive, now)) return 0;
    const double f = fraction(p, arrive, now);
    return f * f * std::sin(now * p.frequency / f);
}

void ClientView::shake(double now, const Decoded &d, const Recipients &to) {
    for (int slot : to.slots) {
        endShake(slot, now, Left::Wiped);  // a new shake replaces the old one
        Shake s;
        s.map = map_;
        s.arrive = now;
        s.params = shakeParams(d);
        s.end = shakeEnd(s.params, now);
        enlist(live_->shake, slot, players_[slot].shakes, s);
    }
}

void ClientView::endShake(int slot, double now, Left why) {
    const std::optional<std::size_t> i = retire(live_->shake, slot);
    if (!i) return;
    Shake &s = players_[slot].shakes[*i];
    if (now >= s.end) return;  // it had run out
    s.end = now;
    s.why = why;
}

const Shake *ClientView::shakeAt(int slot, int map, double t) const {
    const PlayerView *pv = player(slot);
    if (!pv) return nullptr;
    for (auto it = pv->shakes.rbegin(); it != pv->shakes.rend(); ++it)
        if (it->map == map && it->arrive <= t) return t < it->end ? &*it : nullptr;
    return nullptr;
}

}  // namespace qvsim
