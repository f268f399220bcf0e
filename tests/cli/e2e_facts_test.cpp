// e2e_facts_test.cpp: a long tag, odd times, long and hostile names: each shown whole, escaped, and alike everywhere.
#include <algorithm>
#include <string>

#include "sim_runner.h"

namespace {

bool hasEscapeByte(const Result &r) {
    return r.out.find('\x1b') != std::string::npos || r.err.find('\x1b') != std::string::npos;
}

// The tag cuts the weapon lines at the module's buffer: the folded view reads
// them as the checker does, one folded line and no chat count.
TEST_F(Cli, ALongTagStillFoldsTheWeaponLine) {
    const Result r = sim({"--tag", std::string(230, 'x')});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  1     60.00    weapon to 13 slots (1-12,16): "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("told in chat"), std::string::npos);
    EXPECT_EQ(r.out.find("chat to slot"), std::string::npos);

    const std::vector<json> chat = ofType(jsonl({"--tag", std::string(230, 'x')}), "chat");
    ASSERT_EQ(chat.size(), 13u);
    for (const json &c : chat) {
        const std::string text = c["text"];
        EXPECT_LE(text.size(), 255u);
        EXPECT_EQ(text.substr(0, 233), "[" + std::string(230, 'x') + "] ");
    }
}

TEST_F(Cli, ScenarioTimesInErrorsAreTheDecimalsWritten) {
    const struct {
        const char *lines, *error;
    } cases[] = {
        {"100.00002 say 1 hi\n100.00001 say 1 hi\n",
         "quorvex-sim: s.txt:2: time 100.00001 is before the previous action's 100.00002\n"},
        {"1234567 say 1 hi\n", "quorvex-sim: s.txt:1: time 1234567 is past the end of the map (1800 s)\n"},
    };
    for (const auto &c : cases) {
        write("s.txt", c.lines);
        const Result r = sim({"--scenario", "s.txt"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.error);
    }
}

TEST_F(Cli, ALongVariableNameIsShownWhole) {
    const std::string name(600, 'v');
    const Result r = sim({"-q", "--cvar", name + "=5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" sv_maxspeed=320 " + name + "=5\n"), std::string::npos) << r.out;
}

// Names, paths and messages reach the terminal with their control bytes as \xNN.
TEST_F(Cli, ControlBytesFromAnySourceReachTheTerminalEscaped) {
    write("s\x1b[31m.txt", "# nothing happens\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string shows;
    } cases[] = {
        {{"-q", "--cvar", "\x1b]0;X\x1b\\\x1b[31mred=5"}, 0, "end: \\x1b]0;X\\x1b\\\\x1b[31mred=5 sv_gravity=800"},
        {{"--cvar", "\x1b[2Jred=5", "--scenario", "s\x1b[31m.txt", "--map-minutes", "1"},
         0,
         "; scenario s\\x1b[31m.txt\n"},
        {{"--scenario", "no\x1b[31m.txt"}, 2, "quorvex-sim: cannot read scenario no\\x1b[31m.txt: "},
        {{"--tag", "\x1b[5m"}, 0, "tag \"\\x1b[5m\""},
    };
    for (const auto &c : cases) {
        const Result r = sim(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_FALSE(hasEscapeByte(r)) << c.args.back();
        EXPECT_NE((r.out + r.err).find(c.shows), std::string::npos) << r.out << r.err;
    }
}

// XML 1.0 cannot carry most control bytes at all, nor bytes that are not UTF-8.
TEST_F(Cli, APictureOfAnOddlyNamedScenarioIsWellFormedXml) {
    const std::string name = "odd\x01\x7f\xff\xc3\xa9<&>.txt";
    write(name, "# nothing happens\n");
    const Result r = sim({"-q", "--scenario", name, "--map-minutes", "1", "--timeline", "t.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Result lint = runIn(dir, {QV_XMLLINT, "--noout", "t.svg"});
    EXPECT_EQ(lint.status, 0) << lint.err;
    EXPECT_EQ(xpath("t.svg", "string(/*[local-name()='svg']/*[local-name()='title'])"),
              "quorvex-sim: random events, seed 1, scenario odd\\x01\\x7f\\xff\xc3\xa9<&>.txt");
}

}  // namespace
