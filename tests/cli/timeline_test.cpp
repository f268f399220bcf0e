// timeline_test.cpp: the picture from hand-built records: a bar an event, how it ended, the title, the tracks.
#include <gtest/gtest.h>

#include <string>

#include "hand_run.h"
#include "outputs/timeline/svg.h"

namespace {

using qvsim::CallKind;
using qvsim::Phase;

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
    run.config.maps = 2;
    run.start().mapStart();
    run.at(100).call(CallKind::Think).step(1, Phase::Start, 100).moduleSets("sv_gravity", 200, 800);
    // A forced start ends low gravity inside the client command.
    run.at(110).call(CallKind::Command).step(1, Phase::End, 100).moduleSets("sv_gravity", 800, 200);
    run.step(5, Phase::Start, 110, true);
    run.at(111).call(CallKind::Think).step(5, Phase::End, 110, true, true);
    run.at(500).call(CallKind::Think).step(6, Phase::Start, 500);
    run.at(510, CallKind::None).step(6, Phase::Dropped, 500).mapEnd(510, true);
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
    EXPECT_NE(svg.find("class=\"track\" data-variable=\"sv_gravity\""), std::string::npos);
    EXPECT_NE(svg.find(">map 2</text>"), std::string::npos);
}

}  // namespace
