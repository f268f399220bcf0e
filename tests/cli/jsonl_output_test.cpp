// jsonl_output_test.cpp: the JSONL lines of hand-built records: strict JSON, texts and bytes, inputs, the summary.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hand_run.h"
#include "outputs/jsonl/jsonl_output.h"

namespace {

using nlohmann::json;
using qvsim::CallKind;
using qvsim::Phase;

qvcli::JsonlSettings settings(bool quiet = false) {
    qvcli::JsonlSettings s;
    s.quiet = quiet;
    s.scenario = "s\xff.txt";
    qvcli::ShownOption seed;
    seed.name = "seed";
    seed.type = qvcli::ShownOption::Type::Number;
    seed.number = 2026;
    seed.origin = {"scenario", 12};
    qvcli::ShownOption admins;
    admins.name = "admins";
    admins.type = qvcli::ShownOption::Type::Slots;
    admins.slots = {1, 7};
    qvcli::ShownOption timeline;
    timeline.name = "timeline";
    s.options = {seed, admins, timeline};
    s.variables = {{"sv_gravity", 400, {"command line", 0}}};
    return s;
}

// Every line as the strict parser reads it: it throws on a malformed line,
// bytes that are not UTF-8, NaN or infinity.
std::vector<json> written(const HandRun &run, const qvcli::JsonlSettings &s) {
    // Parsing each line on its own also checks that no record spans two lines. The chat text ends
    // in a raw newline, which must therefore be escaped.
    std::ostringstream out;
    qvcli::JsonlOutput jsonl(out, s);
    run.feed(jsonl);
    std::vector<json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// A run whose texts and names are UTF-8, Latin-1 and worse.
void playBytes(HandRun &run) {
    // The tag is valid UTF-8 and must stay plain text, while the scenario name, the say argument,
    // the chat text, the message kind and the cvar name all need the bytes form.
    run.config.tag = "Caf\xc3\xa9";
    run.start().mapStart();
    run.at(0.01f, CallKind::Command).action(say(4, 2, {"say", "Caf\xe9"}), false);
    run.at(60).call(CallKind::Think).step(5, Phase::Start, 60).chat(3, "[x\xff\xfey] hi\n").item(3, "tf_weapon_ac");
    run.message(qvsim::wire::MSG_ALL, 0, "user:\xfe", {HandRun::numberField("amplitude", 65535, 15.99976, "")}, {1, 2},
                "short payload");
    // The set has a non-UTF-8 name and a NaN value, so its cvar line must give the name in bytes
    // form and the value as null.
    run.moduleSets("sv_\xff", std::nanf(""), 0);
    run.framing("WriteByte with no message open");
    run.mapEnd(120);
    // These counters are set straight on the run rather than recorded as events, and they surface
    // in the summary's cvars, framingErrors and undecodable members.
    run.cvars["sv_\xff"] = 5;
    run.framingErrors = 1;
    run.undecodable = 1;
    // The 12000 given here is what the summary reports as "frames".
    run.end(12000);
}

TEST(JsonlOutput, EveryLineIsStrictJsonAndKeepsEveryByte) {
    HandRun run;
    playBytes(run);
    const std::vector<json> lines = written(run, settings());
    std::vector<std::string> types;
    for (const json &j : lines) types.push_back(j["type"]);
    // One line is written per record in the order the records were made, with the run line first
    // and the summary last.
    EXPECT_EQ(types, (std::vector<std::string>{"run", "map", "input", "event", "chat", "item", "message", "cvar",
                                               "framing", "summary"}));

    const json &head = lines[0];
    EXPECT_EQ(head["tag"], "Caf\xc3\xa9");
    // The scenario name has the byte 0xff, so it comes in the bytes form.
    EXPECT_EQ(head["scenario"], json({{"bytes", "c/8udHh0"}}));
    EXPECT_EQ(head["options"], json::parse(R"({"seed":{"value":2026,"from":"scenario","line":12},
        "admins":{"value":[1,7],"from":"default"},"timeline":{"value":null,"from":"default"}})"));
    EXPECT_EQ(head["cvarsSet"], json::parse(R"({"sv_gravity":{"value":400,"from":"command line"}})"));

    // Only the argument that is not UTF-8 is wrapped in argv; its neighbour stays a string.
    EXPECT_EQ(lines[2], json::parse(R"({"type":"input","map":1,"time":0.01,"call":"plgClientCommand",
        "action":"say","line":4,"slot":2,"argv":["say",{"bytes":"Q2Fm6Q=="}],"noEffect":true})"));
    EXPECT_EQ(lines[4]["text"], json({{"bytes", "W3j//nldIGhpCg=="}}));
    EXPECT_EQ(lines[6]["kind"], json({{"bytes", "dXNlcjr+"}}));
    EXPECT_EQ(lines[6]["decodeError"], "short payload");
    EXPECT_EQ(lines[6]["hex"], "0102");
    EXPECT_EQ(lines[6]["fields"]["amplitude"], json::parse(R"({"raw":65535,"value":15.99976,"unit":""})"));
    EXPECT_EQ(lines[7]["name"], json({{"bytes", "c3Zf/w=="}}));
    EXPECT_TRUE(lines[7]["value"].is_null());  // not a number: null, never a bare nan

    const json &summary = lines.back();
    // Summary keys cannot take the {"bytes": ...} form, so the cvar name and message kind that are
    // not UTF-8 appear under NUL-prefixed keys.
    EXPECT_EQ(summary["cvars"][std::string("\0c3Zf/w==", 9)], 5);
    EXPECT_EQ(summary["messages"][std::string("\0dXNlcjr+", 9)], json::parse(R"({"count":1,"bytes":2})"));
    EXPECT_EQ(summary["framingErrors"], 1);
    EXPECT_EQ(summary["undecodable"], 1);
}

TEST(JsonlOutput, TimesAreTheShortestDecimalOfTheFloat) {
    HandRun run;
    playBytes(run);
    std::ostringstream out;
    qvcli::JsonlOutput jsonl(out, settings());
    run.feed(jsonl);
    // The raw text is searched because parsing would turn the time into a double and hide whether
    // it was written as 0.01 or as a longer decimal.
    EXPECT_NE(out.str().find(R"({"type":"input","map":1,"time":0.01,"call":"plgClientCommand",)"), std::string::npos)
        << out.str();
}

TEST(JsonlOutput, QuietWritesTheSummaryAlone) {
    HandRun run;
    playBytes(run);
    const std::vector<json> lines = written(run, settings(true));
    // Quiet drops every line before the summary, but the summary still reports the whole run's map
    // lengths and frames.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], "summary");
    EXPECT_EQ(lines[0]["mapLengths"], json::parse("[120]"));
    EXPECT_EQ(lines[0]["frames"], 12000);
}

// A map load's set is a cvar line saying which; the summary gives each
// variable's time away from the server's value, its longest stretch and cause.
TEST(JsonlOutput, MapLoadSetsAndTimeAwayFromTheServersValue) {
    HandRun run;
    playMapLoads(run);
    const std::vector<json> lines = written(run, settings());
    std::vector<json> loads;
    for (const json &j : lines)
        if (j["type"] == "cvar" && j.contains("mapStart")) loads.push_back(j);
    // Only cvar lines that carry a mapStart member come from a map load.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1], json::parse(R"({"type":"cvar","map":2,"time":0,"call":"none","name":"sv_gravity",
                                        "value":800,"previous":200,"mapStart":"game"})"));
    const json &summary = lines.back();
    // The expected sv_gravity stretch ends at the start of map 2 and is marked byMapStart. The
    // sv_maxspeed stretch has a null end and runs to map 3.
    EXPECT_EQ(summary["secondsAway"], json::parse(R"({"sv_gravity":50,"sv_maxspeed":340})"));
    EXPECT_EQ(summary["away"]["sv_gravity"], json::parse(R"({"value":800,"seconds":50,"maps":1,"dropped":1,
        "longest":{"seconds":50,"map":1,"time":100,"lastMap":1,"end":{"map":2,"time":0,"byMapStart":true},
                   "setBy":"module","event":"Low gravity","droppedOnMap":1},
        "longestDropped":{"seconds":50,"map":1,"time":100,"lastMap":1,"end":{"map":2,"time":0,"byMapStart":true},
                   "setBy":"module","event":"Low gravity","droppedOnMap":1}})"));
    EXPECT_EQ(summary["away"]["sv_maxspeed"]["longest"],
              json::parse(R"({"seconds":310,"map":2,"time":200,"lastMap":3,"end":null,"setBy":"module",
                              "event":"Slow movement","droppedOnMap":2})"));
    EXPECT_EQ(summary["perMap"][1]["cvarsAtStart"], json::parse(R"({"sv_gravity":800,"sv_maxspeed":320})"));
    EXPECT_EQ(summary["perMap"][1]["leftBehind"], json::object());
}

}  // namespace
