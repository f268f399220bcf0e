// client_fades.cpp: screen fades on the client: the schedule a fade sets, its alpha, when it is at full strength and
// when another one replaces it.
#include <algorithm>

#include "client_screens.h"
#include "qvsim/client_view.h"
#include "qvsim/wire.h"

namespace qvsim {

namespace {

bool has(const FadeParams &p, int flag) { return (p.flags & flag) != 0; }

}  // namespace

FadeParams fadeParams(const Decoded &d) {
    return {d.valueOf("duration"),
            d.valueOf("holdTime"),
            static_cast<int>(d.rawOf("flags")),
            {static_cast<int>(d.rawOf("r")), static_cast<int>(d.rawOf("g")), static_cast<int>(d.rawOf("b")),
             static_cast<int>(d.rawOf("a"))}};
}

FadeTiming fadeTiming(const FadeParams &p, double arrive) {
    FadeTiming t;
    // A duration of zero or less leaves the fade unscheduled, so fadeAlpha shows a stay-out fade
    // at its alpha and any other fade not at all.
    if (p.duration <= 0) return t;
    t.scheduled = true;
    const double a = p.color[3];
    // Fade out: alpha climbs from 0 to a over the duration, then holds until reset. With a=200,
    // duration 2, hold 1 and arrival at 10, speed is -100, end is 12 and reset is 13.
    if (has(p, wire::FFADE_OUT)) {
        t.speed = -a / p.duration;
        t.end = arrive + p.duration;
        t.totalEnd = t.end;
        t.reset = t.end + p.hold;
    } else {
        // Fade in: alpha stays at a until reset (arrival plus hold), then falls to 0 by end.
        t.speed = a / p.duration;
        t.reset = arrive + p.hold;
        t.end = t.reset + p.duration;
        t.totalEnd = t.end;
    }
    return t;
}

double fadeAlpha(const FadeParams &p, const FadeTiming &t, double now) {
    const double a = p.color[3];
    const bool stay = has(p, wire::FFADE_STAYOUT);
    if (!t.scheduled) return stay ? a : 0;
    // A fade that is not stay-out shows nothing once it is past both reset and end.
    if (!stay && now > t.reset && now > t.end) return 0;
    double alpha = 0;
    if (stay)
        alpha = has(p, wire::FFADE_OUT) && now < t.totalEnd ? a + t.speed * (t.totalEnd - now) : a;
    else
        alpha = t.speed * (t.end - now) + (has(p, wire::FFADE_OUT) ? a : 0);
    // Before a fade in's reset, speed*(end-now) exceeds a, and the clamp holds it at a. In the
    // fade out example at t=11, -100*1+200 gives 100.
    return std::clamp(alpha, 0.0, a);
}

// A fade out reaches its alpha when its ramp ends; a fade in starts there.
std::optional<double> fadeFullFrom(const FadeParams &p, const FadeTiming &t, double arrive) {
    // A fade with zero alpha never counts as being at full strength.
    if (p.color[3] == 0) return std::nullopt;
    if (!t.scheduled) return has(p, wire::FFADE_STAYOUT) ? std::optional<double>(arrive) : std::nullopt;
    return has(p, wire::FFADE_OUT) ? t.end : arrive;
}

std::optional<double> fadeFullUntil(const FadeParams &p, const FadeTiming &t, double arrive) {
    // A stay-out fade stays full with no end, so it has no end time. Other fades are full until
    // reset.
    if (!fadeFullFrom(p, t, arrive) || has(p, wire::FFADE_STAYOUT)) return std::nullopt;
    return t.reset;
}

std::optional<double> fadeGone(const FadeParams &p, const FadeTiming &t, double arrive) {
    // A stay-out fade only leaves when another fade clears it. An unscheduled fade is gone as soon
    // as it arrives.
    if (has(p, wire::FFADE_STAYOUT)) return std::nullopt;
    if (!t.scheduled) return arrive;
    return std::max(t.reset, t.end);
}

// With alpha 255 the channel keeps its value. With alpha 0, (255*255)>>8 gives 254.
int modulate(int c, int alpha) { return (c * alpha + (255 - alpha) * 255) >> 8; }

void ClientView::fade(double now, const Decoded &d, const Recipients &to) {
    for (int slot : to.slots) {
        endFade(slot, now, Left::Wiped);  // a new fade replaces the old one completely
        Fade f;
        f.map = map_;
        f.arrive = now;
        f.params = fadeParams(d);
        f.timing = fadeTiming(f.params, now);
        f.full = fadeFullFrom(f.params, f.timing, now);
        if (f.full) f.fullUntil = fadeFullUntil(f.params, f.timing, now);
        enlist(live_->fade, slot, players_[slot].fades, f);
    }
}

void ClientView::endFade(int slot, double now, Left why) {
    const std::optional<std::size_t> i = retire(live_->fade, slot);
    if (!i) return;
    Fade &f = players_[slot].fades[*i];
    const std::optional<double> gone = fadeGone(f.params, f.timing, f.arrive);
    // A fade that had already ended by itself keeps no clear record.
    if (gone && *gone <= now) return;  // it had already gone by itself
    f.clear = now;
    f.clearedBy = why;
    // If the fade had not reached full strength by now, it never does. If it was full, its full
    // time is cut off at now.
    if (f.full && *f.full >= now) {
        f.full.reset();
        f.fullUntil.reset();
    } else if (f.full && (!f.fullUntil || *f.fullUntil > now)) {
        f.fullUntil = now;
    }
}

const Fade *ClientView::fadeAt(int slot, int map, double t) const {
    const PlayerView *pv = player(slot);
    if (!pv) return nullptr;
    // The search goes newest first, so the latest fade that has arrived by t decides the result.
    // When that fade is over, the answer is null even if an older fade is still showing.
    for (auto it = pv->fades.rbegin(); it != pv->fades.rend(); ++it) {
        if (it->map != map || it->arrive > t) continue;
        const std::optional<double> gone = fadeGone(it->params, it->timing, it->arrive);
        const bool over = (it->clear && t >= *it->clear) || (gone && t >= *gone);
        return over ? nullptr : &*it;
    }
    return nullptr;
}

}  // namespace qvsim
