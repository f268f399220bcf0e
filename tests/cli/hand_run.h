// hand_run.h: runs built by hand for the output tests: stamped records and the things they point to, kept together.
#ifndef QVCLI_TESTS_HAND_RUN_H
#define QVCLI_TESTS_HAND_RUN_H

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qvsim/action.h"
#include "qvsim/decode.h"
#include "qvsim/event_kinds.h"
#include "qvsim/invariants.h"
#include "qvsim/records.h"
#include "qvsim/stream.h"
#include "qvsim/wire.h"

// A scenario's say and set of a server variable, as the run's actions.
inline qvsim::Action say(int line, int slot, std::vector<std::string> argv) {
    qvsim::Action a;
    a.line = line;
    a.verb = qvsim::Verb::Say;
    a.slot = slot;
    a.argv = std::move(argv);
    return a;
}

inline qvsim::Action setVariable(int line, const std::string &name, float value) {
    qvsim::Action a;
    a.line = line;
    a.verb = qvsim::Verb::Cvar;
    a.name = name;
    a.value = value;
    return a;
}

// A run as a session would hand it out, written a record at a time.  The
// records point into it, so it stays where it was made.
class HandRun {
public:
    qvsim::ServerConfig config;
    qvsim::InvariantStats stats;  // what RunEnded says the checker counted
    std::map<std::string, float> cvars{{"sv_gravity", 800}, {"sv_maxspeed", 320}};
    std::size_t framingErrors = 0, undecodable = 0;

    HandRun() {
        config.population.clients = {1, 2, 3};
        config.population.admins = {1};
        config.population.nonClients = {16};
    }
    HandRun(const HandRun &) = delete;
    HandRun &operator=(const HandRun &) = delete;

    const std::vector<std::pair<qvsim::Stamp, qvsim::Record>> &records() const { return records_; }
    void feed(qvsim::RecordSink &sink) const {
        for (const auto &[stamp, record] : records_) sink.take(stamp, record);
    }

    // Where the next records happen.
    HandRun &at(float time, qvsim::CallKind call = qvsim::CallKind::Think) {
        stamp_.time = time;
        stamp_.call = call;
        return *this;
    }

