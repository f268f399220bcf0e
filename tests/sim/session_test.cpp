// session_test.cpp: the real module in a session: the records of each step, in order, and what a run counts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "qvsim/action.h"
#include "qvsim/event_kinds.h"
#include "qvsim/invariants.h"
#include "qvsim/module.h"
#include "qvsim/session.h"

namespace {

using qvsim::Action;
using qvsim::Verb;

std::string num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// One line per record, with what a test needs to tell them apart.
struct Describe {
    std::string operator()(const qvsim::RunStarted &) const { return "run"; }
    std::string operator()(const qvsim::MapStarted &) const { return "map start"; }
    std::string operator()(const qvsim::CallMade &r) const { return std::string("call ") + qvsim::callName(r.call); }
    std::string operator()(const qvsim::ActionTaken &r) const {
        return "action line " + std::to_string(r.action->line);
    }
    std::string operator()(const qvsim::ActionDone &r) const { return r.changed ? "done" : "done, no change"; }
    std::string operator()(const qvsim::EventStepped &r) const {
        return std::string(qvsim::phaseName(r.phase)) + " " + r.kind->name + (r.forced ? " forced" : "") +
               (r.silent ? " silent" : "") + " of " + num(r.startTime);
    }
    std::string operator()(const qvsim::MessageSent &r) const {
        const qvsim::Field *text = r.decoded->field("text");
        return "message " + r.decoded->kind + (text ? " \"" + text->text + "\"" : "");
    }
    std::string operator()(const qvsim::ChatPrinted &r) const { return "chat " + std::to_string(r.line->slot); }
    std::string operator()(const qvsim::ItemHanded &r) const { return "item " + std::to_string(r.item->slot); }
    std::string operator()(const qvsim::ConsoleRun &) const { return "console"; }
    std::string operator()(const qvsim::VariableChanged &r) const {
        static const char *const by[] = {" by action", " by the game", " by the server config"};
        return r.name + " " + num(r.value) + " was " + num(r.previous) +
               (r.byModule ? "" : by[static_cast<int>(r.mapLoad)]);
    }
    std::string operator()(const qvsim::FramingFault &) const { return "framing"; }
    std::string operator()(const qvsim::ViolationSeen &r) const { return "violation " + r.violation->check; }
    std::string operator()(const qvsim::MapEnded &r) const {
        return "map end at " + num(r.lastFrame) + (r.changedByAction ? ", changed" : "");
    }
    std::string operator()(const qvsim::RunEnded &) const { return "run end"; }
};

struct Trace : qvsim::RecordSink {
    std::vector<std::string> lines;
    std::vector<qvsim::Stamp> stamps;
    long long frames = -1;
    std::vector<float> mapLengths;

    void take(const qvsim::Stamp &stamp, const qvsim::Record &record) override {
        lines.push_back(std::visit(Describe{}, record));
        stamps.push_back(stamp);
        if (const auto *end = std::get_if<qvsim::RunEnded>(&record)) {
            frames = end->frames;
            mapLengths = end->mapLengths;
        }
    }
    // The lines from `from` on.
    std::vector<std::string> since(std::size_t from) const {
        return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
    }
};

// Two clients, the admin in slot 1, at 10 frames a second.
qvsim::ServerConfig smallServer() {
    qvsim::ServerConfig c;
    c.fps = 10;
    c.population = qvsim::Population{{1, 2}, {}, {1}};
    return c;
}

Action say(int line, double time, const char *text) {
    Action a;
    a.line = line;
    a.time = time;
    a.verb = Verb::Say;
    a.slot = 1;
    a.argv = {"say", text};
    return a;
}

Action mapChange(int line, double time) {
    Action a;
    a.line = line;
    a.time = time;
    a.verb = Verb::Map;
    return a;
}

// A scenario's set of a server variable.
Action cvarSet(const char *name, float value) {
    Action a;
    a.verb = Verb::Cvar;
    a.name = name;
    a.value = value;
    return a;
}

class SessionTest : public ::testing::Test {
public:
    qvsim::Module mod;
    Trace trace;
    qvsim::ServerConfig config = smallServer();

    void SetUp() override { ASSERT_TRUE(mod.load(QV_MODULE_PATH)) << mod.error(); }

