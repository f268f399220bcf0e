// scenario_test.cpp: the scenario parser on tables of good and bad lines, and the checks before a run.
#include <gtest/gtest.h>

#include <sstream>

#include "qvsim/stream.h"
#include "setup/scenario.h"

using qvcli::Action;
using qvcli::Verb;

namespace {

// One row of the good-line table: a line as written and every Action field the parser should fill.
// Fields a verb does not use are given as empty, 0 and false, and each row checks all of them, so
// a verb that filled a field it does not use would fail.
struct GoodLine {
    const char *line;
    double time;
    Verb verb;
    int slot;
    // For say and say_team the verb word itself comes first in argv; for cmd argv starts with the
    // word after the slot, as the rows show.
    std::vector<std::string> argv;
    std::string name;
    // A float, so rows compare it with EXPECT_FLOAT_EQ; "-1.5e2" shows that a cvar value takes an
    // exponent, while a time such as "1e3" is among the bad lines.
    float value;
    bool on;
};

TEST(ScenarioLine, GoodLinesParseIntoTheirAction) {
    const GoodLine cases[] = {
        {"60 say 1 !eventtest", 60, Verb::Say, 1, {"say", "!eventtest"}, "", 0, false},
        {"  60.5\tsay 3 hello  there ", 60.5, Verb::Say, 3, {"say", "hello", "there"}, "", 0, false},
        {"1 say 2 \"!eventtest now\"", 1, Verb::Say, 2, {"say", "!eventtest now"}, "", 0, false},
        {"1 say 2 I'm \"#1\"", 1, Verb::Say, 2, {"say", "I'm", "#1"}, "", 0, false},
        {"1 say 2 \"I'm #1\" # the comment", 1, Verb::Say, 2, {"say", "I'm #1"}, "", 0, false},
        {"60 say 1 !eventtest # c", 60, Verb::Say, 1, {"say", "!eventtest"}, "", 0, false},
        {"1 say 2 C#Sharp", 1, Verb::Say, 2, {"say", "C#Sharp"}, "", 0, false},
        {"1 say 0002 hi", 1, Verb::Say, 2, {"say", "hi"}, "", 0, false},
        {"2 say_team 4 !eventtest", 2, Verb::SayTeam, 4, {"say_team", "!eventtest"}, "", 0, false},
        {"3 cmd 1 SAY !EventTest extra", 3, Verb::Cmd, 1, {"SAY", "!EventTest", "extra"}, "", 0, false},
        {"4 cmd 5 kill", 4, Verb::Cmd, 5, {"kill"}, "", 0, false},
        {"4 cmd 5 kill #now", 4, Verb::Cmd, 5, {"kill"}, "", 0, false},
        {".5 map", 0.5, Verb::Map, 0, {}, "", 0, false},
        {"5 cvar sv_maxspeed 500", 5, Verb::Cvar, 0, {}, "sv_maxspeed", 500, false},
        {"5 cvar sv_gravity -1.5e2", 5, Verb::Cvar, 0, {}, "sv_gravity", -150, false},
        {"5 cvar sv_gravity=400", 5, Verb::Cvar, 0, {}, "sv_gravity", 400, false},
        {"5 cvar sv_gravity = 400 # both forms", 5, Verb::Cvar, 0, {}, "sv_gravity", 400, false},
        {"6 connect 14", 6, Verb::Connect, 14, {}, "", 0, false},
        {"7 disconnect 3", 7, Verb::Disconnect, 3, {}, "", 0, false},
        {"8 access 2 on", 8, Verb::Access, 2, {}, "", 0, true},
        {"9 access 2 off", 9, Verb::Access, 2, {}, "", 0, false},
    };
    // SCOPED_TRACE tags each failure with the line being parsed, since one loop covers all the
    // rows.
    for (const GoodLine &c : cases) {
        SCOPED_TRACE(c.line);
        Action a;
        bool isAction = false;
        std::string error;
        // ASSERT returns from the whole test at the first line that fails to parse, so the field
        // checks never read an Action the parser rejected.
        ASSERT_TRUE(qvcli::parseScenarioLine(c.line, a, isAction, error)) << error;
        ASSERT_TRUE(isAction);
        EXPECT_DOUBLE_EQ(a.time, c.time);
        EXPECT_EQ(a.verb, c.verb);
        EXPECT_EQ(a.slot, c.slot);
        EXPECT_EQ(a.argv, c.argv);
        EXPECT_EQ(a.name, c.name);
        EXPECT_FLOAT_EQ(a.value, c.value);
        EXPECT_EQ(a.on, c.on);
    }
}

TEST(ScenarioLine, BlankLinesAndCommentsAreNoActions) {
    for (const char *line : {"", "   ", "\t", "# a comment", "   # indented 60 say 1 x", "#"}) {
        Action a;
        // isAction starts true so the test sees the parser set it false for blank and comment
        // lines.
        bool isAction = true;
        std::string error;
        EXPECT_TRUE(qvcli::parseScenarioLine(line, a, isAction, error)) << line;
        EXPECT_FALSE(isAction) << line;
    }
}

// Each bad line must fail and its error must contain the reason; a search rather than equality
// lets the parser add more, such as the list of known actions seen in the file test below.
TEST(ScenarioLine, BadLinesAreRejectedWithTheReason) {
    // Times are plain decimals: no sign, exponent, inf or second point. A cvar value must fit a
    // 32-bit float, so 1e99 and -3.5e38 are out and 1e-50 is too small, while nan is not a number.
    // Verb names are case-sensitive, and an unknown one is cut to 60 bytes: 18 repeats of "jump"
    // make 72. Bytes outside printable ASCII are shown escaped; the leading bytes a whole file
    // skips are rejected on a single line.
    const std::pair<const char *, const char *> cases[] = {
        {"sixty say 1 hi", "'sixty' is not a time in seconds"},
        {"-1 map", "'-1' is not a time in seconds"},
        {"1e3 map", "'1e3' is not a time in seconds"},
        {"inf map", "'inf' is not a time in seconds"},
        {"1.2.3 map", "'1.2.3' is not a time in seconds"},
        {"60", "an action must follow the time"},
        {"60 jump 1", "unknown action 'jump'"},
        {"60 jumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjump",
         "unknown action 'jumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjumpjump...' (the first 60 of 72 "
         "bytes);"},
        {"60 SAY 1 hi", "unknown action 'SAY'"},
        {"60 say", "say takes <slot> <text>"},
        {"60 say 1", "say takes <slot> <text>"},
        {"60 say 1   ", "say takes <slot> <text>"},
        {"60 say x hi", "'x' is not a slot number"},
        {"60 say 0 hi", "'0' is not a slot number"},
        {"60 say -2 hi", "'-2' is not a slot number"},
        {"60 cmd 1", "cmd takes <slot> <word> [args...]"},
        {"60 map now", "unexpected 'now' at the end; map takes nothing after it"},
        {"60 cvar sv_gravity", "cvar takes <name> <value>"},
        {"60 cvar sv_gravity fast", "'fast' is not a number"},
        {"60 cvar sv_gravity 1e99", "'1e99' is outside the float range of a server variable"},
        {"60 cvar sv_gravity -3.5e38", "'-3.5e38' is outside the float range of a server variable"},
        {"60 cvar sv_gravity inf", "'inf' is outside the float range of a server variable"},
        {"\xef\xbb\xbf"
         "60 map",
         "'\\xef\\xbb\\xbf60' is not a time in seconds"},
        {"60 say 1\xc2\xa0hi", "'1\\xc2\\xa0hi' is not a slot number"},
        {"60 cvar sv_gravity nan", "'nan' is not a number"},
        {"60 cvar sv_gravity 1 2", "unexpected '2' after the value"},
        {"60 cvar sv_gravity 1e-50", "sv_gravity: '1e-50' is too small for a server variable's 32-bit float"},
        {"60 cvar =5", "'=5' is not NAME=VALUE or NAME VALUE"},
        {"60 say 1 # all comment", "say takes <slot> <text>"},
        {"60 access 2 on#x", "'on#x' is neither on nor off"},
        {"60 connect", "connect takes <slot>"},
        {"60 disconnect 3 now", "unexpected 'now' at the end; disconnect takes <slot>"},
        {"60 access 2", "access takes <slot> on|off"},
        {"60 access 2 yes", "'yes' is neither on nor off"},
    };
    for (const auto &[line, reason] : cases) {
        Action a;
        bool isAction = false;
        std::string error;
        EXPECT_FALSE(qvcli::parseScenarioLine(line, a, isAction, error)) << line;
        EXPECT_NE(error.find(reason), std::string::npos) << line << " gave: " << error;
    }
}

// Arguments split on spaces and tabs; a double quote ends the current word and opens one that runs
// to the closing quote, or to the end when none comes. "" gives one empty argument, an empty text
// none.
TEST(ScenarioLine, ArgumentsSplitAsTheEngineDoes) {
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"a b", {"a", "b"}},
        {"  a\t b  ", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"", {"a", "b c"}},
        {"\"\"", {""}},
        {"\"open quote", {"open quote"}},
        {"", {}},
    };
    for (const auto &[text, argv] : cases) EXPECT_EQ(qvcli::splitArguments(text), argv) << text;
}

