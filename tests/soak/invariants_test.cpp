// invariants_test.cpp: each invariant check fires on a record that breaks it, and stays quiet on sound ones.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host_table.h"
#include "qvsim/invariants.h"
#include "qvsim/sim_host.h"

namespace {

using qvsim::InvariantChecker;
using Call = InvariantChecker::Call;

// Plays the module's side by calling the host's slots directly, so a test
// can write exactly the record it wants the checker to judge.
struct Script {
    qvsim::SimHost host{4, 1};
    InvariantChecker check{host};

    Script() {
        host.install();
        for (int n = 1; n <= 4; ++n) host.setSlot(n, qvsim::SlotKind::Client);
    }

    hosttable::Functions slots() { return hosttable::Read(host.table()); }
    // Sets the host clock before `begin` so the checker stamps every host call made in `body` with
    // time `t`, then closes the call so per-call checks such as an unclosed message can run.
    void call(Call c, float t, const std::function<void()> &body) {
        host.setTime(t);
        check.begin(c);
        body();
        check.end();
    }
    // The default empty body gives a frame with no module activity; the cases use it to move the
    // clock past a due end or start, so the checker can flag what did not happen.
    void frame(float t, const std::function<void()> &body = [] {}) { call(Call::Frame, t, body); }
    void command(float t, const std::function<void()> &body) { call(Call::Command, t, body); }

    // Scripts the value the next RandomLong returns, then makes the call through the table so the
    // checker records both the bounds and the answer. Per the expected texts, an answer outside
    // 1..6, such as 9 or 1000, counts as row 6, Slow movement.
    int draw(int low, int high, int answer) {
        host.scriptRandom(answer);
        return slots().RandomLong(low, high);
    }
    // The draw in 300..420 sets the first start; `mapStart(300)` makes an event due in the first
    // frame at or after 300.
    void mapStart(int firstStart) {
        call(Call::MapStart, 0.0f, [&] { draw(300, 420, firstStart); });
    }
    void begin(int dest, int type, EntityHandle e = nullptr) {
        slots().MessageBegin(dest, type, nullptr, e);
    }
    void end() { slots().MessageEnd(); }
    void byte(int v) { slots().WriteByte(v); }
    void shortv(int v) { slots().WriteShort(v); }
    void string(const char *s) { slots().WriteString(s); }
    // Writes the announcement byte by byte, in the layout `wirebytes::announcement` builds for
    // effect 2, so it carries the trailing effect-time short.
    void announce(const std::string &text) {
        begin(MSG_ALL, SVC_TEMPENTITY);
        byte(TE_TEXTMESSAGE);
        byte(255);
        shortv(0);
        shortv(4915);
        // The effect byte 2 comes first, then two colours of four bytes each.
        for (int b : {2, 255, 255, 0, 50, 0, 255, 255, 50}) byte(b);
        // Fade-in, fade-out, hold, then the effect time that only effect 2 has.
        for (int s : {2, 512, 512, 1024}) shortv(s);
        string(text.c_str());
        end();
    }
    void fade(int n, int r, int g, int b) {
        // The message id comes from the host's own user-message registry, so the checker sees the
        // same id the module would use.
        begin(MSG_ONE, host.userMsgs().at("ScreenFade").id, host.entity(n));
        for (int s : {12288, 2048, 7}) shortv(s);
        for (int v : {r, g, b, 255}) byte(v);
        end();
    }
    void setCvar(const char *name, float v) { slots().CvarSetFloat(name, v); }
    void print(int n, const std::string &line) {
        slots().ClientPrint(host.entity(n), HUD_PRINTTALK, line.c_str());
    }
    void give(int n, const char *item) { slots().GiveItem(host.entity(n), item); }

    // Sound pieces of the module's behaviour to build a case on.
    void lowGravAt(float t) {
        frame(t, [&] {
            draw(1, 6, 1);
            announce("Random event: Low grav");
            setCvar("sv_gravity", 200.0f);
        });
    }
    // The next start is `t + pause`; for example, `lowGravOffAt(320, 333)` makes 653 the next
    // start. `restore` defaults to 800, the saved gravity the checker expects back.
    void lowGravOffAt(float t, int pause = 300, float restore = 800.0f) {
        frame(t, [&] {
            announce("Random event: Low grav off");
            setCvar("sv_gravity", restore);
            draw(300, 420, pause);
        });
    }
    // The weapon row is drawn first; the chat line and the item given must then both match that
    // row.
    void weaponFor(int n, int row, const std::string &line, const char *item) {
        draw(1, 6, row);
        print(n, line);
        give(n, item);
    }

