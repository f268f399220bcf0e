// stream.h: the ordered stream of stamped records a simulated run hands to its readers, and the server it simulates.
//
// A session (session.h) is the one place that wires a host, a module and
// the invariant checker together; everything it sees goes, in order and
// decoded once, to each sink as a stamped record.  Outputs read only this.
#ifndef QVSIM_STREAM_H
#define QVSIM_STREAM_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "qvsim/action.h"
#include "qvsim/decode.h"
#include "qvsim/event_kinds.h"
#include "qvsim/population.h"
#include "qvsim/records.h"

namespace qvsim {

struct InvariantStats;
struct Violation;

// The entry point running when something happened; None between calls (an
// action that calls none, a map change).
enum class CallKind { GiveFuncs, GameDLLInit, MapInit, Think, Connect, Command, None };
constexpr int kCallKindCount = static_cast<int>(CallKind::None) + 1;
const char *callName(CallKind c);  // the export's name, "none"

// Where in the run something happened.
struct Stamp {
    int map = 0;                      // 1-based; 0 before the first map
    float time = 0;                   // server time
    CallKind call = CallKind::Think;  // entry point running at the time
};

// The server to simulate.
struct ServerConfig {
    int maxClients = 16;
    std::uint32_t seed = 1;
    int fps = 100;
    Population population;  // clients, non-clients and admins at the start
    std::string tag = "Quorvex";
    std::vector<std::pair<std::string, float>> cvars;  // set before the module is loaded, in order
    // At each map load, before plgMapInit: the game's own resets (its world
    // spawn sets sv_gravity to 800), then the server config's variables, in order.
    bool gameResets = true;
    std::vector<std::pair<std::string, float>> mapConfig;
    int maps = 1;
    double mapSeconds = 1800;
};

// ---- The records, in the order a run hands them out ----

// Before anything else: the server as the module first sees it.
struct RunStarted {
    const ServerConfig *config = nullptr;
    std::string plugin;                  // the module's path as loaded
    std::map<std::string, float> cvars;  // every server variable at the start
};

// A map begins (its map start call follows).
struct MapStarted {};

// An entry-point call that did something: heads that call's other records.
// Calls that did nothing (most frames) hand out no record.
struct CallMade {
    CallKind call = CallKind::Think;
};

// An action, before its effects, and once they are done.
struct ActionTaken {
    const Action *action = nullptr;
};
struct ActionDone {
    const Action *action = nullptr;
    bool changed = false;  // false: it changed nothing, neither in the module nor on the server
};

enum class Phase { Start, Hold, End, Dropped, Unfinished };
constexpr int kPhaseCount = static_cast<int>(Phase::Unfinished) + 1;
const char *phaseName(Phase p);  // "start", "hold", ...

// An event's step, as the invariant checker read it, placed before the
// effect where its action begins.
struct EventStepped {
    const EventKind *kind = nullptr;
    Phase phase = Phase::Start;
    bool forced = false;  // started inside a client command
    float startTime = 0;  // of the event this step belongs to
    bool silent = false;  // an end with no announcement
};

// The module's effects, each with what a reader needs.
struct MessageSent {
    const Message *message = nullptr;
    const Decoded *decoded = nullptr;  // decoded once, here
};
struct ChatPrinted {
    const ChatLine *line = nullptr;
};
struct ItemHanded {
    const ItemGiven *item = nullptr;
};
struct ConsoleRun {
    const ConsoleCommand *command = nullptr;
};
// Who set a variable as a map loaded: the game's world spawn or the server config.
enum class MapLoad { No, Game, ServerConfig };

// A server variable set, by the module, by an action or by a map load, with
// its value before.  A map load's sets come right after MapStarted, and only
// those that change the value.
struct VariableChanged {
    std::string name;
    float value = 0;
    float previous = 0;            // 0 for a variable that did not exist
    bool byModule = true;          // false: an action or the map load set it
    const CvarSet *set = nullptr;  // the module's set; null for the others
    MapLoad mapLoad = MapLoad::No;
};
struct FramingFault {
    const FramingError *error = nullptr;
};

// A promise the module broke, as the checker saw it.
struct ViolationSeen {
    const Violation *violation = nullptr;
};

// A map ends: its last frame's time, and whether an action changed it.
struct MapEnded {
    float lastFrame = 0;
    bool changedByAction = false;
};

struct RunEnded {
    std::map<std::string, float> cvars;  // final server variables
    std::size_t framingErrors = 0;       // faults in the message framing the host saw
    std::size_t undecodable = 0;         // messages soundly framed whose payload does not read as its kind
    std::size_t strayCalls = 0;          // calls to slots this host does not provide
    long long frames = 0;
    std::vector<float> mapLengths;          // server time of each map's last frame
    const InvariantStats *stats = nullptr;  // what the checker counted
    std::uint64_t violationCount = 0;
};

using Record =
    std::variant<RunStarted, MapStarted, CallMade, ActionTaken, ActionDone, EventStepped, MessageSent, ChatPrinted,
                 ItemHanded, ConsoleRun, VariableChanged, FramingFault, ViolationSeen, MapEnded, RunEnded>;

// A reader of the stream.  Records point into the session and are valid
// only during the call.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void take(const Stamp &stamp, const Record &record) = 0;
};

}  // namespace qvsim

#endif
