// options_test.cpp: option spellings and the values each option refuses.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "setup/help.h"
#include "setup/options.h"

namespace {

bool parse(std::vector<std::string> args, qvcli::Options &o, std::string &error) {
    return qvcli::parseOptions(args, o, error) && qvcli::checkOptions(o, error);
}

TEST(Options, GnuSpellingsAllReachTheSameValue) {
    for (const auto &args :
         std::vector<std::vector<std::string>>{{"--seed", "7"}, {"--seed=7"}, {"--se", "7"}, {"--se=7"}}) {
        qvcli::Options o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << error;
        EXPECT_EQ(o.seed, 7u);
    }
}

TEST(Options, ValuesAndDefaultsThatDependOnOthers) {
    qvcli::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--max-clients", "8", "--players=5", "--admins", "1,3-4", "--cvar", "sv_gravity=400",
                       "--cvar=mp_x=-2.5", "--map-minutes", "0.5", "--format", "jsonl", "-q"},
                      o, error))
        << error;
    EXPECT_EQ(o.maxClients, 8);
    EXPECT_EQ(o.admins, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(o.nonClients, (std::vector<int>{8}));  // the highest slot, left free by the players
    EXPECT_EQ(qvcli::clientSlots(o), (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(o.cvars.size(), 2u);
    EXPECT_EQ(o.cvars[1].first, "mp_x");
    EXPECT_FLOAT_EQ(o.cvars[1].second, -2.5f);
    EXPECT_DOUBLE_EQ(o.mapMinutes, 0.5);
    EXPECT_EQ(o.format, qvcli::Format::Jsonl);
    EXPECT_TRUE(o.quiet);

    qvcli::Options full;
    ASSERT_TRUE(parse({"--players", "16"}, full, error)) << error;
    EXPECT_TRUE(full.nonClients.empty());

    qvcli::Options skip;
    ASSERT_TRUE(parse({"--players", "4", "--non-clients", "2,3"}, skip, error)) << error;
    EXPECT_EQ(qvcli::clientSlots(skip), (std::vector<int>{1, 4, 5, 6}));
}

TEST(Options, BadValuesNameTheOptionAndTheProblem) {
    const std::pair<std::vector<std::string>, const char *> cases[] = {
        {{"--fps", "0"}, "--fps: '0' is not a whole number from 1 to 10000"},
        {{"--fps", "ten"}, "--fps: 'ten' is not a whole number"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed: '4294967296' is not a whole number"},
        {{"--max-clients", "300"}, "--max-clients: '300' is not a whole number from 1 to 256"},
        {{"--players", "20"}, "--players: 20 players do not fit in 16 slots with 0 non-clients"},
        {{"--players", "16", "--non-clients", "16"}, "--players: 16 players do not fit"},
        {{"--admins", "1,99"}, "--admins: slot 99 is outside 1..16"},
        {{"--admins", "1,,2"}, "--admins: '1,,2' is not a list of slot numbers"},
        {{"--non-clients", "5-3"}, "--non-clients: '5-3' is not a list of slot numbers"},
        {{"--cvar", "sv_gravity"}, "--cvar: 'sv_gravity' is not NAME=VALUE"},
        {{"--cvar", "=5"}, "--cvar: '=5' is not NAME=VALUE"},
        {{"--cvar", "sv_gravity=low"}, "--cvar: 'sv_gravity=low' is not NAME=VALUE"},
        {{"--cvar", "sv_gravity=3.5e38"},
         "--cvar: sv_gravity: '3.5e38' is outside the float range of a server variable (magnitude at most "
         "3.4028235e+38)"},
        {{"--cvar", "sv_gravity=-1e39"}, "--cvar: sv_gravity: '-1e39' is outside the float range"},
        {{"--maps", "0"}, "--maps: '0' is not a whole number from 1 to 1000"},
        {{"--map-minutes", "0"}, "--map-minutes: '0' is not a number of minutes"},
        {{"--map-minutes", "1e3"}, "--map-minutes: '1e3' is not a number of minutes"},
        {{"--format", "xml"}, "--format: 'xml' is neither text nor jsonl"},
        {{"--fps"}, "option '--fps' requires an argument"},
        {{"--quiet=yes"}, "option '--quiet' doesn't allow an argument"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--ma", "3"}, "option '--ma' is ambiguous; possibilities: '--max-clients' '--maps' '--map-minutes'"},
        {{"--p", "x"}, "option '--p' is ambiguous; possibilities: '--plugin' '--players'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"extra"}, "unexpected argument 'extra'"},
    };
    for (const auto &[args, expected] : cases) {
        qvcli::Options o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_EQ(error.rfind(expected, 0), 0u) << args[0] << " gave: " << error;
    }
}

// A scenario's setup lines, as main applies them: line numbers from 3 on.
bool setUp(qvcli::Options &o, const std::vector<std::pair<std::string, std::string>> &settings, std::string &error) {
    int line = 3;
    for (const auto &[name, value] : settings)
        if (!qvcli::applySetting(o, name, value, line++, error)) return false;
    return qvcli::checkOptions(o, error);
}

TEST(Options, TheCommandLineOverridesSetupLinesAndEachValueKnowsItsSource) {
    qvcli::Options o;
    std::string error;
    ASSERT_TRUE(qvcli::parseOptions({"--seed", "7", "--cvar", "sv_gravity=100", "--scenario", "s.txt"}, o, error));
    o.scenario = "s.txt";
    ASSERT_TRUE(setUp(o,
                      {{"seed", "2026"},
                       {"max-clients", "32"},
                       {"admins", "1,7"},
                       {"cvar", "sv_gravity=400"},
                       {"cvar", "sv_maxspeed=90"},
                       {"map-minutes", "0.5"}},
                      error))
        << error;
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.maxClients, 32);
    EXPECT_EQ(o.admins, (std::vector<int>{1, 7}));
    EXPECT_DOUBLE_EQ(o.mapMinutes, 0.5);
    EXPECT_EQ(o.nonClients, (std::vector<int>{32}));
    const std::vector<std::pair<std::string, float>> cvars{{"sv_gravity", 100}, {"sv_maxspeed", 90}};
    EXPECT_EQ(o.cvars, cvars);

    const std::map<std::string, std::pair<qvcli::Source, int>> expected = {
        {"seed", {qvcli::Source::CommandLine, 0}}, {"max-clients", {qvcli::Source::Scenario, 4}},
        {"admins", {qvcli::Source::Scenario, 5}},  {"map-minutes", {qvcli::Source::Scenario, 8}},
        {"fps", {qvcli::Source::Default, 0}},      {"scenario", {qvcli::Source::CommandLine, 0}}};
    for (const qvcli::OptionValue &v : qvcli::optionValues(o)) {
        auto it = expected.find(v.row->name);
        if (it == expected.end()) continue;
        EXPECT_EQ(v.origin.source, it->second.first) << v.row->name;
        EXPECT_EQ(v.origin.line, it->second.second) << v.row->name;
    }
    EXPECT_EQ(o.cvarFrom.at("sv_gravity").source, qvcli::Source::CommandLine);
    EXPECT_EQ(o.cvarFrom.at("sv_maxspeed").line, 7);
}

TEST(Options, BadSetupLinesNameTheLineTheSettingAndTheProblem) {
    const struct {
        std::vector<std::pair<std::string, std::string>> settings;
        const char *error;
    } cases[] = {
        {{{"sede", "1"}}, "'sede' is not a setting a scenario can make; it can set seed, fps, max-clients, players,"},
        {{{"timeline", "x.svg"}}, "'timeline' is not a setting a scenario can make"},
        {{{"plugin", "x.so"}}, "'plugin' is not a setting a scenario can make"},
        {{{"seed", "1"}, {"seed", "2"}}, "seed is already set on line 3"},
        {{{"cvar", "g=1"}, {"cvar", "g=2"}}, "cvar: g is already set on line 3"},
        {{{"fps", "0"}}, "fps: '0' is not a whole number from 1 to 10000"},
        {{{"cvar", "sv_gravity=3.5e38"}}, "cvar: sv_gravity: '3.5e38' is outside the float range"},
        {{{"players", "30"}}, "s.txt:3: players: 30 players do not fit in 16 slots with 0 non-clients"},
    };
    for (const auto &c : cases) {
        qvcli::Options o;
        o.scenario = "s.txt";
        std::string error;
        EXPECT_FALSE(setUp(o, c.settings, error)) << c.error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // A value the command line overrides must still be sound.
    qvcli::Options o;
    std::string error;
    ASSERT_TRUE(qvcli::parseOptions({"--fps", "50"}, o, error));
    EXPECT_FALSE(setUp(o, {{"fps", "fast"}}, error));
    EXPECT_EQ(o.fps, 50);
}

TEST(Help, EveryVisibleOptionIsListedWithItsRangeAndDefaultWithinEightyColumns) {
    const std::string help = qvcli::helpText(), markdown = qvcli::helpMarkdown();
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    for (const char *expected :
         {"\n      --fps N              server frames per second, 1 to 10000 (default: 100)\n",
          "\n  -q, --quiet              print the summary only\n",
          "| `--map-minutes M` | 30 | length of each map in minutes, a decimal, above 0, at most 1440 | `map-minutes "
          "M` |",
          "| `--format text\\|jsonl` | text |", "| `-V`, `--version` |  | show the version and exit |  |"})
        EXPECT_NE((help + markdown).find(expected), std::string::npos) << expected;
    for (const qvcli::OptionRow &row : qvcli::optionTable()) {
        const bool listed = help.find(std::string("--") + row.name + ' ') != std::string::npos ||
                            help.find(std::string("--") + row.name + '\n') != std::string::npos;
        EXPECT_EQ(listed, row.group != qvcli::Group::Hidden) << row.name;
        EXPECT_EQ(markdown.find(std::string("`--") + row.name) != std::string::npos, row.group != qvcli::Group::Hidden)
            << row.name;
    }
}

}  // namespace
