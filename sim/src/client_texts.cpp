// client_texts.cpp: announcements on the client: write-out timing and colours, and which text stays listed.
#include <algorithm>
#include <cmath>

#include "client_screens.h"
#include "qvsim/client_view.h"

namespace qvsim {

namespace {

// Positions closer than this are one position to the client.
constexpr double kSamePosition = 0.0001;

// Caps a computed blend weight to 0..255 before it mixes colours, so 300 becomes 255 and -5
// becomes 0.
int clampByte(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// Channel, effect and colour components are taken as raw integers, while position and times take
// their scaled values. A field the message lacks reads as 0 through rawOf and valueOf, and the
// text stays empty when there is no text field.
TextParams textParams(const Decoded &d) {
    TextParams p;
    p.channel = static_cast<int>(d.rawOf("channel"));
    p.x = d.valueOf("x");
    p.y = d.valueOf("y");
    p.effect = static_cast<int>(d.rawOf("effect"));
    p.color1 = {static_cast<int>(d.rawOf("r1")), static_cast<int>(d.rawOf("g1")), static_cast<int>(d.rawOf("b1")),
                static_cast<int>(d.rawOf("a1"))};
    p.color2 = {static_cast<int>(d.rawOf("r2")), static_cast<int>(d.rawOf("g2")), static_cast<int>(d.rawOf("b2")),
                static_cast<int>(d.rawOf("a2"))};
    p.fadeIn = d.valueOf("fadein");
    p.fadeOut = d.valueOf("fadeout");
    p.hold = d.valueOf("hold");
    p.fx = d.valueOf("fxtime");
    if (const Field *f = d.field("text")) p.text = f->text;
    return p;
}

// Both axes must be within kSamePosition. For example, x 0.5 and 0.50005 count as one position,
// while 0.5 and 0.5002 do not.
bool samePosition(const TextParams &a, const TextParams &b) {
    return std::fabs(a.x - b.x) < kSamePosition && std::fabs(a.y - b.y) < kSamePosition;
}

// With the write-out effect, fadeIn is a per-character time, so it is scaled by the text's size,
// newlines included. For example, fadeIn 0.05, 10 characters, hold 2 and fadeOut 1 give 0.5 + 2 +
// 1 = 3.5 s.
double textLifetime(const TextParams &p) {
    const double fadeIn = p.effect == kWriteOutEffect ? p.fadeIn * static_cast<double>(p.text.size()) : p.fadeIn;
    return fadeIn + p.hold + p.fadeOut;
}

// The time after arrival at which the fade to black begins. It scales fadeIn per character
// whatever the effect.
double textFadeTime(const TextParams &p) { return p.fadeIn * static_cast<double>(p.text.size()) + p.hold; }

// Newlines take no write-out time on screen, so they are not counted: "ab\ncd" gives 4.
int textCharacters(const TextParams &p) {
    return static_cast<int>(p.text.size() - static_cast<std::size_t>(std::count(p.text.begin(), p.text.end(), '\n')));
}

int charactersWritten(const TextParams &p, double t) {
    const int all = textCharacters(p);
    if (t < 0) return 0;
    // A zero or negative per-character time writes the whole text at once and avoids dividing by
    // it.
    if (p.fadeIn <= 0) return all;
    // k × fadeIn <= t, settled by the product itself rather than by the quotient's rounding.
    long k = static_cast<long>(std::floor(t / p.fadeIn));
    while (static_cast<double>(k + 1) * p.fadeIn <= t) ++k;
    while (k > 0 && static_cast<double>(k) * p.fadeIn > t) --k;
    return static_cast<int>(std::min<long>(k, all));
}

// Character `k` appears at k × fadeIn. Until the fade time, a character still inside its fx window
// blends from color2 back toward color1. After the fade time, every character blends toward black
// over fadeOut.
Rgb characterColour(const TextParams &p, int k, double t) {
    const double charTime = k * p.fadeIn;
    const double fadeTime = textFadeTime(p);
    Rgb d = {p.color2[0], p.color2[1], p.color2[2]};
    int blend = 0;
    if (t > fadeTime) {
        d = {0, 0, 0};  // a fade to black
        blend = p.fadeOut > 0 ? static_cast<int>(255 * (t - fadeTime) / p.fadeOut) : 255;
    } else if (p.fx > 0 && t - charTime <= p.fx) {
        // The blend is 255 the moment the character appears and falls as its fx window passes.
        // With fx 1 and 0.5 s in, 255 × 0.5 + 0.5 truncates to 128, so the blend is 127.
        blend = 255 - static_cast<int>(255 * (t - charTime) / p.fx + 0.5);
    }
    blend = clampByte(blend);
    Rgb out{};
    // The weighted sum is shifted right by 8. With blend 0 and a color1 component of 200, this
    // gives (200 × 255) >> 8 = 199.
    for (int c = 0; c < 3; ++c) out[c] = (p.color1[c] * (255 - blend) + d[c] * blend) >> 8;
    return out;
}

namespace {

// The centring value of a text position.
constexpr double kCentred = -1;

// Keeps the extent inside the screen. When the extent is wider than the screen, the position
// clamps to 0.
double onScreen(double at, double screen, double size) { return std::clamp(at, 0.0, std::max(0.0, screen - size)); }

// Along one axis: -1 centres, 0 and up place the near edge at that fraction
// of the screen, any other negative value puts the far edge `farExtent` in
// from (1 + v) of it.
double place(double v, double screen, double extent, double farExtent) {
    // A non-negative fraction places the near edge directly: 0.25 on a 640-wide screen gives 160.
    // A far-edge example is v -0.2, screen 640 and farExtent 100, which give 0.8 × 640 - 100 =
    // 412.
    double at = v * screen;
    // The centring value is matched exactly, so -0.999 takes the far-edge branch.
    if (v == kCentred)
        at = (screen - extent) / 2;
    else if (v < 0)
        at = (1 + v) * screen - farExtent;
    return onScreen(at, screen, extent);
}

}  // namespace

// Centring uses each line's own width, but far-edge placement subtracts the widest line. Every
// line of a far-placed block therefore starts at one left edge.
double textLineLeft(double x, double screenWidth, double lineWidth, double widest) {
    return place(x, screenWidth, lineWidth, widest);
}

// A block has a single extent, so its height serves as both near and far extent.
double textBlockTop(double y, double screenHeight, double height) { return place(y, screenHeight, height, height); }

// ---- Which texts a client lists ----

void TextBoard::prune(double now) {
    // A text whose end equals `now` is kept, so it can still be wiped or cleared at that instant.
    listed_.erase(std::remove_if(listed_.begin(), listed_.end(), [&](const Listed &l) { return l.end < now; }),
                  listed_.end());
}

// Arrival first drops texts that have ended. A text whose string matches any listed text is
// refused outright. Otherwise every listed text at the same position is wiped, and the new text is
// listed until now + lifetime.
std::vector<TextBoard::Change> TextBoard::arrive(std::size_t key, std::size_t index,
                                                 const std::vector<Announcement> &all, double now) {
    prune(now);
    const TextParams &p = all[index].params;
    for (const Listed &l : listed_)
        if (all[l.index].params.text == p.text) return {{key, {false, now, now, Left::Duplicate, l.index}}};
    std::vector<Change> changes;
    for (auto it = listed_.begin(); it != listed_.end();) {
        if (!samePosition(all[it->index].params, p)) {
            ++it;
            continue;
        }
        // A wiped text counts as shown only if it had been listed before this instant. hiddenBy is
        // the new announcement's index.
        changes.push_back({it->key, {now > it->start, it->start, now, Left::Wiped, index}});
        it = listed_.erase(it);
    }
    const double end = now + textLifetime(p);
    listed_.push_back({key, index, now, end});
    // The new text's outcome is provisional: RanOut at its end, shown only if its lifetime is
    // positive. A later wipe or clear reports the same key again and replaces it.
    changes.push_back({key, {end > now, now, end, Left::RanOut, std::nullopt}});
    return changes;
}

// Every text still listed ends now for `why`, and the board is left empty.
std::vector<TextBoard::Change> TextBoard::clear(double now, Left why) {
    prune(now);
    std::vector<Change> changes;
    for (const Listed &l : listed_) changes.push_back({l.key, {now > l.start, l.start, now, why, std::nullopt}});
    listed_.clear();
    return changes;
}

// The announcement starts as NoClient and never shown, and keeps that outcome when nobody hears
// it. The board is keyed by announcement index. Each slot's board is keyed by the position in that
// player's texts, so settleTexts can find the sighting.
void ClientView::text(double now, const Decoded &d, const Recipients &to) {
    const std::size_t index = announcements_.size();
    Announcement a;
    a.map = map_;
    a.arrive = now;
    a.params = textParams(d);
    a.broadcast = to.broadcast;
    a.slots = to.slots;
    a.outcome = {false, now, now, Left::NoClient, std::nullopt};
    announcements_.push_back(std::move(a));
    // Broadcast texts go on the shared board as well as on each recipient's own board.
    if (to.broadcast) settleBoard(live_->board.arrive(index, index, announcements_, now));
    for (int slot : to.slots) {
        PlayerView &pv = players_[slot];
        const std::size_t key = pv.texts.size();
        pv.texts.push_back({index, {}});
        settleTexts(slot, live_->texts[slot].arrive(key, index, announcements_, now));
    }
}

void ClientView::settleBoard(const std::vector<TextChange> &changes) {
    for (const TextChange &c : changes) announcements_[c.key].outcome = c.outcome;
}

// A sighting always takes the outcome. Only a text sent to one player copies it onto the
// announcement, since a broadcast's outcome comes from the shared board.
void ClientView::settleTexts(int slot, const std::vector<TextChange> &changes) {
    PlayerView &pv = players_[slot];
    for (const TextChange &c : changes) {
        TextSighting &s = pv.texts[c.key];
        s.outcome = c.outcome;
        // A text to one player is as that player saw it.
        if (!announcements_[s.announcement].broadcast) announcements_[s.announcement].outcome = c.outcome;
    }
}

// A sighting counts at `t` when t falls in its half-open span [from, until) and it was shown. A
// text refused as a duplicate therefore never appears.
std::vector<std::size_t> ClientView::textsOnScreen(int slot, int map, double t) const {
    std::vector<std::size_t> out;
    if (const PlayerView *pv = player(slot))
        for (const TextSighting &s : pv->texts)
            if (announcements_[s.announcement].map == map && s.outcome.shown && s.outcome.from <= t &&
                t < s.outcome.until)
                out.push_back(s.announcement);
    return out;
}

// Lists every announcement whose final outcome was not shown, with the reason and the hiding
// text's index if any.
std::vector<HiddenText> ClientView::neverShown() const {
    std::vector<HiddenText> out;
    for (std::size_t i = 0; i < announcements_.size(); ++i) {
        const TextOutcome &o = announcements_[i].outcome;
        if (!o.shown) out.push_back({i, o.left, o.hiddenBy});
    }
    return out;
}

}  // namespace qvsim
