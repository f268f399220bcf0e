// action.h: what a simulated server can be told to do between frames: a client command, a variable set, a slot change,
// a map change.
#ifndef QVSIM_ACTION_H
#define QVSIM_ACTION_H

#include <string>
#include <vector>

namespace qvsim {

enum class Verb { Say, SayTeam, Cmd, Map, Cvar, Connect, Disconnect, Access };
// How many there are, for tables indexed by them.
constexpr int kVerbCount = static_cast<int>(Verb::Access) + 1;

struct Action {
    int line = 0;     // where it was written (a scenario line), 0 for built-in actions
    double time = 0;  // server seconds within the current map
    Verb verb = Verb::Map;
    int slot = 0;                   // say, say_team, cmd, connect, disconnect, access
    std::vector<std::string> argv;  // say, say_team, cmd: the client command's arguments
    std::string name;               // cvar
    float value = 0;                // cvar
    bool on = false;                // access
};

}  // namespace qvsim

#endif
