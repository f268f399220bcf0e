// sink.h: what a run reports, in order, to the formatters, the summary and the timeline picture.
#ifndef QVCLI_SINK_H
#define QVCLI_SINK_H

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "host_abi.h"
#include "setup/options.h"
#include "qvsim/decode.h"
#include "qvsim/event_kinds.h"
#include "qvsim/sim_host.h"
#include "qvsim/wire.h"
#include "setup/scenario.h"

namespace qvcli {

using qvsim::EventKind;

enum class Phase { Start, Hold, End, Dropped, Unfinished };
inline const char *phaseName(Phase p) {
    static const char *const names[] = {"start", "hold", "end", "dropped", "unfinished"};
    return names[static_cast<int>(p)];
}

// An event's step as the invariant checker read it.
struct EventNote {
    const EventKind *kind = nullptr;
    Phase phase = Phase::Start;
    bool forced = false;  // started inside a client command
    float startTime = 0;  // of the event this note belongs to
    bool silent = false;  // an end with no announcement
};

// None: between entry points (a scenario action that calls none, a map change).
enum class CallKind { GiveFuncs, GameDLLInit, MapInit, Think, Connect, Command, None };
inline const char *callName(CallKind c) {
    static const char *const names[] = {QV_EXPORT_DFGiveFuncs,
                                        QV_EXPORT_GameDLLInit,
                                        QV_EXPORT_MapInit,
                                        QV_EXPORT_Think,
                                        QV_EXPORT_ClientConnect,
                                        QV_EXPORT_ClientCommand,
                                        "none"};
    return names[static_cast<int>(c)];
}

// The engine's name of a message destination, "" if it has none.
inline const char *destinationName(int dest) {
    const qvsim::wire::Destination *d = qvsim::wire::findDestination(dest);
    return d ? d->name : "";
}

// Where in the run something happened.
struct Stamp {
    int map = 0;                      // 1-based
    float time = 0;                   // server time
    CallKind call = CallKind::Think;  // entry point running at the time
};

struct RunInfo {
    const Options *options = nullptr;
    std::string plugin;        // as loaded
    std::vector<int> clients;  // slots with a client at each map start
    std::string scenario;      // file name, empty for the default
    int maps = 1;
    double mapSeconds = 0;
    std::map<std::string, float> cvars;  // server variables as the first map starts
};

// A message with what the decoder read in it.
struct MessageNote {
    const qvsim::Message *message = nullptr;
    const qvsim::Decoded *decoded = nullptr;
};

// A server variable set, with its value before.
struct CvarNote {
    const qvsim::CvarSet *set = nullptr;
    float previous = 0;
};

// One effect of the module, with what the formatters need to show it; read it with std::visit.
using EffectNote = std::variant<MessageNote, const qvsim::ChatLine *, const qvsim::ItemGiven *,
                                const qvsim::ConsoleCommand *, CvarNote, const qvsim::FramingError *>;

struct RunEnd {
    std::map<std::string, float> cvars;  // final server variables
    std::size_t framingErrors = 0;       // the host's count plus undecodable payloads
    std::size_t strayCalls = 0;          // calls to slots this host does not provide
    long long frames = 0;
    std::vector<float> mapLengths;  // server time of each map's last frame
};

class Sink {
public:
    virtual ~Sink() = default;
    virtual void runStart(const RunInfo &) {}
    virtual void mapStart(const Stamp &) {}
    virtual void input(const Stamp &, const Action &) {}
    // After the action's effects: `changed` is false when it changed nothing,
    // neither in the module nor on the server.
    virtual void actionDone(const Stamp &, const Action &, bool /*changed*/) {}
    virtual void event(const Stamp &, const EventNote &) {}
    virtual void effect(const Stamp &, const EffectNote &) {}
    virtual void finish(const RunEnd &) {}
};

}  // namespace qvcli

#endif
