// options.cpp: the option table, value parsers and cross-checks of the quorvex-sim command line and setup lines.
#include "setup/options.h"

#include "format/numbers.h"
#include "format/quote.h"

#include <algorithm>
#include <set>
#include <type_traits>

namespace qvcli {

namespace {

bool wholeNumber(const std::string &text, long long low, long long high, long long &out) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoll(text);
    return out >= low && out <= high;
}

// "1,3,5-7"; "" is the empty list.
bool slotList(const std::string &text, std::vector<int> &out) {
    out.clear();
    if (text.empty()) return true;
    std::size_t pos = 0;
    while (true) {
        const std::size_t comma = text.find(',', pos);
        const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const std::size_t dash = item.find('-');
        long long a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!wholeNumber(item, 1, 1000000, a)) return false;
            b = a;
        } else if (!wholeNumber(item.substr(0, dash), 1, 1000000, a) ||
                   !wholeNumber(item.substr(dash + 1), 1, 1000000, b) || b < a) {
            return false;
        }
        for (long long n = a; n <= b; ++n) out.push_back(static_cast<int>(n));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

template <auto Field>
bool setWhole(Options &o, const OptionRow &row, const std::string &v, std::string &why) {
    long long n = 0;
    const auto low = static_cast<long long>(row.range.low), high = static_cast<long long>(row.range.high);
    if (!wholeNumber(v, low, high, n)) {
        why = "'" + shown(v) + "' is not a whole number from " + rangeText(row.range);
        return false;
    }
    o.*Field = static_cast<std::decay_t<decltype(o.*Field)>>(n);
    return true;
}

template <auto Field>
std::optional<std::string> showWhole(const Options &o) {
    return std::to_string(o.*Field);
}

template <auto Field>
bool setList(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    if (slotList(v, o.*Field)) return true;
    why = "'" + shown(v) + "' is not a list of slot numbers such as 1,3,5-7";
    return false;
}

template <auto Field>
std::optional<std::string> showList(const Options &o) {
    std::string out;
    for (int n : o.*Field) out += (out.empty() ? "" : ",") + std::to_string(n);
    return out;
}

// A text that must not be empty.
template <auto Field>
bool setText(Options &o, const OptionRow &row, const std::string &v, std::string &why) {
    if (v.empty()) {
        why = std::string("the ") + row.valueName + " is empty";
        return false;
    }
    o.*Field = v;
    return true;
}

// A text where empty means none.
template <auto Field>
std::optional<std::string> showText(const Options &o) {
    if ((o.*Field).empty()) return std::nullopt;
    return o.*Field;
}

template <auto Field>
bool setFlag(Options &o, const OptionRow &, const std::string &, std::string &) {
    o.*Field = true;
    return true;
}

template <auto Field>
std::optional<std::string> showFlag(const Options &o) {
    return o.*Field ? "true" : "false";
}

bool setMinutes(Options &o, const OptionRow &row, const std::string &v, std::string &why) {
    double m = 0;
    if (!plainDecimal(v, m) || m <= row.range.low || m > row.range.high) {
        why = "'" + shown(v) + "' is not a number of minutes " + rangeText(row.range);
        return false;
    }
    o.mapMinutes = m;
    return true;
}

bool setCvar(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    const std::size_t eq = v.find('=');
    if (eq == std::string::npos || eq == 0) {
        why = "'" + shown(v) + "' is not NAME=VALUE";
        return false;
    }
    const std::string name = v.substr(0, eq), value = v.substr(eq + 1);
    if (name.find_first_of(" \t\r\n\"") != std::string::npos) {
        why = "'" + shown(name) + "' is not a server variable name";
        return false;
    }
    float f = 0;
    switch (serverFloat(value, f)) {
        case FloatRead::Ok:
            break;
        case FloatRead::NotNumber:
            why = "'" + shown(v) + "' is not NAME=VALUE with a number as the value";
            return false;
        case FloatRead::OutOfRange:
            why = name + ": " + outOfFloatRange(value);
            return false;
    }
    o.cvars.emplace_back(name, f);
    return true;
}

std::optional<std::string> showCvars(const Options &o) {
    std::string out;
    for (const auto &[name, value] : o.cvars) out += (out.empty() ? "" : ",") + name + "=" + shortDecimal(value);
    if (out.empty()) return std::nullopt;
    return out;
}

bool setFormat(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    if (v == "text") {
        o.format = Format::Text;
    } else if (v == "jsonl") {
        o.format = Format::Jsonl;
    } else {
        why = "'" + shown(v) + "' is neither text nor jsonl";
        return false;
    }
    return true;
}

std::optional<std::string> showFormat(const Options &o) { return o.format == Format::Text ? "text" : "jsonl"; }

std::optional<std::string> showMinutes(const Options &o) { return shortDecimal(o.mapMinutes); }

bool setTag(Options &o, const OptionRow &, const std::string &v, std::string &) {
    o.tag = v;
    return true;
}

constexpr Range kNoRange{};
constexpr Range between(double low, double high) { return Range{low, high, false}; }
constexpr Range aboveAtMost(double low, double high) { return Range{low, high, true}; }

const std::vector<OptionRow> kTable = {
    {"plugin", 0, "PATH", ValueKind::Text, Group::Server, false, kNoRange, "module to load",
     "Quorvex_PLG next to this program", setText<&Options::plugin>, showText<&Options::plugin>},
    {"seed", 0, "N", ValueKind::Number, Group::Server, true, between(0, 4294967295.0),
     "seed of the server's random numbers", nullptr, setWhole<&Options::seed>, showWhole<&Options::seed>},
    {"fps", 0, "N", ValueKind::Number, Group::Server, true, between(1, 10000), "server frames per second", nullptr,
     setWhole<&Options::fps>, showWhole<&Options::fps>},
    {"max-clients", 0, "N", ValueKind::Number, Group::Server, true, between(1, 256), "player slots", nullptr,
     setWhole<&Options::maxClients>, showWhole<&Options::maxClients>},
    {"players", 0, "N", ValueKind::Number, Group::Server, true, between(0, 256),
     "clients connected at each map start, in the lowest slots that are not non-clients", nullptr,
     setWhole<&Options::players>, showWhole<&Options::players>},
    {"admins", 0, "LIST", ValueKind::List, Group::Server, true, kNoRange,
     "slots whose players have access, e.g. 1,3,5-7; empty for none", nullptr, setList<&Options::admins>,
     showList<&Options::admins>},
    {"non-clients", 0, "LIST", ValueKind::List, Group::Server, true, kNoRange,
     "slots holding an entity that is not a client", "the highest slot, when the players leave it free",
     setList<&Options::nonClients>, showList<&Options::nonClients>},
    {"tag", 0, "TEXT", ValueKind::Text, Group::Server, true, kNoRange, "host tag in the chat lines", nullptr, setTag,
     showText<&Options::tag>},
    {"cvar", 0, "NAME=VALUE", ValueKind::Variable, Group::Server, true, kNoRange,
     "set a server variable before the run; repeatable", "sv_gravity=800, sv_maxspeed=320", setCvar, showCvars},
    {"maps", 0, "N", ValueKind::Number, Group::Server, true, between(1, 1000), "maps to play",
     "1, or as many as the scenario's map changes need", setWhole<&Options::maps>, showWhole<&Options::maps>},
    {"map-minutes", 0, "M", ValueKind::Number, Group::Server, true, aboveAtMost(0, 24 * 60),
     "length of each map in minutes, a decimal", nullptr, setMinutes, showMinutes},
    {"scenario", 0, "FILE", ValueKind::Text, Group::Server, false, kNoRange,
     "timed actions, one a line, after optional setup lines; none for no actions",
     "the admin in slot 1 typing !eventtest at 60 s", setText<&Options::scenario>, showText<&Options::scenario>},
    {"format", 0, "text|jsonl", ValueKind::Text, Group::Output, false, kNoRange,
     "readable timeline, or one JSON object a line", nullptr, setFormat, showFormat},
    {"timeline", 0, "FILE.svg", ValueKind::Text, Group::Output, false, kNoRange,
     "also draw the events and the server variables as an SVG picture, renamed into place when the run succeeds; "
     "it replaces only a regular file",
     "none", setText<&Options::timeline>, showText<&Options::timeline>},
    {"quiet", 'q', nullptr, ValueKind::Flag, Group::Output, false, kNoRange, "print the summary only", "",
     setFlag<&Options::quiet>, showFlag<&Options::quiet>},
    {"verbose", 'v', nullptr, ValueKind::Flag, Group::Output, false, kNoRange,
     "text: every message on its own line, with every field, instead of one line per message kind and call", "",
     setFlag<&Options::verbose>, showFlag<&Options::verbose>},
    {"help", 'h', nullptr, ValueKind::Flag, Group::Info, false, kNoRange, "show this help and exit", "",
     setFlag<&Options::help>, showFlag<&Options::help>},
    {"version", 'V', nullptr, ValueKind::Flag, Group::Info, false, kNoRange, "show the version and exit", "",
     setFlag<&Options::version>, showFlag<&Options::version>},
    {"help-markdown", 0, nullptr, ValueKind::Flag, Group::Hidden, false, kNoRange,
     "print the options as the Markdown table of the docs and exit", "", setFlag<&Options::helpMarkdown>,
     showFlag<&Options::helpMarkdown>},
};

// Exact name first, then a unique prefix, as getopt_long does.
const OptionRow *findLong(const std::string &name, std::string &error) {
    std::vector<const OptionRow *> found;
    for (const OptionRow &o : kTable) {
        if (name == o.name) return &o;
        if (std::string(o.name).compare(0, name.size(), name) == 0) found.push_back(&o);
    }
    if (found.size() == 1) return found[0];
    if (found.empty()) {
        error = "unrecognized option '--" + shown(name) + "'";
        return nullptr;
    }
    error = "option '--" + name + "' is ambiguous; possibilities:";
    for (const OptionRow *o : found) error += std::string(" '--") + o->name + "'";
    return nullptr;
}

const OptionRow *findShort(char c) {
    for (const OptionRow &o : kTable)
        if (o.shortName == c) return &o;
    return nullptr;
}

const OptionRow *findExact(const std::string &name) {
    for (const OptionRow &o : kTable)
        if (name == o.name) return &o;
    return nullptr;
}

// The option as the user gave it: "--players", or "FILE:LINE: players".
std::string label(const Options &opts, const std::string &option) {
    auto it = opts.from.find(option);
    if (it == opts.from.end() || it->second.source != Source::Scenario) return "--" + option;
    return opts.scenario + ":" + std::to_string(it->second.line) + ": " + option;
}

}  // namespace

