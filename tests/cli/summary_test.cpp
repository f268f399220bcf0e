// summary_test.cpp: the summary from hand-built records: the checker's counts, pacing, variables map by map.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "hand_run.h"
#include "outputs/summary/summary.h"
#include "outputs/summary/variables.h"

namespace {

using qvsim::CallKind;
using qvsim::Phase;

// Two maps: low gravity, a forced random weapon, low gravity again cut
// short by the map change, which leaves the gravity at a quarter.
void playTwoMaps(HandRun &run) {
    // The seed is only echoed on the summary's first line; the second map lets the change drop the
    // third event.
    run.config.seed = 7;
    run.config.maps = 2;
    run.start().mapStart();
    // Low gravity sets sv_gravity to 200 from 800 at 100 s and puts 800 back at 120 s: 20 s away.
    run.at(100).call(CallKind::Think).step(1, Phase::Start, 100).moduleSets("sv_gravity", 200, 800);
    run.at(120).call(CallKind::Think).step(1, Phase::End, 100).moduleSets("sv_gravity", 800, 200);
    // Event 5 started by a command and marked forced counts in the forced column; its console line
    // is the run's single console command.
    run.at(200).call(CallKind::Command).step(5, Phase::Start, 200, true).console("spk x\n");
    run.at(201).call(CallKind::Think).step(5, Phase::End, 200, true, true);
    run.at(500).call(CallKind::Think).step(1, Phase::Start, 500).moduleSets("sv_gravity", 200, 800);
    // The announced text is 22 characters, the byte count the message table shows.
    run.announce("Random event: Low grav");
    // Map 1 ends at 550 s with low gravity still on, so sv_gravity stays 200 into map 2, the 200*
    // row. That stretch is 50 s on map 1 plus all 600 s of map 2, 10:50, and with the earlier 20 s
    // makes 11:10.
    run.at(550, CallKind::None).step(1, Phase::Dropped, 500).mapEnd(550, true);
    run.mapStart().mapEnd(600);
    // What the checker counted; no chat line is among the records, so the
    // summary's count can only come from here.
    run.stats.started[1] = 2;
    run.stats.started[5] = 1;
    run.stats.dropped[1] = 1;
    run.stats.chatLines = 9;
    run.stats.items = 8;
    run.stats.cvarSets = 3;
    run.cvars["sv_gravity"] = 200;
    // Set directly and only echoed on the summary's last line.
    run.framingErrors = 2;
    run.undecodable = 1;
    // 115000 frames for 1150 s of maps (550 + 600, shown 19:10), 100 a second.
    run.end(115000);
}

TEST(Summary, ReadsTheCheckersCountsAndWorksOutPacingAndVariables) {
    HandRun run;
    playTwoMaps(run);
    qvcli::Tally tally;
    run.feed(tally);
    // Three events in 1150 s give 3 × 3600 / 1150 = 9.39 an hour. The pauses on map 1 run from 120
    // s to 200 s (1:20) and from 201 s to 500 s (4:59), a mean of 189.5 s, shown 3:10.
    EXPECT_EQ(qvcli::summaryText(tally),
              "Summary\n"
              "  maps played: 2 (19:10 of server time), frames: 115000, seed 7\n"
              "  events started           random  forced  dropped by a map change\n"
              "    1 Low gravity                2       0       1\n"
              "    2 Trails                     0       0       0\n"
              "    3 Earthquake                 0       0       0\n"
              "    4 Colored view               0       0       0\n"
              "    5 Random weapon              0       1       0\n"
              "    6 Slow movement              0       0       0\n"
              "      all                        2       1       1\n"
              "  events an hour of server time: 9.39; pauses between events on a map: 2, shortest 1:20, mean 3:10, "
              "longest 4:59\n"
              "  per map: each variable's value as the map started, and seconds away from that value on it\n"
              "  map    length  first event    sv_gravity  away (s)   sv_maxspeed  away (s)\n"
              "    1      9:10         1:40          800         70          320          0\n"
              "    2     10:00         none          200*         0          320          0\n"
              "  * map 2 started with sv_gravity=200, left behind by Low gravity, dropped on map 1\n"
              "  away from the server's value (as the first map started), over the run:\n"
              "    sv_gravity 800: away 11:10 on 2 maps; longest 10:50 from map 1 at 8:20 to the end of the run, over "
              "maps 1-2, by Low gravity, dropped on map 1\n"
              "    sv_maxspeed 320: never away\n"
              "  messages                  count   bytes\n"
              "    TE_TEXTMESSAGE               1      22\n"
              "    all                          1      22\n"
              "  chat lines: 9, items given: 8, console commands: 1, server variable sets: 3\n"
              "  server variables at the end: sv_gravity=200 sv_maxspeed=320\n"
              "  framing errors: 2, messages that do not decode: 1\n");
}

// `maps` maps of 30 min, each with a trails event at 5:00 up to map
// `quietFrom`, none from there on.  Map 3 ends in low gravity, dropped by
// the change, which leaves the gravity at a quarter; map 7 has a forced
// random weapon.
void playLongRun(HandRun &run, int maps, int quietFrom) {
    run.config.maps = maps;
    run.start();
    for (int m = 1; m <= maps; ++m) {
        run.mapStart();
        if (m < quietFrom) {
            run.at(300).call(CallKind::Think).step(2, Phase::Start, 300);
            run.at(320).call(CallKind::Think).step(2, Phase::End, 300);
        }
        if (m == 7) {
            run.at(600).call(CallKind::Command).step(5, Phase::Start, 600, true);
            run.at(601).call(CallKind::Think).step(5, Phase::End, 600, true, true);
        }
        // Map 3's low gravity runs from 1700 s to the map's end, 100 s away, and is dropped,
        // leaving 200 on every later map since nothing puts 800 back.
        if (m == 3) run.at(1700).call(CallKind::Think).step(1, Phase::Start, 1700).moduleSets("sv_gravity", 200, 800);
        if (m == 3) run.at(1800, CallKind::None).step(1, Phase::Dropped, 1700);
        run.mapEnd(1800);
    }
    // 100 frames for each second of map time, as in playTwoMaps.
    run.end(1800LL * 100 * maps);
}

// The per-map table of a summary: from its header to the messages.
std::string perMapTable(const HandRun &run) {
    qvcli::Tally tally;
    run.feed(tally);
    const std::string text = qvcli::summaryText(tally);
    // The table starts at the line holding "map    length", found from the last newline before it,
    // and stops before the run-wide section; if either marker is missing the whole text comes
    // back, so the comparison fails showing it.
    const std::size_t header = text.find("map    length"), to = text.find("  away from the server's value");
    if (header == std::string::npos || to == std::string::npos) return text;
    const std::size_t from = text.rfind('\n', header) + 1;
    return text.substr(from, to - from);
}

// Quiet from map 9: the notable maps are 3, 4, 7 and 9 to 22, 17 in all. The first 15 get rows, so
// 21-22 become the others; 22 maps of 30:00 make 660:00, and 14 have no event.
TEST(Summary, ALongRunsTableKeepsTheNotableMapsAndTotals) {
    HandRun run;
    playLongRun(run, 22, 9);
    EXPECT_EQ(perMapTable(run),
              "  map    length  first event    sv_gravity  away (s)   sv_maxspeed  away (s)  notable\n"
              "    3     30:00         5:00          800        100          320          0  Low gravity dropped\n"
              "    4     30:00         5:00          200*         0          320          0  sv_gravity left behind by "
              "Low gravity on map 3\n"
              "    7     30:00         5:00          200          0          320          0  1 forced\n"
              "    9     30:00         none          200          0          320          0  no event\n"
              "   10     30:00         none          200          0          320          0  no event\n"
              "   11     30:00         none          200          0          320          0  no event\n"
              "   12     30:00         none          200          0          320          0  no event\n"
              "   13     30:00         none          200          0          320          0  no event\n"
              "   14     30:00         none          200          0          320          0  no event\n"
              "   15     30:00         none          200          0          320          0  no event\n"
              "   16     30:00         none          200          0          320          0  no event\n"
              "   17     30:00         none          200          0          320          0  no event\n"
              "   18     30:00         none          200          0          320          0  no event\n"
              "   19     30:00         none          200          0          320          0  no event\n"
              "   20     30:00         none          200          0          320          0  no event\n"
              "  notable maps: 17 of 22 (an event dropped by the map change, a value left behind, a forced event, or "
              "no event); the first 15 shown\n"
              "  the others: 21-22\n"
              "  all 22 maps: 660:00 played; first event from 5:00 to 5:00, mean 5:00; maps with no event: 14\n");
}

TEST(Summary, AShortRunListsEveryMapAndAThousandMapsKeepTheirColumns) {
    // Up to 20 maps, every one has its row, notable or not.
    HandRun twenty;
    // quietFrom 21 is past the last map, so every map has trails, none lacks an event, and the
    // header has no notable column.
    playLongRun(twenty, 20, 21);
    const std::string full = perMapTable(twenty);
    EXPECT_EQ(full.substr(0, full.find('\n')),
              "  map    length  first event    sv_gravity  away (s)   sv_maxspeed  away (s)");
    EXPECT_NE(full.find("\n    1     30:00         5:00          800          0          320          0\n"),
              std::string::npos)
        << full;
    EXPECT_NE(full.find("\n   20     30:00         5:00          200          0          320          0\n"),
              std::string::npos)
        << full;
    EXPECT_NE(full.find("  * map 4 started with sv_gravity=200, left behind by Low gravity, dropped on map 3\n"),
              std::string::npos)
        << full;

    // Map 1000 takes four digits: the header and every row widen with it.
    HandRun thousand;
    // Only the last map is quiet, so the notable maps are 3, 4, 7 and 1000: four rows that all
    // fit, leaving no "the others" line.
    playLongRun(thousand, 1000, 1000);
    const std::string folded = perMapTable(thousand);
    EXPECT_EQ(folded.substr(0, folded.find('\n')),
              "   map    length  first event    sv_gravity  away (s)   sv_maxspeed  away (s)  notable");
    for (const char *row : {
             "\n     3     30:00         5:00          800        100          320          0  Low gravity dropped\n",
             "\n  1000     30:00         none          200          0          320          0  no event\n",
         })
        EXPECT_NE(folded.find(row), std::string::npos) << row << folded;
    EXPECT_NE(folded.find("  notable maps: 4 of 1000 "), std::string::npos) << folded;
    EXPECT_EQ(folded.find("the others"), std::string::npos) << folded;
}

TEST(VariableHistory, FollowsTheModulesVariablesAndTheServersSetsOfThem) {
    HandRun run;
    run.start().mapStart();
    run.at(10, CallKind::None).action(setVariable(0, "sv_maxspeed", 500), true);
    // followed by nobody: no event changes it
    run.at(20, CallKind::None).action(setVariable(0, "mp_timelimit", 500), true);
    // The module's set adds sv_friction to the followed variables, with the value it replaced, 4,
    // as the map's start.
    run.at(30).call(CallKind::Think).moduleSets("sv_friction", 2, 4);
    run.at(40, CallKind::None).action(setVariable(0, "sv_maxspeed", 320), true);
    run.mapEnd(100).mapStart().mapEnd(100);
    qvcli::VariableHistory history;
    run.feed(history);

    std::vector<std::string> names;
    for (const auto &v : history.variables()) names.push_back(v.name);
    // sv_gravity and sv_maxspeed come first though sv_gravity is never set here; sv_friction joins
    // when the module sets it, and mp_timelimit never appears.
    EXPECT_EQ(names, (std::vector<std::string>{"sv_gravity", "sv_maxspeed", "sv_friction"}));
    const auto &maxspeed = history.variables()[1];
    EXPECT_EQ(maxspeed.maps[0].start, 320);
    EXPECT_EQ(maxspeed.maps[0].away, 30);  // 10 s to 40 s
    const auto &friction = history.variables()[2];
    ASSERT_EQ(friction.maps.size(), 2u);
    EXPECT_EQ(friction.maps[0].start, 4);  // the value before the module's first set
    EXPECT_EQ(friction.maps[0].away, 70);  // away from 30 s to the map's end at 100
    // Map 2 starts at 2, the value map 1 ended with, since no load set it back.
    EXPECT_EQ(friction.maps[1].start, 2);
}

// Time away is measured from the value the first map's load leaves, across
// maps; a map load that puts the value back ends a stretch on the map before.
TEST(VariableHistory, MeasuresTimeAwayFromTheServersValueAcrossMaps) {
    HandRun run;
    playMapLoads(run);
    qvcli::VariableHistory history;
    run.feed(history);
    const auto &gravity = history.variables()[0], &maxspeed = history.variables()[1];
    ASSERT_EQ(gravity.name, "sv_gravity");

    // 50 s away on map 1 from 100 s, ended by map 2's load rather than by an event, which is why
    // endedByMapLoad holds and endMap is 2.
    EXPECT_EQ(gravity.away.configured, 800);
    EXPECT_EQ(gravity.away.seconds, 50);
    EXPECT_EQ(gravity.away.maps, 1);
    const auto &g = gravity.away.longest;
    EXPECT_EQ(std::make_tuple(g.seconds, g.map, g.time, g.lastMap, g.droppedOnMap, g.open, g.endedByMapLoad, g.endMap),
              std::make_tuple(50.0, 1, 100.0f, 1, 1, false, true, 2));
    EXPECT_STREQ(g.cause->name, "Low gravity");
    // Map 2 starts at the value its load set, with nothing left behind.
    EXPECT_EQ(gravity.maps[1].start, 800);
    EXPECT_EQ(gravity.maps[1].leftBy, nullptr);

    // 30 s set by the scenario, then 10 s on map 2 and all of map 3.
    EXPECT_EQ(maxspeed.away.configured, 320);
    // 340 s is the 30 s the scenario's sets made on map 1 plus 310 s from map 2 at 200 s, still
    // open at the end of the run on map 3, which is the longest.
    EXPECT_EQ(maxspeed.away.seconds, 340);
    EXPECT_EQ(maxspeed.away.maps, 3);
    EXPECT_EQ(maxspeed.away.dropped, 1);
    const auto &m = maxspeed.away.longest;
    EXPECT_EQ(std::make_tuple(m.seconds, m.map, m.time, m.lastMap, m.droppedOnMap, m.open, m.byAction),
              std::make_tuple(310.0, 2, 200.0f, 3, 2, true, false));
    EXPECT_STREQ(m.cause->name, "Slow movement");
    // Map 3 started at the value the dropped event left, unlike gravity's map 2, whose load put
    // 800 back.
    EXPECT_NE(maxspeed.maps[2].leftBy, nullptr);
}

TEST(Summary, SaysHowLongEachVariableWasAwayAndWhy) {
    HandRun run;
    playMapLoads(run);
    qvcli::Tally tally;
    run.feed(tally);
    const std::string text = qvcli::summaryText(tally);
    // 50 s stays in seconds while 340 s and 310 s show as 5:40 and 5:10; "until map 2 started" and
    // "to the end of the run" follow endedByMapLoad and open.
    EXPECT_NE(text.find("  away from the server's value (as the first map started), over the run:\n"
                        "    sv_gravity 800: away 50 s on 1 map; longest 50 s from map 1 at 1:40 until map 2 started, "
                        "on map 1, by Low gravity, dropped on map 1\n"
                        "    sv_maxspeed 320: away 5:40 on 3 maps; longest 5:10 from map 2 at 3:20 to the end of the "
                        "run, over maps 2-3, by Slow movement, dropped on map 2\n"),
              std::string::npos)
        << text;
}

// A stretch the scenario started, and one after a dropped event that is not
// the longest, are told apart.
TEST(Summary, NamesTheScenarioAndWhatADroppedEventLeftWhenShorter) {
    HandRun run;
    run.start().mapStart();
    // The scenario sets 100 at 10 s and 800 at 130 s: 2:00 away, the longest, so it is named as
    // set by the scenario.
    run.at(10, CallKind::None).action(setVariable(0, "sv_gravity", 100), true);
    run.at(130, CallKind::None).action(setVariable(0, "sv_gravity", 800), true);
    run.at(200).call(CallKind::Think).step(1, Phase::Start, 200).moduleSets("sv_gravity", 200, 800);
    // Low gravity from 200 s is dropped at 205 s and map 2's load puts 800 back: 5 s, reported on
    // its own line, giving 2:05 in all.
    run.at(205, CallKind::None).step(1, Phase::Dropped, 200).mapEnd(205, true);
    run.mapStart().mapLoadSets("sv_gravity", 800, 200).mapEnd(10);
    run.end(100);
    qvcli::Tally tally;
    run.feed(tally);
    const std::string text = qvcli::summaryText(tally);
    EXPECT_NE(text.find("    sv_gravity 800: away 2:05 on 1 map; longest 2:00 from map 1 at 0:10 until map 1 at 2:10, "
                        "on map 1, set by the scenario\n"
                        "      after 1 event a map change dropped: longest 5 s from map 1 at 3:20 until map 2 started, "
                        "on map 1, by Low gravity, dropped on map 1\n"),
              std::string::npos)
        << text;
}

}  // namespace