TEST(ScenarioFile, FirstBadLineIsNamedWithFileAndLine) {
    std::istringstream in("# header\n60 say 1 hi\n\n70 jump\n80 map now\n");
    qvcli::Scenario s;
    std::string error;
    EXPECT_FALSE(qvcli::parseScenario(in, "x.txt", s, error));
    EXPECT_EQ(error,
              "x.txt:4: unknown action 'jump'; expected say, say_team, cmd, map, cvar, connect, "
              "disconnect or access");
}

// The scenario a good file holds.
qvcli::Scenario parsed(const std::string &text) {
    std::istringstream in(text);
    qvcli::Scenario s;
    std::string error;
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
    // value; a bad file still yields whatever s holds.
    EXPECT_TRUE(qvcli::parseScenario(in, "x.txt", s, error)) << error;
    return s;
}

// Line numbers count blank and comment lines too. Time 5 after 70 still parses, because order is
// left to checkScenario; one map line means two maps are needed.
TEST(ScenarioFile, ActionsKeepTheirLineNumbers) {
    const qvcli::Scenario s = parsed("# header\n60 say 1 hi\n\n70 map\n5 cvar a 1");
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0].line, 2);
    EXPECT_EQ(s.actions[1].line, 4);
    EXPECT_EQ(s.actions[2].line, 5);
    EXPECT_EQ(qvcli::mapsNeeded(s), 2);
}

