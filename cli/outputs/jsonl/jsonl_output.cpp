// jsonl_output.cpp: writes each input, event and effect of a run as one JSON object a line.
#include "outputs/jsonl/jsonl_output.h"

#include <variant>

#include "format/message_text.h"
#include "format/overloaded.h"
#include "outputs/jsonl/client_lines.h"
#include "outputs/jsonl/json_text.h"
#include "outputs/summary/run_summary.h"
#include "outputs/summary/summary.h"
#include "qvsim/event_kinds.h"
#include "setup/scenario.h"

namespace qvcli {

// Holds one object until write() turns it into text; pendingInput_ keeps one of these open so that
// writeInput() can still add its noEffect field.
struct JsonlOutput::Line {
    Json json;
};

namespace {

// Each text goes through textValue, so a text that is not UTF-8 becomes a {"bytes": ...} object
// inside the array instead of a string; an empty list gives [].
Json textList(const std::vector<std::string> &texts) {
    Json out = Json::array();
    for (const std::string &t : texts) out.push_back(textValue(t));
    return out;
}

// The opening of every timeline object.
Json head(const char *type, const qvsim::Stamp &s) {
    Json j;
    j["type"] = type;
    j["map"] = s.map;
    // The time goes through number(), so a time that is not finite is written as null.
    j["time"] = number(s.time);
    j["call"] = qvsim::callName(s.call);
    return j;
}

// {"value": ..., "from": ..., "line": ...}
Json shown(Json value, const ShownOrigin &o) {
    Json j;
    j["value"] = std::move(value);
    j["from"] = o.from;
    // Only a scenario origin carries its setup line; "default" and "command line" origins get no
    // line key at all.
    if (o.from == "scenario") j["line"] = o.line;
    return j;
}

Json optionValue(const ShownOption &o) {
    switch (o.type) {
        case ShownOption::Type::Number:
            return number(o.number);
        case ShownOption::Type::Slots:
            return o.slots;
        case ShownOption::Type::Text:
            return textValue(o.text);
        case ShownOption::Type::Flag:
            return o.flag;
        case ShownOption::Type::None:
            break;
    }
    // None falls out of the switch and becomes null, as does any value outside the enum.
    return nullptr;
}

Json runLine(const qvsim::RunStarted &r, const JsonlSettings &settings) {
    // Expects RunStarted to carry a config, since it is read straight through the pointer.
    const qvsim::ServerConfig &c = *r.config;
    Json j;
    j["type"] = "run";
    j["version"] = QV_VERSION;
    j["plugin"] = textValue(r.plugin);
    j["seed"] = c.seed;
    j["fps"] = c.fps;
    j["maxClients"] = c.maxClients;
    j["clients"] = c.population.clients;
    j["admins"] = c.population.admins;
    j["nonClients"] = c.population.nonClients;
    j["tag"] = textValue(c.tag);
    j["maps"] = c.maps;
    j["mapSeconds"] = number(c.mapSeconds);
    // Null when no scenario was named on the command line, that is, for the built-in one.
    j["scenario"] = settings.scenario ? textValue(*settings.scenario) : Json(nullptr);
    Json &options = j["options"] = Json::object();
    // Names become keys through textKey, so a name that is not UTF-8 becomes NUL plus base64; if
    // two options give the same key, the later one overwrites the earlier.
    for (const ShownOption &o : settings.options) options[textKey(o.name)] = shown(optionValue(o), o.origin);
    Json &variables = j["cvarsSet"] = Json::object();
    for (const ShownVariable &v : settings.variables) variables[textKey(v.name)] = shown(number(v.value), v.origin);
    return j;
}

Json inputLine(const qvsim::Stamp &s, const qvsim::Action &a) {
    // The noEffect field is not set here; writeInput() adds it once the action's outcome is known.
    Json j = head("input", s);
    j["action"] = verbName(a.verb);
    j["line"] = a.line;
    // Each verb adds only the fields it uses; Map adds nothing beyond action and line.
    switch (a.verb) {
        case qvsim::Verb::Say:
        case qvsim::Verb::SayTeam:
        case qvsim::Verb::Cmd:
            j["slot"] = a.slot;
            j["argv"] = textList(a.argv);
            break;
        case qvsim::Verb::Cvar:
            j["name"] = textValue(a.name);
            j["value"] = number(a.value);
            break;
        case qvsim::Verb::Access:
            j["slot"] = a.slot;
            j["on"] = a.on;
            break;
        case qvsim::Verb::Connect:
        case qvsim::Verb::Disconnect:
            j["slot"] = a.slot;
            break;
        case qvsim::Verb::Map:
            break;
    }
    return j;
}

Json eventLine(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    Json j = head("event", s);
    j["phase"] = qvsim::phaseName(e.phase);
    // The kind supplies both the event's number and its name, so the pointer must be set on every
    // EventStepped.
    j["event"] = e.kind->number;
    j["name"] = e.kind->name;
    j["forced"] = e.forced;
    j["startTime"] = number(e.startTime);
    j["silent"] = e.silent;
    return j;
}

// A decoded field: a text as itself, a number with its raw value, scaled value and unit.
Json fieldValue(const qvsim::Field &f) {
    // A text field is a plain string (or bytes object), while a number is an object, so readers
    // must check the type before reading the value.
    if (f.isText) return textValue(f.text);
    Json j;
    j["raw"] = f.raw;
    j["value"] = number(f.value);
    j["unit"] = f.unit;
    return j;
}

// A message, its decoded fields and what was wrong with it.
Json messageLine(const qvsim::Stamp &s, const qvsim::MessageSent &sent) {
    const qvsim::Message &m = *sent.message;
    const qvsim::Decoded &d = *sent.decoded;
    Json j = head("message", s);
    j["dest"] = m.dest;
    j["destName"] = destinationName(m.dest);
    j["msgType"] = m.type;
    j["entity"] = m.entity;
    j["kind"] = textValue(d.kind);
    j["bytes"] = m.payload.size();
    // The bytes count is the raw payload's size, while hex comes from the decoded form.
    j["hex"] = d.hex;
    Json &fields = j["fields"] = Json::object();
    for (const qvsim::Field &f : d.fields) fields[textKey(f.name)] = fieldValue(f);
    j["errors"] = textList(m.errors);
    // The decodeError key is present only when decoding reported an error; an empty error string
    // leaves it out.
    if (!d.error.empty()) j["decodeError"] = textValue(d.error);
    return j;
}

// One of the module's effects; null for any other record.
Json effectLine(const qvsim::Stamp &s, const qvsim::Record &r) {
    // Builds the head plus one named field, for the effects whose line has a single main field
    // after the head.
    const auto with = [&](const char *type, const char *field, Json value) {
        Json j = head(type, s);
        j[field] = std::move(value);
        return j;
    };
    // MessageSent goes to messageLine and each other known effect gets its own shape; the generic
    // last case returns a null Json, which timeline() takes as the sign to write nothing.
    return std::visit(
        Overloaded{[&](const qvsim::MessageSent &m) { return messageLine(s, m); },
                   [&](const qvsim::ChatPrinted &c) {
                       Json j = head("chat", s);
                       j["slot"] = c.line->slot;
                       j["where"] = c.line->where;
                       j["text"] = textValue(c.line->text);
                       return j;
                   },
                   [&](const qvsim::ItemHanded &i) {
                       Json j = with("item", "slot", i.item->slot);
                       j["item"] = textValue(i.item->className);
                       return j;
                   },
                   [&](const qvsim::ConsoleRun &c) { return with("command", "line", textValue(c.command->line)); },
                   [&](const qvsim::VariableChanged &c) {
                       Json j = with("cvar", "name", textValue(c.name));
                       j["value"] = number(c.value);
                       j["previous"] = number(c.previous);
                       // mapStart appears only for a set made by a map load: Game is written as
                       // "game", and any other value except No as "server config".
                       if (c.mapLoad != qvsim::MapLoad::No)
                           j["mapStart"] = c.mapLoad == qvsim::MapLoad::Game ? "game" : "server config";
                       return j;
                   },
                   [&](const qvsim::FramingFault &f) { return with("framing", "what", textValue(f.error->what)); },
                   [](const auto &) { return Json(); }},
        r);
}

// A figure for each variable the summary follows, by name.
template <typename F>
Json byVariable(const VariableHistory &h, F figure) {
    Json j = Json::object();
    // Keys come from textKey of each name, in the history's order, so each figure lists the same
    // variables in the same order.
    for (const VariableHistory::Variable &v : h.variables()) j[textKey(v.name)] = figure(v);
    return j;
}

Json mapFields(const Tally &t, std::size_t m) {
    const VariableHistory &h = t.variables();
    // A negative first time marks a map with no event, which is written as null below.
    const float first = t.firstEvents()[m];
    Json left = Json::object();
    for (const VariableHistory::Variable &v : h.variables()) {
        const VariableHistory::OnMap &on = v.maps[m];
        // Only variables whose leftBy is set get an entry, carrying that event's name; the rest
        // are skipped, so leftBehind may be empty.
        if (!on.leftBy) continue;
        Json &l = left[textKey(v.name)];
        l["value"] = number(on.start);
        l["event"] = on.leftBy->name;
        l["droppedOnMap"] = on.leftOnMap;
    }
    Json j;
    // Maps are numbered from 1 in the output: index 0 is written as map 1.
    j["map"] = m + 1;
    j["length"] = number(t.end().mapLengths[m]);
    j["firstEvent"] = first >= 0 ? number(static_cast<double>(first)) : Json(nullptr);
    j["cvarsAtStart"] = byVariable(h, [&](const auto &v) { return number(v.maps[m].start); });
    j["leftBehind"] = std::move(left);
    j["secondsAway"] = byVariable(h, [&](const auto &v) { return number(v.maps[m].away); });
    return j;
}

// A stretch away from the server's value: where it began and ended, and its cause.
Json stretchFields(const VariableHistory::Stretch &st) {
    Json j;
    j["seconds"] = number(st.seconds);
    j["map"] = st.map;
    j["time"] = number(st.time);
    j["lastMap"] = st.lastMap;
    Json end;
    // end stays null while the stretch is still open; a closed stretch gets the map and time it
    // ended and whether a map start ended it.
    if (!st.open) {
        end["map"] = st.endMap;
        end["time"] = number(st.endTime);
        end["byMapStart"] = st.endedByMapLoad;
    }
    j["end"] = std::move(end);
    j["setBy"] = st.byAction ? "scenario" : "module";
    j["event"] = st.cause ? Json(st.cause->name) : Json(nullptr);
    // Zero means not dropped and is written as null rather than 0.
    j["droppedOnMap"] = st.droppedOnMap != 0 ? Json(st.droppedOnMap) : Json(nullptr);
    return j;
}

Json awayFields(const VariableHistory::Variable &v) {
    const VariableHistory::Away &a = v.away;
    Json j;
    j["value"] = number(a.configured);
    j["seconds"] = number(a.seconds);
    j["maps"] = a.maps;
    // With no maps away there is no longest stretch to show, so it is null; likewise
    // longestDropped when nothing was dropped.
    j["longest"] = a.maps > 0 ? stretchFields(a.longest) : Json(nullptr);
    j["dropped"] = a.dropped;
    j["longestDropped"] = a.dropped > 0 ? stretchFields(a.longestDropped) : Json(nullptr);
    return j;
}

// What an admin asks of a run: pacing, and the variables map by map.
void addReport(Json &j, const Tally &t) {
    const Tally::Pauses &p = t.pauses();
    // With no pauses, shortest, mean and longest are null, which also keeps the mean from dividing
    // by zero; with count 4 and total 10 the mean is 2.5.
    const bool any = p.count > 0;
    j["eventsPerHour"] = number(t.eventsPerHour());
    Json &pauses = j["pauses"];
    pauses["count"] = p.count;
    pauses["shortest"] = any ? number(p.shortest) : Json(nullptr);
    pauses["mean"] = any ? number(p.total / static_cast<double>(p.count)) : Json(nullptr);
    pauses["longest"] = any ? number(p.longest) : Json(nullptr);
    Json &perMap = j["perMap"] = Json::array();
    // Stops at the shorter of mapLengths and firstEvents, so mapFields never reads past the end of
    // either.
    for (std::size_t m = 0; m < t.end().mapLengths.size() && m < t.firstEvents().size(); ++m)
        perMap.push_back(mapFields(t, m));
    j["secondsAway"] = byVariable(t.variables(), [](const auto &v) { return number(v.away.seconds); });
    j["away"] = byVariable(t.variables(), awayFields);
}

// The counts of a run: events, messages and the other effects.
void addCounts(Json &j, const Tally &t) {
    // Each row is looked up by its random event's number, so that number must be below kEventRows;
    // rows of other events are not written.
    const std::array<Tally::PerKind, kEventRows> perKind = t.events();
    Json &events = j["events"] = Json::object();
    for (const qvsim::EventKind &k : qvsim::randomEvents()) {
        const Tally::PerKind &c = perKind[static_cast<std::size_t>(k.number)];
        Json &e = events[k.name];
        e["event"] = k.number;
        e["random"] = c.random;
        e["forced"] = c.forced;
        e["dropped"] = c.dropped;
    }
    Json &messages = j["messages"] = Json::object();
    for (const auto &[kind, m] : t.messages()) {
        Json &count = messages[textKey(kind)];
        count["count"] = m.count;
        count["bytes"] = m.bytes;
    }
    j["chatLines"] = t.chatLines();
    j["items"] = t.items();
    j["commands"] = t.commands();
    j["cvarSets"] = t.cvarSets();
}

Json summaryLine(const Tally &t) {
    const qvsim::RunEnded &end = t.end();
    Json j;
    j["type"] = "summary";
    j["maps"] = end.mapLengths.size();
    Json &lengths = j["mapLengths"] = Json::array();
    for (float length : end.mapLengths) lengths.push_back(number(length));
    j["frames"] = end.frames;
    // Since Json keeps insertion order, the summary line's fields come out as built: counts, then
    // final cvars and fault totals, then the report's figures.
    addCounts(j, t);
    Json &cvars = j["cvars"] = Json::object();
    for (const auto &[name, value] : end.cvars) cvars[textKey(name)] = number(value);
    j["framingErrors"] = end.framingErrors;
    j["undecodable"] = end.undecodable;
    j["strayCalls"] = end.strayCalls;
    addReport(j, t);
    return j;
}

}  // namespace

// Each output keeps its own RunSummary, fed every record by take(), for the summary line and the
// clients' view.
JsonlOutput::JsonlOutput(std::ostream &out, JsonlSettings settings)
    : out_(out), settings_(std::move(settings)), summary_(std::make_unique<RunSummary>()) {}

JsonlOutput::~JsonlOutput() = default;

// Each line ends in a line feed; the stream is flushed only after the summary line.
void JsonlOutput::write(const Line &line) { out_ << jsonLine(line.json) << '\n'; }

void JsonlOutput::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    // The summary sees every record first, quiet or not, so its counts and client view are up to
    // date when RunEnded or MapEnded is handled below.
    summary_->take(s, r);
    if (std::holds_alternative<qvsim::RunEnded>(r)) {
        // RunEnded writes the summary line and flushes, and is not passed on to the timeline.
        write(Line{summaryLine(summary_->tally())});
        out_.flush();
        return;
    }
    if (settings_.quiet) return;
    timeline(s, r);
    // A map's end settles what its clients showed.
    if (std::holds_alternative<qvsim::MapEnded>(r))
        for (Json &line : clientLines(summary_->view(), s.map)) write(Line{std::move(line)});
}

