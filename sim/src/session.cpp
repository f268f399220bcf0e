// session.cpp: the simulated server's steps and its run loop, each call checked and handed out as records.
#include "qvsim/session.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "qvsim/decode.h"
#include "qvsim/event_kinds.h"
#include "qvsim/population.h"

namespace qvsim {

namespace {

using Checked = InvariantChecker::Call;

// What the checker expects of each entry point.
constexpr std::array<Checked, kCallKindCount> kCheckedAs = {
    Checked::Quiet,  // DFGiveFuncs
    Checked::Quiet,  // plgGameDLLInit
    Checked::MapStart, Checked::Frame,
    Checked::Quiet,  // plgClientConnect
    Checked::Command,  Checked::None,
};

constexpr std::array<Phase, 3> kStepPhases = {Phase::Start, Phase::Hold, Phase::End};
static_assert(kStepPhases.size() == EventStep::End + 1, "a phase for every step kind");

EventStepped steppedOf(const RunningEvent &e, Phase phase, bool silent = false) {
    return EventStepped{&eventKinds[static_cast<std::size_t>(e.event)], phase, e.forced, e.startTime, silent};
}

EventStepped steppedOf(const EventStep &s) { return steppedOf(s.of, kStepPhases[s.kind], s.silent); }

// Actions at time t run before the first frame at or after t.
long long frameFor(double t, int fps) {
    const long long f = static_cast<long long>(std::ceil(t * fps - 1e-9));
    return f < 1 ? 1 : f;
}

float frameTime(long long frame, int fps) { return static_cast<float>(static_cast<double>(frame) / fps); }

bool isCommand(Verb v) { return v == Verb::Say || v == Verb::SayTeam || v == Verb::Cmd; }

}  // namespace

// The Half-Life SDK's world spawn, which TFC's game code keeps, puts gravity back.
const std::vector<std::pair<std::string, float>> &worldSpawnSets() {
    static const std::vector<std::pair<std::string, float>> sets = {{"sv_gravity", 800.0f}};
    return sets;
}

Session::Session(Module &module, const ServerConfig &config, std::vector<RecordSink *> sinks)
    : module_(module),
      config_(config),
      sinks_(std::move(sinks)),
      host_(config.maxClients, config.seed),
      check_(host_, InvariantChecker::Feed::Fed) {
    listener_ = host_.addListener([this](const Effect &e) { onEffect(e); });
}

Session::~Session() {
    if (listener_ >= 0) host_.removeListener(listener_);
}

void Session::detach() {
    if (listener_ >= 0) host_.removeListener(listener_);
    listener_ = -1;
    keep_ = true;
}

const InvariantStats &Session::stats() const { return check_.stats(); }
std::uint64_t Session::violationCount() const { return check_.violationCount(); }
const std::vector<Violation> &Session::violations() const { return check_.violations(); }
std::size_t Session::framingErrors() const { return framingFaults_ + host_.framingErrorCount(); }

// Each message is decoded here, once, for the checker and the sinks.
void Session::onEffect(const Effect &e) {
    pending_.push_back(e);
    const Decoded *decoded = nullptr;
    if (e.kind == Effect::MessageSent) {
        decoded_.push_back(decode(host_.messages()[e.index], host_));
        decoded = &decoded_.back();
        if (!decoded->error.empty()) ++undecodable_;
    }
    check_.seen(e, decoded);
}

void Session::emit(const Record &record) {
    for (RecordSink *s : sinks_) s->take(stamp_, record);
}

void Session::forgetRecords() {
    framingFaults_ += host_.framingErrorCount();
    strayCalls_ += host_.strayCalls().size();
    host_.clearRecords();
}

// Runs one entry point under the checker; a call that did anything hands out
// its records.  Returns the number of effects.  Most frames do nothing: that
// path is kept to a few tests, with no allocation and no record.
template <typename Fn>
std::size_t Session::call(CallKind kind, Fn &&fn) {
    stamp_.call = kind;
    // Effects the module caused outside the session's calls are not this call's.
    if (!pending_.empty()) dropPending();
    const std::uint64_t violationsBefore = check_.violationCount();
    check_.begin(kCheckedAs[static_cast<std::size_t>(kind)]);
    fn();
    check_.end();
    if (!pending_.empty() || !check_.steps().empty() || check_.violationCount() != violationsBefore)
        return afterCall(violationsBefore);
    // Draws, stray calls and other entry points may record without an effect.
    if (!keep_ && (kind != CallKind::Think || !host_.randomCalls().empty() || !host_.strayCalls().empty()))
        forgetRecords();
    return 0;
}

std::size_t Session::afterCall(std::uint64_t violationsBefore) {
    publish(violationsBefore);
    const std::size_t effects = pending_.size();
    dropPending();
    if (!keep_) forgetRecords();
    return effects;
}

void Session::dropPending() {
    pending_.clear();
    decoded_.clear();
}

// The call's records in order, each event step before the effect where its
// action begins, then what the checker found wrong.
void Session::publish(std::uint64_t violationsBefore) {
    if (sinks_.empty()) return;
    emit(CallMade{stamp_.call});
    const std::vector<EventStep> &steps = check_.steps();
    std::size_t next = 0, message = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        for (; next < steps.size() && steps[next].at <= i; ++next) emit(steppedOf(steps[next]));
        const bool isMessage = pending_[i].kind == Effect::MessageSent;
        publishEffect(pending_[i], isMessage ? &decoded_[message++] : nullptr);
    }
    for (; next < steps.size(); ++next) emit(steppedOf(steps[next]));
    const std::vector<Violation> &seen = check_.violations();
    for (std::size_t i = std::min<std::uint64_t>(violationsBefore, seen.size()); i < seen.size(); ++i)
        emit(ViolationSeen{&seen[i]});
}

