// jsonl_output.cpp: writes each input, event and effect of a run as one JSON object a line.
#include "outputs/jsonl/jsonl_output.h"

#include <map>
#include <ostream>
#include <sstream>
#include <variant>

#include "format/numbers.h"
#include "format/overloaded.h"
#include "format/quote.h"

namespace qvcli {

namespace {

std::string intList(const std::vector<int> &v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + ']';
}

std::string strList(const std::vector<std::string> &v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + jsonString(v[i]);
    return out + ']';
}

// The opening of every timeline object.
std::string head(const char *type, const Stamp &s) {
    return std::string("{\"type\":\"") + type + "\",\"map\":" + std::to_string(s.map) +
           ",\"time\":" + timeText(s.time) + ",\"call\":\"" + callName(s.call) + '"';
}

// Where a value came from: {"from":"scenario","line":3}'s inner part.
std::string origin(const Origin &o) {
    std::string out = ",\"from\":\"" + std::string(sourceName(o.source)) + '"';
    if (o.source == Source::Scenario) out += ",\"line\":" + std::to_string(o.line);
    return out + '}';
}

// Each option's value, typed as its kind, and where it came from.
std::string optionsObject(const Options &opts) {
    std::string out = "{";
    for (const OptionValue &v : optionValues(opts)) {
        std::string value = "null";
        if (v.text && v.row->kind == ValueKind::List)
            value = '[' + *v.text + ']';
        else if (v.text)
            value = v.row->kind == ValueKind::Text ? jsonString(*v.text) : *v.text;
        out += (out.size() > 1 ? "," : "") + jsonString(v.row->name) + ":{\"value\":" + value + origin(v.origin);
    }
    return out + '}';
}

// The variables the options set before the run, and where each came from.
std::string cvarsObject(const Options &opts) {
    const std::map<std::string, float> last(opts.cvars.rbegin(), opts.cvars.rend());  // a repeated name: its last
    std::string out = "{";
    for (const auto &[name, value] : last)
        out += (out.size() > 1 ? "," : "") + jsonString(name) + ":{\"value\":" + shortDecimal(value) +
               origin(opts.cvarFrom.at(name));
    return out + '}';
}

// A message, its decoded fields and what was wrong with it.
void writeMessage(std::ostream &out, const Stamp &s, const MessageNote &n) {
    const qvsim::Message &m = *n.message;
    const qvsim::Decoded &d = *n.decoded;
    out << head("message", s) << ",\"dest\":" << m.dest << ",\"destName\":\"" << destinationName(m.dest)
        << "\",\"msgType\":" << m.type << ",\"entity\":" << m.entity << ",\"kind\":" << jsonString(d.kind)
        << ",\"bytes\":" << m.payload.size() << ",\"hex\":\"" << d.hex << "\",\"fields\":{";
    for (std::size_t i = 0; i < d.fields.size(); ++i) {
        const qvsim::Field &f = d.fields[i];
        out << (i ? "," : "") << jsonString(f.name) << ':';
        if (f.isText)
            out << jsonString(f.text);
        else
            out << "{\"raw\":" << f.raw << ",\"value\":" << shortDecimal(f.value) << ",\"unit\":" << jsonString(f.unit)
                << '}';
    }
    out << "},\"errors\":" << strList(m.errors);
    if (!d.error.empty()) out << ",\"decodeError\":" << jsonString(d.error);
    out << "}\n";
}

// A number, or null when there is none.
std::string numOrNull(bool has, double v) { return has ? shortDecimal(v) : "null"; }

// Each variable's figure on one map, as an object keyed by name.
template <typename F>
std::string byVariable(const VariableHistory &h, F figure) {
    std::string out = "{";
    for (const VariableHistory::Variable &v : h.variables())
        out += (out.size() > 1 ? "," : "") + jsonString(v.name) + ':' + figure(v);
    return out + '}';
}

std::string mapFields(const Tally &t, std::size_t m) {
    const VariableHistory &h = t.variables();
    const float first = t.firstEvents()[m];
    std::string left = "{";
    for (const VariableHistory::Variable &v : h.variables()) {
        const VariableHistory::OnMap &on = v.maps[m];
        if (on.leftBy)
            left += (left.size() > 1 ? "," : "") + jsonString(v.name) + ":{\"value\":" + shortDecimal(on.start) +
                    ",\"event\":" + jsonString(on.leftBy->name) + ",\"droppedOnMap\":" + std::to_string(on.leftOnMap) +
                    '}';
    }
    return "{\"map\":" + std::to_string(m + 1) + ",\"length\":" + shortDecimal(t.end().mapLengths[m]) +
           ",\"firstEvent\":" + numOrNull(first >= 0, first) +
           ",\"cvarsAtStart\":" + byVariable(h, [&](const auto &v) { return shortDecimal(v.maps[m].start); }) +
           ",\"leftBehind\":" + left + '}' +
           ",\"secondsAway\":" + byVariable(h, [&](const auto &v) { return shortDecimal(v.maps[m].away); }) + '}';
}

// What an admin asks of a run: pacing, and the variables map by map.
std::string reportFields(const Tally &t) {
    const Tally::Pauses &p = t.pauses();
    const bool any = p.count > 0;
    std::string out = "\"eventsPerHour\":" + shortDecimal(t.eventsPerHour()) +
                      ",\"pauses\":{\"count\":" + std::to_string(p.count) +
                      ",\"shortest\":" + numOrNull(any, p.shortest) +
                      ",\"mean\":" + numOrNull(any, any ? p.total / static_cast<double>(p.count) : 0) +
                      ",\"longest\":" + numOrNull(any, p.longest) + "},\"perMap\":[";
    for (std::size_t m = 0; m < t.end().mapLengths.size() && m < t.firstEvents().size(); ++m)
        out += (m ? "," : "") + mapFields(t, m);
    out += "],\"secondsAway\":" + byVariable(t.variables(), [&](const auto &v) {
               double total = 0;
               for (const VariableHistory::OnMap &on : v.maps) total += on.away;
               return shortDecimal(total);
           });
    return out;
}

}  // namespace

std::string jsonString(const std::string &text) {
    return '"' + escaped(text, Escapes{"\"\\\n\t\r", "\"\\ntr", "\\u", 4}) + '"';
}

void JsonlOutput::runStart(const RunInfo &info) {
    if (quiet_) return;
    const Options &o = *info.options;
    out_ << "{\"type\":\"run\",\"version\":\"" << QV_VERSION << "\",\"plugin\":" << jsonString(info.plugin)
         << ",\"seed\":" << o.seed << ",\"fps\":" << o.fps << ",\"maxClients\":" << o.maxClients
         << ",\"clients\":" << intList(info.clients) << ",\"admins\":" << intList(o.admins)
         << ",\"nonClients\":" << intList(o.nonClients) << ",\"tag\":" << jsonString(o.tag) << ",\"maps\":" << info.maps
         << ",\"mapSeconds\":" << shortDecimal(info.mapSeconds)
         << ",\"scenario\":" << (info.scenario.empty() ? std::string("null") : jsonString(info.scenario))
         << ",\"options\":" << optionsObject(o) << ",\"cvarsSet\":" << cvarsObject(o) << "}\n";
}

void JsonlOutput::mapStart(const Stamp &s) {
    if (quiet_) return;
    writeInput(true);
    out_ << head("map", s) << "}\n";
}

void JsonlOutput::input(const Stamp &s, const Action &a) {
    if (quiet_) return;
    writeInput(true);
    std::ostringstream line;
    line << head("input", s) << ",\"action\":\"" << verbName(a.verb) << "\",\"line\":" << a.line;
    switch (a.verb) {
        case Verb::Say:
        case Verb::SayTeam:
        case Verb::Cmd:
            line << ",\"slot\":" << a.slot << ",\"argv\":" << strList(a.argv);
            break;
        case Verb::Cvar:
            line << ",\"name\":" << jsonString(a.name) << ",\"value\":" << valueText(a.value);
            break;
        case Verb::Access:
            line << ",\"slot\":" << a.slot << ",\"on\":" << (a.on ? "true" : "false");
            break;
        case Verb::Connect:
        case Verb::Disconnect:
            line << ",\"slot\":" << a.slot;
            break;
        case Verb::Map:
            break;
    }
    pendingInput_ = line.str();
}

void JsonlOutput::actionDone(const Stamp &, const Action &, bool changed) { writeInput(changed); }

void JsonlOutput::writeInput(bool changed) {
    if (pendingInput_.empty()) return;
    out_ << pendingInput_ << ",\"noEffect\":" << (changed ? "false" : "true") << "}\n";
    pendingInput_.clear();
}

void JsonlOutput::event(const Stamp &s, const EventNote &n) {
    if (quiet_) return;
    writeInput(true);
    out_ << head("event", s) << ",\"phase\":\"" << phaseName(n.phase) << "\",\"event\":" << n.kind->number
         << ",\"name\":" << jsonString(n.kind->name) << ",\"forced\":" << (n.forced ? "true" : "false")
         << ",\"startTime\":" << timeText(n.startTime) << ",\"silent\":" << (n.silent ? "true" : "false") << "}\n";
}

void JsonlOutput::effect(const Stamp &s, const EffectNote &n) {
    if (quiet_) return;
    writeInput(true);
    std::visit(Overloaded{[&](const MessageNote &m) { writeMessage(out_, s, m); },
                          [&](const qvsim::ChatLine *c) {
                              out_ << head("chat", s) << ",\"slot\":" << c->slot << ",\"where\":" << c->where
                                   << ",\"text\":" << jsonString(c->text) << "}\n";
                          },
                          [&](const qvsim::ItemGiven *i) {
                              out_ << head("item", s) << ",\"slot\":" << i->slot
                                   << ",\"item\":" << jsonString(i->className) << "}\n";
                          },
                          [&](const qvsim::ConsoleCommand *c) {
                              out_ << head("command", s) << ",\"line\":" << jsonString(c->line) << "}\n";
                          },
                          [&](const CvarNote &c) {
                              out_ << head("cvar", s) << ",\"name\":" << jsonString(c.set->name)
                                   << ",\"value\":" << valueText(c.set->value)
                                   << ",\"previous\":" << valueText(c.previous) << "}\n";
                          },
                          [&](const qvsim::FramingError *f) {
                              out_ << head("framing", s) << ",\"what\":" << jsonString(f->what) << "}\n";
                          }},
               n);
}

void JsonlOutput::finish(const RunEnd &end) {
    std::string lengths = "[";
    for (std::size_t i = 0; i < end.mapLengths.size(); ++i) lengths += (i ? "," : "") + shortDecimal(end.mapLengths[i]);
    lengths += ']';
    out_ << "{\"type\":\"summary\",\"maps\":" << end.mapLengths.size() << ",\"mapLengths\":" << lengths
         << ",\"frames\":" << end.frames << ",\"events\":{";
    bool first = true;
    for (const EventKind &k : qvsim::randomEvents()) {
        const Tally::PerKind &c = tally_.events()[static_cast<std::size_t>(k.number)];
        out_ << (first ? "" : ",") << jsonString(k.name) << ":{\"event\":" << k.number << ",\"random\":" << c.random
             << ",\"forced\":" << c.forced << ",\"dropped\":" << c.dropped << '}';
        first = false;
    }
    out_ << "},\"messages\":{";
    first = true;
    for (const auto &[kind, m] : tally_.messages()) {
        out_ << (first ? "" : ",") << jsonString(kind) << ":{\"count\":" << m.count << ",\"bytes\":" << m.bytes << '}';
        first = false;
    }
    out_ << "},\"chatLines\":" << tally_.chatLines() << ",\"items\":" << tally_.items()
         << ",\"commands\":" << tally_.commands() << ",\"cvarSets\":" << tally_.cvarSets() << ",\"cvars\":{";
    first = true;
    for (const auto &[name, value] : end.cvars) {
        out_ << (first ? "" : ",") << jsonString(name) << ':' << shortDecimal(value);
        first = false;
    }
    out_ << "},\"framingErrors\":" << end.framingErrors << ",\"strayCalls\":" << end.strayCalls << ','
         << reportFields(tally_) << "}\n";
    out_.flush();
}

}  // namespace qvcli
