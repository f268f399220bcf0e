// options.cpp: the option table of quorvex-sim, its value readers, and the command line read through it.
#include "setup/options.h"

#include "qvsim/number_text.h"
#include "setup/values.h"

#include <array>
#include <filesystem>
#include <set>
#include <type_traits>

namespace qvcli {

using qvsim::shortDecimal;

namespace {

// Reads a whole number into the member Field; the row's bounds are doubles cast to long long, so
// seed's high of 4294967295.0 becomes 4294967295.
template <auto Field>
bool setWhole(Options &o, const OptionRow &row, const std::string &v, std::string &why) {
    long long n = 0;
    const auto low = static_cast<long long>(row.range.low), high = static_cast<long long>(row.range.high);
    if (!wholeNumber(v, low, high, n)) {
        why = quoted(v) + " is not a whole number from " + rangeText(row.range);
        return false;
    }
    // The range check comes first, so only values inside the row's range are narrowed to Field's
    // own type.
    o.*Field = static_cast<std::decay_t<decltype(o.*Field)>>(n);
    return true;
}

template <auto Field>
std::optional<std::string> showWhole(const Options &o) {
    // Used both for the value an output shows and, on a default-built Options, for the default
    // column of help.
    return std::to_string(o.*Field);
}

// Slots within the slot count, which the table sets first.
template <auto Field>
bool setList(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    // slotList reads maxClients as it stands when this row is applied, which is why the table
    // lists max-clients before admins and non-clients.
    return slotList(v, o.maxClients, o.*Field, why);
}

template <auto Field>
std::optional<std::string> showList(const Options &o) {
    std::string out;
    // Joins the slots with commas, e.g. {1, 3, 5} as "1,3,5"; an empty list gives "", a value,
    // unlike showText, which gives none.
    for (int n : o.*Field) out += (out.empty() ? "" : ",") + std::to_string(n);
    return out;
}

// A text that must not be empty.
template <auto Field>
bool setText(Options &o, const OptionRow &row, const std::string &v, std::string &why) {
    if (v.empty()) {
        // The reason names the row's value name, e.g. "the PATH is empty"; every row that uses
        // setText has a value name.
        why = std::string("the ") + row.valueName + " is empty";
        return false;
    }
    o.*Field = v;
    return true;
}

// A text where empty means none.
template <auto Field>
std::optional<std::string> showText(const Options &o) {
    // None makes defaultText fall back to "" and leaves shownOption without a value.
    if ((o.*Field).empty()) return std::nullopt;
    return o.*Field;
}

template <auto Field>
bool setFlag(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    // A flag only turns on: a non-empty value is refused, and nothing here sets it back to false.
    if (!v.empty()) {
        why = "takes no value, but was given " + quoted(v);
        return false;
    }
    o.*Field = true;
    return true;
}

template <auto Field>
std::optional<std::string> showFlag(const Options &o) {
    return o.*Field ? "true" : "false";
}

bool setMinutes(Options &o, const OptionRow &row, const std::string &v, std::string &why) {
    double m = 0;
    // The low bound is excluded and the high one included, so with map-minutes' range 0 is refused
    // while 0.5 and 1440 are taken.
    if (!plainDecimal(v, m) || m <= row.range.low || m > row.range.high) {
        why = quoted(v) + " is not a number of minutes " + rangeText(row.range);
        return false;
    }
    o.mapMinutes = m;
    return true;
}

// shortDecimal prints the minutes back in short form, for the shown value and the default column.
std::optional<std::string> showMinutes(const Options &o) { return shortDecimal(o.mapMinutes); }

bool setCvar(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    std::string name;
    float value = 0;
    if (!variableSetting(v, name, value, why)) return false;
    // Each --cvar appends, so a name given twice is listed twice; jsonlSettings later keeps the
    // last value.
    o.cvars.emplace_back(name, value);
    return true;
}

// A list of variables as NAME=VALUE,NAME=VALUE.
template <std::vector<std::pair<std::string, float>> Options::*list>
std::optional<std::string> showVariables(const Options &o) {
    std::string out;
    // Each pair prints as NAME=VALUE with shortDecimal, comma-joined; an empty list shows as none,
    // so the default column uses the row's own default text.
    for (const auto &[name, value] : o.*list) out += (out.empty() ? "" : ",") + name + "=" + shortDecimal(value);
    if (out.empty()) return std::nullopt;
    return out;
}

// NAME=VALUE,NAME=VALUE...: each given adds to the list.
bool setMapConfig(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    // Splits at each comma and hands every piece to variableSetting: "a=1,b=2" adds (a, 1) and
    // then (b, 2); pieces added before a piece fails stay in mapConfig.
    std::size_t from = 0;
    do {
        const std::size_t comma = v.find(',', from);
        std::string name;
        float value = 0;
        // A trailing comma or an empty value gives an empty piece, which variableSetting judges
        // like any other.
        if (!variableSetting(v.substr(from, comma == std::string::npos ? std::string::npos : comma - from), name, value,
                             why))
            return false;
        o.mapConfig.emplace_back(name, value);
        // from becomes npos after the last piece, which ends the loop; otherwise it moves just
        // past the comma.
        from = comma == std::string::npos ? comma : comma + 1;
    } while (from != std::string::npos);
    return true;
}

bool setFormat(Options &o, const OptionRow &, const std::string &v, std::string &why) {
    // Only the exact lower-case words are taken; "Text" or "JSONL" are refused.
    if (v == "text") {
        o.format = Format::Text;
    } else if (v == "jsonl") {
        o.format = Format::Jsonl;
    } else {
        why = quoted(v) + " is neither text nor jsonl";
        return false;
    }
    return true;
}

std::optional<std::string> showFormat(const Options &o) { return o.format == Format::Text ? "text" : "jsonl"; }

// Any text is taken, the empty one included, unlike setText; an empty tag then shows as none.
bool setTag(Options &o, const OptionRow &, const std::string &v, std::string &) {
    o.tag = v;
    return true;
}

constexpr Range kNoRange{};
// aboveLow only changes how rangeText words a range, "above 0, at most 1440" against "1 to 10000";
// each setter makes its own check.
constexpr Range between(double low, double high) { return Range{low, high, false}; }
constexpr Range aboveAtMost(double low, double high) { return Range{low, high, true}; }

// Table order is the order the run's settings are made in: max-clients
// before the slot lists and the players that are checked against it.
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
     "clients when the run starts, in the lowest slots that are not non-clients; each connects again at every map "
     "start, and one a scenario disconnects stays out until it connects",
     nullptr, setWhole<&Options::players>, showWhole<&Options::players>},
    {"admins", 0, "LIST", ValueKind::List, Group::Server, true, kNoRange,
     "slots whose players have access, e.g. 1,3,5-7; empty for none", nullptr, setList<&Options::admins>,
     showList<&Options::admins>},
    {"non-clients", 0, "LIST", ValueKind::List, Group::Server, true, kNoRange,
     "slots holding an entity that is not a client", "the highest slot, when the players leave it free",
     setList<&Options::nonClients>, showList<&Options::nonClients>},
    {"tag", 0, "TEXT", ValueKind::Text, Group::Server, true, kNoRange, "host tag in the chat lines", nullptr, setTag,
     showText<&Options::tag>},
    {"cvar", 0, "NAME=VALUE", ValueKind::Variable, Group::Server, true, kNoRange,
     "set a server variable before the run (NAME VALUE also works); repeatable", "sv_gravity=800, sv_maxspeed=320",
     setCvar, showVariables<&Options::cvars>},
    {"map-config", 0, "NAME=VALUE,...", ValueKind::Text, Group::Server, true, kNoRange,
     "variables the server config sets at each map start, after the game's own resets (sv_gravity=800); "
     "repeatable",
     "none", setMapConfig, showVariables<&Options::mapConfig>},
    {"bare-map-start", 0, nullptr, ValueKind::Flag, Group::Server, true, kNoRange,
     "a map start runs neither the game's resets nor the map config: the module alone changes the variables", "",
     setFlag<&Options::bareMapStart>, showFlag<&Options::bareMapStart>},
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
    {"report", 0, "FILE.html", ValueKind::Text, Group::Output, false, kNoRange,
     "also write a self-contained HTML page that plays back what each player's client shows, renamed into place when "
     "the run succeeds; it replaces only a regular file",
     "none", setText<&Options::report>, showText<&Options::report>},
    {"quiet", 'q', nullptr, ValueKind::Flag, Group::Output, false, kNoRange, "print the summary only", "",
     setFlag<&Options::quiet>, showFlag<&Options::quiet>},
    {"verbose", 'v', nullptr, ValueKind::Flag, Group::Output, false, kNoRange,
     "text: every message on its own line, with every field, instead of one line per message kind and call", "",
     setFlag<&Options::verbose>, showFlag<&Options::verbose>},
    {"help", 'h', nullptr, ValueKind::Flag, Group::Info, false, kNoRange, "show this help and exit", "", nullptr,
     nullptr},
    {"version", 'V', nullptr, ValueKind::Flag, Group::Info, false, kNoRange, "show the version and exit", "", nullptr,
     nullptr},
    {"help-markdown", 0, nullptr, ValueKind::Flag, Group::Hidden, false, kNoRange,
     "print the options as the Markdown table of the docs and exit", "", nullptr, nullptr},
};

