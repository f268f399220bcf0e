// scenario.h: a scenario file's setup lines and timed actions, parsed line by line and checked before a run.
#ifndef QVCLI_SCENARIO_H
#define QVCLI_SCENARIO_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <string>
#include <vector>

#include "qvsim/action.h"

namespace qvsim {
struct ServerConfig;
}

namespace qvcli {

using qvsim::Action;
using qvsim::Verb;

const char *verbName(Verb v);

// Each action as a line writes it after the time: "say <slot> <text>", "map".
std::vector<std::string> actionForms();

// The line without its comment: a '#' that starts a word, outside double
// quotes, and everything after it.
std::string withoutComment(const std::string &line);

// One line.  Returns false with `error` set for a bad line; true with
// `isAction` false for a blank line or a comment.
bool parseScenarioLine(const std::string &line, Action &action, bool &isAction, std::string &error);

// Splits a command's text into arguments as the engine does: blanks
// separate them, a double-quoted run is one argument without its quotes.
std::vector<std::string> splitArguments(const std::string &text);

// A setup line before the first action: an option's name and its value
// (without a comment, and without the double quotes around a quoted value).
struct Setting {
    int line = 0;
    std::string name, value;
};

struct Scenario {
    std::string file;  // as named on the command line; empty for the default
    std::vector<Setting> settings;
    std::vector<Action> actions;  // file order, map changes included
};

// The --scenario value that plays no actions.
constexpr const char *kNoScenario = "none";

// How much of a file the reader takes: longer lines, or more of them, stop
// it with an error rather than filling the memory.
struct ReadLimits {
    std::size_t lineBytes = 4096;
    std::uint64_t lines = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
};

// Reads every line, skipping a UTF-8 byte-order mark at the start; the
// first bad line gives "FILE:LINE: reason".
bool parseScenario(std::istream &in, const std::string &file, Scenario &out, std::string &error,
                   const ReadLimits &limits = ReadLimits{});

// The scenario --scenario names: empty for the default, kNoScenario for
// none, else a file.  A file that cannot be read gives "cannot read
// scenario FILE: reason".
bool loadScenario(const std::string &path, Scenario &out, std::string &error);

// Slot ranges, times in order and within the map, commands only from
// connected clients, no more maps than the server plays (`mapsLimit` says
// where that number comes from: "the 2 set by --maps").  "FILE:LINE: reason".
bool checkScenario(const Scenario &s, const qvsim::ServerConfig &server, const std::string &mapsLimit,
                   std::string &error);

// The number of maps the scenario needs (its map changes plus one).
int mapsNeeded(const Scenario &s);

// The admin in slot 1 typing "!eventtest" 60 s into the map.
Scenario defaultScenario();

}  // namespace qvcli

#endif
