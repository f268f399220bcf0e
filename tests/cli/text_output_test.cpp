// text_output_test.cpp: the readable timeline from hand-built records: stamps, inputs, events, holds, folding, quiet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hand_run.h"
#include "outputs/text/text_output.h"

namespace {

using qvsim::CallKind;
using qvsim::Phase;

// A map of ten minutes with an input that changes nothing, low gravity,
// the server's own variable set, and slow movement held to the end.
void playMap(HandRun &run) {
    // Seed 7 and the 600 s map length reappear in the header as "seed 7" and "1 map of 10 min".
    run.config.seed = 7;
    run.config.mapSeconds = 600;
    run.start().mapStart();
    run.at(60, CallKind::Command).action(say(3, 2, {"say", "hi"}), false);
    run.at(100).call(CallKind::Think).step(1, Phase::Start, 100).announce("Random event: Low grav");
    // The new value comes first and the old one second, printed as "= 200 (was 800)".
    run.moduleSets("sv_gravity", 200, 800);
    // With CallKind::None this input prints as the server setting the variable, not as a slot
    // sending a command.
    run.at(110, CallKind::None).action(setVariable(5, "sv_maxspeed", 500), true);
    // Ending at 120 an event that started at 100 gives "after 20 s".
    run.at(120).call(CallKind::Think).step(1, Phase::End, 100).moduleSets("sv_gravity", 800, 200);
    run.at(300).call(CallKind::Think).step(6, Phase::Start, 300).moduleSets("sv_maxspeed", 100, 500);
    // Only the first hold is printed in full. The next two, which set 100 over 100, fold into one
    // "held 2 more frames through 300.03" line.
    for (float t : {300.01f, 300.02f, 300.03f})
        run.at(t).call(CallKind::Think).step(6, Phase::Hold, 300).moduleSets("sv_maxspeed", 100, 100);
    // An event still unfinished when the map ends prints as an OPEN line at the map's end time.
    run.mapEnd(600).step(6, Phase::Unfinished, 300);
    run.end(60000);
}

// Feeds every hand-built record through a TextOutput that writes into a string stream, and returns
// everything it wrote.
std::string shown(const HandRun &run, const qvcli::TextSettings &settings) {
    std::ostringstream out;
    qvcli::TextOutput text(out, settings);
    run.feed(text);
    return out.str();
}

TEST(TextOutput, StampsEachLineAndFoldsTheHoldsThatChangeNothing) {
    HandRun run;
    playMap(run);
    // Going by the other tests, the first flag is quiet and the second verbose. The string is the
    // scenario name the header prints.
    const std::string out = shown(run, {false, false, "s.txt"});
    const std::string timeline =
        "quorvex-sim " QV_VERSION
        ": module /mods/Quorvex_PLG.so\n"
        "  16 slots: clients 1-3, admins 1, non-clients 16; seed 7, 100 fps, 1 map of 10 min; tag \"Quorvex\"; "
        "scenario s.txt\n"
        "map      time  what\n"
        "  1      0.00  MAP 1 starts (plgMapInit)\n"
        "  1     60.00  > slot 2 sends \"say\" \"hi\" \u2014 no effect  [line 3]\n"
        "  1    100.00  START Low gravity\n"
        "  1    100.00    TE_TEXTMESSAGE to all: text=\"Random event: Low grav\"\n"
        "  1    100.00    cvar sv_gravity = 200 (was 800)\n"
        "  1    110.00  > server sets sv_maxspeed to 500  [line 5]\n"
        "  1    120.00  END   Low gravity after 20 s\n"
        "  1    120.00    cvar sv_gravity = 800 (was 200)\n"
        "  1    300.00  START Slow movement\n"
        "  1    300.00    cvar sv_maxspeed = 100 (was 500)\n"
        "  1    300.01  HOLD  Slow movement\n"
        "  1    300.01    cvar sv_maxspeed = 100 (was 100)\n"
        "  1    300.03        ... held 2 more frames through 300.03, each setting sv_maxspeed to the value it "
        "already had\n"
        "  1    600.00  OPEN  Slow movement still runs as the run ends\n"
        "\n"
        "Summary\n";
    // Only the prefix up to "Summary\n" is compared, so the summary's figures may change without
    // breaking this test.
    EXPECT_EQ(out.substr(0, timeline.size()), timeline);
}

TEST(TextOutput, QuietShowsTheSummaryAlone) {
    HandRun run;
    playMap(run);
    const std::string out = shown(run, {true, false, ""});
    // rfind with position 0 only matches at the start, so this checks that nothing precedes the
    // summary: no header and no timeline.
    EXPECT_EQ(out.rfind("Summary\n", 0), 0u) << out;
    EXPECT_NE(out.find("  framing errors: 0, messages that do not decode: 0\n"), std::string::npos) << out;
}

TEST(TextOutput, VerboseShowsEachMessageOnItsOwnLine) {
    HandRun run;
    run.start().mapStart();
    run.at(5).call(CallKind::Think);
    for (int slot : {1, 2})
        run.message(qvsim::wire::MSG_ONE, slot, "ScreenFade",
                    {HandRun::numberField("duration", 4096, 1, "s"), HandRun::numberField("alpha", 255, 255)});
    run.mapEnd(10).end(1000);
    // Folded, the two slots show as "2 slots (1-2)", and the duration shows only as its converted
    // "1 s".
    const std::string folded = shown(run, {false, false, ""});
    EXPECT_NE(folded.find("  1      5.00    ScreenFade to 2 slots (1-2): duration=1 s, alpha=255\n"), std::string::npos)
        << folded;
    // Verbose shows the raw 4096 with the converted value in brackets.
    const std::string verbose = shown(run, {false, true, ""});
    for (const char *line : {"  1      5.00    MSG_ONE to slot 1 ScreenFade duration=4096 (1 s) alpha=255\n",
                             "  1      5.00    MSG_ONE to slot 2 ScreenFade duration=4096 (1 s) alpha=255\n"})
        EXPECT_NE(verbose.find(line), std::string::npos) << verbose;
}

// The map load's sets show under the map's start, each naming who set it.
TEST(TextOutput, ShowsTheMapLoadsSetsAndWhoMadeThem) {
    HandRun run;
    run.start()
        .mapStart()
        .mapLoadSets("sv_gravity", 800, 200)
        .mapLoadSets("sv_maxspeed", 320, 100, qvsim::MapLoad::ServerConfig);
    run.mapEnd(10).end(1000);
    const std::string out = shown(run, {false, false, ""});
    EXPECT_NE(out.find("  1      0.00  MAP 1 starts (plgMapInit)\n"
                       "  1      0.00    map load sets sv_gravity = 800 (was 200): the game's world spawn\n"
                       "  1      0.00    map load sets sv_maxspeed = 320 (was 100): the server config\n"),
              std::string::npos)
        << out;
}

}  // namespace
