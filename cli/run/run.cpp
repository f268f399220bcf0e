// run.cpp: the run loop: map starts, scenario actions and frames on a simulated host, effects to the sinks.
#include "run/run.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format/overloaded.h"
#include "qvsim/decode.h"
#include "qvsim/invariants.h"
#include "qvsim/population.h"

namespace qvcli {

namespace {

// Scenario actions at time t run before the first frame at or after t.
long long frameFor(double t, int fps) {
    const long long f = static_cast<long long>(std::ceil(t * fps - 1e-9));
    return f < 1 ? 1 : f;
}

float frameTime(long long frame, int fps) { return static_cast<float>(static_cast<double>(frame) / fps); }

// What the checker expects of each entry point.
qvsim::InvariantChecker::Call checkedAs(CallKind kind) {
    using Call = qvsim::InvariantChecker::Call;
    static const Call calls[] = {Call::Quiet, Call::Quiet,   Call::MapStart, Call::Frame,
                                 Call::Quiet, Call::Command, Call::None};
    return calls[static_cast<int>(kind)];
}

EventNote noteOf(const qvsim::RunningEvent &e, Phase phase, bool silent = false) {
    return EventNote{&qvsim::eventKinds[static_cast<std::size_t>(e.event)], phase, e.forced, e.startTime, silent};
}

EventNote noteOf(const qvsim::EventStep &s) {
    static const Phase phases[] = {Phase::Start, Phase::Hold, Phase::End};
    return noteOf(s.of, phases[s.kind], s.silent);
}

class Runner {
public:
    Runner(const Options &opts, qvsim::Module &module, const std::vector<Sink *> &sinks)
        : opts_(opts), module_(module), sinks_(sinks), host_(opts.maxClients, opts.seed) {}

    RunResult run(const Scenario &scenario, int maps, const FrameWatch &watch);

private:
    void setUpSlots();
    std::size_t connectClient(int slot);
    void perform(const Action &a);
    // Carries out an action; false when it changed nothing.
    bool apply(const Action &a);
    // Runs one entry point and reports what it did; returns the number of effects.
    template <typename Fn>
    std::size_t call(CallKind kind, Fn &&fn);
    void effect(const qvsim::Effect &e);
    // The host's records, once the sinks have seen them, are counted and
    // dropped, so memory stays flat however long the run.
    void forgetRecords();
    void report(const EventNote &n) {
        for (Sink *s : sinks_) s->event(stamp_, n);
    }