void Session::publishEffect(const Effect &e, const Decoded *decoded) {
    switch (e.kind) {
        case Effect::MessageSent:
            return emit(MessageSent{&host_.messages()[e.index], decoded});
        case Effect::Chat:
            return emit(ChatPrinted{&host_.chat()[e.index]});
        case Effect::Item:
            return emit(ItemHanded{&host_.items()[e.index]});
        case Effect::Command:
            return emit(ConsoleRun{&host_.commands()[e.index]});
        case Effect::Cvar: {
            const CvarSet &set = host_.cvarSets()[e.index];
            return emit(VariableChanged{set.name, set.value, remember(set.name, set.value), true, &set});
        }
        case Effect::Framing:
            break;
    }
    emit(FramingFault{&host_.framingErrors()[e.index]});
}

float Session::remember(const std::string &name, float value) { return std::exchange(known_[name], value); }

void Session::setVariable(const std::string &name, float value, MapLoad by) {
    host_.setCvar(name, value);
    const float previous = remember(name, value);
    if (!sinks_.empty()) emit(VariableChanged{name, value, previous, false, nullptr, by});
}

// The map load as a server runs it, before any plugin sees the map: the
// game's world spawn, then the server config.  Only changes are handed out.
void Session::loadMap() {
    stamp_.call = CallKind::None;
    const auto set = [&](const std::string &name, float value, MapLoad by) {
        if (host_.cvars().count(name) == 0 || host_.cvar(name) != value) setVariable(name, value, by);
    };
    if (config_.gameResets)
        for (const auto &[name, value] : worldSpawnSets()) set(name, value, MapLoad::Game);
    for (const auto &[name, value] : config_.mapConfig) set(name, value, MapLoad::ServerConfig);
}

void Session::start() {
    host_.install();
    host_.setTag(config_.tag);
    for (const auto &[name, value] : config_.cvars) host_.setCvar(name, value);
    known_ = host_.cvars();
    populate(host_, config_.population);
    stamp_ = Stamp{0, 0, CallKind::None};
    if (!sinks_.empty()) emit(RunStarted{&config_, module_.path(), host_.cvars()});
    call(CallKind::GiveFuncs, [&] { module_.giveFuncs(host_.table()); });
    call(CallKind::GameDLLInit, [&] { module_.gameDLLInit(); });
}

std::size_t Session::connectClient(int slot) {
    const std::string name = "Player" + std::to_string(slot);
    const std::string address = "192.0.2." + std::to_string(slot % 250 + 1) + ":27005";
    return call(CallKind::Connect, [&] { module_.clientConnect(host_.entity(slot), name.c_str(), address.c_str()); });
}

void Session::mapStart(float time) {
    host_.setTime(time);
    stamp_ = Stamp{stamp_.map + 1, time, CallKind::MapInit};
    lastFrame_ = time;
    mapChanged_ = false;
    framePlayed_ = false;
    emit(MapStarted{});
    loadMap();
    call(CallKind::MapInit, [&] { module_.mapInit(); });
    for (int slot = 1; slot <= config_.maxClients; ++slot)
        if (host_.slot(slot) == SlotKind::Client) connectClient(slot);
}

