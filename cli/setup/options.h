// options.h: the option table of quorvex-sim, and the command line and scenario setup lines read through it.
#ifndef QVCLI_OPTIONS_H
#define QVCLI_OPTIONS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvcli {

enum class Format { Text, Jsonl };

// Where an option's value came from.
enum class Source { Default, Scenario, CommandLine };
constexpr int kSourceCount = static_cast<int>(Source::CommandLine) + 1;
const char *sourceName(Source s);

struct Origin {
    Source source = Source::Default;
    int line = 0;  // the scenario line, for Source::Scenario
};

struct Options {
    std::string plugin;  // path of the module to load; the one beside the program when not given
    std::uint32_t seed = 1;
    int fps = 100;
    int maxClients = 16;
    int players = 12;
    std::vector<int> admins{1};
    std::vector<int> nonClients;  // when not given: the highest slot, if the players leave it free
    std::string tag = "Quorvex";
    std::vector<std::pair<std::string, float>> cvars;      // in the order given
    std::vector<std::pair<std::string, float>> mapConfig;  // set at each map start, in order
    bool bareMapStart = false;                             // no game resets, no map config
    int maps = 1;                                          // when not given: as many as the scenario's map changes need
    double mapMinutes = 30;
    std::string scenario;  // empty: the built-in default scenario; "none": no actions
    Format format = Format::Text;
    std::string timeline;  // SVG path, empty for none
    std::string report;    // HTML path, empty for none
    bool quiet = false;
    bool verbose = false;  // text: every message on its own line

    std::map<std::string, Origin> from;      // by option name; absent: the default
    std::map<std::string, Origin> cvarFrom;  // by variable name
    bool given(const std::string &option) const { return from.count(option) != 0; }
};

// What kind of value an option takes, and so how it is shown.
enum class ValueKind { Flag, Number, List, Text, Variable };
// Where --help lists an option; Hidden ones are left out of it and the docs.
enum class Group { Server, Output, Info, Hidden };

// Values an option accepts; high == 0 when the option has no numeric range.
struct Range {
    double low = 0, high = 0;
    bool aboveLow = false;  // low itself is refused
};

struct OptionRow;
// Reads `value` into the options; a value that depends on another (a slot
// list on the slot count) reads that other as already set.
using Setter = bool (*)(Options &, const OptionRow &, const std::string &value, std::string &why);
using Shower = std::optional<std::string> (*)(const Options &);  // nullopt: none

// One option: its spelling, what --help and the docs say of it, and how it
// reads and shows its value.
struct OptionRow {
    const char *name;
    char shortName;         // 0 for none
    const char *valueName;  // nullptr: takes no value
    ValueKind kind;
    Group group;
    bool inScenario;  // a scenario's setup lines may set it
    Range range;
    const char *help;
    const char *defaultText;  // nullptr: the value an untouched Options holds
    Setter set;               // nullptr for the options that ask for no run (--help, --version)
    Shower show;              // nullptr likewise
};

const std::vector<OptionRow> &optionTable();

// The options a scenario's setup lines may set: "seed, fps, ...".
std::string settableNames();

// "1 to 10000", "above 0, at most 1440"; "" without a range.
std::string rangeText(const Range &r);
// What --help and the docs give as the default; "" for none.
std::string defaultText(const OptionRow &row);

// What the command line gave: each option's values as written, in order,
// before any is checked (they are checked as the run's settings are made,
// settings.h), and the flags that ask for something other than a run.
struct CommandLine {
    std::vector<std::pair<const OptionRow *, std::string>> values;
    bool help = false, helpMarkdown = false, version = false;
    // The last value given for the option, or nullptr.
    const std::string *last(const std::string &option) const;
};

// Reads argv[1..] (GNU style: --name VALUE, --name=VALUE, unique
// abbreviations, -h, -V, -q, -v, combined as -qv, and "--").  On failure
// returns false with `error` naming the option and the problem.
bool parseCommandLine(const std::vector<std::string> &args, CommandLine &out, std::string &error);

// The option named exactly so, or nullptr.
const OptionRow *findOption(const std::string &name);

// The slots the players occupy: the first `players` slots that are not
// non-clients.
std::vector<int> clientSlots(const Options &opts);

// An option's value as shown in the run record, and where it came from.
struct OptionValue {
    const OptionRow *row;
    std::optional<std::string> text;  // nullopt: none
    Origin origin;
};
// Every option a run uses (not --help and the like, nor --cvar), table order.
std::vector<OptionValue> optionValues(const Options &opts);

}  // namespace qvcli

#endif