// The options that ask for something other than a run.
const std::pair<const char *, bool CommandLine::*> kInfoFlags[] = {
    {"help", &CommandLine::help}, {"version", &CommandLine::version}, {"help-markdown", &CommandLine::helpMarkdown}};

// Indexed by Source, so the order must match that enum; the static_assert checks only the count.
constexpr std::array kSourceNames = {"default", "scenario", "command line"};
static_assert(kSourceNames.size() == kSourceCount, "a name for every source");

// Exact name first, then a unique prefix, as getopt_long does.
const OptionRow *findLong(const std::string &name, std::string &error) {
    // An exact name returns at once even if it also starts a longer name: "--help" is help, "--he"
    // is ambiguous between help and help-markdown, and "--rep" finds report.
    std::vector<const OptionRow *> found;
    for (const OptionRow &o : kTable) {
        if (name == o.name) return &o;
        // An empty name, as in "--=x", is a prefix of every name, so it is reported as ambiguous
        // with the whole table listed.
        if (std::string(o.name).compare(0, name.size(), name) == 0) found.push_back(&o);
    }
    if (found.size() == 1) return found[0];
    if (found.empty()) {
        error = "unrecognized option " + quoted("--" + name);
        return nullptr;
    }
    error = "option '--" + name + "' is ambiguous; possibilities:";
    for (const OptionRow *o : found) error += std::string(" '--") + o->name + "'";
    return nullptr;
}

