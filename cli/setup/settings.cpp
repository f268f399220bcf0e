// settings.cpp: makes a run's settings once: the options from the command line over the scenario's setup lines,
// the defaults that depend on others, the cross-checks, the server they describe, and the scenario checked against it.
#include "setup/settings.h"

#include "format/numbers.h"
#include "qvsim/session.h"
#include "setup/values.h"

#include <algorithm>
#include <map>

namespace qvcli {

namespace {

// fillDefaults clamps the scenario's need to this, so a file with 1500 map changes defaults to
// 1000 maps, and checkScenario then reports the excess against the limit mapsLimit words for an
// unrecorded "maps".
constexpr int kMostMaps = 1000;  // the top of --maps

// Makes the options in steps, keeping the first error.
class Settler {
public:
    // Only references are kept, so the command line and scenario must outlive the Settler; settle
    // builds one for a single call to make.
    Settler(const CommandLine &commandLine, const Scenario &scenario)
        : commandLine_(commandLine), scenario_(scenario) {}

    // The options every step has made; false with `error` at the first that fails.
    bool make(const std::string &defaultPlugin, Options &out, SetupError &error);

private:
    bool settingsAreKnown();
    bool readOption(const OptionRow &row);
    bool readVariables(const OptionRow &row);
    bool playersFit();
    void fillDefaults(const std::string &defaultPlugin);

    std::vector<const std::string *> commandLineValues(const OptionRow &row) const;
    std::vector<const Setting *> settingsFor(const OptionRow &row) const;
    // The option as the user gave it: "--players", or "FILE:LINE: players".
    std::string label(const std::string &option) const;
    bool fail(const std::string &message, bool usage) {
        error_ = SetupError{message, usage};
        return false;
    }
    bool failAt(const Setting &s, const std::string &why) {
        return fail(scenario_.file + ":" + std::to_string(s.line) + ": " + s.name + ": " + why, false);
    }

