// main.cpp: quorvex-sim's entry: reads options and scenario, loads the module, runs, picks the exit status.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "outputs/jsonl/jsonl_output.h"
#include "outputs/text/text_output.h"
#include "outputs/timeline/svg.h"
#include "platform/output_path.h"
#include "platform/platform.h"
#include "qvsim/module.h"
#include "qvsim/population.h"
#include "qvsim/stream.h"
#include "run/progress.h"
#include "run/run.h"
#include "run/output_settings.h"
#include "setup/exit_status.h"
#include "setup/help.h"
#include "setup/options.h"
#include "setup/scenario.h"

namespace {

using namespace qvcli;

int fail(const std::string &message, bool usage = false) {
    std::cerr << "quorvex-sim: " << message << '\n';
    if (usage) std::cerr << "Try 'quorvex-sim --help' for more information.\n";
    return kExitUsage;
}

// Each violation with where and when it happened.
void reportViolations(const RunResult &r) {
    for (const qvsim::Violation &v : r.violations)
        std::cerr << "quorvex-sim: invariant broken in map " << v.map << " at t=" << v.time << ": " << v.check << '\n';
    if (r.violationCount > r.violations.size())
        std::cerr << "quorvex-sim: " << r.violationCount - r.violations.size() << " more violations not shown\n";
}

// The module built next to this program.
std::string defaultPlugin() { return programDirectory() + QV_MODULE_FILE; }

// The scenario's setup lines, under the command line's options.
bool applySettings(const Scenario &scenario, Options &opts, std::string &error) {
    for (const Setting &s : scenario.settings) {
        if (!applySetting(opts, s.name, s.value, s.line, error)) {
            error = scenario.file + ":" + std::to_string(s.line) + ": " + error;
            return false;
        }
    }
    return true;
}

ScenarioLimits limitsOf(const Options &opts, int maps) {
    ScenarioLimits limits;
    limits.maxClients = opts.maxClients;
    limits.mapSeconds = opts.mapMinutes * 60;
    limits.maps = maps;
    limits.mapsFixed = opts.given("maps");
    for (int n : clientSlots(opts)) limits.clients.insert(n);
    limits.nonClients.insert(opts.nonClients.begin(), opts.nonClients.end());
    return limits;
}

// The server the checked options describe, playing `maps` maps.
qvsim::ServerConfig serverOf(const Options &opts, int maps) {
    qvsim::ServerConfig c;
    c.maxClients = opts.maxClients;
    c.seed = opts.seed;
    c.fps = opts.fps;
    c.population = qvsim::Population{clientSlots(opts), opts.nonClients, opts.admins};
    c.tag = opts.tag;
    c.cvars = opts.cvars;
    c.maps = maps;
    c.mapSeconds = opts.mapMinutes * 60;
    return c;
}

// The picture's file exists from here on and goes away on every return but
// a good run's, which renames it into place.
bool preparePicture(const Options &opts, const Scenario &scenario, TimelinePicture &picture, std::string &error) {
    std::vector<NamedInput> inputs{{"the module", opts.plugin}};
    if (!scenario.file.empty() && scenario.file != kNoScenario) inputs.emplace_back("the scenario", scenario.file);
    std::string target;
    if (checkPicturePath(opts.timeline, inputs, target, error)) return picture.create(target, error);
    error = "--timeline: " + error;
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    std::ios::sync_with_stdio(false);

    Options opts;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), opts, error)) return fail(error, true);
    if (opts.help || opts.helpMarkdown) {
        std::cout << (opts.help ? helpText() : helpMarkdown());
        return kExitOk;
    }
    if (opts.version) {
        std::cout << "quorvex-sim " << QV_VERSION << '\n';
        return kExitOk;
    }
    Scenario scenario;
    if (!loadScenario(opts.scenario, scenario, error) || !applySettings(scenario, opts, error)) return fail(error);
    if (!checkOptions(opts, error)) return fail(error, true);
    if (opts.plugin.empty()) opts.plugin = defaultPlugin();
    TimelinePicture picture(scenarioLabel(scenario));
    if (!opts.timeline.empty() && !preparePicture(opts, scenario, picture, error)) return fail(error);

    const int maps = opts.given("maps") ? opts.maps : std::max(1, mapsNeeded(scenario));
    opts.maps = maps;
    if (!checkScenario(scenario, limitsOf(opts, maps), error)) return fail(error);

    qvsim::Module module;
    if (!module.load(opts.plugin)) return fail(module.error());
    const qvsim::ServerConfig config = serverOf(opts, maps);
    if (const std::string warning = longRunWarning(config); !warning.empty())
        std::cerr << "quorvex-sim: " << warning << std::endl;

    // A scrolling timeline on the terminal is its own sign of life.
    const bool showProgress = isTerminal(2) && (opts.quiet || !isTerminal(1));
    ProgressLine progress(std::cerr, showProgress);
    TextOutput text(std::cout, textSettings(opts, scenario));
    JsonlOutput jsonl(std::cout, jsonlSettings(opts, scenario));
    std::vector<qvsim::RecordSink *> sinks{&progress};
    if (opts.format == Format::Text)
        sinks.push_back(&text);
    else
        sinks.push_back(&jsonl);
    if (!opts.timeline.empty()) sinks.push_back(&picture);

    const RunResult result =
        runSimulation(config, scenario.actions, module, sinks, [&](int map, float time) { progress.at(map, time); });
    std::cout.flush();
    if (!std::cout) return fail("cannot write the output");
    reportViolations(result);
    if (result.framingErrors + result.undecodable != 0 || result.violationCount != 0) return kExitBroken;
    if (!opts.timeline.empty() && !picture.write(error)) return fail(error);
    return kExitOk;
}
