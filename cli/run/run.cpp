// run.cpp: the run loop: map starts, scenario actions and frames on a simulated host, each record to the sinks.
#include "run/run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "format/overloaded.h"
#include "qvsim/decode.h"
#include "qvsim/invariants.h"
#include "qvsim/population.h"
#include "qvsim/sim_host.h"

namespace qvcli {

namespace {

using qvsim::Action;
using qvsim::CallKind;
using qvsim::Phase;
using qvsim::Verb;

// Scenario actions at time t run before the first frame at or after t.
long long frameFor(double t, int fps) {
    const long long f = static_cast<long long>(std::ceil(t * fps - 1e-9));
    return f < 1 ? 1 : f;
}

float frameTime(long long frame, int fps) { return static_cast<float>(static_cast<double>(frame) / fps); }

// What the checker expects of each entry point.
qvsim::InvariantChecker::Call checkedAs(CallKind kind) {
    using Call = qvsim::InvariantChecker::Call;
    static constexpr std::array<Call, qvsim::kCallKindCount> calls = {
        Call::Quiet, Call::Quiet, Call::MapStart, Call::Frame, Call::Quiet, Call::Command, Call::None};
    return calls[static_cast<std::size_t>(kind)];
}

qvsim::EventStepped stepOf(const qvsim::RunningEvent &e, Phase phase, bool silent = false) {
    return qvsim::EventStepped{&qvsim::eventKinds[static_cast<std::size_t>(e.event)], phase, e.forced, e.startTime,
                               silent};
}

qvsim::EventStepped stepOf(const qvsim::EventStep &s) {
    static constexpr std::array<Phase, 3> phases = {Phase::Start, Phase::Hold, Phase::End};
    return stepOf(s.of, phases[s.kind], s.silent);
}

class Runner {
public:
    Runner(const qvsim::ServerConfig &config, qvsim::Module &module, const std::vector<qvsim::RecordSink *> &sinks)
        : config_(config), module_(module), sinks_(sinks), host_(config.maxClients, config.seed) {}

    RunResult run(const std::vector<Action> &actions, const FrameWatch &watch);

private:
    void emit(const qvsim::Record &r) {
        for (qvsim::RecordSink *s : sinks_) s->take(stamp_, r);
    }
    void start();
    // Plays one map from its start; returns its last frame's time and whether an action changed it.
    qvsim::MapEnded playMap(int map, const std::vector<Action> &actions, std::size_t &next, const FrameWatch &watch);
    std::size_t connectClient(int slot);
    void perform(const Action &a);
    // Carries out an action; false when it changed nothing.
    bool apply(const Action &a);
    bool setVariable(const Action &a);
    // Runs one entry point and hands out what it did; returns the number of effects.
    template <typename Fn>
    std::size_t call(CallKind kind, Fn &&fn);
    void effect(const qvsim::Effect &e);
    // The host's records, once the sinks have seen them, are counted and
    // dropped, so memory stays flat however long the run.
    void forgetRecords();