    const CommandLine &commandLine_;
    const Scenario &scenario_;
    Options opts_;
    SetupError error_;
};

// The steps run in a fixed order: unknown setup lines first, then each table row in order, then
// defaults (which read players, slots and what was given), then the fit check (which needs the
// defaulted non-clients). After a failure the loop skips every remaining row, and `out` is written
// only on success.
bool Settler::make(const std::string &defaultPlugin, Options &out, SetupError &error) {
    bool ok = settingsAreKnown();
    for (const OptionRow &row : optionTable()) {
        if (!ok || row.set == nullptr) continue;
        ok = row.kind == ValueKind::Variable ? readVariables(row) : readOption(row);
    }
    if (ok) fillDefaults(defaultPlugin);
    if (ok) ok = playersFit();
    if (!ok) {
        error = error_;
        return false;
    }
    out = opts_;
    return true;
}

// Every setup line names an option a file may set.
bool Settler::settingsAreKnown() {
    for (const Setting &s : scenario_.settings) {
        const OptionRow *row = findOption(s.name);
        // A null row is a name no option has; inScenario false is an option only the command line
        // may give; both get the same message listing what a file can set.
        if (row == nullptr || !row->inScenario)
            return fail(scenario_.file + ":" + std::to_string(s.line) + ": " + quoted(s.name) +
                            " is not a setting a scenario can make; it can set " + settableNames(),
                        false);
    }
    return true;
}

// The command line's values in order, then the file's one line: checked
// either way, kept only when the command line gave none.
bool Settler::readOption(const OptionRow &row) {
    // Command-line values are applied in the order given, so a later one overwrites an earlier
    // one; a refused value is a usage error.
    const std::vector<const std::string *> given = commandLineValues(row);
    for (const std::string *value : given) {
        std::string why;
        if (!row.set(opts_, row, *value, why)) return fail("--" + std::string(row.name) + ": " + why, true);
        opts_.from[row.name] = Origin{Source::CommandLine, 0};
    }
    const std::vector<const Setting *> lines = settingsFor(row);
    if (lines.size() > 1) return failAt(*lines[1], "already set on line " + std::to_string(lines[0]->line));
    if (lines.empty()) return true;
    // When the command line gave a value, the file's value is still parsed, but into a copy that
    // is thrown away: an invalid "players" line fails even under --players 4, and a valid one
    // leaves 4 and its CommandLine origin in place.
    Options scratch = opts_;
    std::string why;
    if (!row.set(given.empty() ? opts_ : scratch, row, lines[0]->value, why)) return failAt(*lines[0], why);
    if (given.empty()) opts_.from[row.name] = Origin{Source::Scenario, lines[0]->line};
    return true;
}

// --cvar and cvar lines: one line a variable; the command line overrides a
// variable's line.
bool Settler::readVariables(const OptionRow &row) {
    // Each --cvar value is applied in order, and cvars.back() is read as the variable that row.set
    // has just added, so its name is recorded as coming from the command line.
    for (const std::string *value : commandLineValues(row)) {
        std::string why;
        if (!row.set(opts_, row, *value, why)) return fail("--" + std::string(row.name) + ": " + why, true);
        opts_.cvarFrom[opts_.cvars.back().first] = Origin{Source::CommandLine, 0};
        opts_.from[row.name] = Origin{Source::CommandLine, 0};
    }
    // Duplicates in the file are caught by name, from the file's lines alone, so a variable set
    // twice there fails even when the command line overrides it.
    std::map<std::string, int> lineOf;
    for (const Setting *s : settingsFor(row)) {
        std::string name, why;
        float value = 0;
        if (!variableSetting(s->value, name, value, why)) return failAt(*s, why);
        if (auto [it, fresh] = lineOf.emplace(name, s->line); !fresh)
            return failAt(*s, name + " is already set on line " + std::to_string(it->second));
        // The emplace fails when the command line already holds the name, so that line is checked
        // but neither recorded nor added: --cvar x=800 with "cvar x 600" keeps only x=800, which
        // stays ahead of any file variables in cvars.
        if (opts_.cvarFrom.emplace(name, Origin{Source::Scenario, s->line}).second)
            opts_.cvars.emplace_back(name, value);
    }
    return true;
}

// The defaults that depend on other options.
void Settler::fillDefaults(const std::string &defaultPlugin) {
    // The highest slot holds a non-client when the players leave it free.
    if (!opts_.given("non-clients") && opts_.players < opts_.maxClients) opts_.nonClients = {opts_.maxClients};
    // An empty plugin after reading takes the caller's default.
    if (opts_.plugin.empty()) opts_.plugin = defaultPlugin;
    // Without --maps or a maps line the run plays what the scenario needs: two map changes give 3
    // maps.
    if (!opts_.given("maps")) opts_.maps = std::min(mapsNeeded(scenario_), kMostMaps);
}

// The players, the non-clients and the slots: the error blames the first of
// them the user gave.
bool Settler::playersFit() {
    // Players must fit in the slots the non-clients leave: 8 slots, 1 non-client and 8 players
    // fail since 8 > 7.
    const int slots = opts_.maxClients, others = static_cast<int>(opts_.nonClients.size());
    if (opts_.players <= slots - others) return true;
    const std::string players = std::to_string(opts_.players), nonClients = std::to_string(others);
    std::string blamed = "non-clients", why = nonClients + " non-clients leave " + std::to_string(slots - others) +
                                              " of the " + std::to_string(slots) + " slots, too few for the default " +
                                              players + " players";
    // Blame goes to players when given, else max-clients when given, else non-clients, so the
    // message names an option the user chose over one left at its default.
    if (opts_.given("players")) {
        blamed = "players";
        why =
            players + " players do not fit in " + std::to_string(slots) + " slots with " + nonClients + " non-clients";
    } else if (opts_.given("max-clients")) {
        blamed = "max-clients";
        why = std::to_string(slots) + " slots do not hold the default " + players + " players" +
              (others > 0 ? " and " + nonClients + " non-clients" : "");
    }
    const auto it = opts_.from.find(blamed);
    // The error is a usage error unless the blamed option came from a setup line, which --help
    // cannot explain.
    const bool fromFile = it != opts_.from.end() && it->second.source == Source::Scenario;
    // "set fewer players" is added only when the players were not given, since it then points at
    // an option the user had not set.
    return fail(label(blamed) + ": " + why + (opts_.given("players") ? "" : "; set fewer players"), !fromFile);
}

// Values are matched by row address and kept in command-line order; the pointers stay valid while
// commandLine_ lives.
std::vector<const std::string *> Settler::commandLineValues(const OptionRow &row) const {
    std::vector<const std::string *> out;
    for (const auto &[r, value] : commandLine_.values)
        if (r == &row) out.push_back(&value);
    return out;
}

// Setup lines for the row in file order, by exact name; the pointers point into scenario_.
std::vector<const Setting *> Settler::settingsFor(const OptionRow &row) const {
    std::vector<const Setting *> out;
    for (const Setting &s : scenario_.settings)
        if (s.name == row.name) out.push_back(&s);
    return out;
}

std::string Settler::label(const std::string &option) const {
    auto it = opts_.from.find(option);
    // Anything not recorded as coming from a file, defaults included, is named as its command-line
    // form.
    if (it == opts_.from.end() || it->second.source != Source::Scenario) return "--" + option;
    return scenario_.file + ":" + std::to_string(it->second.line) + ": " + option;
}

// Where the number of maps a scenario may use comes from.
std::string mapsLimit(const Options &opts) {
    const std::string maps = std::to_string(opts.maps);
    auto it = opts.from.find("maps");
    if (it == opts.from.end()) return "the " + maps + " a run may play (the most --maps allows)";
    if (it->second.source == Source::CommandLine) return "the " + maps + " set by --maps";
    return "the " + maps + " set by maps on line " + std::to_string(it->second.line);
}

}  // namespace

// The scenario is taken by value and moved into the result; the Settler reads it before the move.
// Scenario checks come after the options because they need the server those options describe, and
// their failures are never usage errors.
std::optional<RunSettings> settle(const CommandLine &commandLine, Scenario scenario, const std::string &defaultPlugin,
                                  SetupError &error) {
    Options opts;
    if (!Settler(commandLine, scenario).make(defaultPlugin, opts, error)) return std::nullopt;
    qvsim::ServerConfig server = serverConfig(opts);
    if (!checkScenario(scenario, server, mapsLimit(opts), error.message)) {
        error.usage = false;
        return std::nullopt;
    }
    return RunSettings{std::move(opts), std::move(scenario), std::move(server)};
}

std::optional<RunSettings> loadRunSettings(const CommandLine &commandLine, const std::string &defaultPlugin,
                                           SetupError &error) {
    // When --scenario is given more than once the last one counts; when it is absent the empty
    // path selects the default scenario.
    const std::string *path = commandLine.last("scenario");
    Scenario scenario;
    if (!loadScenario(path ? *path : "", scenario, error.message)) {
        error.usage = false;
        return std::nullopt;
    }
    return settle(commandLine, std::move(scenario), defaultPlugin, error);
}

qvsim::ServerConfig serverConfig(const Options &opts) {
    qvsim::ServerConfig c;
    c.maxClients = opts.maxClients;
    c.seed = opts.seed;
    c.fps = opts.fps;
    c.population = qvsim::Population{clientSlots(opts), opts.nonClients, opts.admins};
    c.tag = opts.tag;
    c.cvars = opts.cvars;
    // A bare map start turns off game resets and leaves mapConfig as the default-constructed
    // config rather than the options' one.
    c.gameResets = !opts.bareMapStart;
    if (!opts.bareMapStart) c.mapConfig = opts.mapConfig;
    c.maps = opts.maps;
    // Minutes to seconds: 30 gives 1800.
    c.mapSeconds = opts.mapMinutes * 60;
    return c;
}

std::vector<std::string> mapLoadWarnings(const qvsim::ServerConfig &config) {
    std::vector<std::string> out;
    // Without resets a map load changes no variable, so nothing is warned.
    if (!config.gameResets) return out;
    // Both tables are maps, for lookup by name.
    const std::map<std::string, float> kept(config.mapConfig.begin(), config.mapConfig.end());
    // A map built from a range keeps the first of equal keys, so reading cvars backwards keeps the
    // last assignment: [(x,1),(x,2)] gives x=2.
    const std::map<std::string, float> set(config.cvars.rbegin(), config.cvars.rend());  // the last of each
    for (const auto &[name, reset] : qvsim::worldSpawnSets()) {
        const auto it = set.find(name);
        // No warning for a variable that is not set, one set to the very value the map load gives
        // it, or one the map config keeps.
        if (it == set.end() || it->second == reset || kept.count(name) != 0) continue;
        const std::string value = name + "=" + shortDecimal(it->second);
        out.push_back("warning: " + value + " holds only until the first map loads, where the game sets " + name +
                      " to " + shortDecimal(reset) + "; --map-config " + value +
                      " keeps it, as a server's config does");
    }
    return out;
}

}  // namespace qvcli
