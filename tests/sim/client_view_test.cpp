// client_view_test.cpp: what the players' clients draw, worked out by hand from the client's rules: write-out and
// colours, fade alpha, shake envelope, the printed chat line, and which text, tint, shake, line or trail is on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "qvsim/client_view.h"
#include "qvsim/sim_host.h"
#include "qvsim/wire.h"
#include "wire_bytes.h"

using namespace qvsim;
using namespace qvsim::wire;
using namespace wirebytes;

namespace {

Bytes fadePayload(int duration, int hold, int flags, Rgba c) {
    return cat({le16(duration),
                le16(hold),
                le16(flags),
                {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2]),
                 static_cast<std::uint8_t>(c[3])}});
}

const Rgba kMagenta = {255, 0, 255, 255};
const Bytes kColoredView = fadePayload(3 * 4096, 4096 / 2, 7, kMagenta);  // OUT|MODULATE|STAYOUT, 3 s, hold 0.5 s
const Bytes kClear = fadePayload(0, 0, 1, {0, 0, 0, 0});                  // OUT, no duration, alpha 0
const Bytes kEarthquake = cat({le16(65535), le16(65535), le16(100 * 256)});

const std::string kWeapon = "Random event: Random Weapon!";  // 28 bytes
const std::string kLowGrav = "Random event: Low grav";       // 22 bytes

// Decoded texts and params straight from the wire, the way the model reads them.
struct Wire {
    SimHost host;
    Decoded decoded(int type, const Bytes &payload) { return decode(message(type, payload), host); }
    TextParams text(const std::string &words) { return textParams(decoded(SVC_TEMPENTITY, announcement(2, words))); }
    FadeParams fade(const Bytes &p) { return fadeParams(decoded(host.userMsgs().at("ScreenFade").id, p)); }
    ShakeParams shake(const Bytes &p) { return shakeParams(decoded(host.userMsgs().at("ScreenShake").id, p)); }
};

// ---- The formulas, one concern at a time ----

TEST(ClientFormulas, AnnouncementWritesOutAndLives) {
    Wire w;
    const TextParams grav = w.text(kLowGrav);
    EXPECT_EQ(grav.channel, 255);
    EXPECT_DOUBLE_EQ(grav.y, 4915 / 8192.0);
    EXPECT_DOUBLE_EQ(grav.fadeIn, 0.0078125);
    EXPECT_DOUBLE_EQ(grav.fx, 4);
    // 22 × 2/256 + 2 + 2 = 0.171875 + 4.
    EXPECT_DOUBLE_EQ(textLifetime(grav), 4.171875);
    EXPECT_DOUBLE_EQ(textFadeTime(grav), 2.171875);
    // k × 0.0078125 <= t.
    struct Case {
        double t;
        int written;
    } cases[] = {
        {-0.01, 0},     {0, 0},  {0.0078125, 1}, {0.05, 6},  // 6 × 0.0078125 = 0.046875, 7 × = 0.0546875
        {0.171875, 22}, {1, 22},
    };
    for (const Case &c : cases) EXPECT_EQ(charactersWritten(grav, c.t), c.written) << "t=" << c.t;

    // A newline counts towards the lifetime but is not drawn.
    TextParams lines = grav;
    lines.text = "ab\ncd";
    EXPECT_EQ(textCharacters(lines), 4);
    EXPECT_EQ(charactersWritten(lines, 1), 4);
    EXPECT_DOUBLE_EQ(textLifetime(lines), 5 * 0.0078125 + 4);
    // Without write-out the fade-in is once for the whole text.
    lines.effect = 0;
    EXPECT_DOUBLE_EQ(textLifetime(lines), 0.0078125 + 4);
}