const char *sourceName(Source s) {
    static const char *const names[] = {"default", "scenario", "command line"};
    return names[static_cast<int>(s)];
}

const std::vector<OptionRow> &optionTable() { return kTable; }

std::string settableNames() {
    std::string out;
    for (const OptionRow &o : kTable)
        if (o.inScenario) out += (out.empty() ? "" : ", ") + std::string(o.name);
    return out;
}

std::string rangeText(const Range &r) {
    if (r.high == 0) return "";
    if (r.aboveLow) return "above " + shortDecimal(r.low) + ", at most " + shortDecimal(r.high);
    return shortDecimal(r.low) + " to " + shortDecimal(r.high);
}

std::string defaultText(const OptionRow &row) {
    if (row.defaultText != nullptr) return row.defaultText;
    return row.show(Options{}).value_or("");
}

bool parseOptions(const std::vector<std::string> &args, Options &opts, std::string &error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--") {
            if (i + 1 < args.size()) {
                error = "unexpected argument '" + shown(args[i + 1]) + "'";
                return false;
            }
            break;
        }
        const OptionRow *row = nullptr;
        std::string shownName, value;
        bool hasValue = false;
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            row = findLong(arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2), error);
            if (row == nullptr) return false;
            shownName = std::string("--") + row->name;
            if (eq != std::string::npos) {
                if (row->valueName == nullptr) {
                    error = "option '" + shownName + "' doesn't allow an argument";
                    return false;
                }
                value = arg.substr(eq + 1);
                hasValue = true;
            }
        } else if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
            row = findShort(arg[1]);
            if (row == nullptr) {
                error = "invalid option -- '" + shown(arg.substr(1)) + "'";
                return false;
            }
            shownName = arg;
        } else {
            error = "unexpected argument '" + shown(arg) + "'";
            return false;
        }
        if (row->valueName != nullptr && !hasValue) {
            if (i + 1 >= args.size()) {
                error = "option '" + shownName + "' requires an argument (" + row->valueName + ")";
                return false;
            }
            value = args[++i];
        }
        std::string why;
        if (!row->set(opts, *row, value, why)) {
            error = shownName + ": " + why;
            return false;
        }
        opts.from[row->name] = Origin{Source::CommandLine, 0};
        if (row->kind == ValueKind::Variable) opts.cvarFrom[opts.cvars.back().first] = Origin{Source::CommandLine, 0};
    }
    return true;
}

