// report_output_test.cpp: hand-built records through the report output, the summary's never-visible section and the
// JSONL lines on what the clients showed: texts kept, wiped or dropped as duplicates, events ended or cut.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hand_run.h"
#include "outputs/jsonl/client_lines.h"
#include "outputs/report/report_output.h"
#include "outputs/summary/never_shown.h"

namespace {

using nlohmann::json;
using qvsim::CallKind;
using qvsim::Phase;

// A text held 2 s with no write-out and no fade: on screen for 2 s from its arrival.
void announce(HandRun &run, const std::string &text) {
    run.message(qvsim::wire::MSG_ALL, 0, "TE_TEXTMESSAGE",
                {HandRun::numberField("hold", 512, 2, "s"), HandRun::textField("text", text)},
                std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Map 1: "A" at 10 s and again at 11 s while it is still listed; low gravity
// from 21 s, cut at 22 s by a forced random weapon, whose text arrives in the
// same frame as "Low grav off".
class ClientRecords : public ::testing::Test {
protected:
    HandRun run;
    qvsim::ClientView view;

    void SetUp() override {
        run.start().mapStart();
        run.at(10);
        announce(run, "A");
        run.at(11);
        announce(run, "A");
        run.at(21).call(CallKind::Think).step(1, Phase::Start, 21);
        announce(run, "Low grav");
        run.at(22, CallKind::Command).call(CallKind::Command).step(1, Phase::End, 21);
        announce(run, "Low grav off");
        run.step(5, Phase::Start, 22, true);
        announce(run, "Random Weapon!");
        run.at(23).call(CallKind::Think).step(5, Phase::End, 22, true, true);
        run.mapEnd(1800).end(180000);
        run.feed(view);
    }
};

TEST_F(ClientRecords, TheReportDataSaysWhenEachTextWasOnScreenAndWhatHidItOtherwise) {
    qvcli::ReportOutput report("s.txt");
    run.feed(report);
    const json data = json::parse(report.data());
    EXPECT_EQ(data["title"], "quorvex-sim: random events, seed 1, scenario s.txt");
    EXPECT_EQ(data["maps"], json::parse(R"([{"map": 1, "seconds": 1800}])"));
    EXPECT_EQ(data["slots"], json::parse("[1, 2, 3]"));
    const struct {
        std::size_t index;
        const char *text;
        bool shown;
        json from, until;
        const char *left;
        json hiddenBy;
    } cases[] = {
        // The duplicate leaves the first "A" on screen from its own start.
        {0, "A", true, 10, 12, "ran-out", nullptr},
        {1, "A", false, nullptr, nullptr, "duplicate", 0},
        {2, "Low grav", true, 21, 22, "wiped", 3},
        {3, "Low grav off", false, nullptr, nullptr, "wiped", 4},
        {4, "Random Weapon!", true, 22, 24, "ran-out", nullptr},
    };
    ASSERT_EQ(data["announcements"].size(), 5u);
    for (const auto &c : cases) {
        const json &a = data["announcements"][c.index];
        EXPECT_EQ(a["text"], c.text) << c.index;
        EXPECT_EQ(a["shown"], c.shown) << c.index;
        EXPECT_EQ(a["from"], c.from) << c.index;
        EXPECT_EQ(a["until"], c.until) << c.index;
        EXPECT_EQ(a["left"], c.left) << c.index;
        EXPECT_EQ(a["hiddenBy"], c.hiddenBy) << c.index;
        EXPECT_EQ(a["slots"], "all") << c.index;
    }
    EXPECT_EQ(data["events"], json::parse(R"([
        {"map": 1, "number": 1, "name": "Low gravity", "start": 21, "end": 22, "forced": false, "ending": "cut"},
        {"map": 1, "number": 5, "name": "Random weapon", "start": 22, "end": 23, "forced": true, "ending": "end"}])"));
    EXPECT_EQ(data["players"]["2"], json::parse(R"({"fades": [], "shakes": [], "chat": [], "trails": []})"));
    // The summary's lines end with the never-visible section.
    const json &summary = data["summary"];
    ASSERT_GE(summary.size(), 3u);
    EXPECT_EQ(summary[summary.size() - 3], "  announcements never visible: 2");
    // The page holds the data, every '<' escaped.
    const std::string dataLine = report.data();
    EXPECT_NE(report.page().find(R"("text":"Random Weapon!")"), std::string::npos);
    EXPECT_EQ(report.page().find("<!DOCTYPE html>"), 0u);
    EXPECT_NE(dataLine.find("\"version\":1"), std::string::npos);
}

TEST_F(ClientRecords, TheSummaryNamesEveryTextNeverVisibleWithWhenAndWhatHidIt) {
    EXPECT_EQ(qvcli::neverShownText(view),
              "  announcements never visible: 2\n"
              "    \"A\", map 1 at 11 s: dropped as a duplicate of \"A\", on screen since 10 s\n"
              "    \"Low grav off\", map 1 at 22 s: wiped in the same frame by \"Random Weapon!\"\n");
    qvsim::ClientView none;
    HandRun quiet;
    quiet.start().mapStart().mapEnd(60).end(6000);
    quiet.feed(none);
    EXPECT_EQ(qvcli::neverShownText(none), "  announcements never visible: none\n");
}

TEST_F(ClientRecords, JsonlHasALineForEachTextsOutcomeOnItsMap) {
    std::vector<json> lines;
    for (const qvcli::Json &l : qvcli::clientLines(view, 1)) lines.push_back(json::parse(l.dump()));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], json::parse(R"({"type": "announcement", "map": 1, "time": 11, "index": 1, "text": "A",
        "slots": "all", "shown": false, "from": null, "until": null, "left": "duplicate", "hiddenBy": 0,
        "hiddenByText": "A"})"));
    EXPECT_EQ(lines[4], json::parse(R"({"type": "announcement", "map": 1, "time": 22, "index": 4,
        "text": "Random Weapon!", "slots": "all", "shown": true, "from": 22, "until": 24, "left": "ran-out",
        "hiddenBy": null, "hiddenByText": null})"));
    EXPECT_TRUE(qvcli::clientLines(view, 2).empty());
}

}  // namespace