TEST(ClientFormulas, TextPlacementOnA640By480Screen) {
    struct Case {
        double at, lineOrBlock, widest, expected;
    };
    const Case across[] = {
        {0, 300, 300, 0},       // the module's: the left edge
        {-1, 100, 200, 270},    // centred: (640 − 100) / 2
        {-0.1, 100, 200, 376},  // right-aligned: 0.9 × 640 − 200
        {0.95, 100, 100, 540},  // 608 would leave the screen: 640 − 100
        {-0.9, 100, 200, 0},    // 64 − 200 clamps to 0
    };
    for (const Case &c : across) EXPECT_DOUBLE_EQ(textLineLeft(c.at, 640, c.lineOrBlock, c.widest), c.expected) << c.at;
    const Case down[] = {
        {4915 / 8192.0, 20, 0, 4915 / 8192.0 * 480},  // the module's: 287.988... px down
        {-1, 40, 0, 220},                             // centred: (480 − 40) / 2
        {-0.2, 40, 0, 344},                           // bottom at 0.8 × 480 = 384
        {0.99, 40, 0, 440},                           // kept on screen
    };
    for (const Case &c : down) EXPECT_DOUBLE_EQ(textBlockTop(c.at, 480, c.lineOrBlock), c.expected) << c.at;
}

TEST(ClientFormulas, CharacterColourFromCyanToYellowThenBlack) {
    Wire w;
    const TextParams grav = w.text(kLowGrav);  // fadeTime 2.171875
    struct Case {
        int k;
        double t;
        Rgb colour;
    } cases[] = {
        // t − 1/128 = 0.0421875; blend = 255 − int(255 × 0.0421875 / 4 + 0.5) = 255 − 3 = 252:
        // r (255×3)>>8 = 2, g (255×3 + 255×252)>>8 = 254, b (255×252)>>8 = 251.
        {1, 0.05, {2, 254, 251}},
        // t − 1/128 = 2.0921875; blend = 255 − int(133.38 + 0.5) = 122: r 33915>>8 = 132, b 31110>>8 = 121.
        {1, 2.1, {132, 254, 121}},
        // One second into the fade out: blend = int(255 × 1 / 2) = 127 towards black: (255 × 128)>>8 = 127.
        {1, 3.171875, {127, 127, 0}},
        // Past the end: blend clamps to 255, all black.
        {1, 5, {0, 0, 0}},
        // The 6th character, written at 6/128 = 0.046875: at 0.05 blend = 255 − int(0.199 + 0.5) = 255, still cyan:
        // r 0, g (255×255)>>8 = 254, b 254.
        {6, 0.05, {0, 254, 254}},
    };
    for (const Case &c : cases) EXPECT_EQ(characterColour(grav, c.k, c.t), c.colour) << "k=" << c.k << " t=" << c.t;

    // Once the effect time has passed the character is plain colour 1, where 255 becomes 254.
    TextParams quick = grav;
    quick.fx = 0.5;
    EXPECT_EQ(characterColour(quick, 1, 1.0), (Rgb{254, 254, 0}));
}

