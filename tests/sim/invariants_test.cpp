// invariants_test.cpp: each invariant check fires on a record that breaks it, stays quiet on sound ones, and reads the
// events.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host_table.h"
#include "qvsim/invariants.h"
#include "qvsim/sim_host.h"
#include "qvsim/wire.h"

using namespace qvsim::wire;

namespace {

using qvsim::InvariantChecker;
using Call = InvariantChecker::Call;

// Plays the module's side by calling the host's slots directly, so a test
// can write exactly the record it wants the checker to judge.
struct Script {
    // A four-client host with seed 1; each Script owns its host and checker, so cases do not share
    // state.
    qvsim::SimHost host{4, 1};
    // Declared after host, so the host exists when the checker is built from it.
    InvariantChecker check{host};

    // Installs this host and makes slots 1 to 4 clients, so entity(n) gives a handle for n = 1 to
    // 4.
    Script() {
        host.install();
        for (int n = 1; n <= 4; ++n) host.setSlot(n, qvsim::SlotKind::Client);
    }

    // Lets steps() count only the effects of the latest call.
    std::size_t effectsBefore = 0;  // of the latest call

    // The table is read again on each use; calls reach whichever host is installed, which here is
    // this Script's.
    hosttable::Functions slots() { return hosttable::Read(host.table()); }
    // Sets the clock before the call, so every effect inside body carries time t; check.call
    // brackets body as one entry-point call of kind c.
    void call(Call c, float t, const std::function<void()> &body) {
        host.setTime(t);
        effectsBefore = host.effects().size();
        check.call(c, body);
    }
    void frame(
        float t, const std::function<void()> &body = [] {}) {
        call(Call::Frame, t, body);
    }
    void command(float t, const std::function<void()> &body) { call(Call::Command, t, body); }

    // Scripts exactly one answer before the call, so RandomLong returns answer verbatim even
    // outside [low, high], such as 9 or 1000 for 1..6.
    int draw(int low, int high, int answer) {
        host.scriptRandom(answer);
        return slots().RandomLong(low, high);
    }
    void mapStart(int firstStart) {
        // The map start's one draw, in 300..420, is the first start time: mapStart(300) schedules
        // an event for t = 300.
        call(Call::MapStart, 0.0f, [&] { draw(300, 420, firstStart); });
    }
    void begin(int dest, int type, EntityHandle e = nullptr) { slots().MessageBegin(dest, type, nullptr, e); }
    void end() { slots().MessageEnd(); }
    void byte(int v) { slots().WriteByte(v); }
    void shortv(int v) { slots().WriteShort(v); }
    void string(const char *s) { slots().WriteString(s); }
    // The announcement as the module sends it, with another string after
    // the text if `trailing` is given.
    void announce(const std::string &text, const char *trailing = nullptr) {
        // Payload: 1 + 1 + 2 + 2 + 9 + 8 = 23 bytes, then the text and its 0. A 600-character text
        // makes 23 + 601 = 624 bytes, over the 512 limit.
        begin(MSG_ALL, SVC_TEMPENTITY);
        byte(TE_TEXTMESSAGE);
        byte(255);
        shortv(0);
        shortv(4915);
        for (int b : {2, 255, 255, 0, 50, 0, 255, 255, 50}) byte(b);
        for (int s : {2, 512, 512, 1024}) shortv(s);
        string(text.c_str());
        // A trailing string adds its bytes plus a 0, so "x" puts 2 bytes past the last field.
        if (trailing) string(trailing);
        end();
    }
    void fade(int n, int r, int g, int b) {
        // Three shorts and four bytes: 10 bytes to player n; (0, 0, 0) is the black fade that
        // clears a tint.
        begin(MSG_ONE, host.userMsgs().at("ScreenFade").id, host.entity(n));
        for (int s : {12288, 2048, 7}) shortv(s);
        for (int v : {r, g, b, 255}) byte(v);
        end();
    }
    void tempEntity(int dest, std::initializer_list<int> bytes, EntityHandle e = nullptr) {
        begin(dest, SVC_TEMPENTITY, e);
        for (int b : bytes) byte(b);
        end();
    }
    // A trail behind player 1, sound but for where it goes.
    void beam(int dest, EntityHandle e = nullptr) {
        // One type byte and ten more: 11 bytes, the size the trail check expects.
        tempEntity(dest, {TE_BEAMFOLLOW, 1, 0, 1, 0, 150, 10, 12, 34, 56, 200}, e);
    }
    void setCvar(const char *name, float v) { slots().CvarSetFloat(name, v); }
    // The chat area defaults to HUD_PRINTTALK; the weapon checks accept only that area.
    void print(int n, const std::string &line, int where = HUD_PRINTTALK) {
        slots().ClientPrint(host.entity(n), where, line.c_str());
    }
    void give(int n, const char *item) { slots().GiveItem(host.entity(n), item); }
    void console(const char *line) { slots().RunCommand(line); }