void JsonlOutput::timeline(const qvsim::Stamp &s, const qvsim::Record &r) {
    // Only a set made by an action outside a map load is dropped; a set by the module, or one made
    // at a map start, still gets a cvar line.
    if (const auto *set = std::get_if<qvsim::VariableChanged>(&r);
        set && !set->byModule && set->mapLoad == qvsim::MapLoad::No)
        return;  // an action's set is its input line
    // Before writing its own line, MapStarted, EventStepped or a module effect closes a pending
    // input line with noEffect false, so the input comes out ahead of the lines it caused;
    // ActionDone closes it with the action's own changed flag.
    std::visit(Overloaded{[&](const qvsim::RunStarted &x) { write(Line{runLine(x, settings_)}); },
                          [&](const qvsim::MapStarted &) {
                              writeInput(true);
                              write(Line{head("map", s)});
                          },
                          [&](const qvsim::ActionTaken &x) { input(s, *x.action); },
                          [&](const qvsim::ActionDone &x) { writeInput(x.changed); },
                          [&](const qvsim::EventStepped &x) {
                              writeInput(true);
                              write(Line{eventLine(s, x)});
                          },
                          [&](const auto &) {
                              Json effect = effectLine(s, r);
                              // Records that effectLine does not handle, such as MapEnded, write
                              // nothing and leave any pending input line open.
                              if (effect.is_null()) return;
                              writeInput(true);
                              write(Line{std::move(effect)});
                          }},
               r);
}

void JsonlOutput::input(const qvsim::Stamp &s, const qvsim::Action &a) {
    // A new action arriving before the previous one's ActionDone closes the previous line with
    // noEffect false.
    writeInput(true);
    pendingInput_ = std::make_unique<Line>(Line{inputLine(s, a)});
}

void JsonlOutput::writeInput(bool changed) {
    // With nothing pending, for example an ActionDone after the line was already closed, nothing
    // is written; changed false gives noEffect true.
    if (!pendingInput_) return;
    pendingInput_->json["noEffect"] = !changed;
    write(*pendingInput_);
    pendingInput_.reset();
}

}  // namespace qvcli