bool applySetting(Options &opts, const std::string &name, const std::string &value, int line, std::string &error) {
    const OptionRow *row = findExact(name);
    if (row == nullptr || !row->inScenario) {
        error = "'" + shown(name) + "' is not a setting a scenario can make; it can set " + settableNames();
        return false;
    }
    const Origin here{Source::Scenario, line};
    if (row->kind == ValueKind::Variable) {
        Options scratch;
        if (!row->set(scratch, *row, value, error)) {
            error = name + ": " + error;
            return false;
        }
        const auto &[variable, number] = scratch.cvars.back();
        auto [it, fresh] = opts.cvarFrom.emplace(variable, here);
        if (fresh) opts.cvars.emplace_back(variable, number);
        if (fresh || it->second.source == Source::CommandLine) return true;
        error = name + ": " + variable + " is already set on line " + std::to_string(it->second.line);
        return false;
    }
    auto it = opts.from.find(name);
    if (it != opts.from.end() && it->second.source == Source::Scenario) {
        error = name + " is already set on line " + std::to_string(it->second.line);
        return false;
    }
    // The command line overrides the file; the value must still be sound.
    Options scratch;
    Options &target = it == opts.from.end() ? opts : scratch;
    if (!row->set(target, *row, value, error)) {
        error = name + ": " + error;
        return false;
    }
    if (it == opts.from.end()) opts.from[name] = here;
    return true;
}