TEST(ClientFormulas, FadeAlphaFullStrengthAndModulation) {
    Wire w;
    const FadeParams tint = w.fade(kColoredView);
    EXPECT_DOUBLE_EQ(tint.duration, 3);
    EXPECT_DOUBLE_EQ(tint.hold, 0.5);
    // OUT: speed −255/3 = −85, end = totalEnd = 777, reset 777.5.
    const FadeTiming t = fadeTiming(tint, 774);
    EXPECT_DOUBLE_EQ(t.speed, -85);
    EXPECT_DOUBLE_EQ(t.end, 777);
    EXPECT_DOUBLE_EQ(t.reset, 777.5);
    EXPECT_DOUBLE_EQ(fadeAlpha(tint, t, 774), 0);
    EXPECT_DOUBLE_EQ(fadeAlpha(tint, t, 775.5), 127.5);  // 255 + (−85)(777 − 775.5)
    EXPECT_DOUBLE_EQ(fadeAlpha(tint, t, 777), 255);
    EXPECT_DOUBLE_EQ(fadeAlpha(tint, t, 900), 255);  // it stays
    EXPECT_EQ(fadeFullFrom(tint, t, 774), 777.0);
    EXPECT_EQ(fadeFullUntil(tint, t, 774), std::nullopt);
    EXPECT_EQ(fadeGone(tint, t, 774), std::nullopt);

    // The clear: no duration, no STAYOUT: nothing scheduled, nothing shown.
    const FadeParams clear = w.fade(kClear);
    const FadeTiming none = fadeTiming(clear, 794);
    EXPECT_FALSE(none.scheduled);
    EXPECT_DOUBLE_EQ(fadeAlpha(clear, none, 794), 0);
    EXPECT_EQ(fadeFullFrom(clear, none, 794), std::nullopt);
    EXPECT_EQ(fadeGone(clear, none, 794), 794.0);
    // No duration but STAYOUT: the colour at once, for good.
    const FadeParams stay = w.fade(fadePayload(0, 0, 4, {9, 9, 9, 80}));
    EXPECT_DOUBLE_EQ(fadeAlpha(stay, fadeTiming(stay, 5), 5), 80);
    EXPECT_EQ(fadeFullFrom(stay, fadeTiming(stay, 5), 5), 5.0);

    // IN, 2 s, hold 1 s, alpha 200, at 10: speed 100, reset 11, end 13.
    const FadeParams in = w.fade(fadePayload(2 * 4096, 4096, 0, {0, 0, 0, 200}));
    const FadeTiming ti = fadeTiming(in, 10);
    EXPECT_DOUBLE_EQ(ti.reset, 11);
    EXPECT_DOUBLE_EQ(ti.end, 13);
    EXPECT_DOUBLE_EQ(fadeAlpha(in, ti, 10), 200);  // 100 × 3 clamps to 200
    EXPECT_DOUBLE_EQ(fadeAlpha(in, ti, 12), 100);
    EXPECT_DOUBLE_EQ(fadeAlpha(in, ti, 13.5), 0);
    EXPECT_EQ(fadeFullFrom(in, ti, 10), 10.0);
    EXPECT_EQ(fadeFullUntil(in, ti, 10), 11.0);
    EXPECT_EQ(fadeGone(in, ti, 10), 13.0);

    // OUT without STAYOUT, 2 s, hold 1 s, alpha 100, at 0: −50 a second, end 2, reset 3.
    const FadeParams out = w.fade(fadePayload(2 * 4096, 4096, 1, {0, 0, 0, 100}));
    const FadeTiming to = fadeTiming(out, 0);
    EXPECT_DOUBLE_EQ(fadeAlpha(out, to, 1), 50);
    EXPECT_DOUBLE_EQ(fadeAlpha(out, to, 2.5), 100);  // 125 clamps to 100 while held
    EXPECT_DOUBLE_EQ(fadeAlpha(out, to, 3.5), 0);

    // The scene under magenta at full alpha loses all green; at alpha 127 it keeps (128 × 255)>>8 = 127 of 256.
    EXPECT_EQ(modulate(0, 255), 0);
    EXPECT_EQ(modulate(255, 255), 254);
    EXPECT_EQ(modulate(0, 127), 127);
    EXPECT_EQ(modulate(0, 0), 254);
}

TEST(ClientFormulas, ShakeDiesAwayQuadratically) {
    Wire w;
    const ShakeParams quake = w.shake(kEarthquake);
    EXPECT_DOUBLE_EQ(quake.amplitude, 65535 / 4096.0);
    EXPECT_DOUBLE_EQ(quake.frequency, 100);
    EXPECT_DOUBLE_EQ(shakeEnd(quake, 1562), 1562 + 15.999755859375);

    // 4 s at 10: f = (14 − 11) / 4 = 0.75 a second in, f² = 0.5625; nothing at or after 14.
    const ShakeParams four = w.shake(cat({le16(4096), le16(4 * 4096), le16(256)}));
    EXPECT_DOUBLE_EQ(shakeEnvelope(four, 10, 10), 1);
    EXPECT_DOUBLE_EQ(shakeEnvelope(four, 10, 11), 0.5625);
    EXPECT_DOUBLE_EQ(shakeEnvelope(four, 10, 14), 0);
    // Frequency 302/256 = 1.1796875 at 1 s: the sine's angle 1.1796875 / 0.75 = 1.5729, a quarter turn (sin ≈
    // 0.999998).
    const ShakeParams slow = w.shake(cat({le16(4096), le16(4 * 4096), le16(302)}));
    EXPECT_NEAR(shakeFactor(slow, 0, 1), 0.5625, 1e-5);
    EXPECT_DOUBLE_EQ(shakeFactor(slow, 0, 0), 0);  // sin 0
    // A shake of no duration still runs 0.01 s; one of no amplitude or frequency does nothing.
    const ShakeParams blip = w.shake(cat({le16(4096), le16(0), le16(256)}));
    EXPECT_DOUBLE_EQ(shakeEnd(blip, 3), 3.01);
    EXPECT_DOUBLE_EQ(shakeEnvelope(blip, 3, 3.005), 1);
    EXPECT_DOUBLE_EQ(shakeEnvelope(w.shake(cat({le16(0), le16(4096), le16(256)})), 0, 0.5), 0);
    EXPECT_DOUBLE_EQ(shakeEnvelope(w.shake(cat({le16(4096), le16(4096), le16(0)})), 0, 0.5), 0);
}