const OptionRow *findShort(char c) {
    for (const OptionRow &o : kTable)
        if (o.shortName == c) return &o;
    // Only the letters q, v, h and V appear in the table; any other letter finds nothing.
    return nullptr;
}

// An argument that is no option: a scenario file given without --scenario
// gets a hint.
std::string unexpected(const std::string &arg) {
    std::string error = "unexpected argument " + quoted(arg);
    std::error_code ec;
    // The hint is added only when the argument names an existing regular file; the error_code form
    // returns false instead of throwing when the check fails.
    if (std::filesystem::is_regular_file(arg, ec)) error += "; to play it as a scenario, give --scenario " + arg;
    return error;
}

// Reads the argument list one option at a time.
class ArgReader {
public:
    ArgReader(const std::vector<std::string> &args, CommandLine &out) : args_(args), out_(out) {}
    bool read(std::string &error);

private:
    bool readLong(const std::string &arg, std::string &error);
    bool readShorts(const std::string &arg, std::string &error);
    // Notes the option, with its value: `attached` when given in the same
    // argument, else the next argument.
    bool take(const OptionRow &row, const std::string &spelt, const std::string *attached, std::string &error);

    // Both the list and the result are borrowed; parseCommandLine makes the reader a temporary, so
    // both outlive it.
    const std::vector<std::string> &args_;
    CommandLine &out_;
    // Index of the next argument to read; take also advances it when an option's value is the next
    // argument.
    std::size_t next_ = 0;
};

bool ArgReader::read(std::string &error) {
    while (next_ < args_.size()) {
        const std::string &arg = args_[next_++];
        // "--" ends the options, and any argument after it is refused with the same hint as a
        // stray argument, rather than taken as an operand.
        if (arg == "--") {
            if (next_ < args_.size()) {
                error = unexpected(args_[next_]);
                return false;
            }
            return true;
        }
        // The size checks send a bare "-" to the unexpected-argument error, and keep "--" from
        // reaching readLong.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (!readLong(arg, error)) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            if (!readShorts(arg, error)) return false;
        } else {
            error = unexpected(arg);
            return false;
        }
    }
    return true;
}

bool ArgReader::readLong(const std::string &arg, std::string &error) {
    // The name runs to the first '=', so "--seed=7" looks up "seed" with "7", and "--cvar=a=1"
    // gives the value "a=1".
    const std::size_t eq = arg.find('=');
    const OptionRow *row = findLong(arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2), error);
    if (row == nullptr) return false;
    // Errors and stored options use the full name even when only a prefix was typed.
    const std::string spelt = std::string("--") + row->name;
    if (eq == std::string::npos) return take(*row, spelt, nullptr, error);
    // Giving a flag a value with '=' is refused here, before take.
    if (row->valueName == nullptr) {
        error = "option '" + spelt + "' doesn't allow an argument";
        return false;
    }
    const std::string value = arg.substr(eq + 1);
    return take(*row, spelt, &value, error);
}