bool checkOptions(Options &opts, std::string &error) {
    const auto outside = [&](const std::vector<int> &list) {
        return std::find_if(list.begin(), list.end(), [&](int n) { return n > opts.maxClients; });
    };
    if (!opts.given("non-clients")) {
        // The highest slot holds a non-client when the players leave it free.
        opts.nonClients.clear();
        if (opts.players < opts.maxClients) opts.nonClients.push_back(opts.maxClients);
    }
    const std::string slots = std::to_string(opts.maxClients);
    if (auto it = outside(opts.nonClients); it != opts.nonClients.end()) {
        error = label(opts, "non-clients") + ": slot " + std::to_string(*it) + " is outside 1.." + slots;
        return false;
    }
    if (auto it = outside(opts.admins); it != opts.admins.end()) {
        error = label(opts, "admins") + ": slot " + std::to_string(*it) + " is outside 1.." + slots;
        return false;
    }
    const int free = opts.maxClients - static_cast<int>(opts.nonClients.size());
    if (opts.players > free) {
        error = label(opts, "players") + ": " + std::to_string(opts.players) + " players do not fit in " + slots +
                " slots with " + std::to_string(opts.nonClients.size()) + " non-clients";
        return false;
    }
    return true;
}

std::vector<int> clientSlots(const Options &opts) {
    std::vector<int> slots;
    const std::set<int> others(opts.nonClients.begin(), opts.nonClients.end());
    for (int n = 1; n <= opts.maxClients && static_cast<int>(slots.size()) < opts.players; ++n)
        if (others.count(n) == 0) slots.push_back(n);
    return slots;
}

std::vector<OptionValue> optionValues(const Options &opts) {
    std::vector<OptionValue> out;
    for (const OptionRow &row : kTable) {
        if (row.group == Group::Info || row.group == Group::Hidden || row.kind == ValueKind::Variable) continue;
        auto it = opts.from.find(row.name);
        out.push_back({&row, row.show(opts), it == opts.from.end() ? Origin{} : it->second});
    }
    return out;
}

}  // namespace qvcli
