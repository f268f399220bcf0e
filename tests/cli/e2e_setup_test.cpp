// e2e_setup_test.cpp: scenarios that carry their setup, runs with no scenario, errors that name the problem, the docs'
// tables.
#include <functional>

#include "sim_runner.h"

namespace {

const std::string kScenarios = QV_SCENARIO_DIR;

// The first event start of each forcing command, as (map, time, slot).
std::vector<std::tuple<int, double, int>> forcesBy(const std::vector<json> &all) {
    // slot keeps the slot of the last input record (0 when that record has none), so each forced
    // start is credited to the input that came before it.
    std::vector<std::tuple<int, double, int>> out;
    int slot = 0;
    for (const json &j : all) {
        if (j["type"] == "input") slot = j.value("slot", 0);
        if (j["type"] == "event" && j["phase"] == "start" && j["forced"] == true)
            out.emplace_back(j["map"].get<int>(), j["time"].get<double>(), slot);
    }
    return out;
}

// Each example file runs with only --scenario, and must set its own options from its lines and
// play as its comment says.
TEST_F(Cli, EveryExamplePlaysAsItsCommentSaysWithNoOtherFlag) {
    const struct {
        const char *file;
        // Every value must be reported as coming from the scenario, on a line past the first.
        json setup;  // option values the file sets, from its own lines
        std::function<void(const std::vector<json> &)> check;
    } cases[] = {
        {"crowded-hostile-server.txt",
         {{"seed", 2026}, {"max-clients", 32}, {"players", 30}, {"admins", {1, 7}}, {"non-clients", {32}}, {"maps", 4}},
         [](const std::vector<json> &all) {
             // Slot 7 is an admin, team chat and a player without access force nothing.
             const std::vector<std::tuple<int, double, int>> forces = {{1, 323, 1},  {1, 635, 7},  {1, 1019.5, 1},
                                                                       {1, 1327, 1}, {1, 1695, 1}, {2, 713, 7},
                                                                       {3, 1072, 1}, {4, 626, 7}};
             EXPECT_EQ(forcesBy(all), forces);
             // Each map's length in seconds, from one run with seed 2026.
             EXPECT_EQ(all.back()["mapLengths"], json::parse("[1760, 1700, 1800, 1800]"));
         }},
        {"force-during-each-event.txt",
         {{"seed", 1}, {"admins", {1}}, {"maps", 3}},
         [](const std::vector<json> &all) { EXPECT_EQ(forcesBy(all).size(), 6u); }},
        {"map-change-in-low-gravity.txt",
         {{"seed", 1}, {"maps", 3}},
         [](const std::vector<json> &all) {
             EXPECT_EQ(all.back()["events"]["Low gravity"]["dropped"], 1);
             EXPECT_EQ(all.back()["events"]["Slow movement"]["dropped"], 1);
             // The game put gravity back as map 2 loaded; sv_maxspeed stayed.
             EXPECT_EQ(all.back()["cvars"]["sv_gravity"], 800);
             // 1810 s, i.e. the 30:10 of the report's summary line.
             EXPECT_EQ(all.back()["away"]["sv_maxspeed"]["longest"]["seconds"], 1810);
         }},
        {"tamper-maxspeed.txt",
         {{"seed", 1}, {"admins", {1}}, {"map-minutes", 6}},
         [](const std::vector<json> &all) {
             EXPECT_EQ(all.back()["mapLengths"], json::parse("[360]"));
             // A single random Slow movement and no forced event.
             EXPECT_EQ(all.back()["events"]["Slow movement"]["random"], 1);
             EXPECT_TRUE(forcesBy(all).empty());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<json> all = jsonl({"--scenario", kScenarios + "/" + c.file});
        // At least the run record and the summary.
        ASSERT_GE(all.size(), 2u);
        const json &options = all.front()["options"];
        for (const auto &[name, value] : c.setup.items()) {
            EXPECT_EQ(options[name]["value"], value) << name;
            EXPECT_EQ(options[name]["from"], "scenario") << name;
            EXPECT_GT(options[name]["line"].get<int>(), 1) << name;
        }
        c.check(all);
    }
}

TEST_F(Cli, TheCommandLineOverridesTheFileAndTheRunLineSaysWhereEachValueCameFrom) {
    write("s.txt", "seed 9\nmax-clients 8\ncvar sv_gravity=100\ncvar mp_x=2\nplayers 6\n\n60 say 1 !eventtest\n");
    // Kept by the map config, sv_gravity holds past the game's map load.
    const std::vector<json> all =
        jsonl({"--scenario", "s.txt", "--seed", "5", "--cvar", "sv_gravity=400", "--map-config", "sv_gravity=400"});
    ASSERT_FALSE(all.empty());
    const json &run = all.front();
    EXPECT_EQ(run["seed"], 5);
    EXPECT_EQ(run["maxClients"], 8);
    // A value from the command line carries no "line" key; one from the scenario names its line.
    EXPECT_EQ(run["options"]["seed"], json::parse(R"({"value":5,"from":"command line"})"));
    EXPECT_EQ(run["options"]["max-clients"], json::parse(R"({"value":8,"from":"scenario","line":2})"));
    EXPECT_EQ(run["options"]["fps"], json::parse(R"({"value":100,"from":"default"})"));
    // Here the default non-clients is reported as [8], with max-clients at 8 from the file.
    EXPECT_EQ(run["options"]["non-clients"], json::parse(R"({"value":[8],"from":"default"})"));
    EXPECT_EQ(run["options"]["timeline"], json::parse(R"({"value":null,"from":"default"})"));
    EXPECT_EQ(run["cvarsSet"], json::parse(R"({"sv_gravity":{"value":400,"from":"command line"},
                                                "mp_x":{"value":2,"from":"scenario","line":4}})"));
    EXPECT_EQ(run["options"]["map-config"], json::parse(R"({"value":"sv_gravity=400","from":"command line"})"));
    // The final cvars show both the command line's value and the file-only cvar in effect.
    EXPECT_EQ(all.back()["cvars"]["sv_gravity"], 400);
    EXPECT_EQ(all.back()["cvars"]["mp_x"], 2);
}

TEST_F(Cli, ScenarioNonePlaysNoActionsSoAnyServerShapeRuns) {
    // With --scenario none, every server shape runs, even a half-minute map, no players or no
    // admins, and no input is played.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--map-minutes", "0.5"}, {"--players", "0"}, {"--non-clients", "1"}, {"--admins", ""}}) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--scenario", "none"});
        const std::vector<json> out = jsonl(all);
        ASSERT_FALSE(out.empty()) << args[0];
        EXPECT_EQ(out.front()["scenario"], "none");
        EXPECT_TRUE(ofType(out, "input").empty()) << args[0];
        EXPECT_EQ(out.back()["events"]["Random weapon"]["forced"], 0) << args[0];
    }
    // The default scenario's admin at 60 s cannot play in half a minute; the error says what can.
    const Result r = sim({"--map-minutes", "0.5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("past the end of the map (30 s); --scenario none plays no actions"), std::string::npos)
        << r.err;
}

TEST_F(Cli, ErrorsNameTheProblemAndThePlace) {
    write("bom.txt", "\xef\xbb\xbf# written by a Windows editor\n60 say 1 !eventtest\n");
    write("bom-setup.txt", "\xef\xbb\xbfseed 3\n");
    write("nbsp.txt",
          "seed 3\n60 say\xc2\xa0"
          "1 hi\n");
    write("late-setup.txt", "60 say 1 hi\nseed 3\n");
    write("slots.txt", "max-clients 8\n");
    std::string maps;
    for (int i = 0; i < 200000; ++i) maps += "0 map\n";
    write("maps.txt", maps);
    // The start of an ELF file for the other word size than this program's.
    write("other.so", std::string("\x7f"
                                  "ELF") +
                          (sizeof(void *) == 8 ? '\x01' : '\x02') + std::string(59, '\x01'));
    fs::create_directory(dir / "scenes");
    const struct {
        std::vector<std::string> args;
        std::string error;  // how stderr starts; "" for a good run
    } cases[] = {
        {{"--scenario", "bom.txt", "-q"}, ""},
        {{"--scenario", "bom-setup.txt", "-q"}, ""},
        {{"--scenario", "nbsp.txt"}, "nbsp.txt:2: unknown action 'say\\xc2\\xa01'"},
        {{"--scenario", "late-setup.txt"},
         "late-setup.txt:2: 'seed' is not a time in seconds; setup lines come before the first action"},
        {{"--scenario", "scenes"}, "cannot read scenario scenes: it is a directory"},
        {{"--scenario", "/dev/zero"},
         "/dev/zero:1: the line is longer than 4096 bytes, the most a scenario line may hold"},
        {{"--scenario", "maps.txt"},
         "maps.txt:1000: this map change needs more maps than the 1000 a run may play (the most --maps allows)"},
        {{"--scenario", "slots.txt"}, "slots.txt:1: max-clients: 8 slots do not hold the default 12 players"},
        {{"slots.txt"}, "unexpected argument 'slots.txt'; to play it as a scenario, give --scenario slots.txt"},
        {{"--plugin", "other.so"},
         sizeof(void *) == 8 ? "cannot load module other.so: it is a 32-bit module and this quorvex-sim is a 64-bit "
                               "program; load it with the i386 build's quorvex-sim"
                             : "cannot load module other.so: it is a 64-bit module and this quorvex-sim is a 32-bit "
                               "program; load it with a 64-bit build's quorvex-sim"},
        {{"--cvar", "sv_gravity=3.5e38"},
         "--cvar: sv_gravity: '3.5e38' is outside the float range of a server variable (magnitude at most "
         "3.4028235e+38)"},
        {{"--ma", "3"},
         "option '--ma' is ambiguous; possibilities: '--max-clients' '--map-config' '--maps' '--map-minutes'"},
    };
    // An empty error means success: status 0 and nothing on stderr. Otherwise the status is 2 and
    // stderr must start with the program name and the expected text.
    for (const auto &c : cases) {
        const Result r = sim(c.args);
        if (c.error.empty()) {
            EXPECT_EQ(r.status, 0) << c.args.back() << ": " << r.err;
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_EQ(r.err.rfind("quorvex-sim: " + c.error, 0), 0u) << r.err;
    }
}

// The docs hold the option and exit status tables exactly as the program
// prints them, so --help, the parser and the docs say the same.
TEST_F(Cli, TheDocsHoldTheTablesTheProgramMakes) {
    // Prints the option and exit status tables as Markdown; the check that follows shows it holds
    // the --seed row.
    const Result tables = sim({"--help-markdown"});
    ASSERT_EQ(tables.status, 0) << tables.err;
    ASSERT_NE(tables.out.find("| `--seed N` |"), std::string::npos) << tables.out;
    // The docs must hold the printed tables as one exact substring.
    EXPECT_NE(slurp(QV_DOCS).find(tables.out), std::string::npos)
        << QV_DOCS " does not hold the tables quorvex-sim --help-markdown prints:\n"
        << tables.out;
    const Result help = sim({"--help"});
    EXPECT_EQ(help.status, 0);
    // --help must not list the hidden option.
    EXPECT_EQ(help.out.find("help-markdown"), std::string::npos) << "a hidden option is listed";
}

}  // namespace