TEST(ClientFormulas, ChatLineIsPrintedAsAFormat) {
    struct Case {
        const char *sent, *shown;
        bool uncertain;
    } cases[] = {
        {"[Quorvex] You got the AC.\n", "[Quorvex] You got the AC.\n", false},
        {"[100%%] You got the AC.\n", "[100%] You got the AC.\n", false},
        {"[%s] You got the AC.\n", "[] You got the AC.\n", false},
        {"[%3s|%-2s|%.1s]", "[   |  |]", false},
        {"[%d] x", "[%d] x", true},
        {"%s%s%s%s%s", "%s", true},  // four empty arguments, then none
        {"50%", "50%", true},
    };
    for (const Case &c : cases) {
        const ChatText t = chatAsShown(c.sent);
        EXPECT_EQ(t.text, c.shown) << c.sent;
        EXPECT_EQ(t.uncertain, c.uncertain) << c.sent;
    }
}

// ---- The model, fed hand-made records ----

// A stream as a session hands it out: a server with clients in slots 1 to 3, one map.
struct Stream {
    Wire w;
    ServerConfig config;
    ClientView view;
    int map = 1;
    std::deque<Message> messages;  // records point at these
    std::deque<Decoded> decoded;
    std::deque<Action> actions;

    Stream() {
        config.population.clients = {1, 2, 3};
        RunStarted start;
        start.config = &config;
        view.take({0, 0, CallKind::None}, start);
        view.take({map, 0, CallKind::MapInit}, MapStarted{});
    }
    void send(double t, int dest, int type, const Bytes &payload, int entity = 0,
              std::vector<std::string> errors = {}) {
        Message m;
        m.errors = std::move(errors);
        m.time = t;
        m.dest = dest;
        m.type = type;
        m.entity = entity;
        m.payload = payload;
        messages.push_back(m);
        decoded.push_back(decode(messages.back(), w.host));
        view.take({map, static_cast<float>(t), CallKind::Think}, MessageSent{&messages.back(), &decoded.back()});
    }
    void announce(double t, const std::string &words) { send(t, MSG_ALL, SVC_TEMPENTITY, announcement(2, words)); }
    void fadeTo(double t, int slot, const Bytes &p) {
        send(t, MSG_ONE, w.host.userMsgs().at("ScreenFade").id, p, slot);
    }
    void shakeAll(double t, const Bytes &p) { send(t, MSG_ALL, w.host.userMsgs().at("ScreenShake").id, p); }
    void chat(double t, int slot, const std::string &text) {
        const ChatLine line{t, slot, HUD_PRINTTALK, text};
        view.take({map, static_cast<float>(t), CallKind::Think}, ChatPrinted{&line});
    }
    void act(double t, Verb verb, int slot) {
        Action a;
        a.verb = verb;
        a.slot = slot;
        actions.push_back(a);
        view.take({map, static_cast<float>(t), CallKind::None}, ActionDone{&actions.back(), true});
    }
    void endMap(float lastFrame) {
        MapEnded e;
        e.lastFrame = lastFrame;
        view.take({map, lastFrame, CallKind::None}, e);
    }
    const Announcement &text(std::size_t i) const { return view.announcements().at(i); }
};