    HandRun &start(const std::string &plugin = "/mods/Quorvex_PLG.so") {
        stamp_ = qvsim::Stamp{0, 0, qvsim::CallKind::None};
        return add(qvsim::RunStarted{&config, plugin, cvars});
    }
    HandRun &mapStart() {
        stamp_ = qvsim::Stamp{stamp_.map + 1, 0, qvsim::CallKind::MapInit};
        return add(qvsim::MapStarted{});
    }
    HandRun &call(qvsim::CallKind kind) {
        stamp_.call = kind;
        return add(qvsim::CallMade{kind});
    }
    HandRun &action(qvsim::Action a, bool changed) {
        const qvsim::Action &kept = actions_.emplace_back(std::move(a));
        add(qvsim::ActionTaken{&kept});
        if (kept.verb == qvsim::Verb::Cvar) add(qvsim::VariableChanged{kept.name, kept.value, 0, false, nullptr});
        return add(qvsim::ActionDone{&kept, changed});
    }
    HandRun &step(int event, qvsim::Phase phase, float startTime, bool forced = false, bool silent = false) {
        return add(
            qvsim::EventStepped{&qvsim::eventKinds[static_cast<std::size_t>(event)], phase, forced, startTime, silent});
    }
    // A message with these decoded fields; `error` for one whose payload does not read.
    HandRun &message(int dest, int entity, const std::string &kind, std::vector<qvsim::Field> fields,
                     std::vector<std::uint8_t> payload = {}, const std::string &error = "") {
        qvsim::Message &m = messages_.emplace_back();
        m.dest = dest;
        m.entity = entity;
        m.type = qvsim::wire::SVC_TEMPENTITY;
        m.payload = std::move(payload);
        qvsim::Decoded &d = decoded_.emplace_back();
        d.kind = kind;
        d.fields = std::move(fields);
        d.hex = qvsim::toHex(m.payload);
        d.error = error;
        return add(qvsim::MessageSent{&m, &d});
    }
    HandRun &announce(const std::string &text) {
        return message(qvsim::wire::MSG_ALL, 0, "TE_TEXTMESSAGE", {textField("text", text)},
                       std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    HandRun &chat(int slot, const std::string &text) {
        return add(qvsim::ChatPrinted{&chat_.emplace_back(qvsim::ChatLine{0, slot, qvsim::wire::HUD_PRINTTALK, text})});
    }
    HandRun &item(int slot, const std::string &className) {
        return add(qvsim::ItemHanded{&items_.emplace_back(qvsim::ItemGiven{0, slot, className})});
    }
    HandRun &console(const std::string &line) {
        return add(qvsim::ConsoleRun{&commands_.emplace_back(qvsim::ConsoleCommand{0, line})});
    }
    HandRun &moduleSets(const std::string &name, float value, float previous) {
        const qvsim::CvarSet &set = sets_.emplace_back(qvsim::CvarSet{0, name, value});
        return add(qvsim::VariableChanged{name, value, previous, true, &set});
    }
    // A set of the map load, right after mapStart().
    HandRun &mapLoadSets(const std::string &name, float value, float previous,
                         qvsim::MapLoad by = qvsim::MapLoad::Game) {
        stamp_.call = qvsim::CallKind::None;
        return add(qvsim::VariableChanged{name, value, previous, false, nullptr, by});
    }
    HandRun &framing(const std::string &what) {
        return add(qvsim::FramingFault{&framing_.emplace_back(qvsim::FramingError{0, what})});
    }
    HandRun &mapEnd(float lastFrame, bool byAction = false) {
        stamp_.time = lastFrame;
        stamp_.call = qvsim::CallKind::None;
        lengths_.push_back(lastFrame);
        return add(qvsim::MapEnded{lastFrame, byAction});
    }
    HandRun &end(long long frames) {
        qvsim::RunEnded e;
        e.cvars = cvars;
        e.framingErrors = framingErrors;
        e.undecodable = undecodable;
        e.frames = frames;
        e.mapLengths = lengths_;
        e.stats = &stats;
        return add(std::move(e));
    }

    static qvsim::Field textField(const std::string &name, const std::string &text) {
        qvsim::Field f;
        f.name = name;
        f.text = text;
        f.isText = true;
        return f;
    }
    static qvsim::Field numberField(const std::string &name, long raw, double value, const std::string &unit = "") {
        qvsim::Field f;
        f.name = name;
        f.raw = raw;
        f.value = value;
        f.unit = unit;
        return f;
    }

private:
    HandRun &add(qvsim::Record r) {
        records_.emplace_back(stamp_, std::move(r));
        return *this;
    }

    qvsim::Stamp stamp_;
    std::vector<std::pair<qvsim::Stamp, qvsim::Record>> records_;
    std::vector<float> lengths_;
    std::deque<qvsim::Action> actions_;
    std::deque<qvsim::Message> messages_;
    std::deque<qvsim::Decoded> decoded_;
    std::deque<qvsim::ChatLine> chat_;
    std::deque<qvsim::ItemGiven> items_;
    std::deque<qvsim::ConsoleCommand> commands_;
    std::deque<qvsim::CvarSet> sets_;
    std::deque<qvsim::FramingError> framing_;
};

// Three maps of a server whose map load resets gravity: the first load puts
// 400 from before the run to 800; the scenario sets sv_maxspeed away and back
// on map 1; low gravity dropped on map 1 lasts until map 2 loads; slow
// movement dropped on map 2 leaves sv_maxspeed at 100 to the end of the run.
inline void playMapLoads(HandRun &run) {
    run.cvars["sv_gravity"] = 400;
    run.config.maps = 3;
    run.start().mapStart().mapLoadSets("sv_gravity", 800, 400);
    run.at(10, qvsim::CallKind::None).action(setVariable(0, "sv_maxspeed", 500), true);
    run.at(40, qvsim::CallKind::None).action(setVariable(0, "sv_maxspeed", 320), true);
    run.at(100).call(qvsim::CallKind::Think).step(1, qvsim::Phase::Start, 100).moduleSets("sv_gravity", 200, 800);
    run.at(150, qvsim::CallKind::None).step(1, qvsim::Phase::Dropped, 100).mapEnd(150, true);
    run.mapStart().mapLoadSets("sv_gravity", 800, 200);
    run.at(200).call(qvsim::CallKind::Think).step(6, qvsim::Phase::Start, 200).moduleSets("sv_maxspeed", 100, 320);
    run.at(210, qvsim::CallKind::None).step(6, qvsim::Phase::Dropped, 200).mapEnd(210, true);
    run.mapStart().mapEnd(300);
    run.cvars["sv_gravity"] = 800;
    run.cvars["sv_maxspeed"] = 100;
    run.end(66000);
}

#endif
