// scenario.h: a scenario file's setup lines and timed actions, parsed line by line and checked before a run.
#ifndef QVCLI_SCENARIO_H
#define QVCLI_SCENARIO_H

#include <istream>
#include <set>
#include <string>
#include <vector>

#include "qvsim/action.h"

namespace qvcli {

using qvsim::Action;
using qvsim::Verb;

const char *verbName(Verb v);

// Each action as a line writes it after the time: "say <slot> <text>", "map".
std::vector<std::string> actionForms();

// One line.  Returns false with `error` set for a bad line; true with
// `isAction` false for a blank line or a comment.
bool parseScenarioLine(const std::string &line, Action &action, bool &isAction, std::string &error);

// Splits a command's text into arguments as the engine does: blanks
// separate them, a double-quoted run is one argument without its quotes.
std::vector<std::string> splitArguments(const std::string &text);

// A setup line before the first action: an option's name and its value.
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

// Reads every line, skipping a UTF-8 byte-order mark at the start; the
// first bad line gives "FILE:LINE: reason".
bool parseScenario(std::istream &in, const std::string &file, Scenario &out, std::string &error);

// The scenario --scenario names: empty for the default, kNoScenario for
// none, else a file.  A file that cannot be read gives "cannot read
// scenario FILE: reason".
bool loadScenario(const std::string &path, Scenario &out, std::string &error);

// What a scenario is checked against before the run.
struct ScenarioLimits {
    int maxClients = 16;
    double mapSeconds = 1800;
    int maps = 1;            // maps the run will play
    bool mapsFixed = false;  // maps set by an option: map changes must fit in it
    std::set<int> clients;   // slots holding a client at the start
    std::set<int> nonClients;
};

// Slot ranges, times in order and within the map, commands only from
// connected clients, map changes within --maps.  "FILE:LINE: reason".
bool checkScenario(const Scenario &s, const ScenarioLimits &limits, std::string &error);

// The number of maps the scenario needs (its map changes plus one).
int mapsNeeded(const Scenario &s);

// The admin in slot 1 typing "!eventtest" 60 s into the map.
Scenario defaultScenario();

}  // namespace qvcli

#endif