TEST(ClientView, ForcedEventWipesTheOffTextInItsOwnFrame) {
    Stream s;
    s.announce(410, kLowGrav);
    s.announce(420, "Random event: Low grav off");  // a forced random weapon ends low gravity in one frame
    s.announce(420, kWeapon);
    s.endMap(1800);

    ASSERT_EQ(s.view.announcements().size(), 3u);
    const Announcement &grav = s.text(0);
    EXPECT_TRUE(grav.broadcast);
    EXPECT_EQ(grav.slots, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(grav.outcome.shown);
    EXPECT_EQ(grav.outcome.left, Left::RanOut);
    EXPECT_DOUBLE_EQ(grav.outcome.until, 414.171875);
    EXPECT_DOUBLE_EQ(grav.outcome.readable(), 4.171875);

    const TextOutcome &off = s.text(1).outcome;
    EXPECT_FALSE(off.shown);
    EXPECT_EQ(off.left, Left::Wiped);
    EXPECT_EQ(off.hiddenBy, 2u);
    EXPECT_DOUBLE_EQ(off.readable(), 0);

    const TextOutcome &weapon = s.text(2).outcome;
    EXPECT_TRUE(weapon.shown);
    EXPECT_DOUBLE_EQ(weapon.from, 420);
    EXPECT_DOUBLE_EQ(weapon.until, 424.21875);  // 28 / 128 + 4
    EXPECT_EQ(weapon.left, Left::RanOut);

    const std::vector<HiddenText> hidden = s.view.neverShown();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].announcement, 1u);
    EXPECT_EQ(hidden[0].why, Left::Wiped);
    EXPECT_STREQ(leftName(hidden[0].why), "wiped");
    EXPECT_EQ(hidden[0].hiddenBy, 2u);

    // Every player sees the weapon's text and never the "off" one.
    for (int slot : {1, 2, 3}) {
        EXPECT_EQ(s.view.textsOnScreen(slot, 1, 420), (std::vector<std::size_t>{2}));
        EXPECT_EQ(s.view.textsOnScreen(slot, 1, 424.3), (std::vector<std::size_t>{}));
        EXPECT_EQ(s.view.player(slot)->texts.at(1).outcome.left, Left::Wiped);
    }
    EXPECT_EQ(s.view.textsOnScreen(1, 1, 412), (std::vector<std::size_t>{0}));
    EXPECT_EQ(s.view.textsOnScreen(4, 1, 420), (std::vector<std::size_t>{}));
}

TEST(ClientView, ASecondIdenticalTextIsDroppedWhileTheFirstIsListed) {
    Stream s;
    s.announce(60, kWeapon);
    s.announce(62, kWeapon);  // still listed until 64.21875
    s.announce(64.5, kWeapon);
    s.endMap(1800);

    const TextOutcome &first = s.text(0).outcome;
    EXPECT_TRUE(first.shown);
    EXPECT_DOUBLE_EQ(first.until, 64.21875);  // not restarted
    EXPECT_EQ(first.left, Left::RanOut);
    const TextOutcome &dup = s.text(1).outcome;
    EXPECT_FALSE(dup.shown);
    EXPECT_EQ(dup.left, Left::Duplicate);
    EXPECT_EQ(dup.hiddenBy, 0u);
    EXPECT_TRUE(s.text(2).outcome.shown);  // the first had run out

    const std::vector<HiddenText> hidden = s.view.neverShown();
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].announcement, 1u);
    EXPECT_EQ(hidden[0].why, Left::Duplicate);
    EXPECT_STREQ(leftName(hidden[0].why), "duplicate");
    EXPECT_STREQ(leftName(first.left), "ran-out");
    EXPECT_EQ(hidden[0].hiddenBy, 0u);
    EXPECT_EQ(s.view.textsOnScreen(2, 1, 63), (std::vector<std::size_t>{0}));
}

