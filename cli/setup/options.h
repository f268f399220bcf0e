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
const char *sourceName(Source s);

struct Origin {
    Source source = Source::Default;
    int line = 0;  // the scenario line, for Source::Scenario
};

struct Options {
    std::string plugin;  // path of the module to load
    std::uint32_t seed = 1;
    int fps = 100;
    int maxClients = 16;
    int players = 12;
    std::vector<int> admins{1};
    std::vector<int> nonClients;  // filled by checkOptions() when not given
    std::string tag = "Quorvex";
    std::vector<std::pair<std::string, float>> cvars;  // in the order given
    int maps = 1;
    double mapMinutes = 30;
    std::string scenario;  // empty: the built-in default scenario; "none": no actions
    Format format = Format::Text;
    std::string timeline;  // SVG path, empty for none
    bool quiet = false;
    bool verbose = false;  // text: every message on its own line
    bool help = false;
    bool helpMarkdown = false;
    bool version = false;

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
    Setter set;
    Shower show;
};

const std::vector<OptionRow> &optionTable();

// The options a scenario's setup lines may set: "seed, fps, ...".
std::string settableNames();

// "1 to 10000", "above 0, at most 1440"; "" without a range.
std::string rangeText(const Range &r);
// What --help and the docs give as the default; "" for none.
std::string defaultText(const OptionRow &row);

// Parses argv[1..] (GNU style: --name VALUE, --name=VALUE, unique
// abbreviations, -h, -V, -q, -v, "--").  On failure returns false with `error`
// naming the option and the problem.  `plugin` is set only when given.
bool parseOptions(const std::vector<std::string> &args, Options &opts, std::string &error);

// A scenario's setup line "NAME VALUE" at `line`: sets the option unless the
// command line gave it.  On failure `error` names the option and the problem.
bool applySetting(Options &opts, const std::string &name, const std::string &value, int line, std::string &error);

// Cross-checks the values (slot lists against the slot count) and fills
// defaults that depend on others.
bool checkOptions(Options &opts, std::string &error);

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
