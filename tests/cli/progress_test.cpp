// progress_test.cpp: the progress line from hand-built records: drawn at each map, cleared at the end, or silent.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hand_run.h"
#include "run/progress.h"

namespace {

TEST(Progress, DrawsEachMapAndClearsTheLineAtTheEnd) {
    HandRun run;
    run.config.maps = 2;
    run.config.mapSeconds = 600;
    run.start().mapStart().mapEnd(600).mapStart().mapEnd(600).end(120000);
    for (bool shown : {true, false}) {
        std::ostringstream out;
        {
            qvcli::ProgressLine progress(out, shown);
            run.feed(progress);
        }
        // A new map is drawn at once, however soon; the end blanks the line.
        const std::string first = "map 1 of 2, 0:00 of 10:00, 0%", second = "map 2 of 2, 0:00 of 10:00, 50%";
        const std::string expected = "\r" + first + "\r" + second + "\r" + std::string(second.size(), ' ') + "\r";
        EXPECT_EQ(out.str(), shown ? expected : "");
    }
}

TEST(Progress, WarnsOfARunOverAnHour) {
    qvsim::ServerConfig config;
    config.population.clients = {1, 2};
    config.mapSeconds = 1440 * 60;
    config.fps = 2000;
    config.maps = 1;
    EXPECT_EQ(qvcli::longRunWarning(config), "");
    config.maps = 1000;
    // 172.8e9 frames at 24 ns and 0.015 ns a player: 4152 s.
    EXPECT_EQ(qvcli::longRunWarning(config),
              "warning: 172800000000 frames with 2 players will take about 1 h 9 min at a typical speed; fewer "
              "--maps, --map-minutes or --fps make it shorter");
}

}  // namespace