TEST(ScenarioFile, SetupLinesComeFirstAndAByteOrderMarkIsSkipped) {
    qvcli::Scenario s =
        parsed("\xef\xbb\xbfseed 2026\n# slots\nmax-clients 32\n  tag  My Server \nadmins\n60 say 1 hi\n");
    ASSERT_EQ(s.settings.size(), 4u);
    const std::pair<std::string, std::string> expected[] = {
        {"seed", "2026"}, {"max-clients", "32"}, {"tag", "My Server"}, {"admins", ""}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.settings[i].name, expected[i].first);
        EXPECT_EQ(s.settings[i].value, expected[i].second);
    }
    EXPECT_EQ(s.settings[0].line, 1);
    EXPECT_EQ(s.settings[3].line, 5);
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].line, 6);

    // Once an action has been read, each later line's first word is taken as a time, so "maps 3"
    // fails as one, and the error adds that setup lines go first.
    std::istringstream late("seed 2\n60 say 1 hi\nmaps 3\n");
    std::string error;
    EXPECT_FALSE(qvcli::parseScenario(late, "x.txt", s, error));
    EXPECT_EQ(error, "x.txt:3: 'maps' is not a time in seconds; setup lines come before the first action");
}

TEST(ScenarioFile, ACommentEndsEveryKindOfLine) {
    // A trailing comment is cut from setup values as from actions, together with the spaces before
    // it.
    const qvcli::Scenario s =
        parsed("tag My Server # the tag\nseed 5 # my seed\n# whole line\n60 say 1 !eventtest # c\n");
    ASSERT_EQ(s.settings.size(), 2u);
    EXPECT_EQ(s.settings[0].value, "My Server");
    EXPECT_EQ(s.settings[1].value, "5");
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].argv, (std::vector<std::string>{"say", "!eventtest"}));
}

TEST(ScenarioFile, TooLongALineOrTooManyLinesStopTheReadingAtThatLine) {
    qvcli::Scenario s;
    std::string error;
    std::istringstream endless("60 say 1 hi\n" + std::string(10000, '\0'));
    EXPECT_FALSE(qvcli::parseScenario(endless, "z.txt", s, error));
    EXPECT_EQ(error, "z.txt:2: the line is longer than 4096 bytes, the most a scenario line may hold");

    // Exactly 4096 bytes before the newline is still within the limit.
    std::istringstream exact(std::string(4096, ' ') + "\n");
    EXPECT_TRUE(qvcli::parseScenario(exact, "z.txt", s, error)) << error;

    // ReadLimits lowers the line cap to 3: the fourth line fails, while three lines pass even when
    // the last has no newline.
    qvcli::ReadLimits three;
    three.lines = 3;
    std::istringstream four("\n\n\n\n");
    EXPECT_FALSE(qvcli::parseScenario(four, "z.txt", s, error, three));
    EXPECT_EQ(error, "z.txt:4: a scenario holds at most 3 lines");
    std::istringstream threeLines("\n\n60 map");
    EXPECT_TRUE(qvcli::parseScenario(threeLines, "z.txt", s, error, three)) << error;
}