void Session::frame(float time) {
    host_.setTime(time);
    stamp_.time = time;
    call(CallKind::Think, module_.think);
    lastFrame_ = time;
    framePlayed_ = true;
    ++frames_;
}

int Session::command(int slot, std::vector<std::string> argv) {
    host_.setCommand(std::move(argv));
    int answer = 0;
    call(CallKind::Command, [&] { answer = module_.clientCommand(host_.entity(slot)); });
    return answer;
}

void Session::act(const Action &a, float time) {
    host_.setTime(time);
    stamp_.time = time;
    stamp_.call = isCommand(a.verb) ? CallKind::Command : a.verb == Verb::Connect ? CallKind::Connect : CallKind::None;
    emit(ActionTaken{&a});
    const bool changed = apply(a);
    emit(ActionDone{&a, changed});
}

// Carries out an action; false when it changed nothing.
bool Session::apply(const Action &a) {
    switch (a.verb) {
        case Verb::Say:
        case Verb::SayTeam:
        case Verb::Cmd:
            host_.setCommand(a.argv);
            return call(CallKind::Command, [&] { module_.clientCommand(host_.entity(a.slot)); }) > 0;
        case Verb::Cvar: {
            const bool changed = host_.cvars().count(a.name) == 0 || host_.cvar(a.name) != a.value;
            setVariable(a.name, a.value);
            return changed;
        }
        case Verb::Connect: {
            const bool joined = host_.slot(a.slot) != SlotKind::Client;
            host_.setSlot(a.slot, SlotKind::Client);
            return connectClient(a.slot) > 0 || joined;
        }
        case Verb::Disconnect: {
            const bool left = host_.slot(a.slot) != SlotKind::Empty;
            host_.setSlot(a.slot, SlotKind::Empty);
            host_.setAccess(a.slot, false);
            return left;
        }
        case Verb::Access: {
            const bool changed = host_.access(a.slot) != a.on;
            host_.setAccess(a.slot, a.on);
            return changed;
        }
        case Verb::Map:
            // The map ends as the change runs; one that played no frame lasted nothing.
            mapChanged_ = true;
            if (framePlayed_) lastFrame_ = host_.time();
            break;
    }
    return true;
}

void Session::mapEnd(bool mapFollows) {
    mapLengths_.push_back(lastFrame_);
    stamp_.time = lastFrame_;
    stamp_.call = CallKind::None;
    // A map change drops the running event without its end action.
    if (auto running = check_.running()) emit(steppedOf(*running, mapFollows ? Phase::Dropped : Phase::Unfinished));
    emit(MapEnded{lastFrame_, mapChanged_});
}

void Session::end() {
    forgetRecords();
    if (sinks_.empty()) return;
    RunEnded e;
    e.cvars = host_.cvars();
    e.framingErrors = framingFaults_;
    e.undecodable = undecodable_;
    e.strayCalls = strayCalls_;
    e.frames = frames_;
    e.mapLengths = mapLengths_;
    e.stats = &check_.stats();
    e.violationCount = check_.violationCount();
    emit(e);
}

void Session::run(const std::vector<Action> &actions, const FrameWatch &watch) {
    start();
    const int fps = config_.fps;
    const long long mapFrames = std::max(1LL, std::llround(config_.mapSeconds * fps));
    // The frame the next action runs before; actions lie within their map,
    // so none spills over.
    std::size_t next = 0;
    const auto dueOf = [&](std::size_t i) {
        return i < actions.size() ? std::min(frameFor(actions[i].time, fps), mapFrames) : mapFrames + 1;
    };
    for (int map = 1; map <= config_.maps; ++map) {
        mapStart(0);
        long long due = dueOf(next);
        for (long long f = 1; f <= mapFrames; ++f) {
            const float now = frameTime(f, fps);
            if (due <= f) {
                bool changed = false;
                for (; due <= f && !changed; due = dueOf(next)) {
                    const Action &a = actions[next++];
                    act(a, now);
                    changed = a.verb == Verb::Map;
                }
                if (changed) break;
            }
            frame(now);
            if (watch && f % 256 == 0) watch(map, now);
        }
        mapEnd(map < config_.maps);
    }
    end();
}

}  // namespace qvsim