    // Sound pieces of the module's behaviour to build a case on.
    void lowGravAt(float t) {
        // Draw 1 picks Low gravity, then its text, then gravity to 200, all in one frame.
        frame(t, [&] {
            draw(1, 6, 1);
            announce("Random event: Low grav");
            setCvar("sv_gravity", 200.0f);
        });
    }
    void lowGravOffAt(float t, int pause = 300, float restore = 800.0f) {
        // Ends low gravity: its end text, the restore, then the next-start draw, whose pause sets
        // the next start to t + pause.
        frame(t, [&] {
            announce("Random event: Low grav off");
            setCvar("sv_gravity", restore);
            draw(300, 420, pause);
        });
    }
    // A map start, and low gravity from its first start at 300 s on.
    void lowGravRunning() {
        // Low gravity then starts at 300 and, per the timing cases, must end in the first frame at
        // or after 320.
        mapStart(300);
        lowGravAt(300);
    }
    // A map start, and the first start's frame drawing trails and
    // announcing them, then `rest`.
    void trailsStartFrame(const std::function<void()> &rest) {
        mapStart(300);
        // Draw 2 picks trails, and rest runs inside the same frame after the announcement.
        frame(300, [&] {
            draw(1, 6, 2);
            announce("Random event: All players have trail");
            rest();
        });
    }
    // A map start, and the first start's frame drawing the random weapon.
    void weaponStarted(const std::function<void()> &players) {
        mapStart(300);
        // The start and players run in the first frame at 300, the scheduled first start.
        weaponStartAt(300, players);
    }
    // A drawn random weapon's start: its text and sound, then `players`.
    void weaponStartAt(float t, const std::function<void()> &players) {
        frame(t, [&] {
            // Draw 5 picks the random weapon; its start adds a console line that plays a sound.
            draw(1, 6, 5);
            announce("Random event: Random Weapon!");
            console("spk \"items/r_item1\"\n");
            players();
        });
    }
    void weaponFor(int n, int row, const std::string &line, const char *item) {
        // The order draw, then chat line, then item is the order the weapon checks require.
        draw(1, 6, row);
        print(n, line);
        give(n, item);
    }

    // Matches a substring of each violation's check text, as the broken cases do.
    bool saw(const std::string &what) const {
        for (const qvsim::Violation &v : check.violations())
            if (v.check.find(what) != std::string::npos) return true;
        return false;
    }
    // Every violation's full text, one per line, for failure messages.
    std::string all() const {
        std::string out;
        for (const qvsim::Violation &v : check.violations()) out += "\n  " + v.text();
        return out;
    }