    // Matches on a substring, so a case's expected text only needs to be a part of a violation.
    bool saw(const std::string &what) const {
        for (const std::string &v : check.violations())
            if (v.find(what) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string out;
        for (const std::string &v : check.violations()) out += "\n  " + v;
        return out;
    }
};

struct Case {
    const char *name;
    std::function<void(Script &)> run;
    const char *expected;  // part of the violation it must raise
};

// Each case breaks one rule and names a part of the violation it must raise.
const std::vector<Case> brokenRecords = {
    {"nested messages", [](Script &s) { s.frame(1, [&] { s.begin(MSG_ALL, SVC_TEMPENTITY); s.begin(MSG_ALL, SVC_TEMPENTITY); s.byte(99); s.shortv(1); s.end(); }); },
     "MessageBegin inside an open message"},
    {"a begin without its end", [](Script &s) { s.frame(1, [&] { s.begin(MSG_ALL, SVC_TEMPENTITY); s.byte(99); s.shortv(1); }); },
     "left open"},
    {"a write with no message open", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.frame(301, [&] { s.byte(1); }); },
     "framing: WriteByte with no message open"},
    {"an announcement over the engine's message limit", [](Script &s) { s.frame(1, [&] { s.announce(std::string(600, 'x')); }); },
     "TE_TEXTMESSAGE payload of"},
    {"a trail one byte long", [](Script &s) {
         s.mapStart(300);
         // The beam is one type byte plus six shorts, 1 + 12 = 13 bytes, while the checker allows
         // exactly 11.
         s.frame(300, [&] { s.draw(1, 6, 2); s.announce("Random event: All players have trail");
             s.begin(MSG_ALL, SVC_TEMPENTITY); s.byte(TE_BEAMFOLLOW); for (int i = 0; i < 6; ++i) s.shortv(1); s.end(); });
     }, "TE_BEAMFOLLOW payload of 13 bytes, limits 11..11"},
    {"a second event while one runs", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.frame(305, [&] { s.draw(1, 6, 3); s.announce("Random event: Earthquake"); }); },
     "drawn while Low gravity runs"},
    {"forcing without ending the running event", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.command(305, [&] { s.announce("Random event: Random Weapon!"); }); },
     "forced while Low gravity still runs"},
    {"an end text for an event that does not run", [](Script &s) { s.mapStart(300); s.frame(10, [&] { s.announce("Random event: Trails off"); }); },
     "Trails ended while no event runs"},
    {"an event that overstays its end frame", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.frame(319.99f); s.frame(320); },
     "Low gravity did not end in the first frame at or after 320"},
    {"an event that ends early", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.lowGravOffAt(319.99f); },
     "ended before its end time 320"},
    {"an end with no next-start draw", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.frame(320, [&] { s.announce("Random event: Low grav off"); s.setCvar("sv_gravity", 800); }); },
     "without drawing the next start"},
    {"a random weapon ending with no draw", [](Script &s) { s.mapStart(300); s.frame(300, [&] { s.draw(1, 6, 5); s.announce("Random event: Random Weapon!"); }); s.frame(300.5f); s.frame(301); },
     "Random weapon did not end in the first frame at or after 301"},
    {"no start in the first frame at the drawn pause", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.lowGravOffAt(320, 333); s.frame(652.99f); s.frame(653); },
     "no event started in the first frame at or after the next start 653"},
    {"a start before the drawn pause", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.lowGravOffAt(320, 333); s.lowGravAt(652.5f); },
     "an event started before the next start 653"},
    {"a start before the first map start", [](Script &s) { s.lowGravAt(300); },
     "a random start before the first map start"},
    {"gravity left changed after the event", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.lowGravOffAt(320, 300, 200.0f); },
     "sv_gravity is 200 after Low gravity ended; its saved value was 800"},
    {"gravity restored to what the host set during the event", [](Script &s) {
         // The host moves gravity to 500 during the event. Restoring 500 is still flagged, because
         // the checker compares against the 800 saved when the event began.
         s.mapStart(300); s.lowGravAt(300); s.host.setCvar("sv_gravity", 500); s.lowGravOffAt(320, 300, 500.0f);
     }, "sv_gravity is 500 after Low gravity ended; its saved value was 800"},
    {"a chat line over 255 bytes", [](Script &s) {
         // The line is "[" + 300 tag bytes + "] You got the AC.\n", which is 1 + 300 + 1 + 17 =
         // 319 bytes.
         s.host.setTag(std::string(300, 't'));
         s.mapStart(300);
         s.frame(300, [&] { s.draw(1, 6, 5); s.announce("Random event: Random Weapon!");
             s.weaponFor(1, 2, "[" + std::string(300, 't') + "] You got the AC.\n", "tf_weapon_ac"); });
     }, "a chat line of 319 bytes, over 255"},
    {"an announcement that is no event's", [](Script &s) { s.mapStart(300); s.frame(300, [&] { s.draw(1, 6, 1); s.announce("Random event: Double jump"); }); },
     "announcement not in the event table"},
    {"an event other than the one drawn", [](Script &s) { s.mapStart(300); s.frame(300, [&] { s.draw(1, 6, 3); s.announce("Random event: Low grav"); }); },
     "Low gravity announced without being drawn (Earthquake was)"},
    {"an out-of-bounds draw not clamped into the table", [](Script &s) { s.mapStart(300); s.frame(300, [&] { s.draw(1, 6, 9); s.announce("Random event: Low grav"); }); },
     "(Slow movement was)"},
    {"a chat line from another weapon row", [](Script &s) {
         // Row 1 is drawn, but the line is row 2's AC line; only the line is wrong, since
         // tf_weapon_tranq is taken as row 1's item.
         s.mapStart(300);
         s.frame(300, [&] { s.draw(1, 6, 5); s.announce("Random event: Random Weapon!");
             s.weaponFor(1, 1, "[Quorvex] You got the AC.\n", "tf_weapon_tranq"); });
     }, "the chat line is not row 1 of the weapon table"},
    {"an item from another weapon row", [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] { s.draw(1, 6, 5); s.announce("Random event: Random Weapon!");
             s.weaponFor(1, 2, "[Quorvex] You got the AC.\n", "tf_weapon_rpg"); });
     }, "item tf_weapon_rpg is not row 2 of the weapon table"},
    {"a tint that is no row of the table", [](Script &s) {
         // The first draw picks Colored view (4) and the second the tint row (2); red is not row
         // 2's tint.
         s.mapStart(300);
         s.frame(300, [&] { s.draw(1, 6, 4); s.draw(1, 6, 2); s.fade(1, 255, 0, 0); s.announce("Random event: Colored view"); });
     }, "the tint 255,0,0 is not row 2 of the tint table"},
    {"a message kind no event sends", [](Script &s) { s.mapStart(300); s.lowGravAt(300); s.frame(301, [&] { s.fade(1, 0, 0, 0); }); },
     "ScreenFade sent during Low gravity"},
};

