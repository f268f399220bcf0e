// session.h: one simulated server around a loaded module: the host, the invariant checker, and the record stream.
//
// A session is the one place that wires a SimHost, a Module and the
// InvariantChecker together.  It offers the steps of a run one at a time
// (start, map start, frame, action, client command, map end, run end) and
// the whole run of a ServerConfig at once; whatever the module does in any
// of them goes to every sink as stamped records (stream.h), in order, each
// message decoded once for the checker and the sinks alike.
//
// The host's records are forgotten after each call that made any, so a
// long run stays flat in memory, unless keepRecords() asks to keep them.
// A frame in which the module does nothing hands out no record.
#ifndef QVSIM_SESSION_H
#define QVSIM_SESSION_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qvsim/action.h"
#include "qvsim/invariants.h"
#include "qvsim/module.h"
#include "qvsim/sim_host.h"
#include "qvsim/stream.h"

namespace qvsim {

// What the game itself sets whenever a map's world entity spawns, at every
// map load before any plugin sees the map (ServerConfig::gameResets).
const std::vector<std::pair<std::string, float>> &worldSpawnSets();

// Told the map and server time every 256 frames of a run.
using FrameWatch = std::function<void(int map, float time)>;

class Session {
public:
    // `module` is loaded before start(); the sinks, in any order, outlive the session.
    Session(Module &module, const ServerConfig &config, std::vector<RecordSink *> sinks = {});
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // ---- The steps of a run ----

    // Installs the host; sets the tag and the variables, seats the
    // population; hands out RunStarted; calls DFGiveFuncs and plgGameDLLInit.
    void start();
    // A map begins at `time`: the map load's sets (ServerConfig), plgMapInit,
    // then every client connects again, as the engine does at each map start.
    void mapStart(float time = 0);
    // One frame at server time `time`.
    void frame(float time);
    // An action at server time `time`.  A map change is only recorded: the
    // caller ends the map and starts the next.
    void act(const Action &action, float time);
    // A client command from slot `slot` (0: a null entity) at the host's
    // current time, outside any action; returns the module's answer.
    int command(int slot, std::vector<std::string> argv);
    // The map ends at its last frame (or the action that changed it).  A
    // running event is dropped, or left unfinished when no map follows.
    void mapEnd(bool mapFollows);
    // Hands out RunEnded.
    void end();

    // The whole run of the config: its maps of config.mapSeconds at
    // config.fps, the actions (times within their map, map changes
    // included, in order) run before the first frame at or after their time.
    void run(const std::vector<Action> &actions, const FrameWatch &watch = {});

    // ---- What it holds ----

    // The host, for callers that play a hostile or scripted one.
    SimHost &host() { return host_; }
    const SimHost &host() const { return host_; }
    const ServerConfig &config() const { return config_; }
    // Keep the host's records across calls (tests that read them back);
    // off by default.
    void keepRecords(bool keep) { keep_ = keep; }
    // Counts what the host's records hold, then drops them.
    void forgetRecords();
    // Hands the host over for good: the session stops listening to it and
    // keeps its records, so the module's exports called straight (as a
    // benchmark times them) cost no more than on a bare host.  The session's
    // steps are not to be used after.
    void detach();

    const InvariantStats &stats() const;
    std::uint64_t violationCount() const;
    const std::vector<Violation> &violations() const;  // the first ones
    std::size_t framingErrors() const;                 // faults the host saw, so far
    std::size_t undecodable() const { return undecodable_; }
    long long frames() const { return frames_; }

private:
    void onEffect(const Effect &e);
    template <typename Fn>
    std::size_t call(CallKind kind, Fn &&fn);
    std::size_t afterCall(std::uint64_t violationsBefore);
    void dropPending();
    void publish(std::uint64_t violationsBefore);
    void publishEffect(const Effect &e, const Decoded *decoded);
    void emit(const Record &record);
    bool apply(const Action &a);
    std::size_t connectClient(int slot);
    void setVariable(const std::string &name, float value, MapLoad by = MapLoad::No);
    // Notes a variable's new value; returns the one it had.
    float remember(const std::string &name, float value);
    void loadMap();

    Module &module_;
    ServerConfig config_;
    std::vector<RecordSink *> sinks_;
    SimHost host_;
    InvariantChecker check_;
    int listener_ = -1;
    bool keep_ = false;

    Stamp stamp_;
    std::vector<Effect> pending_;         // effects of the current call
    std::vector<Decoded> decoded_;        // its messages, decoded, in order
    std::map<std::string, float> known_;  // variable values as last set by anyone
    float lastFrame_ = 0;                 // of the current map
    bool mapChanged_ = false;             // by an action, in the current map
    bool framePlayed_ = false;            // in the current map
    long long frames_ = 0;
    std::vector<float> mapLengths_;
    std::size_t undecodable_ = 0;
    std::size_t framingFaults_ = 0, strayCalls_ = 0;  // in records already dropped
};

}  // namespace qvsim

#endif