TEST(ClientView, PlayersComingAndGoingSeeTheirOwnScreen) {
    Stream s;
    s.announce(60, kWeapon);
    s.act(61, Verb::Connect, 4);
    s.act(61.5, Verb::Disconnect, 2);
    s.announce(62, kWeapon);  // a duplicate for those who saw the first, new to slot 4
    s.endMap(1800);

    EXPECT_EQ(s.text(0).slots, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.text(1).slots, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(s.text(1).outcome.left, Left::Duplicate);

    const TextSighting &fresh = s.view.player(4)->texts.at(0);
    EXPECT_EQ(fresh.announcement, 1u);
    EXPECT_TRUE(fresh.outcome.shown);
    EXPECT_DOUBLE_EQ(fresh.outcome.until, 66.21875);

    const TextOutcome &gone = s.view.player(2)->texts.at(0).outcome;
    EXPECT_EQ(gone.left, Left::Disconnected);
    EXPECT_DOUBLE_EQ(gone.until, 61.5);
    EXPECT_EQ(s.view.slots(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ClientView, TheMapsEndTakesEverythingOff) {
    Stream s;
    s.announce(1799, kLowGrav);
    s.shakeAll(1790, kEarthquake);
    s.fadeTo(1795, 1, kColoredView);
    s.endMap(1800);

    EXPECT_EQ(s.text(0).outcome.left, Left::MapChanged);
    EXPECT_STREQ(leftName(Left::MapChanged), "map-change");
    EXPECT_DOUBLE_EQ(s.text(0).outcome.readable(), 1);
    const Shake &quake = s.view.player(3)->shakes.at(0);
    EXPECT_DOUBLE_EQ(quake.end, 1800);
    EXPECT_EQ(quake.why, Left::MapChanged);
    const Fade &tint = s.view.player(1)->fades.at(0);
    EXPECT_EQ(tint.clear, 1800.0);
    EXPECT_EQ(tint.clearedBy, Left::MapChanged);
    EXPECT_EQ(tint.full, 1798.0);
    EXPECT_EQ(tint.fullUntil, 1800.0);

    // The next map starts with a clean screen.
    s.map = 2;
    s.view.take({2, 0, CallKind::MapInit}, MapStarted{});
    EXPECT_EQ(s.view.fadeAt(1, 2, 1), nullptr);
    EXPECT_EQ(s.view.shakeAt(3, 2, 1), nullptr);
    s.announce(1, kLowGrav);
    EXPECT_EQ(s.text(1).map, 2);
    EXPECT_TRUE(s.text(1).outcome.shown);
}

TEST(ClientView, TintGrowsStaysAndIsClearedByTheNextFade) {
    Stream s;
    for (int slot : {1, 2}) s.fadeTo(774, slot, kColoredView);
    for (int slot : {1, 2}) s.fadeTo(794, slot, kClear);
    s.fadeTo(900, 1, kColoredView);
    s.fadeTo(901, 1, kClear);        // cleared before it was ever at full strength
    s.fadeTo(950, 7, kColoredView);  // no client there
    s.endMap(1800);

    const std::vector<Fade> &fades = s.view.player(1)->fades;
    ASSERT_EQ(fades.size(), 4u);
    EXPECT_EQ(fades[0].full, 777.0);
    EXPECT_EQ(fades[0].fullUntil, 794.0);
    EXPECT_EQ(fades[0].clear, 794.0);
    EXPECT_EQ(fades[0].clearedBy, Left::Wiped);
    EXPECT_EQ(fades[1].full, std::nullopt);  // the clear itself shows nothing
    EXPECT_EQ(fades[1].clear, std::nullopt);
    EXPECT_EQ(fades[2].full, std::nullopt);
    EXPECT_EQ(fades[2].clear, 901.0);

    const Fade *at = s.view.fadeAt(2, 1, 775.5);
    ASSERT_NE(at, nullptr);
    EXPECT_DOUBLE_EQ(fadeAlpha(at->params, at->timing, 775.5), 127.5);
    EXPECT_DOUBLE_EQ(fadeAlpha(at->params, at->timing, 777), 255);
    EXPECT_EQ(s.view.fadeAt(2, 1, 793.9), at);
    EXPECT_EQ(s.view.fadeAt(2, 1, 794), nullptr);  // no tint after the clear
    EXPECT_EQ(s.view.fadeAt(2, 1, 800), nullptr);
    EXPECT_EQ(s.view.fadeAt(3, 1, 775.5), nullptr);
    EXPECT_EQ(s.view.player(7), nullptr);
}

TEST(ClientView, ANewShakeReplacesTheOld) {
    Stream s;
    s.shakeAll(100, kEarthquake);
    s.shakeAll(105, cat({le16(4096), le16(4096), le16(256)}));  // 1 unit, 1 s
    s.endMap(1800);

    const std::vector<Shake> &shakes = s.view.player(1)->shakes;
    ASSERT_EQ(shakes.size(), 2u);
    EXPECT_DOUBLE_EQ(shakes[0].end, 105);
    EXPECT_EQ(shakes[0].why, Left::Wiped);
    EXPECT_DOUBLE_EQ(shakes[1].end, 106);
    EXPECT_EQ(shakes[1].why, Left::RanOut);
    EXPECT_EQ(s.view.shakeAt(2, 1, 104.9), &s.view.player(2)->shakes[0]);
    EXPECT_EQ(s.view.shakeAt(2, 1, 105.5), &s.view.player(2)->shakes[1]);
    EXPECT_EQ(s.view.shakeAt(2, 1, 106), nullptr);
}

TEST(ClientView, ChatAreaHoldsFiveLinesAndScrolls) {
    Stream s;
    for (int i = 0; i < 5; ++i) s.chat(i, 1, "line " + std::to_string(i));
    s.chat(4.5, 1, "[%s] You got the knife.\n");  // a sixth pushes "line 0" out at once
    s.chat(10, 7, "nobody reads this");
    s.endMap(1800);

    const std::vector<ChatEntry> &chat = s.view.player(1)->chat;
    ASSERT_EQ(chat.size(), 6u);
    EXPECT_EQ(chat[5].shown.text, "[] You got the knife.\n");
    EXPECT_EQ(chat[0].gone, 4.5);
    EXPECT_EQ(chat[0].why, Left::Wiped);
    // "line 1" reaches the top at 4.5 and scrolls 5 s later; each next one 5 s after that.
    const double gone[] = {4.5, 9.5, 14.5, 19.5, 24.5, 29.5};
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(chat[i].top, gone[i - 1]) << i;
        EXPECT_EQ(chat[i].gone, gone[i]) << i;
        EXPECT_EQ(chat[i].why, Left::RanOut) << i;
    }
    EXPECT_EQ(s.view.chatAt(1, 1, 4.6).size(), 5u);
    EXPECT_EQ(s.view.chatAt(1, 1, 4.6).front(), &chat[1]);
    EXPECT_EQ(s.view.chatAt(1, 1, 20).size(), 2u);
    EXPECT_TRUE(s.view.chatAt(1, 1, 30).empty());
    EXPECT_TRUE(s.view.chatAt(2, 1, 1).empty());
    EXPECT_EQ(s.view.player(7), nullptr);
}

TEST(ClientView, TrailsFollowTheirEntityUntilKilled) {
    Stream s;
    for (int entity : {3, 16})
        s.send(100, MSG_ALL, SVC_TEMPENTITY, cat({{TE_BEAMFOLLOW}, le16(entity), le16(1), {150, 10, 12, 34, 56, 200}}));
    s.send(110, MSG_ALL, SVC_TEMPENTITY, cat({{TE_KILLBEAM}, le16(3)}));
    s.endMap(1800);

    ASSERT_EQ(s.view.trails().size(), 2u);
    const Trail &t = s.view.trails()[0];
    EXPECT_EQ(t.entity, 3);
    EXPECT_DOUBLE_EQ(t.life, 15);  // 150 tenths
    EXPECT_DOUBLE_EQ(t.width, 1);  // 10 tenths
    EXPECT_EQ(t.color, (Rgb{12, 34, 56}));
    EXPECT_DOUBLE_EQ(t.brightness, 200 / 255.0);
    EXPECT_EQ(t.killed, 110.0);
    const Trail &other = s.view.trails()[1];
    EXPECT_EQ(other.killed, std::nullopt);
    EXPECT_EQ(other.gone, 1800.0);
    EXPECT_EQ(s.view.trailsOf(16), (std::vector<const Trail *>{&other}));
    EXPECT_EQ(s.view.trailsAt(1, 105).size(), 2u);
    EXPECT_EQ(s.view.trailsAt(1, 110), (std::vector<const Trail *>{&other}));
}

TEST(ClientView, FaultyMessagesReachNobody) {
    Stream s;
    Bytes cut = announcement(2, kWeapon);
    cut.pop_back();  // no terminating NUL: does not decode
    s.send(60, MSG_ALL, SVC_TEMPENTITY, cut);
    s.send(65, MSG_ALL, SVC_TEMPENTITY, announcement(2, kWeapon), 0, {"a real server refuses it"});
    s.announce(70, kWeapon);
    ASSERT_EQ(s.view.announcements().size(), 1u);
    EXPECT_DOUBLE_EQ(s.text(0).arrive, 70);
    EXPECT_TRUE(s.text(0).outcome.shown);
}

}  // namespace
