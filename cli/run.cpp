// run.cpp: the run loop: map starts, scenario actions and frames on a simulated host, effects to the sinks.
#include "run.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "qvsim/decode.h"

namespace qvcli {

namespace {

// Scenario actions at time t run before the first frame at or after t.
long long frameFor(double t, int fps) {
    // The epsilon keeps a product that rounding leaves just above a whole number, such as
    // 3.0000000001, on frame 3. Likewise t=0.5 at 30 fps gives frame 15 and t=0.51 gives 16. A
    // time of 0 or less goes to frame 1, before the first think.
    const long long f = static_cast<long long>(std::ceil(t * fps - 1e-9));
    return f < 1 ? 1 : f;
}

// Frame 45 at 30 fps is 1.5 s.
float frameTime(long long frame, int fps) { return static_cast<float>(static_cast<double>(frame) / fps); }

// Holds one run's state: the simulated host, the effects of the entry point now running, and
// totals that outlast the host's record clearing.
class Runner {
public:
    // Options and sinks are kept by reference, so they must outlive the runner.
    Runner(const Options &opts, qvsim::Module &module, const std::vector<Sink *> &sinks)
        : opts_(opts), module_(module), sinks_(sinks), host_(opts.maxClients, opts.seed) {}

    std::size_t run(const Scenario &scenario, int maps);

private:
    void setUpSlots();
    std::size_t connectClient(int slot);
    void perform(const Action &a);
    // Carries out an action; false when it changed nothing.
    bool apply(const Action &a);
    // Runs one entry point and reports what it did; returns the number of effects.
    std::size_t call(CallKind kind, const std::function<void()> &fn);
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
    EventTracker tracker_;
    Stamp stamp_;
    // Filled by the host's listener while an entry point runs; call empties it both before and
    // after.
    std::vector<qvsim::Effect> pending_;
    std::map<std::string, float> known_;  // variable values as last set by anyone
    // Counts messages whose decoding reported an error; at the end they are added to the framing
    // total.
    std::size_t undecodable_ = 0;
    std::size_t framingFaults_ = 0, strayCalls_ = 0;  // in records already dropped
};

void Runner::setUpSlots() {
    for (int n : opts_.nonClients) host_.setSlot(n, qvsim::SlotKind::NonClient);
    for (int n : clientSlots(opts_)) host_.setSlot(n, qvsim::SlotKind::Client);
    for (int n : opts_.admins) host_.setAccess(n, true);
}

std::size_t Runner::connectClient(int slot) {
    const std::string name = "Player" + std::to_string(slot);
    // The last octet is slot % 250 + 1, so it stays within 1..250: slot 1 gives .2 and slot 250
    // gives .1.
    const std::string address = "192.0.2." + std::to_string(slot % 250 + 1) + ":27005";
    // The lambda borrows name and address, and call runs it before returning, so both are still
    // alive when it does.
    return call(CallKind::Connect, [&] { module_.clientConnect(host_.entity(slot), name.c_str(), address.c_str()); });
}

void Runner::perform(const Action &a) {
    const bool command = a.verb == Verb::Say || a.verb == Verb::SayTeam || a.verb == Verb::Cmd;
    // Set before the sinks see the input, so the input carries the kind of call it leads to; Cvar,
    // Disconnect, Access and Map lead to none.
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
            // argv is set before the module runs, so the command it reads is this one; the action
            // counts as changed when the module did anything in reply.
            return call(CallKind::Command, [&] { module_.clientCommand(host_.entity(a.slot)); }) > 0;
        case Verb::Cvar: {
            const bool changed = host_.cvars().count(a.name) == 0 || host_.cvar(a.name) != a.value;
            host_.setCvar(a.name, a.value);
            // Recorded in known_ so that a later change made by the module reports this value as
            // the previous one.
            known_[a.name] = a.value;
            return changed;
        }
        case Verb::Connect: {
            const bool joined = host_.slot(a.slot) != qvsim::SlotKind::Client;
            host_.setSlot(a.slot, qvsim::SlotKind::Client);
            // connectClient is the first operand of the ||, so the connect call runs even for a
            // slot already connected.
            return connectClient(a.slot) > 0 || joined;
        }
        case Verb::Disconnect: {
            const bool left = host_.slot(a.slot) != qvsim::SlotKind::Empty;
            host_.setSlot(a.slot, qvsim::SlotKind::Empty);
            // Leaving also takes away access, so a later connect to this slot starts without it.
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
    // The counts are taken before the records are cleared, so none are lost.
    framingFaults_ += host_.framingErrorCount();
    strayCalls_ += host_.strayCalls().size();
    host_.clearRecords();
}

std::size_t Runner::call(CallKind kind, const std::function<void()> &fn) {
    pending_.clear();
    stamp_.call = kind;
    fn();

    // decoded and observed run parallel to pending_, with index i naming the same effect in all
    // three.
    std::vector<qvsim::Decoded> decoded(pending_.size());
    std::vector<Observed> observed(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const qvsim::Effect &e = pending_[i];
        if (e.kind == qvsim::Effect::MessageSent) {
            decoded[i] = qvsim::decode(host_.messages()[e.index], host_);
            if (!decoded[i].error.empty()) ++undecodable_;
            if (decoded[i].kind == "TE_TEXTMESSAGE")
                for (const qvsim::Field &f : decoded[i].fields)
                    if (f.isText) observed[i].announcement = f.text;
        } else if (e.kind == qvsim::Effect::Cvar) {
            observed[i].cvar = host_.cvarSets()[e.index].name;
        }
    }

    // The tracker returns items in the order they are to be reported; each item is either its own
    // note or an index into pending_.
    for (const Item &item : tracker_.call(kind, host_.time(), observed)) {
        if (item.note) {
            report(*item.note);
            continue;
        }
        const qvsim::Effect &e = pending_[item.effect];
        EffectNote n;
        n.kind = e.kind;
        switch (e.kind) {
            case qvsim::Effect::MessageSent:
                // Notes point into the host's records and into decoded, so sinks have to use them
                // before this call clears them or returns.
                n.message = &host_.messages()[e.index];
                n.decoded = &decoded[item.effect];
                break;
            case qvsim::Effect::Chat:
                n.chat = &host_.chat()[e.index];
                break;
            case qvsim::Effect::Item:
                n.item = &host_.items()[e.index];
                break;
            case qvsim::Effect::Command:
                n.command = &host_.commands()[e.index];
                break;
            case qvsim::Effect::Cvar: {
                n.cvar = &host_.cvarSets()[e.index];
                auto it = known_.find(n.cvar->name);
                // Reports 0 for a variable never seen; known_ then takes the new value, so the
                // next change reports this one as previous.
                n.previous = it == known_.end() ? 0.0f : it->second;
                known_[n.cvar->name] = n.cvar->value;
                break;
            }
            case qvsim::Effect::Framing:
                n.framing = &host_.framingErrors()[e.index];
                break;
        }
        for (Sink *s : sinks_) s->effect(stamp_, n);
    }
    const std::size_t effects = pending_.size();
    pending_.clear();
    // Most frames record nothing; clearing only after those that did keeps the frame loop fast.
    if (effects > 0 || kind != CallKind::Think || !host_.randomCalls().empty() || !host_.strayCalls().empty())
        forgetRecords();
    return effects;
}

std::size_t Runner::run(const Scenario &scenario, int maps) {
    host_.install();
    host_.setTag(opts_.tag);
    for (const auto &[name, value] : opts_.cvars) host_.setCvar(name, value);
    // Copied after the options' variables are set, so those count as the starting values.
    known_ = host_.cvars();
    setUpSlots();
    // From here on, each effect the host reports is appended to pending_, which call reads.
    host_.setListener([this](const qvsim::Effect &e) { pending_.push_back(e); });

    RunInfo info;
    info.options = &opts_;
    info.plugin = module_.path();
    info.clients = clientSlots(opts_);
    info.scenario = scenario.file;
    info.maps = maps;
    info.mapSeconds = opts_.mapMinutes * 60;
    info.cvars = host_.cvars();
    for (Sink *s : sinks_) s->runStart(info);

    // GiveFuncs and GameDLLInit run once per run, stamped as map 1 at time 0, before any map
    // starts.
    stamp_ = Stamp{1, 0, CallKind::GiveFuncs};
    call(CallKind::GiveFuncs, [&] { module_.giveFuncs(host_.table()); });
    call(CallKind::GameDLLInit, [&] { module_.gameDLLInit(); });

    RunEnd end;
    // 0.5 minutes at 30 fps gives 900 frames; a length that rounds to 0 still gets one frame.
    const long long mapFrames = std::max(1LL, std::llround(opts_.mapMinutes * 60 * opts_.fps));
    // Kept across maps: after a map action, the remaining actions go on in the next map.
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
        for (long long frame = 1; frame <= mapFrames && !changed; ++frame) {
            const float now = frameTime(frame, opts_.fps);
            host_.setTime(now);
            stamp_.time = now;
            // Actions are checked to lie within the map, so none spills over.
            while (next < scenario.actions.size() &&
                   std::min(frameFor(scenario.actions[next].time, opts_.fps), mapFrames) <= frame) {
                const Action &a = scenario.actions[next++];
                perform(a);
                // A map action ends the current map at once: later actions wait for the next map,
                // and this frame gets no think.
                if (a.verb == Verb::Map) {
                    changed = true;
                    break;
                }
            }
            if (changed) break;
            call(CallKind::Think, [&] { module_.think(); });
            last = now;
            // Counts only the frames whose think ran.
            ++end.frames;
        }
        // The map's length becomes the time of the frame in which the map action ran.
        if (changed) last = host_.time();
        end.mapLengths.push_back(last);
        stamp_.time = last;
        stamp_.call = CallKind::None;
        if (map < maps) {
            if (auto n = tracker_.mapChange()) report(*n);
        } else if (auto n = tracker_.finish()) {
            report(*n);
        }
    }

    end.cvars = host_.cvars();
    // Picks up the counts held in records not yet dropped.
    forgetRecords();
    // Messages that could not be decoded are counted as framing errors.
    end.framingErrors = framingFaults_ + undecodable_;
    end.strayCalls = strayCalls_;
    for (Sink *s : sinks_) s->finish(end);
    // The listener captures this runner, so it is removed before the runner goes away.
    host_.setListener(nullptr);
    // The caller gets the framing total, not a count of effects.
    return end.framingErrors;
}

}  // namespace

std::size_t runSimulation(const Options &opts, const Scenario &scenario, int maps, qvsim::Module &module,
                          const std::vector<Sink *> &sinks) {
    Runner runner(opts, module, sinks);
    return runner.run(scenario, maps);
}

}  // namespace qvcli