    const Options &opts_;
    qvsim::Module &module_;
    const std::vector<Sink *> &sinks_;
    qvsim::SimHost host_;
    qvsim::InvariantChecker check_{host_};  // the one reader of events
    Stamp stamp_;
    std::vector<qvsim::Effect> pending_;
    std::map<std::string, float> known_;  // variable values as last set by anyone
    std::size_t undecodable_ = 0;
    std::size_t framingFaults_ = 0, strayCalls_ = 0;  // in records already dropped
};

void Runner::setUpSlots() {
    qvsim::populate(host_, qvsim::Population{clientSlots(opts_), opts_.nonClients, opts_.admins});
}

std::size_t Runner::connectClient(int slot) {
    const std::string name = "Player" + std::to_string(slot);
    const std::string address = "192.0.2." + std::to_string(slot % 250 + 1) + ":27005";
    return call(CallKind::Connect, [&] { module_.clientConnect(host_.entity(slot), name.c_str(), address.c_str()); });
}

void Runner::perform(const Action &a) {
    const bool command = a.verb == Verb::Say || a.verb == Verb::SayTeam || a.verb == Verb::Cmd;
    stamp_.call = command ? CallKind::Command : a.verb == Verb::Connect ? CallKind::Connect : CallKind::None;
    for (Sink *s : sinks_) s->input(stamp_, a);
    const bool changed = apply(a);
    for (Sink *s : sinks_) s->actionDone(stamp_, a, changed);
}

bool Runner::apply(const Action &a) {
    switch (a.verb) {
        case Verb::Say:
        case Verb::SayTeam:
        case Verb::Cmd:
            host_.setCommand(a.argv);
            return call(CallKind::Command, [&] { module_.clientCommand(host_.entity(a.slot)); }) > 0;
        case Verb::Cvar: {
            const bool changed = host_.cvars().count(a.name) == 0 || host_.cvar(a.name) != a.value;
            host_.setCvar(a.name, a.value);
            known_[a.name] = a.value;
            return changed;
        }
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
    framingFaults_ += host_.framingErrorCount();
    strayCalls_ += host_.strayCalls().size();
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
    std::size_t next = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        for (; next < steps.size() && steps[next].at <= i; ++next) report(noteOf(steps[next]));
        effect(pending_[i]);
    }
    for (; next < steps.size(); ++next) report(noteOf(steps[next]));
    const std::size_t effects = pending_.size();
    pending_.clear();
    // Most frames record nothing; clearing only after those that did keeps the frame loop fast.
    if (effects > 0 || kind != CallKind::Think || !host_.randomCalls().empty() || !host_.strayCalls().empty())
        forgetRecords();
    return effects;
}

void Runner::effect(const qvsim::Effect &e) {
    qvsim::Decoded decoded;  // outlives the note that points to it
    const auto message = [&](const qvsim::Message &m) -> EffectNote {
        decoded = qvsim::decode(m, host_);
        if (!decoded.error.empty()) ++undecodable_;
        return MessageNote{&m, &decoded};
    };
    const auto cvar = [&](const qvsim::CvarSet &c) -> EffectNote {
        const auto it = known_.find(c.name);
        const CvarNote note{&c, it == known_.end() ? 0.0f : it->second};
        known_[c.name] = c.value;
        return note;
    };
    const auto other = [](const auto &record) -> EffectNote { return &record; };
    const EffectNote n = host_.visit(e, Overloaded{message, cvar, other});
    for (Sink *s : sinks_) s->effect(stamp_, n);
}

RunResult Runner::run(const Scenario &scenario, int maps, const FrameWatch &watch) {
    host_.install();
    host_.setTag(opts_.tag);
    for (const auto &[name, value] : opts_.cvars) host_.setCvar(name, value);
    known_ = host_.cvars();
    setUpSlots();
    const int listener = host_.addListener([this](const qvsim::Effect &e) { pending_.push_back(e); });

    RunInfo info;
    info.options = &opts_;
    info.plugin = module_.path();
    info.clients = clientSlots(opts_);
    info.scenario = scenario.file;
    info.maps = maps;
    info.mapSeconds = opts_.mapMinutes * 60;
    info.cvars = host_.cvars();
    for (Sink *s : sinks_) s->runStart(info);

    stamp_ = Stamp{1, 0, CallKind::GiveFuncs};
    call(CallKind::GiveFuncs, [&] { module_.giveFuncs(host_.table()); });
    call(CallKind::GameDLLInit, [&] { module_.gameDLLInit(); });

    RunEnd end;
    const long long mapFrames = std::max(1LL, std::llround(opts_.mapMinutes * 60 * opts_.fps));
    std::size_t next = 0;  // next scenario action
    for (int map = 1; map <= maps; ++map) {
        host_.setTime(0);
        stamp_ = Stamp{map, 0, CallKind::MapInit};
        for (Sink *s : sinks_) s->mapStart(stamp_);
        call(CallKind::MapInit, [&] { module_.mapInit(); });
        // The engine connects every client again at each map start.
        for (int slot = 1; slot <= opts_.maxClients; ++slot)
            if (host_.slot(slot) == qvsim::SlotKind::Client) connectClient(slot);

        float last = 0;
        bool changed = false;
        // The frame the next action runs before; actions are checked to lie
        // within the map, so none spills over.
        const auto dueOf = [&](std::size_t i) {
            return i < scenario.actions.size() ? std::min(frameFor(scenario.actions[i].time, opts_.fps), mapFrames)
                                               : mapFrames + 1;
        };
        long long due = dueOf(next);
        for (long long frame = 1; frame <= mapFrames; ++frame) {
            const float now = frameTime(frame, opts_.fps);
            host_.setTime(now);
            stamp_.time = now;
            while (due <= frame) {
                const Action &a = scenario.actions[next++];
                due = dueOf(next);
                perform(a);
                if (a.verb == Verb::Map) {
                    changed = true;
                    break;
                }
            }
            if (changed) break;
            call(CallKind::Think, [&] { module_.think(); });
            if (watch && frame % 256 == 0) watch(map, now);
            last = now;
            ++end.frames;
        }
        if (changed) last = host_.time();
        end.mapLengths.push_back(last);
        stamp_.time = last;
        stamp_.call = CallKind::None;
        // A map change drops the running event without its end action.
        if (auto running = check_.running()) report(noteOf(*running, map < maps ? Phase::Dropped : Phase::Unfinished));
    }

    end.cvars = host_.cvars();
    forgetRecords();
    end.framingErrors = framingFaults_ + undecodable_;
    end.strayCalls = strayCalls_;
    for (Sink *s : sinks_) s->finish(end);
    host_.removeListener(listener);
    return RunResult{end.framingErrors, check_.violationCount(), check_.violations()};
}

}  // namespace

RunResult runSimulation(const Options &opts, const Scenario &scenario, int maps, qvsim::Module &module,
                        const std::vector<Sink *> &sinks, const FrameWatch &watch) {
    Runner runner(opts, module, sinks);
    return runner.run(scenario, maps, watch);
}

}  // namespace qvcli