    // The latest call read back: "start:Name", "hold:Name" or "end:Name",
    // with "(forced)" and "(silent)" as they apply, before "#i" for its
    // effect i.
    std::vector<std::string> steps() const {
        // check.steps() marks each step with the effect index it precedes. A step whose at equals
        // i is placed before effect i; the final pass at i == effects places steps after the last
        // effect. Steps {start at 0} with three effects give start, #0, #1, #2.
        std::vector<std::string> out;
        const std::size_t effects = host.effects().size() - effectsBefore;
        const auto &steps = check.steps();
        std::size_t next = 0;
        for (std::size_t i = 0; i <= effects; ++i) {
            for (; next < steps.size() && steps[next].at <= i; ++next) out.push_back(text(steps[next]));
            if (i < effects) out.push_back("#" + std::to_string(i));
        }
        return out;
    }
    static std::string text(const qvsim::EventStep &s) {
        // Indexed by s.kind, so the order start, hold, end must match the kind's values.
        static const char *const kinds[] = {"start:", "hold:", "end:"};
        return kinds[s.kind] + std::string(qvsim::eventKinds[static_cast<std::size_t>(s.of.event)].name) +
               (s.of.forced ? "(forced)" : "") + (s.silent ? "(silent)" : "");
    }
};

// A record that breaks one check, and the violations it must raise, in
// order: each is matched as part of the violation's text, and no other may
// come.  Most records break exactly one check; a few cannot help breaking a
// second one too (an effect outside any call is also out of place for its
// kind), and list both.
struct Broken {
    // Also used, cleaned up, as the gtest case name.
    const char *name;
    std::function<void(Script &)> run;
    // Matched in order as substrings of each violation's check text.
    std::vector<const char *> expected;
};

// Row 2 of the weapon table's chat line under the default tag, 18 bytes plus the tag.
const char *const kAcLine = "[Quorvex] You got the AC.\n";

// Every failure site of the checker, grouped as invariants.cpp has them.
const std::vector<Broken> brokenRecords = {
    // Calls and framing.
    {"a call inside another", [](Script &s) { s.frame(1, [&] { s.frame(2); }); }, {"a call began inside another"}},
    {"a begin without its end",
     [](Script &s) {
         // The frame ends with the message still open, which is judged at the end of the call.
         s.frame(1, [&] {
             s.begin(MSG_ALL, SVC_TEMPENTITY);
             s.byte(99);
             s.shortv(1);
         });
     },
     {"a message was left open at the end of the call"}},
    {"nested messages",
     [](Script &s) {
         s.frame(1, [&] {
             s.begin(MSG_ALL, SVC_TEMPENTITY);
             // The first message is recorded empty and never ended, which costs two violations;
             // the second is refused as nested, and its lone first byte 99 is judged as a message
             // with no event.
             s.begin(MSG_ALL, SVC_TEMPENTITY);
             s.byte(99);
             s.shortv(1);
             s.end();
         });
     },
     {"message refused by the engine: never ended", "a message of no known kind (type 23)",
      "message refused by the engine: MessageBegin inside an open message", "TE_KILLBEAM sent with no event"}},
    {"a write with no message open",
     [](Script &s) {
         s.lowGravRunning();
         // Low gravity is running, so the frame is otherwise sound and only the stray write is
         // flagged.
         s.frame(301, [&] { s.byte(1); });
     },
     {"framing: WriteByte with no message open"}},
    {"an effect outside any entry-point call",
     [](Script &s) {
         s.mapStart(300);
         // Outside any call the console line is also outside the weapon's start, which makes a
         // second violation.
         s.console("spk \"items/r_item1\"\n");
     },
     {"an effect outside any entry-point call", "a console command outside the random weapon's start"}},
    {"an entry point that does nothing acts",
     [](Script &s) { s.call(Call::Quiet, 0, [&] { s.console("spk \"items/r_item1\"\n"); }); },
     {"an entry point that does nothing caused an effect", "a console command outside the random weapon's start"}},
    {"a map start that acts",
     [](Script &s) {
         // A map start may only draw its first start; the gravity set is flagged twice.
         s.call(Call::MapStart, 0, [&] {
             s.draw(300, 420, 300);
             s.setCvar("sv_gravity", 100);
         });
     },
     {"a map start caused an effect", "server variable sv_gravity set with no event"}},

    // Messages: the engine's refusals, kinds, sizes, destinations, layout.
    {"a broadcast trail naming an entity",
     [](Script &s) { s.trailsStartFrame([&] { s.beam(MSG_ALL, s.host.entity(1)); }); },
     {"message refused by the engine: MSG_ALL with a target entity"}},
    {"a temporary entity no event sends",
     [](Script &s) {
         s.mapStart(300);
         // The temporary entity is flagged only for its kind.
         s.frame(10, [&] { s.tempEntity(MSG_ALL, {3, 1, 0, 1, 0}); });
     },
     {"a message of no known kind (type 23)"}},
    {"an announcement over the engine's message limit",
     [](Script &s) { s.frame(1, [&] { s.announce(std::string(600, 'x')); }); },
     {"message refused by the engine: payload of 624 bytes is over the 512-byte limit",
      "announcement not in the event table"}},
    {"a trail two bytes too long",
     [](Script &s) {
         s.trailsStartFrame([&] {
             s.begin(MSG_ALL, SVC_TEMPENTITY);
             s.byte(TE_BEAMFOLLOW);
             // 1 + 6*2 = 13 bytes against the trail's 11: 2 bytes over.
             for (int i = 0; i < 6; ++i) s.shortv(1);
             s.end();
         });
     },
     {"TE_BEAMFOLLOW does not decode: over-long: 2 bytes past the last field"}},
    {"a trail sent unreliably",
     [](Script &s) { s.trailsStartFrame([&] { s.beam(MSG_BROADCAST); }); },
     {"TE_BEAMFOLLOW sent to destination 0"}},
    {"a text message with a second string after its text",
     [](Script &s) {
         s.mapStart(300);
         // 2 bytes past the last field, the "x" and its terminating 0.
         s.frame(10, [&] { s.announce("Random event: Low grav", "x"); });
     },
     {"TE_TEXTMESSAGE does not decode: over-long: 2 bytes past the last field"}},
    {"a message kind no event sends",
     [](Script &s) {
         s.lowGravRunning();
         // No event sends a fade while low gravity runs.
         s.frame(301, [&] { s.fade(1, 0, 0, 0); });
     },
     {"ScreenFade sent during Low gravity"}},
    {"a tint sent before it was drawn",
     [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] {
             s.draw(1, 6, 4);
             // Draw 4 picks colored view, but the fade comes before the tint draw that follows it.
             s.fade(1, 255, 0, 0);
             s.draw(1, 6, 1);
             s.announce("Random event: Colored view");
         });
     },
     {"a tint was sent before any was drawn"}},
    {"a tint that is no row of the table",
     [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] {
             s.draw(1, 6, 4);
             s.draw(1, 6, 2);
             // Row 2's tint is drawn but the fade sends 255,0,0, which the next case accepts as
             // row 1.
             s.fade(1, 255, 0, 0);
             s.announce("Random event: Colored view");
         });
     },
     {"the tint 255,0,0 is not row 2 of the tint table"}},
    {"a clearing fade that is not black",
     [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] {
             s.draw(1, 6, 4);
             s.draw(1, 6, 1);
             s.fade(1, 255, 0, 0);
             s.announce("Random event: Colored view");
         });
         s.frame(320, [&] {
             // The clearing fade must be 0,0,0; this one resends the tint.
             s.fade(1, 255, 0, 0);
             s.announce("Random event: Colored view off");
             s.draw(300, 420, 300);
         });
     },
     {"the fade that clears the tint is not black"}},

    // Announcements: which event starts and ends, and where.
    {"an announcement that is no event's",
     [](Script &s) {
         s.mapStart(300);
         // Starts with "Random event:" but is no event's text.
         s.frame(10, [&] { s.announce("Random event: Double jump"); });
     },
     {"announcement not in the event table: \"Random event: Double jump\""}},
    {"an event drawn but never announced",
     [](Script &s) {
         s.mapStart(300);
         // The draw picks low gravity, but its text never came in that frame.
         s.frame(300, [&] { s.draw(1, 6, 1); });
     },
     {"Low gravity was drawn but its start text never came"}},
    {"an event other than the one drawn",
     [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] {
             // Draw 3 picks Earthquake, so announcing low gravity mismatches.
             s.draw(1, 6, 3);
             s.announce("Random event: Low grav");
         });
     },
     {"Low gravity announced without being drawn (Earthquake was)"}},
    {"an out-of-bounds draw not clamped into the table",
     [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] {
             // 9 is clamped to the last row, Slow movement; it is not wrapped or refused.
             s.draw(1, 6, 9);
             s.announce("Random event: Low grav");
         });
     },
     {"Low gravity announced without being drawn (Slow movement was)"}},
    {"a start text in a command other than the weapon's",
     [](Script &s) {
         s.mapStart(300);
         // A command may start only the random weapon.
         s.command(10, [&] { s.announce("Random event: Low grav"); });
     },
     {"Low gravity started outside a frame or the test command"}},
    {"two events forced in one command",
     [](Script &s) {
         s.mapStart(300);
         s.command(10, [&] {
             s.announce("Random event: Random Weapon!");
             // A second forced start in the same command.
             s.announce("Random event: Random Weapon!");
         });
     },
     {"two events forced in one command"}},
    {"forcing without ending the running event",
     [](Script &s) {
         s.lowGravRunning();
         s.command(305, [&] {
             // Restoring gravity is not ending it; without the end text low gravity still runs.
             s.setCvar("sv_gravity", 800);
             s.announce("Random event: Random Weapon!");
         });
     },
     {"random weapon forced while Low gravity still runs"}},
    {"a forced end with no weapon after it",
     [](Script &s) {
         s.lowGravRunning();
         s.command(305, [&] {
             // A command that ends an event must also start the weapon.
             s.announce("Random event: Low grav off");
             s.setCvar("sv_gravity", 800);
         });
     },
     {"a forced end without the random weapon starting"}},
    {"an end text for an event that does not run",
     [](Script &s) {
         s.mapStart(300);
         // Trails are not running, so its end text is flagged.
         s.frame(10, [&] { s.announce("Random event: Trails off"); });
     },
     {"Trails ended while no event runs"}},
    {"an end text outside any call",
     [](Script &s) {
         s.lowGravRunning();
         // Outside any call, the end text is also outside a frame or command.
         s.announce("Random event: Low grav off");
     },
     {"an effect outside any entry-point call", "Low gravity ended outside a frame or the test command"}},

    // Timing and the scheduler's draws.
    {"a map start that draws no first start",
     [](Script &s) { s.call(Call::MapStart, 0, [] {}); },
     {"a map start without drawing the first start"}},
    {"a map start that draws its first start twice",
     [](Script &s) {
         s.call(Call::MapStart, 0, [&] {
             s.draw(300, 420, 300);
             // A second draw in the same map start.
             s.draw(300, 420, 310);
         });
     },
     {"a map start drew its first start twice"}},
    {"a next-start draw in a command",
     [](Script &s) {
         s.mapStart(300);
         // In a command a next-start draw is out of place.
         s.command(10, [&] { s.draw(300, 420, 300); });
     },
     {"the next start was drawn outside a frame or map start"}},
    {"a next-start draw with no event ending",
     [](Script &s) {
         s.mapStart(300);
         // A next-start draw belongs only to a frame where an event ends.
         s.frame(10, [&] { s.draw(300, 420, 300); });
     },
     {"the next start was drawn with no event ending"}},
    {"an event ended silently that has an end text",
     [](Script &s) {
         s.lowGravRunning();
         s.frame(320, [&] {
             // Ending with a restore and draw but without "Low grav off".
             s.setCvar("sv_gravity", 800);
             s.draw(300, 420, 300);
         });
     },
     {"Low gravity ended without its end text"}},
    {"an end with no next-start draw",
     [](Script &s) {
         s.lowGravRunning();
         s.frame(320, [&] {
             // The end lacks its next-start draw.
             s.announce("Random event: Low grav off");
             s.setCvar("sv_gravity", 800);
         });
     },
     {"an event ended in a frame without drawing the next start"}},
    {"an event that overstays its end frame",
     [](Script &s) {
         s.lowGravRunning();
         // Low gravity lasts 20 s from 300. At 319.99 nothing is due, so only the frame at 320 is
         // flagged for not ending.
         s.frame(319.99f);
         s.frame(320);
     },
     {"Low gravity did not end in the first frame at or after 320"}},
    {"a random weapon ending with no draw",
     [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] {
             s.draw(1, 6, 5);
             s.announce("Random event: Random Weapon!");
         });
         // The weapon lasts 1 s from 300, so 300.5 is early and 301 must end it.
         s.frame(300.5f);
         s.frame(301);
     },
     {"Random weapon did not end in the first frame at or after 301"}},
    {"an event that ends early",
     [](Script &s) {
         s.lowGravRunning();
         // 319.99 is before the end time 320.
         s.lowGravOffAt(319.99f);
     },
     {"Low gravity ended before its end time 320"}},
    {"no start in the first frame at the drawn pause",
     [](Script &s) {
         s.lowGravRunning();
         // Ending at 320 with pause 333 sets the next start to 653; nothing starts at 653, so that
         // frame is flagged.
         s.lowGravOffAt(320, 333);
         s.frame(652.99f);
         s.frame(653);
     },
     {"no event started in the first frame at or after the next start 653"}},
    {"a start before the drawn pause",
     [](Script &s) {
         s.lowGravRunning();
         s.lowGravOffAt(320, 333);
         // 652.5 is before the next start 653.
         s.lowGravAt(652.5f);
     },
     {"an event started before the next start 653"}},
    {"a start before the first map start",
     [](Script &s) { s.lowGravAt(300); },
     {"a random start before the first map start"}},
    {"a second event while one runs",
     [](Script &s) {
         s.lowGravRunning();
         // Earthquake is drawn while low gravity still runs.
         s.frame(305, [&] {
             s.draw(1, 6, 3);
             s.announce("Random event: Earthquake");
         });
     },
     {"an event was drawn while Low gravity runs"}},
    {"a 1-to-6 draw in a command",
     [](Script &s) {
         s.mapStart(300);
         // A 1..6 draw belongs only to an event pick, tint or weapon draw.
         s.command(10, [&] { s.draw(1, 6, 3); });
     },
     {"RandomLong(1, 6) outside an event pick, tint or weapon draw"}},
    {"a colour drawn outside the trails start",
     [](Script &s) {
         s.mapStart(300);
         // Colour draws in 0..255 belong only to the trails start.
         s.frame(10, [&] { s.draw(0, 255, 7); });
     },
     {"RandomLong(0, 255) outside the trails start"}},
    {"a draw the module never makes",
     [](Script &s) {
         s.mapStart(300);
         // The module never draws 0..10.
         s.frame(10, [&] { s.draw(0, 10, 5); });
     },
     {"RandomLong(0, 10) is not a draw of the module"}},
    {"colored view with no tint drawn",
     [](Script &s) {
         s.mapStart(300);
         s.frame(300, [&] {
             // Colored view needs a second 1..6 draw for its tint.
             s.draw(1, 6, 4);
             s.announce("Random event: Colored view");
         });
     },
     {"colored view started without drawing a tint"}},

    // Server variables.
    {"gravity left changed after the event",
     [](Script &s) {
         s.lowGravRunning();
         // Gravity is set back to 200, not to the saved 800.
         s.lowGravOffAt(320, 300, 200.0f);
     },
     {"sv_gravity is 200 after Low gravity ended; its saved value was 800"}},
    {"gravity restored to what the host set during the event",
     [](Script &s) {
         s.lowGravRunning();
         // The saved value is the one from before the event, so a host change made during it does
         // not become the value to restore.
         s.host.setCvar("sv_gravity", 500);
         s.lowGravOffAt(320, 300, 500.0f);
     },
     {"sv_gravity is 500 after Low gravity ended; its saved value was 800"}},
    {"a variable set outside any event",
     [](Script &s) {
         s.mapStart(300);
         // No event is running at t = 10.
         s.frame(10, [&] { s.setCvar("sv_gravity", 100); });
     },
     {"server variable sv_gravity set with no event"}},
    {"another event's variable set",
     [](Script &s) {
         s.lowGravRunning();
         // Low gravity may only set sv_gravity.
         s.frame(301, [&] { s.setCvar("sv_maxspeed", 100); });
     },
     {"server variable sv_maxspeed set during Low gravity"}},

    // The random weapon: console line, draws, chat lines and items.
    {"a console line outside the weapon's start",
     [](Script &s) {
         s.mapStart(300);
         // The sound line belongs only to the weapon's start.
         s.frame(10, [&] { s.console("spk \"items/r_item1\"\n"); });
     },
     {"a console command outside the random weapon's start"}},
    {"a weapon drawn and never printed",
     [](Script &s) { s.weaponStarted([&] { s.draw(1, 6, 2); }); },
     {"a weapon was drawn but no chat line followed"}},
    {"a second weapon drawn before the first reached its player",
     [](Script &s) {
         s.weaponStarted([&] {
             // Draw 1 is left unused when the next draw comes.
             s.draw(1, 6, 1);
             s.weaponFor(1, 2, kAcLine, "tf_weapon_ac");
         });
     },
     {"a weapon was drawn before the last one reached its player"}},
    {"a chat line over 255 bytes",
     [](Script &s) {
         // With a 300-character tag, "[" + 300 + "] You got the AC.\n" is 1 + 300 + 18 = 319
         // bytes.
         s.host.setTag(std::string(300, 't'));
         s.mapStart(300);
         s.weaponStartAt(
             300, [&] { s.weaponFor(1, 2, "[" + std::string(300, 't') + "] You got the AC.\n", "tf_weapon_ac"); });
     },
     {"a chat line of 319 bytes, over 255", "the chat line is not row 2 of the weapon table"}},
    {"a chat line outside the weapon's start",
     [](Script &s) {
         s.mapStart(300);
         // Frame 10 has no weapon start.
         s.frame(10, [&] { s.print(1, kAcLine); });
     },
     {"a chat line outside the random weapon's start"}},
    {"a chat line with no weapon drawn",
     [](Script &s) { s.weaponStarted([&] { s.print(1, kAcLine); }); },
     {"a chat line without a weapon draw"}},
    {"a chat line from another weapon row",
     [](Script &s) { s.weaponStarted([&] { s.weaponFor(1, 1, kAcLine, "tf_weapon_tranq"); }); },
     {"the chat line is not row 1 of the weapon table"}},
    {"a chat line outside the chat area",
     [](Script &s) {
         s.weaponStarted([&] {
             s.draw(1, 6, 2);
             // Area 4 instead of HUD_PRINTTALK, so the line does not match row 2.
             s.print(1, kAcLine, 4);
             s.give(1, "tf_weapon_ac");
         });
     },
     {"the chat line is not row 2 of the weapon table"}},
    {"a weapon line with no item",
     [](Script &s) {
         s.weaponStarted([&] {
             s.draw(1, 6, 2);
             // The chat line comes, but its item does not.
             s.print(1, kAcLine);
         });
     },
     {"a weapon chat line without its item"}},
    {"an item with no chat line",
     [](Script &s) { s.weaponStarted([&] { s.give(1, "tf_weapon_ac"); }); },
     {"an item given without its chat line"}},
    {"an item from another weapon row",
     [](Script &s) { s.weaponStarted([&] { s.weaponFor(1, 2, kAcLine, "tf_weapon_rpg"); }); },
     {"item tf_weapon_rpg is not row 2 of the weapon table"}},
    {"an item to another player than the line",
     [](Script &s) {
         s.weaponStarted([&] {
             s.draw(1, 6, 2);
             s.print(1, kAcLine);
             // Line to player 1, item to player 2: the item no longer matches row 2.
             s.give(2, "tf_weapon_ac");
         });
     },
     {"item tf_weapon_ac is not row 2 of the weapon table"}},
};