// A fresh Script per case keeps one record's events, clock and violations from leaking into the
// next.
TEST(InvariantChecker, FlagsEveryBrokenRecord) {
    for (const Case &c : brokenRecords) {
        Script s;
        c.run(s);
        EXPECT_TRUE(s.saw(c.expected)) << c.name << ": wanted \"" << c.expected << "\", got:" << s.all();
    }
}

TEST(InvariantChecker, SoundRecordsRaiseNothing) {
    const std::vector<Case> sound = {
        {"low gravity from start to end, host changing gravity meanwhile", [](Script &s) {
             // Gravity changed by the host mid-event is not a fault as long as the module restores
             // the saved 800; 620 is the end at 320 plus the drawn pause of 300.
             s.mapStart(300); s.lowGravAt(300); s.host.setCvar("sv_gravity", 500); s.frame(319.99f); s.lowGravOffAt(320);
             s.frame(619.99f); s.lowGravAt(620);
         }, ""},
        {"a map change drops an event with nothing restored", [](Script &s) {
             // The second map start drops the running event without any restore, and the new draw
             // makes 310 the next start on the new map's clock, which restarts at 5.
             s.mapStart(300); s.lowGravAt(300); s.mapStart(310); s.frame(5); s.lowGravAt(310);
         }, ""},
        {"forcing ends the running event first, then the weapon ends on the clock", [](Script &s) {
             s.mapStart(300); s.lowGravAt(300);
             // Forcing announces and restores the running event's end before announcing the forced
             // one.
             s.command(305, [&] { s.announce("Random event: Low grav off"); s.setCvar("sv_gravity", 800);
                 s.announce("Random event: Random Weapon!");
                 s.weaponFor(2, 6, "[Quorvex] You got the auto rifle.\n", "tf_weapon_autorifle"); });
             // The weapon ends one second after it started, as the broken weapon case also
             // requires, and draws a pause of 420. The next start is then 306 + 420 = 726, so no
             // start is due at 725.9.
             s.frame(305.5f); s.frame(306, [&] { s.draw(300, 420, 420); }); s.frame(725.9f);
         }, ""},
        {"a clamped draw picks the last row", [](Script &s) {
             // The out-of-range answer 1000 counts as the last row, and Slow movement sets
             // `sv_maxspeed`.
             s.mapStart(300); s.frame(300, [&] { s.draw(1, 6, 1000); s.setCvar("sv_maxspeed", 100); s.announce("Random event: Slow movement"); });
         }, ""},
    };
    for (const Case &c : sound) {
        Script s;
        c.run(s);
        EXPECT_TRUE(s.check.ok()) << c.name << ":" << s.all();
    }
}

// A clock that is NaN, infinite or jumps back stops the timing checks until
// a sane clock gives a new reference; framing is still checked.
TEST(InvariantChecker, HostileClockSuspendsOnlyTheTimingChecks) {
    Script s;
    s.mapStart(300);
    s.lowGravAt(300);
    // A NaN clock gives the checker no reference, so the following frames go unchecked for timing.
    s.frame(std::numeric_limits<float>::quiet_NaN());
    // Low gravity was due to end at 320, yet this overdue frame raises nothing.
    s.frame(400);  // after a NaN no reference is trusted: the overdue end is not flagged
    s.frame(100);  // backwards
    EXPECT_TRUE(s.check.ok()) << s.all();
    // Only the frame at 300 was timed; the map start is not a frame, and the NaN, 400 and 100
    // frames were skipped.
    EXPECT_EQ(s.check.stats().timedFrames, 1u);  // only the start frame
    // Framing is still judged on the unsound clock, so the unclosed message is caught.
    s.frame(101, [&] { s.begin(MSG_ALL, SVC_TEMPENTITY); });
    EXPECT_TRUE(s.saw("left open")) << s.all();
}

}  // namespace
