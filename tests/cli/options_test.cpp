// options_test.cpp: option spellings, the values each option refuses, and the run's settings made from the command line
// and a scenario's setup lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "setup/help.h"
#include "setup/settings.h"

namespace {

// It holds either the settled settings or the error that stopped them. usage is set only when
// parseCommandLine fails.
struct Made {
    std::optional<qvcli::RunSettings> settings;
    qvcli::SetupError error;
};

// The settings a command line makes over a scenario file's text (none when
// empty), as "s.txt"; a command line error comes back as a usage error.
Made make(const std::vector<std::string> &args, const std::string &file = "") {
    Made out;
    qvcli::CommandLine commandLine;
    // A failed command line stops here, so no scenario text is read.
    if (!qvcli::parseCommandLine(args, commandLine, out.error.message)) {
        out.error.usage = true;
        return out;
    }
    qvcli::Scenario scenario;
    // With no file text the scenario keeps the kNoScenario marker.
    scenario.file = qvcli::kNoScenario;
    if (!file.empty()) {
        std::istringstream in(file);
        std::string error;
        // Every file text given here must parse. The setup-line errors the tests expect therefore
        // come from settle, which leaves usage unset.
        EXPECT_TRUE(qvcli::parseScenario(in, "s.txt", scenario, error)) << error;
    }
    // The plugin path passed here is what the options report as plugin when --plugin is not given.
    out.settings = qvcli::settle(commandLine, scenario, "beside/Quorvex_PLG.so", out.error);
    return out;
}

// The options a good command line and file make.
qvcli::Options optionsOf(const std::vector<std::string> &args, const std::string &file = "") {
    const Made m = make(args, file);
    // On failure the error is logged and default options are returned, so the caller's own
    // expectation fails without the test crashing on an empty optional.
    EXPECT_TRUE(m.settings) << m.error.message;
    return m.settings ? m.settings->options : qvcli::Options{};
}

// A long option takes its value after a blank or '=', and a unique prefix such as --se, --qu or
// --verb reaches the full option. Short flags bundle in either order.
TEST(Options, GnuSpellingsAllReachTheSameValue) {
    for (const auto &args :
         std::vector<std::vector<std::string>>{{"--seed", "7"}, {"--seed=7"}, {"--se", "7"}, {"--se=7"}}) {
        EXPECT_EQ(optionsOf(args).seed, 7u) << args[0];
    }
    for (const auto &args : std::vector<std::vector<std::string>>{{"-qv"}, {"-vq"}, {"-q", "-v"}, {"--qu", "--verb"}}) {
        const qvcli::Options o = optionsOf(args);
        EXPECT_TRUE(o.quiet && o.verbose) << args[0];
    }
    qvcli::CommandLine info;
    std::string error;
    // -qh still parses: help is only set, and acting on it is left to the caller.
    ASSERT_TRUE(qvcli::parseCommandLine({"-qh"}, info, error)) << error;
    EXPECT_TRUE(info.help);
}

TEST(Options, ValuesAndDefaultsThatDependOnOthers) {
    // The 5 players in 8 slots leave slot 8 as the default non-client. Admins '1,3-4' expands to
    // 1, 3 and 4, and 0.5 map minutes becomes 30 server seconds.
    const Made m = make({"--max-clients", "8", "--players=5", "--admins", "1,3-4", "--cvar", "sv_gravity=400",
                         "--cvar=mp_x=-2.5", "--map-minutes", "0.5", "--format", "jsonl", "-q"});
    ASSERT_TRUE(m.settings) << m.error.message;
    const qvcli::Options &o = m.settings->options;
    EXPECT_EQ(o.maxClients, 8);
    EXPECT_EQ(o.admins, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(o.nonClients, (std::vector<int>{8}));  // the highest slot, left free by the players
    ASSERT_EQ(o.cvars.size(), 2u);
    EXPECT_EQ(o.cvars[1].first, "mp_x");
    EXPECT_FLOAT_EQ(o.cvars[1].second, -2.5f);
    EXPECT_DOUBLE_EQ(o.mapMinutes, 0.5);
    EXPECT_EQ(o.format, qvcli::Format::Jsonl);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.plugin, "beside/Quorvex_PLG.so");
    EXPECT_EQ(o.maps, 1);

    // The server the settings describe, made once with them.
    const qvsim::ServerConfig &server = m.settings->server;
    EXPECT_EQ(server.maxClients, 8);
    // No --seed was given, and the server's seed is 1.
    EXPECT_EQ(server.seed, 1u);
    // The players fill slots from 1 upward and skip the non-clients.
    EXPECT_EQ(server.population.clients, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(server.population.nonClients, (std::vector<int>{8}));
    EXPECT_EQ(server.population.admins, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(server.cvars, o.cvars);
    EXPECT_DOUBLE_EQ(server.mapSeconds, 30);
    EXPECT_EQ(server.maps, 1);

    // Sixteen players fill all 16 default slots, so no default non-client is left.
    EXPECT_TRUE(optionsOf({"--players", "16"}).nonClients.empty());
    // Non-clients 2 and 3 are skipped, so the four players take slots 1, 4, 5 and 6.
    const Made skip = make({"--players", "4", "--non-clients", "2,3"});
    ASSERT_TRUE(skip.settings) << skip.error.message;
    EXPECT_EQ(skip.settings->server.population.clients, (std::vector<int>{1, 4, 5, 6}));
}

// A number counts by its value, however it is spelt, and a server
// variable's value is one a 32-bit float holds.
TEST(Options, NumbersAreJudgedByTheirValue) {
    // Leading zeros neither change a value nor push its spelling past a range check.
    EXPECT_EQ(optionsOf({"--seed", "0000000000000000001"}).seed, 1u);
    EXPECT_EQ(optionsOf({"--fps", "000100"}).fps, 100);
    EXPECT_EQ(optionsOf({"--admins", "0001,02-03"}).admins, (std::vector<int>{1, 2, 3}));
    // 1e-40 is below the smallest normal float but is still a subnormal, so it is kept. 0e-400 is
    // zero despite its exponent, -0.0 compares equal to 0.0f, 3.4e38 is just under the float
    // maximum, and a blank may stand in for '='.
    const std::pair<const char *, float> values[] = {
        {"g=1e-40", 1e-40f}, {"g=0e-400", 0.0f}, {"g=-0.0", 0.0f}, {"g=3.4e38", 3.4e38f}, {"g 400", 400.0f}};
    for (const auto &[setting, value] : values) {
        const qvcli::Options o = optionsOf({"--cvar", setting});
        ASSERT_EQ(o.cvars.size(), 1u) << setting;
        EXPECT_EQ(o.cvars[0].second, value) << setting;
    }
}

TEST(Options, BadValuesNameTheOptionAndTheProblem) {
    // These are a thousand ranges, each spanning a million slots. The expected error names slot
    // 17, the first one outside 1..16.
    const std::string many = [] {
        std::string list = "1-1000000";
        for (int i = 1; i < 1000; ++i) list += ",1-1000000";
        return list;
    }();
    // 4294967296 is one past the seed's 32-bit range. The 100000-digit value is quoted by its
    // first 60 bytes plus its length. 1e-50 falls below the smallest positive float, about 1e-45,
    // and '1e3' minutes is past the 1440 limit. With 4 slots, admins 3-9 fail at slot 5, the first
    // one past the limit.
    const std::pair<std::vector<std::string>, const char *> cases[] = {
        {{"--fps", "0"}, "--fps: '0' is not a whole number from 1 to 10000"},
        {{"--fps", "ten"}, "--fps: 'ten' is not a whole number"},
        {{"--fps", std::string(100000, '9')},
         "--fps: '999999999999999999999999999999999999999999999999999999999999...' (the first 60 of 100000 bytes) is "
         "not a whole number from 1 to 10000"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed: '4294967296' is not a whole number"},
        {{"--max-clients", "300"}, "--max-clients: '300' is not a whole number from 1 to 256"},
        {{"--players", "20"}, "--players: 20 players do not fit in 16 slots with 0 non-clients"},
        {{"--players", "16", "--non-clients", "16"}, "--players: 16 players do not fit"},
        {{"--non-clients", "1-10"},
         "--non-clients: 10 non-clients leave 6 of the 16 slots, too few for the default 12 players; set fewer "
         "players"},
        {{"--max-clients", "8"}, "--max-clients: 8 slots do not hold the default 12 players; set fewer players"},
        {{"--admins", "1,99"}, "--admins: slot 99 is outside 1..16"},
        {{"--admins", many}, "--admins: slot 17 is outside 1..16"},
        {{"--max-clients", "4", "--players", "2", "--admins", "3-9"}, "--admins: slot 5 is outside 1..4"},
        {{"--admins", "1,,2"}, "--admins: '1,,2' is not a list of slot numbers"},
        {{"--non-clients", "5-3"}, "--non-clients: '5-3' is not a list of slot numbers"},
        {{"--cvar", "sv_gravity"}, "--cvar: 'sv_gravity' is not NAME=VALUE or NAME VALUE"},
        {{"--cvar", "=5"}, "--cvar: '=5' is not NAME=VALUE"},
        {{"--cvar", "sv_gravity=low"}, "--cvar: sv_gravity: 'low' is not a number"},
        {{"--cvar", "sv_gravity=3.5e38"},
         "--cvar: sv_gravity: '3.5e38' is outside the float range of a server variable (magnitude at most "
         "3.4028235e+38)"},
        {{"--cvar", "sv_gravity=-1e39"}, "--cvar: sv_gravity: '-1e39' is outside the float range"},
        {{"--cvar", "sv_gravity=1e-50"},
         "--cvar: sv_gravity: '1e-50' is too small for a server variable's 32-bit float (the smallest magnitude "
         "above 0 is 1e-45); write 0 for zero"},
        {{"--cvar", "sv_gravity=-1e-400"}, "--cvar: sv_gravity: '-1e-400' is too small"},
        {{"--maps", "0"}, "--maps: '0' is not a whole number from 1 to 1000"},
        {{"--map-minutes", "0"}, "--map-minutes: '0' is not a number of minutes"},
        {{"--map-minutes", "1e3"}, "--map-minutes: '1e3' is not a number of minutes"},
        {{"--format", "xml"}, "--format: 'xml' is neither text nor jsonl"},
        {{"--fps"}, "option '--fps' requires an argument"},
        {{"--quiet=yes"}, "option '--quiet' doesn't allow an argument"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--ma", "3"},
         "option '--ma' is ambiguous; possibilities: '--max-clients' '--map-config' '--maps' '--map-minutes'"},
        {{"--p", "x"}, "option '--p' is ambiguous; possibilities: '--plugin' '--players'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-qx"}, "invalid option -- 'x'"},
        {{"extra"}, "unexpected argument 'extra'"},
    };
    for (const auto &[args, expected] : cases) {
        const Made m = make(args);
        EXPECT_FALSE(m.settings) << args[0];
        // rfind at position 0 is a prefix test, so each message may go on past the expected text.
        EXPECT_EQ(m.error.message.rfind(expected, 0), 0u) << args[0] << " gave: " << m.error.message;
        // Even the value checks made by settle count as usage errors here, because every bad value
        // came from the command line.
        EXPECT_TRUE(m.error.usage) << args[0];
    }
}

TEST(Options, AScenarioFileGivenAloneGetsAHint) {
    const std::string file = ::testing::TempDir() + "/given-alone.txt";
    // The file is written first, so the bare argument names a real file, and it is removed after
    // the check.
    std::ofstream(file) << "60 say 1 !eventtest\n";
    const Made m = make({file});
    EXPECT_EQ(m.error.message, "unexpected argument '" + file + "'; to play it as a scenario, give --scenario " + file);
    std::filesystem::remove(file);
}

TEST(Options, TheCommandLineOverridesSetupLinesAndEachValueKnowsItsSource) {
    const Made m = make({"--seed", "7", "--cvar", "sv_gravity=100", "--scenario", "s.txt"},
                        "seed 2026\nmax-clients 32\n# slots\nadmins 1,7\ncvar sv_gravity=400\ncvar sv_maxspeed 90 # "
                        "slow\nmap-minutes 0.5\n");
    ASSERT_TRUE(m.settings) << m.error.message;
    const qvcli::Options &o = m.settings->options;
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.maxClients, 32);
    EXPECT_EQ(o.admins, (std::vector<int>{1, 7}));
    EXPECT_DOUBLE_EQ(o.mapMinutes, 0.5);
    // With 32 slots from the file and the default 12 players, the default non-client is slot 32.
    EXPECT_EQ(o.nonClients, (std::vector<int>{32}));
    const std::vector<std::pair<std::string, float>> cvars{{"sv_gravity", 100}, {"sv_maxspeed", 90}};
    // sv_gravity keeps its place in the list but takes the command line's 100 over the file's 400.
    // sv_maxspeed's value comes from the file with its '# slow' comment stripped.
    EXPECT_EQ(o.cvars, cvars);

    const std::map<std::string, std::pair<qvcli::Source, int>> expected = {
        {"seed", {qvcli::Source::CommandLine, 0}}, {"max-clients", {qvcli::Source::Scenario, 2}},
        {"admins", {qvcli::Source::Scenario, 4}},  {"map-minutes", {qvcli::Source::Scenario, 7}},
        {"fps", {qvcli::Source::Default, 0}},      {"scenario", {qvcli::Source::CommandLine, 0}}};
    for (const qvcli::OptionValue &v : qvcli::optionValues(o)) {
        auto it = expected.find(v.row->name);
        if (it == expected.end()) continue;
        EXPECT_EQ(v.origin.source, it->second.first) << v.row->name;
        EXPECT_EQ(v.origin.line, it->second.second) << v.row->name;
    }
    EXPECT_EQ(o.cvarFrom.at("sv_gravity").source, qvcli::Source::CommandLine);
    EXPECT_EQ(o.cvarFrom.at("sv_maxspeed").line, 6);
}

TEST(Options, BadSetupLinesNameTheLineTheSettingAndTheProblem) {
    const struct {
        const char *file;
        const char *error;
    } cases[] = {
        {"sede 1\n",
         "s.txt:1: 'sede' is not a setting a scenario can make; it can set seed, fps, max-clients, players,"},
        {"timeline x.svg\n", "s.txt:1: 'timeline' is not a setting a scenario can make"},
        {"plugin x.so\n", "s.txt:1: 'plugin' is not a setting a scenario can make"},
        {"seed 1\nseed 2\n", "s.txt:2: seed: already set on line 1"},
        {"cvar g=1\ncvar g 2\n", "s.txt:2: cvar: g is already set on line 1"},
        {"fps 0\n", "s.txt:1: fps: '0' is not a whole number from 1 to 10000"},
        {"seed 5 and more\n", "s.txt:1: seed: '5 and more' is not a whole number"},
        {"cvar sv_gravity=3.5e38\n", "s.txt:1: cvar: sv_gravity: '3.5e38' is outside the float range"},
        {"cvar sv_gravity 1 2\n", "s.txt:1: cvar: unexpected '2' after the value"},
        {"players 30\n", "s.txt:1: players: 30 players do not fit in 16 slots with 0 non-clients"},
        // The error blames the option the file gave, not the default it meets.
        {"max-clients 8\n", "s.txt:1: max-clients: 8 slots do not hold the default 12 players; set fewer players"},
        {"max-clients 8\nadmins 9\n", "s.txt:2: admins: slot 9 is outside 1..8"},
        {"map-config sv_maxspeed=320,sv_gravity\n", "s.txt:1: map-config: 'sv_gravity' is not NAME=VALUE"},
        {"map-config sv_maxspeed=fast\n", "s.txt:1: map-config: sv_maxspeed: 'fast' is not a number"},
        {"map-config a=1\nmap-config b=2\n", "s.txt:2: map-config: already set on line 1"},
        {"bare-map-start no\n", "s.txt:1: bare-map-start: takes no value, but was given 'no'"},
    };
    for (const auto &c : cases) {
        // No command line is given, so each error comes from the file, starts with 's.txt:' and
        // its line, and is not a usage error.
        const Made m = make({}, c.file);
        EXPECT_FALSE(m.settings) << c.file;
        EXPECT_EQ(m.error.message.rfind(c.error, 0), 0u) << c.file << " gave: " << m.error.message;
        EXPECT_FALSE(m.error.usage) << c.file;
    }
    // A value the command line overrides must still be sound.
    const Made m = make({"--fps", "50"}, "fps fast\n");
    EXPECT_FALSE(m.settings);
    EXPECT_EQ(m.error.message, "s.txt:1: fps: 'fast' is not a whole number from 1 to 10000");
}

// The map start: the game's resets unless bare, and the server config's
// variables in order, the command line's replacing the file's list.
TEST(Options, TheMapStartComesFromTheMapConfigAndTheBareFlag) {
    using Sets = std::vector<std::pair<std::string, float>>;
    // With a blank line the game resets and the map config is empty. Repeated --map-config values
    // add up and replace the file's list. Bare-map-start turns the resets off and leaves the map
    // config empty even when one is given.
    const struct {
        std::vector<std::string> args;
        const char *file;
        bool gameResets;
        Sets mapConfig;
    } cases[] = {
        {{}, "", true, {}},
        {{}, "map-config sv_maxspeed=320,mp_x 2 # the config\n", true, {{"sv_maxspeed", 320}, {"mp_x", 2}}},
        {{"--map-config", "a=1", "--map-config=b=2,c=3"},
         "map-config sv_maxspeed=320\n",
         true,
         {{"a", 1}, {"b", 2}, {"c", 3}}},
        {{"--bare-map-start", "--map-config", "a=1"}, "", false, {}},
        {{}, "bare-map-start\n", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Made m = make(c.args, c.file);
        ASSERT_TRUE(m.settings) << m.error.message;
        EXPECT_EQ(m.settings->server.gameResets, c.gameResets);
        EXPECT_EQ(m.settings->server.mapConfig, c.mapConfig);
    }
}

// A --cvar the game's map load undoes, unless the map config keeps it.
TEST(Options, AVariableTheMapLoadResetsIsWarnedAbout) {
    // Only the first case warns, where sv_gravity is set away from the game's 800. No warning
    // comes when it is set to 800, kept by a matching map-config or left alone by a bare map
    // start. Setting sv_maxspeed also gives none.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"--cvar", "sv_gravity=400"},
         {"warning: sv_gravity=400 holds only until the first map loads, where the game sets sv_gravity to 800; "
          "--map-config sv_gravity=400 keeps it, as a server's config does"}},
        {{"--cvar", "sv_gravity=800"}, {}},
        {{"--cvar", "sv_gravity=400", "--map-config", "sv_gravity=400"}, {}},
        {{"--cvar", "sv_gravity=400", "--bare-map-start"}, {}},
        {{"--cvar", "sv_maxspeed=100"}, {}},
    };
    for (const auto &c : cases) {
        const Made m = make(c.args);
        ASSERT_TRUE(m.settings) << m.error.message;
        EXPECT_EQ(qvcli::mapLoadWarnings(m.settings->server), c.warnings);
    }
}

TEST(Options, SetupValuesLoseTheirCommentAndTheirQuotes) {
    // A '#' after a blank, outside quotes, starts a comment. Quotes keep a leading '#' and padding
    // blanks, and a '#' inside a word stays.
    const std::pair<const char *, const char *> tags[] = {
        {"tag My Server # the tag\n", "My Server"},
        {"tag \"#1 Server\"\n", "#1 Server"},
        {"tag \" padded \" # kept blanks\n", " padded "},
        {"tag C#Sharp\n", "C#Sharp"},
    };
    for (const auto &[file, tag] : tags) EXPECT_EQ(optionsOf({}, file).tag, tag) << file;
    // The same comment stripping holds for a number value.
    EXPECT_EQ(optionsOf({}, "seed 5 # my seed\n").seed, 5u);
}

TEST(Help, EveryVisibleOptionIsListedWithItsRangeAndDefaultWithinEightyColumns) {
    const std::string help = qvcli::helpText(), markdown = qvcli::helpMarkdown();
    std::istringstream lines(help);
    // getline drops the newline, so 79 characters plus it make eighty columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    // The fragments check both forms: the plain help with its aligned columns, and the markdown
    // table, whose pipe in text|jsonl is escaped.
    for (const char *expected :
         {"\n      --fps N              server frames per second, 1 to 10000 (default: 100)\n",
          "\n  -q, --quiet              print the summary only\n",
          "| `--map-minutes M` | 30 | length of each map in minutes, a decimal, above 0, at most 1440 | `map-minutes "
          "M` |",
          "| `--format text\\|jsonl` | text |", "| `-V`, `--version` |  | show the version and exit |  |",
          "  <seconds> cvar <name> <value> or <name>=<value>\n"})
        EXPECT_NE((help + markdown).find(expected), std::string::npos) << expected;
    for (const qvcli::OptionRow &row : qvcli::optionTable()) {
        // A name counts as listed only when a blank or line end follows it, so a shorter name is
        // not found inside a longer one. Listing must match exactly the rows that are not Hidden.
        const bool listed = help.find(std::string("--") + row.name + ' ') != std::string::npos ||
                            help.find(std::string("--") + row.name + '\n') != std::string::npos;
        EXPECT_EQ(listed, row.group != qvcli::Group::Hidden) << row.name;
        // The markdown table must list the same options that the plain help does.
        EXPECT_EQ(markdown.find(std::string("`--") + row.name) != std::string::npos, row.group != qvcli::Group::Hidden)
            << row.name;
    }
}

}  // namespace