// "-q", "-qv": each letter an option; one that takes a value takes the rest
// of the argument, or the next argument.
bool ArgReader::readShorts(const std::string &arg, std::string &error) {
    // Letters are read left to right, so "-qv" takes quiet and then verbose; a letter that takes a
    // value ends the argument, "-xVAL" handing over "VAL" and a bare "-x" the next argument.
    for (std::size_t i = 1; i < arg.size(); ++i) {
        const OptionRow *row = findShort(arg[i]);
        if (row == nullptr) {
            // The error message follows getopt's wording for an unknown letter.
            error = "invalid option -- " + quoted(std::string(1, arg[i]));
            return false;
        }
        const std::string spelt = std::string("-") + arg[i];
        if (row->valueName == nullptr) {
            if (!take(*row, spelt, nullptr, error)) return false;
            continue;
        }
        const std::string rest = arg.substr(i + 1);
        return take(*row, spelt, rest.empty() ? nullptr : &rest, error);
    }
    return true;
}

bool ArgReader::take(const OptionRow &row, const std::string &spelt, const std::string *attached, std::string &error) {
    // Info flags are marked before the setter check, so --help is recorded even though its row has
    // no setter and stores no value.
    for (const auto &[name, flag] : kInfoFlags)
        if (row.name == std::string(name)) out_.*flag = true;
    // Rows without a setter, the three info options, add nothing to values.
    if (row.set == nullptr) return true;
    // A flag is stored with an empty value, and an attached value is stored as given, even an
    // empty one from "--tag=".
    if (row.valueName == nullptr || attached != nullptr) {
        out_.values.emplace_back(&row, attached ? *attached : "");
        return true;
    }
    // An option that needs a value is an error at the end of the list; otherwise the next argument
    // is its value even if it starts with '-', so "--tag -q" sets the tag to "-q".
    if (next_ >= args_.size()) {
        error = "option '" + spelt + "' requires an argument (" + row.valueName + ")";
        return false;
    }
    // values keeps command-line order, repeats included; last reads it backwards.
    out_.values.emplace_back(&row, args_[next_++]);
    return true;
}

}  // namespace

const char *sourceName(Source s) { return kSourceNames[static_cast<std::size_t>(s)]; }

const std::vector<OptionRow> &optionTable() { return kTable; }

// The names of rows a scenario may set, in table order and comma-joined; help prints them in its
// scenario paragraph.
std::string settableNames() {
    std::string out;
    for (const OptionRow &o : kTable)
        if (o.inScenario) out += (out.empty() ? "" : ", ") + std::string(o.name);
    return out;
}

std::string rangeText(const Range &r) {
    // A high of 0 means the row has no range, and it prints none.
    if (r.high == 0) return "";
    if (r.aboveLow) return "above " + shortDecimal(r.low) + ", at most " + shortDecimal(r.high);
    return shortDecimal(r.low) + " to " + shortDecimal(r.high);
}

std::string defaultText(const OptionRow &row) {
    // The row's own default text wins; otherwise the value a default-built Options shows, or ""
    // when it shows none.
    if (row.defaultText != nullptr) return row.defaultText;
    return row.show(Options{}).value_or("");
}

const std::string *CommandLine::last(const std::string &option) const {
    // Scans from the back so the latest occurrence wins: "--seed 1 --seed 2" gives "2"; nullptr
    // when the option was not given.
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (option == it->first->name) return &it->second;
    return nullptr;
}

bool parseCommandLine(const std::vector<std::string> &args, CommandLine &out, std::string &error) {
    // out is reset first, so nothing from an earlier parse survives, whether or not this one
    // succeeds.
    out = CommandLine{};
    return ArgReader(args, out).read(error);
}

const OptionRow *findOption(const std::string &name) {
    // Exact names only, unlike the prefix matching of the command line.
    for (const OptionRow &o : kTable)
        if (name == o.name) return &o;
    return nullptr;
}

std::vector<int> clientSlots(const Options &opts) {
    std::vector<int> slots;
    const std::set<int> others(opts.nonClients.begin(), opts.nonClients.end());
    // Fills the lowest slots that are not non-clients, stopping at players or past maxClients:
    // maxClients 4, nonClients {2} and players 3 give {1, 3, 4}, and players 5 still gives those
    // three.
    for (int n = 1; n <= opts.maxClients && static_cast<int>(slots.size()) < opts.players; ++n)
        if (others.count(n) == 0) slots.push_back(n);
    return slots;
}

std::vector<OptionValue> optionValues(const Options &opts) {
    std::vector<OptionValue> out;
    for (const OptionRow &row : kTable) {
        // Info, hidden and variable rows are left out, the variables being shown apart in
        // jsonlSettings; each other row gives its shown value and where it was set, or a default
        // Origin when from has no entry.
        if (row.group == Group::Info || row.group == Group::Hidden || row.kind == ValueKind::Variable) continue;
        auto it = opts.from.find(row.name);
        out.push_back({&row, row.show(opts), it == opts.from.end() ? Origin{} : it->second});
    }
    return out;
}

}  // namespace qvcli