    const qvsim::ServerConfig &config_;
    qvsim::Module &module_;
    const std::vector<qvsim::RecordSink *> &sinks_;
    qvsim::SimHost host_;
    qvsim::InvariantChecker check_{host_};  // the one reader of events
    qvsim::Stamp stamp_;
    std::vector<qvsim::Effect> pending_;
    std::map<std::string, float> known_;  // variable values as last set by anyone
    qvsim::RunEnded end_;
};

std::size_t Runner::connectClient(int slot) {
    const std::string name = "Player" + std::to_string(slot);
    const std::string address = "192.0.2." + std::to_string(slot % 250 + 1) + ":27005";
    return call(CallKind::Connect, [&] { module_.clientConnect(host_.entity(slot), name.c_str(), address.c_str()); });
}

void Runner::perform(const Action &a) {
    const bool command = a.verb == Verb::Say || a.verb == Verb::SayTeam || a.verb == Verb::Cmd;
    stamp_.call = command ? CallKind::Command : a.verb == Verb::Connect ? CallKind::Connect : CallKind::None;
    emit(qvsim::ActionTaken{&a});
    const bool changed = apply(a);
    emit(qvsim::ActionDone{&a, changed});
}

bool Runner::setVariable(const Action &a) {
    const bool changed = host_.cvars().count(a.name) == 0 || host_.cvar(a.name) != a.value;
    const auto it = known_.find(a.name);
    qvsim::VariableChanged set{a.name, a.value, it == known_.end() ? 0.0f : it->second, false, nullptr};
    host_.setCvar(a.name, a.value);
    known_[a.name] = a.value;
    emit(set);
    return changed;
}

bool Runner::apply(const Action &a) {
    switch (a.verb) {
        case Verb::Say:
        case Verb::SayTeam:
        case Verb::Cmd:
            host_.setCommand(a.argv);
            return call(CallKind::Command, [&] { module_.clientCommand(host_.entity(a.slot)); }) > 0;
        case Verb::Cvar:
            return setVariable(a);
        case Verb::Connect: {
            const bool joined = host_.slot(a.slot) != qvsim::SlotKind::Client;
            host_.setSlot(a.slot, qvsim::SlotKind::Client);
            return connectClient(a.slot) > 0 || joined;
        }
        case Verb::Disconnect: {
            const bool left = host_.slot(a.slot) != qvsim::SlotKind::Empty;
            host_.setSlot(a.slot, qvsim::SlotKind::Empty);
            host_.setAccess(a.slot, false);
            return left;
        }
        case Verb::Access: {
            const bool changed = host_.access(a.slot) != a.on;
            host_.setAccess(a.slot, a.on);
            return changed;
        }
        case Verb::Map:
            break;  // the run loop changes the map
    }
    return true;
}

void Runner::forgetRecords() {
    end_.framingErrors += host_.framingErrorCount();
    end_.strayCalls += host_.strayCalls().size();
    host_.clearRecords();
}

// The call's effects go out in order, each event step before the effect
// where its action begins.
template <typename Fn>
std::size_t Runner::call(CallKind kind, Fn &&fn) {
    pending_.clear();
    stamp_.call = kind;
    check_.call(checkedAs(kind), fn);
    const std::vector<qvsim::EventStep> &steps = check_.steps();
    if (!pending_.empty() || !steps.empty()) emit(qvsim::CallMade{kind});
    std::size_t next = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        for (; next < steps.size() && steps[next].at <= i; ++next) emit(stepOf(steps[next]));
        effect(pending_[i]);
    }
    for (; next < steps.size(); ++next) emit(stepOf(steps[next]));
    const std::size_t effects = pending_.size();
    pending_.clear();
    // Most frames record nothing; clearing only after those that did keeps the frame loop fast.
    if (effects > 0 || kind != CallKind::Think || !host_.randomCalls().empty() || !host_.strayCalls().empty())
        forgetRecords();
    return effects;
}

void Runner::effect(const qvsim::Effect &e) {
    qvsim::Decoded decoded;  // outlives the record that points to it
    const auto message = [&](const qvsim::Message &m) -> qvsim::Record {
        decoded = qvsim::decode(m, host_);
        if (!decoded.error.empty()) ++end_.undecodable;
        return qvsim::MessageSent{&m, &decoded};
    };
    const auto cvar = [&](const qvsim::CvarSet &c) -> qvsim::Record {
        const auto it = known_.find(c.name);
        qvsim::VariableChanged set{c.name, c.value, it == known_.end() ? 0.0f : it->second, true, &c};
        known_[c.name] = c.value;
        return set;
    };
    const auto record = host_.visit(
        e, Overloaded{message, cvar, [](const qvsim::ChatLine &c) -> qvsim::Record { return qvsim::ChatPrinted{&c}; },
                      [](const qvsim::ItemGiven &i) -> qvsim::Record { return qvsim::ItemHanded{&i}; },
                      [](const qvsim::ConsoleCommand &c) -> qvsim::Record { return qvsim::ConsoleRun{&c}; },
                      [](const qvsim::FramingError &f) -> qvsim::Record { return qvsim::FramingFault{&f}; }});
    emit(record);
}

void Runner::start() {
    host_.install();
    host_.setTag(config_.tag);
    for (const auto &[name, value] : config_.cvars) host_.setCvar(name, value);
    known_ = host_.cvars();
    qvsim::populate(host_, config_.population);
    host_.addListener([this](const qvsim::Effect &e) { pending_.push_back(e); });
    stamp_ = qvsim::Stamp{0, 0, CallKind::None};
    emit(qvsim::RunStarted{&config_, module_.path(), host_.cvars()});
    stamp_ = qvsim::Stamp{1, 0, CallKind::GiveFuncs};
    call(CallKind::GiveFuncs, [&] { module_.giveFuncs(host_.table()); });
    call(CallKind::GameDLLInit, [&] { module_.gameDLLInit(); });
}

qvsim::MapEnded Runner::playMap(int map, const std::vector<Action> &actions, std::size_t &next,
                                const FrameWatch &watch) {
    host_.setTime(0);
    stamp_ = qvsim::Stamp{map, 0, CallKind::MapInit};
    emit(qvsim::MapStarted{});
    call(CallKind::MapInit, [&] { module_.mapInit(); });
    // The engine connects every client again at each map start.
    for (int slot = 1; slot <= config_.maxClients; ++slot)
        if (host_.slot(slot) == qvsim::SlotKind::Client) connectClient(slot);

    const long long mapFrames = std::max(1LL, std::llround(config_.mapSeconds * config_.fps));
    // The frame the next action runs before; actions are checked to lie
    // within the map, so none spills over.
    const auto dueOf = [&](std::size_t i) {
        return i < actions.size() ? std::min(frameFor(actions[i].time, config_.fps), mapFrames) : mapFrames + 1;
    };
    qvsim::MapEnded ended;
    long long due = dueOf(next);
    for (long long frame = 1; frame <= mapFrames; ++frame) {
        const float now = frameTime(frame, config_.fps);
        host_.setTime(now);
        stamp_.time = now;
        for (; due <= frame; due = dueOf(next)) {
            const Action &a = actions[next++];
            perform(a);
            if (a.verb == Verb::Map) {
                ended.lastFrame = host_.time();
                ended.changedByAction = true;
                return ended;
            }
        }
        call(CallKind::Think, [&] { module_.think(); });
        if (watch && frame % 256 == 0) watch(map, now);
        ended.lastFrame = now;
        ++end_.frames;
    }
    return ended;
}

RunResult Runner::run(const std::vector<Action> &actions, const FrameWatch &watch) {
    start();
    std::size_t next = 0;  // next scenario action
    for (int map = 1; map <= config_.maps; ++map) {
        const qvsim::MapEnded ended = playMap(map, actions, next, watch);
        end_.mapLengths.push_back(ended.lastFrame);
        stamp_.time = ended.lastFrame;
        stamp_.call = CallKind::None;
        // A map change drops the running event without its end action.
        if (auto running = check_.running())
            emit(stepOf(*running, map < config_.maps ? Phase::Dropped : Phase::Unfinished));
        emit(ended);
    }
    end_.cvars = host_.cvars();
    forgetRecords();
    end_.stats = &check_.stats();
    end_.violationCount = check_.violationCount();
    emit(end_);
    return RunResult{end_.framingErrors, end_.undecodable, check_.violationCount(), check_.violations()};
}

}  // namespace

RunResult runSimulation(const qvsim::ServerConfig &config, const std::vector<qvsim::Action> &actions,
                        qvsim::Module &module, const std::vector<qvsim::RecordSink *> &sinks, const FrameWatch &watch) {
    Runner runner(config, module, sinks);
    return runner.run(actions, watch);
}

}  // namespace qvcli