// Runs FiresItsChecksAndNoOther once for each entry of brokenRecords.
class BrokenRecord : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenRecord, FiresItsChecksAndNoOther) {
    const Broken &c = GetParam();
    Script s;
    c.run(s);
    const std::vector<qvsim::Violation> &got = s.check.violations();
    // A match needs the same count, the same total in violationCount, and each expected substring
    // in order.
    bool match = got.size() == c.expected.size() && s.check.violationCount() == got.size();
    for (std::size_t i = 0; match && i < got.size(); ++i) match = got[i].check.find(c.expected[i]) != std::string::npos;
    std::string wanted;
    for (const char *e : c.expected) wanted += "\n  " + std::string(e);
    EXPECT_TRUE(match) << "wanted" << wanted << "\ngot:" << s.all();
}

std::string caseName(const ::testing::TestParamInfo<Broken> &info) {
    std::string name;
    // gtest case names allow only letters, digits and underscores, so every other character
    // becomes '_'.
    for (const char *c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(InvariantChecker, BrokenRecord, ::testing::ValuesIn(brokenRecords), caseName);

TEST(InvariantChecker, SoundRecordsRaiseNothing) {
    struct Sound {
        const char *name;
        std::function<void(Script &)> run;
    };
    const std::vector<Sound> sound = {
        {"low gravity from start to end, host changing gravity meanwhile",
         [](Script &s) {
             s.lowGravRunning();
             // The host's own change to 500 is allowed, since the restore in lowGravOffAt puts
             // back the saved 800.
             s.host.setCvar("sv_gravity", 500);
             s.frame(319.99f);
             s.lowGravOffAt(320);
             // Ends at 320 with pause 300, so the next start is 620.
             s.frame(619.99f);
             s.lowGravAt(620);
         }},
        {"a map change drops an event with nothing restored",
         [](Script &s) {
             s.lowGravRunning();
             // A new map drops low gravity without a restore, and the new first start, 310, uses
             // the clock from the map start on.
             s.mapStart(310);
             s.frame(5);
             s.lowGravAt(310);
         }},
        {"forcing ends the running event first, then the weapon ends on the clock",
         [](Script &s) {
             s.lowGravRunning();
             s.command(305, [&] {
                 // The forced weapon starts only after low gravity is ended in the same command.
                 s.announce("Random event: Low grav off");
                 s.setCvar("sv_gravity", 800);
                 s.announce("Random event: Random Weapon!");
                 s.weaponFor(2, 6, "[Quorvex] You got the auto rifle.\n", "tf_weapon_autorifle");
             });
             s.frame(305.5f);
             // The weapon started at 305 ends at 306 with pause 420, so the next start is 726, and
             // 725.9 is still early.
             s.frame(306, [&] { s.draw(300, 420, 420); });
             s.frame(725.9f);
         }},
        {"a clamped draw picks the last row",
         [](Script &s) {
             s.mapStart(300);
             s.frame(300, [&] {
                 // 1000 is clamped to row 6, Slow movement, which sets maxspeed before its text.
                 s.draw(1, 6, 1000);
                 s.setCvar("sv_maxspeed", 100);
                 s.announce("Random event: Slow movement");
             });
         }},
    };
    for (const Sound &c : sound) {
        Script s;
        c.run(s);
        EXPECT_TRUE(s.check.ok()) << c.name << ":" << s.all();
    }
}

// A clock that is NaN, infinite or jumps back stops the timing checks until
// a sane clock gives a new reference; framing is still checked.
TEST(InvariantChecker, HostileClockSuspendsOnlyTheTimingChecks) {
    Script s;
    s.lowGravRunning();
    // A NaN clock drops the timing reference.
    s.frame(std::numeric_limits<float>::quiet_NaN());
    // 400 is after low gravity's end at 320, yet nothing is flagged, because no reference survives
    // the NaN.
    s.frame(400);  // after a NaN no reference is trusted: the overdue end is not flagged
    // Going back to 100 is treated like the NaN, not as a new reference.
    s.frame(100);  // backwards
    EXPECT_TRUE(s.check.ok()) << s.all();
    EXPECT_EQ(s.check.stats().timedFrames, 1u);  // only the start frame
    // The framing check still runs with timing suspended: the open message is reported.
    s.frame(101, [&] { s.begin(MSG_ALL, SVC_TEMPENTITY); });
    EXPECT_TRUE(s.saw("left open")) << s.all();
}

// The checker's reading of the events: each step comes before the effect
// where its action begins, whether the action announces first or last.
using V = std::vector<std::string>;

TEST(EventSteps, EachActionsStepComesBeforeItsFirstEffect) {
    Script s;
    s.mapStart(300);
    // Colored view fades before it announces.
    s.frame(300, [&] {
        // Draws 4 and 2 pick colored view and its tint.
        s.draw(1, 6, 4);
        s.draw(1, 6, 2);
        s.fade(1, 0, 255, 0);
        s.fade(2, 0, 255, 0);
        s.announce("Random event: Colored view");
    });
    // The start step precedes the first fade at #0, though the announcement comes last at #2.
    EXPECT_EQ(s.steps(), (V{"start:Colored view", "#0", "#1", "#2"}));
    // Forced during it: its end (fades, announcement), then the weapon (announcement first).
    s.command(305, [&] {
        s.fade(1, 0, 0, 0);
        s.fade(2, 0, 0, 0);
        s.announce("Random event: Colored view off");
        s.announce("Random event: Random Weapon!");
        s.console("spk \"items/r_item1\"\n");
    });
    // The end covers fades #0 and #1 and its text #2; the forced start precedes its text #3 and
    // the sound line #4.
    EXPECT_EQ(s.steps(), (V{"end:Colored view", "#0", "#1", "#2", "start:Random weapon(forced)", "#3", "#4"}));
    // The weapon ends silently by the clock, 1 s on.
    s.frame(305.99f);
    // 305.99 is before the weapon's 1 s end, so there are no steps and no effects.
    EXPECT_EQ(s.steps(), V{});
    s.frame(306, [&] { s.draw(300, 420, 300); });
    // It ends at 306 silently, with no end text; its only effect is the draw, an effect the steps
    // here do not list.
    EXPECT_EQ(s.steps(), V{"end:Random weapon(forced)(silent)"});
    EXPECT_TRUE(s.check.ok()) << s.all();
}

TEST(EventSteps, SlowMovementHoldsUntilAndIncludingItsEndFrame) {
    Script s;
    s.mapStart(300);
    s.frame(300, [&] {
        // Draw 6 picks Slow movement, which lasts 25 s from 300, so it ends at 325.
        s.draw(1, 6, 6);
        s.setCvar("sv_maxspeed", 100);
        s.announce("Random event: Slow movement");
    });
    EXPECT_EQ(s.steps(), (V{"start:Slow movement", "#0", "#1"}));
    s.frame(301, [&] { s.setCvar("sv_maxspeed", 100); });
    // Setting its variable again while it runs counts as a hold step.
    EXPECT_EQ(s.steps(), (V{"hold:Slow movement", "#0"}));
    // End frame: the hold, then the end action's restore and announcement.
    s.frame(325, [&] {
        s.setCvar("sv_maxspeed", 100);
        s.setCvar("sv_maxspeed", 320);
        s.announce("Random event: Slow movement off");
        s.draw(300, 420, 300);
    });
    // At the end frame the first set counts as a hold, and the restore to 320 begins the end step.
    EXPECT_EQ(s.steps(), (V{"hold:Slow movement", "#0", "end:Slow movement", "#1", "#2"}));
    // After the end, no event runs.
    EXPECT_FALSE(s.check.running().has_value());
    EXPECT_TRUE(s.check.ok()) << s.all();
    // With nothing running a set of the variable is no hold.
    s.frame(326, [&] { s.setCvar("sv_maxspeed", 100); });
    // With nothing running, the set gets no step.
    EXPECT_EQ(s.steps(), (V{"#0"}));
}

TEST(EventSteps, SomeOtherVariableIsNoHold) {
    Script s;
    s.mapStart(300);
    s.frame(300, [&] {
        s.draw(1, 6, 6);
        s.setCvar("sv_maxspeed", 100);
        s.announce("Random event: Slow movement");
    });
    s.frame(302, [&] { s.setCvar("sv_gravity", 100); });
    // Gravity is not Slow movement's variable, so its set gets no hold step and is flagged
    // instead.
    EXPECT_EQ(s.steps(), (V{"#0"}));
    EXPECT_TRUE(s.saw("server variable sv_gravity set during Slow movement")) << s.all();
}

TEST(EventSteps, RestartedWeaponAndMapChange) {
    Script s;
    s.weaponStarted([] {});
    EXPECT_EQ(s.steps(), (V{"start:Random weapon", "#0", "#1"}));
    // A forced weapon while a drawn one runs ends the old one silently, then starts the forced
    // one.
    s.command(300.5f, [&] { s.announce("Random event: Random Weapon!"); });
    EXPECT_EQ(s.steps(), (V{"end:Random weapon(silent)", "start:Random weapon(forced)", "#0"}));
    // The weapon ends at 301.5 with pause 300, so low gravity starts at 601.5.
    s.frame(301.5f, [&] { s.draw(300, 420, 300); });
    s.lowGravAt(601.5f);
    const auto running = s.check.running();
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->event, qvsim::kLowGravity);
    EXPECT_FALSE(running->forced);
    EXPECT_FLOAT_EQ(running->startTime, 601.5f);
    // A map change drops it: nothing runs, and it counts as dropped.
    s.mapStart(300);
    EXPECT_FALSE(s.check.running().has_value());
    // A map start drops the running event, and stats counts it as dropped for that event.
    EXPECT_EQ(s.check.stats().dropped[qvsim::kLowGravity], 1u);
    EXPECT_TRUE(s.check.ok()) << s.all();
    // Texts that name no event start or end nothing.
    s.frame(1, [&] { s.announce("Random event: Low grav!"); });
    EXPECT_EQ(s.steps(), (V{"#0"}));
}

// A checker fed by its owner reads the decoding it is handed and decodes
// nothing itself: told that a sound announcement says something else, it
// judges what it was told.
TEST(FedChecker, JudgesTheDecodingItIsHanded) {
    Script s;
    // A Fed checker decodes nothing itself; it judges only what seen() hands it.
    InvariantChecker fed{s.host, InvariantChecker::Feed::Fed};
    qvsim::Decoded told;
    told.kind = "TE_TEXTMESSAGE";
    qvsim::Field text;
    text.name = "text";
    text.text = "as told";
    text.isText = true;
    told.fields.push_back(text);
    const int listener = s.host.addListener(
        [&](const qvsim::Effect &e) { fed.seen(e, e.kind == qvsim::Effect::MessageSent ? &told : nullptr); });
    s.mapStart(300);
    // The one message, judged by both checkers.
    s.check.begin(Call::Command);
    fed.call(Call::Command, [&] { s.announce("Random event: Random Weapon!"); });
    s.check.end();
    s.host.removeListener(listener);

    std::vector<std::string> found;
    for (const qvsim::Violation &v : fed.violations()) found.push_back(v.check);
    // The fed checker reports the text it was told, not the real one.
    EXPECT_EQ(found, std::vector<std::string>{"announcement not in the event table: \"as told\""});
    // The checker that decodes for itself read the real text: the forced start.
    EXPECT_EQ(s.check.stats().forced, 1u);
    EXPECT_EQ(fed.stats().forced, 0u);
}

}  // namespace

namespace {

// The time as the CLI's report writes it too: 0.01, not 0.00999999978.
TEST(Violation, TextHasTheTimeAsTheShortestDecimal) {
    // 0.01f is printed as 0.01, the shortest decimal that reads back as the same float, and
    // 1234567.0f is printed with no fraction.
    EXPECT_EQ((qvsim::Violation{1, 0.01f, "Low gravity ended early"}).text(), "t=0.01 Low gravity ended early");
    EXPECT_EQ((qvsim::Violation{1, 1234567.0f, "x"}).text(), "t=1234567 x");
}

}  // namespace