    std::string violations(const qvsim::Session &s) const {
        std::string out;
        for (const qvsim::Violation &v : s.violations()) out += "\n  " + v.text();
        return out;
    }
};

// Slow movement sets its variable before it announces, and low gravity
// announces before it restores: each step comes before its action's first
// effect, not before the announcement.
TEST_F(SessionTest, EachStepComesBeforeTheEffectWhereItsActionBegins) {
    qvsim::Session s(mod, config, {&trace});
    s.host().scriptRandom({300, 6});
    s.start();
    s.mapStart();
    std::size_t from = trace.lines.size();
    s.frame(300);
    EXPECT_EQ(trace.since(from), (std::vector<std::string>{
                                     "call plgThink",
                                     "start Slow movement of 300",
                                     "sv_maxspeed 100 was 320",
                                     "message TE_TEXTMESSAGE \"Random event: Slow movement\"",
                                 }));
    EXPECT_EQ(trace.stamps.back().time, 300.0f);
    EXPECT_EQ(trace.stamps.back().call, qvsim::CallKind::Think);

    s.host().scriptRandom({300, 1});
    s.mapStart();
    s.frame(300);
    from = trace.lines.size();
    s.frame(320);
    EXPECT_EQ(trace.since(from), (std::vector<std::string>{
                                     "call plgThink",
                                     "end Low gravity of 300",
                                     "message TE_TEXTMESSAGE \"Random event: Low grav off\"",
                                     "sv_gravity 800 was 200",
                                 }));
    EXPECT_EQ(s.violationCount(), 0u) << violations(s);
}

// The test command during slow movement ends it with its end action, then
// starts the random weapon, all within the action's records.
TEST_F(SessionTest, AForcedEventDuringAnotherEndsItFirst) {
    qvsim::Session s(mod, config, {&trace});
    s.host().scriptRandom({300, 6});
    s.start();
    s.mapStart();
    s.frame(300);
    const std::size_t from = trace.lines.size();
    s.act(say(7, 302, "!eventtest"), 302);
    EXPECT_EQ(trace.since(from), (std::vector<std::string>{
                                     "action line 7",
                                     "call plgClientCommand",
                                     "end Slow movement of 300",
                                     "sv_maxspeed 320 was 100",
                                     "message TE_TEXTMESSAGE \"Random event: Slow movement off\"",
                                     "start Random weapon forced of 302",
                                     "message TE_TEXTMESSAGE \"Random event: Random Weapon!\"",
                                     "console",
                                     "chat 1",
                                     "item 1",
                                     "chat 2",
                                     "item 2",
                                     "done",
                                 }));
    for (std::size_t i = from; i < trace.stamps.size(); ++i) {
        EXPECT_EQ(trace.stamps[i].map, 1);
        EXPECT_EQ(trace.stamps[i].time, 302.0f);
        EXPECT_EQ(trace.stamps[i].call, qvsim::CallKind::Command) << trace.lines[i];
    }
    EXPECT_EQ(s.stats().forced, 1u);
    EXPECT_EQ(s.violationCount(), 0u) << violations(s);
}

// A map change one second into low gravity drops it without its end action;
// the next map starts afresh, its load putting gravity back as the game's
// world spawn does, and the map's length is the change's time.
TEST_F(SessionTest, AMapChangeDropsTheRunningEvent) {
    config.maps = 2;
    config.mapSeconds = 302;
    qvsim::Session s(mod, config, {&trace});
    s.host().scriptRandom({300, 1, 420});
    s.run({mapChange(3, 301)});
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "run",
                               "map start",
                               "call plgThink",
                               "start Low gravity of 300",
                               "message TE_TEXTMESSAGE \"Random event: Low grav\"",
                               "sv_gravity 200 was 800",
                               "action line 3",
                               "done",
                               "dropped Low gravity of 300",
                               "map end at 301, changed",
                               "map start",
                               "sv_gravity 800 was 200 by the game",
                               "map end at 302",
                               "run end",
                           }));
    EXPECT_EQ(trace.stamps[11].map, 2);
    EXPECT_EQ(trace.stamps[11].call, qvsim::CallKind::None);
    const qvsim::Stamp &dropped = trace.stamps[8];
    EXPECT_EQ(dropped.map, 1);
    EXPECT_EQ(dropped.time, 301.0f);
    EXPECT_EQ(dropped.call, qvsim::CallKind::None);
    EXPECT_EQ(trace.stamps[10].map, 2);
    EXPECT_EQ(trace.stamps[10].time, 0.0f);
    EXPECT_EQ(trace.mapLengths, (std::vector<float>{301.0f, 302.0f}));
    EXPECT_EQ(s.stats().dropped[1], 1u);
    EXPECT_EQ(s.violationCount(), 0u) << violations(s);
}

// Every frame is counted once, quiet ones included, and hands out nothing;
// frames cut short by a map change end where the change came.
TEST_F(SessionTest, FramesAreCountedAndQuietOnesHandOutNothing) {
    config.maps = 2;
    config.mapSeconds = 1.5;
    qvsim::Session s(mod, config, {&trace});
    s.run({mapChange(1, 0.55)});
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "run",
                               "map start",
                               "action line 1",
                               "done",
                               "map end at 0.6, changed",
                               "map start",
                               "map end at 1.5",
                               "run end",
                           }));
    // Map 1 plays frames 0.1 to 0.5; the change runs before the frame at 0.6.
    EXPECT_EQ(trace.frames, 5 + 15);
    EXPECT_EQ(s.frames(), 20);
    EXPECT_EQ(s.stats().frames, 20u);
    EXPECT_EQ(trace.mapLengths, (std::vector<float>{0.6f, 1.5f}));
}

