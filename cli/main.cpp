// main.cpp: quorvex-sim's entry: reads options and scenario, loads the module, runs, picks the exit status.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "jsonl_output.h"
#include "options.h"
#include "platform.h"
#include "qvsim/module.h"
#include "run.h"
#include "scenario.h"
#include "summary.h"
#include "svg.h"
#include "text_output.h"

namespace {

constexpr int kExitBroken = 1;  // framing errors or broken invariants
constexpr int kExitUsage = 2;

int fail(const std::string &message, bool usage = false) {
    std::cerr << "quorvex-sim: " << message << '\n';
    if (usage) std::cerr << "Try 'quorvex-sim --help' for more information.\n";
    return kExitUsage;
}

// Each violation with where and when it happened.
void reportViolations(const qvcli::RunResult &r) {
    for (const qvsim::Violation &v : r.violations)
        std::cerr << "quorvex-sim: invariant broken in map " << v.map << " at t=" << v.time << ": " << v.check << '\n';
    if (r.violationCount > r.violations.size())
        std::cerr << "quorvex-sim: " << r.violationCount - r.violations.size() << " more violations not shown\n";
}

// The module built next to this program.
std::string defaultPlugin() { return qvcli::programDirectory() + QV_MODULE_FILE; }

}  // namespace

int main(int argc, char **argv) {
    using namespace qvcli;
    std::ios::sync_with_stdio(false);

    Options opts;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), opts, error)) return fail(error, true);
    if (opts.help) {
        std::cout << helpText();
        return 0;
    }
    if (opts.version) {
        std::cout << "quorvex-sim " << QV_VERSION << '\n';
        return 0;
    }
    if (!checkOptions(opts, error)) return fail(error, true);
    if (opts.plugin.empty()) opts.plugin = defaultPlugin();
    // The picture's file exists from here on and goes away on every return
    // but a good run's, which renames it into place.
    TimelinePicture picture;
    if (!opts.timeline.empty() && !picture.create(opts.timeline, error)) return fail(error);

    Scenario scenario = defaultScenario();
    if (!opts.scenario.empty()) {
        std::ifstream in(opts.scenario);
        if (!in) return fail("cannot read scenario " + opts.scenario + ": " + std::strerror(errno));
        if (!parseScenario(in, opts.scenario, scenario, error)) return fail(error);
    }
    const int maps = opts.mapsGiven ? opts.maps : std::max(1, mapsNeeded(scenario));
    ScenarioLimits limits;
    limits.maxClients = opts.maxClients;
    limits.mapSeconds = opts.mapMinutes * 60;
    limits.maps = maps;
    limits.mapsFixed = opts.mapsGiven;
    for (int n : clientSlots(opts)) limits.clients.insert(n);
    limits.nonClients.insert(opts.nonClients.begin(), opts.nonClients.end());
    if (!checkScenario(scenario, limits, error)) return fail(error);

    qvsim::Module module;
    if (!module.load(opts.plugin)) return fail(module.error());

    Tally tally;
    TextOutput text(std::cout, tally, opts.quiet, opts.verbose);
    JsonlOutput jsonl(std::cout, tally, opts.quiet);
    std::vector<Sink *> sinks{&tally};
    if (opts.format == Format::Text)
        sinks.push_back(&text);
    else
        sinks.push_back(&jsonl);
    if (!opts.timeline.empty()) sinks.push_back(&picture);

    const RunResult result = runSimulation(opts, scenario, maps, module, sinks);
    std::cout.flush();
    if (!std::cout) return fail("cannot write the output");
    reportViolations(result);
    if (result.framingErrors != 0 || result.violationCount != 0) return kExitBroken;
    if (!opts.timeline.empty() && !picture.write(error)) return fail(error);
    return 0;
}
