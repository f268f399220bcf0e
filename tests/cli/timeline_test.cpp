// timeline_test.cpp: the picture from hand-built records: a bar an event, how it ended, the title, the tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "hand_run.h"
#include "outputs/timeline/svg.h"

namespace {

using qvsim::CallKind;
using qvsim::Phase;

// render hands the SVG over in pieces through the callback, and they are joined in order into one
// string.
std::string drawn(const HandRun &run, const std::string &scenario) {
    qvcli::TimelinePicture picture(scenario);
    run.feed(picture);
    std::string svg;
    picture.render([&](const std::string &part) { svg += part; });
    return svg;
}

TEST(Timeline, DrawsABarAnEventWithHowItEnded) {
    HandRun run;
    run.config.seed = 9;
    // Two maps are played, but every event falls on map 1, so map 2 gets only its label.
    run.config.maps = 2;
    run.start().mapStart();
    run.at(100).call(CallKind::Think).step(1, Phase::Start, 100).moduleSets("sv_gravity", 200, 800);
    // A forced start ends low gravity inside the client command.
    run.at(110).call(CallKind::Command).step(1, Phase::End, 100).moduleSets("sv_gravity", 800, 200);
    // A forced start of event 5 at 110, in the same command in which event 1 ended; event 1's bar
    // therefore reads data-ended="forced".
    run.step(5, Phase::Start, 110, true);
    run.at(111).call(CallKind::Think).step(5, Phase::End, 110, true, true);
    run.at(500).call(CallKind::Think).step(6, Phase::Start, 500);
    // Dropping event 6 at 510 as map 1 ends gives its bar data-ended="dropped", running from 500
    // to 510.
    run.at(510, CallKind::None).step(6, Phase::Dropped, 500).mapEnd(510, true);
    // Map 2 starts and ends at 600 with nothing in between, which is why no bar carries
    // data-map="2".
    run.mapStart().at(600, CallKind::None).mapEnd(600).end(110000);
    const std::string svg = drawn(run, "s.txt");

    EXPECT_NE(svg.find("<title>quorvex-sim: random events, seed 9, scenario s.txt</title>"), std::string::npos);
    for (const char *bar : {
             R"(data-event="1" data-map="1" data-start="100" data-end="110" data-forced="false" data-ended="forced")",
             R"(data-event="5" data-map="1" data-start="110" data-end="111" data-forced="true" data-ended="end")",
             R"(data-event="6" data-map="1" data-start="500" data-end="510" data-forced="false" )"
             R"(data-ended="dropped")",
         })
        EXPECT_NE(svg.find(bar), std::string::npos) << bar << "\n" << svg;
    EXPECT_EQ(svg.find("data-map=\"2\""), std::string::npos) << "no event on map 2";
    // sv_gravity gets a track because the module set it during the run.
    EXPECT_NE(svg.find("class=\"track\" data-variable=\"sv_gravity\""), std::string::npos);
    EXPECT_NE(svg.find(">map 2</text>"), std::string::npos);
}

// One map of `minutes` with an event of `length` s every `every` s from 5:00.
void playOneMap(HandRun &run, double minutes, float every, float length) {
    run.start().mapStart();
    // The loop stops at the last event that still ends inside the map. On a 1440 min map (86400 s)
    // with every 360 and length 20, t = 300 + 360k must stay at or below 86380, so k runs 0..239
    // and gives 240 events. With every 120, k runs 0..717 and gives 718.
    for (float t = 300; t + length <= minutes * 60; t += every) {
        // The event number cycles through 1..6 by slot in the pace: t=300, every=360 gives 1, and
        // t=660 gives 2.
        run.at(t).call(CallKind::Think).step(1 + static_cast<int>(t / every) % 6, Phase::Start, t);
        run.at(t + length).call(CallKind::Think).step(1 + static_cast<int>(t / every) % 6, Phase::End, t);
    }
    run.at(static_cast<float>(minutes * 60), CallKind::None).mapEnd(static_cast<float>(minutes * 60)).end(100);
}

// A bar's left edge and width in pixels, as read from its SVG attributes.
struct Drawn {
    double x, width;
};

// Each lane's bars, as drawn, by lane.
std::map<int, std::vector<Drawn>> lanesOf(const std::string &svg) {
    // Captures the lane, x and width of each bar, skipping y. It is static, so it is compiled once
    // across calls.
    static const std::regex bar(R"re(data-lane="(\d+)" x="([\d.]+)" y="[\d.]+" width="([\d.]+)")re");
    std::map<int, std::vector<Drawn>> lanes;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), bar); m != std::sregex_iterator(); ++m)
        lanes[std::stoi((*m)[1])].push_back({std::stod((*m)[2]), std::stod((*m)[3])});
    return lanes;
}