TEST(ScenarioFile, LoadNamesADirectoryAndNoneHasNoActions) {
    qvcli::Scenario s;
    std::string error;
    const std::string dir = ::testing::TempDir();
    EXPECT_FALSE(qvcli::loadScenario(dir, s, error));
    EXPECT_EQ(error, "cannot read scenario " + dir + ": it is a directory");

    // "none" gives an empty scenario; "" loads the default one, whose single action at 60 s does
    // not fit a 30 s map, and the error names it "default scenario" and points to --scenario none.
    ASSERT_TRUE(qvcli::loadScenario("none", s, error)) << error;
    EXPECT_EQ(s.file, "none");
    EXPECT_TRUE(s.actions.empty());
    EXPECT_TRUE(s.settings.empty());

    ASSERT_TRUE(qvcli::loadScenario("", s, error)) << error;
    ASSERT_EQ(s.actions.size(), 1u);
    qvsim::ServerConfig halfMinute;
    halfMinute.mapSeconds = 30;
    halfMinute.population.clients = {1};
    EXPECT_FALSE(qvcli::checkScenario(s, halfMinute, "", error));
    EXPECT_EQ(error, "default scenario: time 60 is past the end of the map (30 s); --scenario none plays no actions");
}

// Slots 1..12 clients, 16 a non-client, on 16 slots, two 30-minute maps.
qvsim::ServerConfig server(int maps = 2) {
    qvsim::ServerConfig c;
    c.maxClients = 16;
    c.mapSeconds = 1800;
    c.maps = maps;
    c.population = qvsim::mixedServer();
    return c;
}

// Returns "" when the text parses and passes the checks, else the error; a parse error is prefixed
// "parse: " so it can never match an expected check error. The last checkScenario argument is the
// phrase the map-count error quotes.
std::string check(const std::string &text, const qvsim::ServerConfig &c = server()) {
    std::istringstream in(text);
    qvcli::Scenario s;
    std::string error;
    if (!qvcli::parseScenario(in, "s.txt", s, error)) return "parse: " + error;
    return qvcli::checkScenario(s, c, "the " + std::to_string(c.maps) + " set by --maps", error) ? "" : error;
}

TEST(ScenarioCheck, RejectsWhatCannotHappenOnTheServer) {
    // The first row passes: times may fall back after a map line, since order is checked within a
    // map, and 1800 s still fits a 1800 s map. Order is compared at full precision, as the
    // 100.00001 row shows. Slot 14 is empty until connected and again after its disconnect, and
    // connecting 16 puts a client where there was none.
    const struct {
        const char *text;
        const char *error;
        qvsim::ServerConfig server;
    } cases[] = {
        {"60 say 1 hi\n90 map\n10 say 2 hi\n1800 say 3 hi\n", "", server()},
        {"60 say 17 hi\n", "s.txt:1: slot 17 is outside 1..16", server()},
        {"60 access 20 on\n", "s.txt:1: slot 20 is outside 1..16", server()},
        {"60 say 1 a\n50 say 1 b\n", "s.txt:2: time 50 is before the previous action's 60", server()},
        {"100.00002 say 1 a\n100.00001 say 1 b\n", "s.txt:2: time 100.00001 is before the previous action's 100.00002",
         server()},
        {"1800.01 say 1 a\n", "s.txt:1: time 1800.01 is past the end of the map (1800 s)", server()},
        {"60 say 14 hi\n", "s.txt:1: slot 14 is empty at that time", server()},
        {"60 say 16 hi\n", "s.txt:1: slot 16 holds no client at that time", server()},
        {"50 connect 14\n60 say 14 hi\n70 disconnect 14\n80 cmd 14 kill\n", "s.txt:4: slot 14 is empty at that time",
         server()},
        {"50 connect 16\n60 say 16 hi\n", "", server()},
        {"10 map\n", "s.txt:1: this map change needs more maps than the 1 set by --maps", server(1)},
        {"10 map\n20 map\n", "s.txt:2: this map change needs more maps than the 2 set by --maps", server(2)},
    };
    for (const auto &c : cases) {
        const std::string error = check(c.text, c.server);
        // An empty expected error means the text must pass; otherwise the error must begin with
        // it, which rfind at position 0 tests.
        if (*c.error == '\0')
            EXPECT_EQ(error, "") << c.text;
        else
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

}  // namespace