// A map changed before its first frame played nothing and lasted nothing.
TEST_F(SessionTest, AMapChangedBeforeItsFirstFrameLastsNothing) {
    config.maps = 3;
    config.mapSeconds = 1;
    qvsim::Session s(mod, config, {&trace});
    s.run({mapChange(1, 0), mapChange(2, 0.5)});
    EXPECT_EQ(trace.mapLengths, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(trace.frames, 0 + 4 + 10);
}

// The map load runs the game's resets, then the server config, each only
// where it changes a value, before plgMapInit; switched off, only the
// module and the actions touch the variables.
TEST_F(SessionTest, TheMapLoadSetsTheGamesAndTheConfigsVariables) {
    struct Case {
        bool gameResets;
        std::vector<std::pair<std::string, float>> mapConfig;
        std::vector<std::string> secondMapStart;
    };
    const Case cases[] = {
        {true, {}, {"map start", "sv_gravity 800 was 200 by the game"}},
        {true,
         {{"sv_maxspeed", 320}, {"mp_x", 2}},
         {"map start", "sv_gravity 800 was 200 by the game", "sv_maxspeed 320 was 100 by the server config"}},
        {false, {}, {"map start"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mapConfig.size());
        Trace t;
        config.gameResets = c.gameResets;
        config.mapConfig = c.mapConfig;
        config.cvars = {{"sv_gravity", 400}};
        qvsim::Session s(mod, config, {&t});
        s.start();
        s.mapStart();
        // The first map's load: 400 from before the run is reset too.
        EXPECT_EQ(s.host().cvar("sv_gravity"), c.gameResets ? 800.0f : 400.0f);
        EXPECT_EQ(s.host().cvars().count("mp_x"), c.mapConfig.empty() ? 0u : 1u);
        s.act(cvarSet("sv_gravity", 200), 1);
        s.act(cvarSet("sv_maxspeed", 100), 1);
        s.mapEnd(true);
        const std::size_t from = t.lines.size();
        s.mapStart();
        EXPECT_EQ(t.since(from), c.secondMapStart);
        // Outside any entry point, on the new map at its start.
        for (std::size_t i = from + 1; i < t.stamps.size(); ++i) {
            EXPECT_EQ(t.stamps[i].map, 2);
            EXPECT_EQ(t.stamps[i].time, 0.0f);
            EXPECT_EQ(t.stamps[i].call, qvsim::CallKind::None);
        }
        EXPECT_EQ(s.violationCount(), 0u) << violations(s);
    }
}

// Each message reaches every sink decoded, the same decoding for all.
TEST_F(SessionTest, EveryMessageReachesTheSinksDecoded) {
    struct Decodings : qvsim::RecordSink {
        std::vector<const qvsim::Decoded *> seen;
        void take(const qvsim::Stamp &, const qvsim::Record &r) override {
            if (const auto *m = std::get_if<qvsim::MessageSent>(&r)) {
                ASSERT_NE(m->decoded, nullptr);
                EXPECT_TRUE(m->decoded->error.empty()) << m->decoded->error;
                seen.push_back(m->decoded);
            }
        }
    } decodings, again;
    qvsim::Session s(mod, config, {&decodings, &again});
    s.host().scriptRandom({300, 2});
    s.start();
    s.mapStart();
    s.frame(300);
    // The trails start: its announcement and one beam per client.
    EXPECT_EQ(decodings.seen.size(), 3u);
    EXPECT_EQ(decodings.seen, again.seen);
    EXPECT_EQ(s.stats().messages, 3u);
    EXPECT_EQ(s.undecodable(), 0u);
    EXPECT_EQ(s.framingErrors(), 0u);
    EXPECT_EQ(s.violationCount(), 0u) << violations(s);
}

// Records are forgotten after each call that made any, unless asked to keep.
TEST_F(SessionTest, HostRecordsAreKeptOnlyWhenAsked) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "forgotten");
        qvsim::Session s(mod, config);
        s.keepRecords(keep);
        s.host().scriptRandom({300, 1});
        s.start();
        s.mapStart();
        s.frame(300);
        EXPECT_EQ(s.host().messages().size(), keep ? 1u : 0u);
        EXPECT_EQ(s.host().cvarSets().size(), keep ? 1u : 0u);
        EXPECT_EQ(s.stats().messages, 1u);
    }
}

}  // namespace