TEST(Timeline, BarsApartInTimeAreApartOnScreenOnADayLongMap) {
    struct Case {
        const char *what;
        float every, length;
        std::size_t bars;
        const char *width;  // of the shortest bar
        bool numbered;
    };
    for (const Case &c : {
             // A day of the module's pace: 9 px bars need four lanes.
             Case{"every 6 min", 360, 20, 240, "9.00", true},
             // Too crowded for 9 px bars in six lanes: thinner ones fit.
             Case{"every 2 min", 120, 20, 718, "4.00", false},
         }) {
        HandRun run;
        playOneMap(run, 1440, c.every, c.length);
        const std::string svg = drawn(run, "");
        const auto lanes = lanesOf(svg);
        std::size_t bars = 0, crowded = 0;
        for (const auto &[lane, drawnBars] : lanes) {
            // Lanes are numbered from 0, so this allows at most six lanes.
            EXPECT_LT(lane, 6) << c.what;
            bars += drawnBars.size();
            // Sorted by start, each bar clears the one before by 2 px.
            for (std::size_t i = 1; i < drawnBars.size(); ++i)
                if (drawnBars[i].x < drawnBars[i - 1].x + drawnBars[i - 1].width + 2 - 0.011) ++crowded;
        }
        EXPECT_EQ(bars, c.bars) << c.what;
        EXPECT_EQ(crowded, 0u) << c.what << ": bars closer than 2 px in a lane";
        // The shortest bar's width is matched together with the 13 px bar height.
        EXPECT_NE(svg.find(std::string("width=\"") + c.width + "\" height=\"13.00\""), std::string::npos) << c.what;
        // Numbers on bars are expected only when the 9 px bars fit.
        EXPECT_EQ(svg.find("class=\"number\"") != std::string::npos, c.numbered) << c.what;
    }
}

TEST(Timeline, ALongAxisReadsInHours) {
    struct Case {
        double minutes;
        std::vector<const char *> labels, absent;
    };
    for (const Case &c : {
             // A 30 min axis reads in min:s. The day-long and 4 h maps switch to hours, with half
             // hours written as "1:30 h".
             Case{30, {">0:00</text>", ">15:00</text>", ">30:00</text>", "server time (min:s)"}, {" h</text>"}},
             Case{1440, {">0 h</text>", ">12 h</text>", ">24 h</text>", "server time (hours)"}, {">1440:00</text>"}},
             Case{240, {">1:30 h</text>", ">4 h</text>"}, {">240:00</text>"}},
         }) {
        HandRun run;
        // Each map has a 20 s event every 400 s, so the axis always has bars beside it.
        playOneMap(run, c.minutes, 400, 20);
        const std::string svg = drawn(run, "");
        for (const char *label : c.labels) EXPECT_NE(svg.find(label), std::string::npos) << c.minutes << label;
        for (const char *label : c.absent) EXPECT_EQ(svg.find(label), std::string::npos) << c.minutes << label;
    }
}

TEST(Timeline, ManyMapsAreDrawnAsAnOverviewOfAStripAMap) {
    // 24 maps get their rows and tracks; 25 a strip each, 4 px apart.
    for (int maps : {24, 25}) {
        HandRun run;
        run.start();
        for (int m = 1; m <= maps; ++m) {
            run.mapStart();
            run.at(300).call(CallKind::Think).step(6, Phase::Start, 300);
            // Only map 2 gets low gravity, set at 1700 and dropped unfinished at 1800, so its set
            // of sv_gravity is never undone.
            if (m == 2)
                run.at(1700).call(CallKind::Think).step(1, Phase::Start, 1700).moduleSets("sv_gravity", 200, 800);
            if (m == 2) run.at(1800, CallKind::None).step(1, Phase::Dropped, 1700);
            run.at(320).call(CallKind::Think).step(6, Phase::End, 300);
            run.mapEnd(1800);
        }
        run.end(100);
        const std::string svg = drawn(run, "");
        const bool overview = maps == 25;
        EXPECT_EQ(svg.find("class=\"track\"") == std::string::npos, overview) << maps;
        EXPECT_EQ(svg.find("drawn as an overview") != std::string::npos, overview) << maps;
        // The last map's bar of event 6 must be drawn in both layouts.
        EXPECT_NE(svg.find("data-event=\"6\" data-map=\"" + std::to_string(maps) + "\""), std::string::npos) << maps;
        if (!overview) continue;
        // 50 px for the title, a strip of 4 px a map, the axis, the legend.
        EXPECT_NE(svg.find("height=\"282.00\""), std::string::npos) << svg.substr(0, 200);
        // The sv_gravity value left behind by map 2 is marked with a circle tagged map 3, the map
        // after it.
        EXPECT_NE(svg.find(R"(<circle class="left-behind" data-variable="sv_gravity" data-map="3")"),
                  std::string::npos);
        for (const char *label : {">map 1</text>", ">map 10</text>", ">map 20</text>"})
            EXPECT_NE(svg.find(label), std::string::npos) << label;
        // In the overview only some maps are labelled: map 1, 10 and 20 are, and map 2 is not.
        EXPECT_EQ(svg.find(">map 2</text>"), std::string::npos);
    }
}

}  // namespace
