// main.cpp: quorvex-sim's entry: reads options and scenario, loads the module, runs, picks the exit status.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "qvsim/number_text.h"
#include "format/quote.h"
#include "outputs/jsonl/jsonl_output.h"
#include "outputs/report/report_output.h"
#include "outputs/text/text_output.h"
#include "outputs/timeline/svg.h"
#include "platform/output_file.h"
#include "platform/platform.h"
#include "qvsim/module.h"
#include "qvsim/stream.h"
#include "run/progress.h"
#include "run/run.h"
#include "run/output_settings.h"
#include "setup/exit_status.h"
#include "setup/help.h"
#include "setup/options.h"
#include "setup/scenario.h"
#include "setup/settings.h"

namespace {

using namespace qvcli;
using qvsim::timeText;

// Writes the message after shown() and returns kExitUsage, so each caller can end main with
// `return fail(...)`; with `usage` set it adds the hint to try --help. Every failure that passes
// through here exits with that same status.
int fail(const std::string &message, bool usage = false) {
    std::cerr << "quorvex-sim: " << shown(message) << '\n';
    if (usage) std::cerr << "Try 'quorvex-sim --help' for more information.\n";
    return kExitUsage;
}

// Each violation with where and when it happened.
void reportViolations(const RunResult &r) {
    // `violations` may hold fewer entries than `violationCount` counts; each stored one is printed
    // with its map, its time through timeText and its check.
    for (const qvsim::Violation &v : r.violations)
        std::cerr << "quorvex-sim: invariant broken in map " << v.map << " at t=" << timeText(v.time) << ": "
                  << shown(v.check) << '\n';
    // The rest is only counted: for example 12 violations with 5 stored prints "7 more violations
    // not shown".
    if (r.violationCount > r.violations.size())
        std::cerr << "quorvex-sim: " << r.violationCount - r.violations.size() << " more violations not shown\n";
}

// The module built next to this program.
std::string defaultPlugin() { return programDirectory() + QV_MODULE_FILE; }

// The files the run's outputs must not replace.
std::vector<NamedInput> runInputs(const Options &opts, const Scenario &scenario) {
    // The module is always listed; the scenario only when it came from a file, since an empty name
    // and kNoScenario name no file on disk.
    std::vector<NamedInput> inputs{{"the module", opts.plugin}};
    if (!scenario.file.empty() && scenario.file != kNoScenario) inputs.emplace_back("the scenario", scenario.file);
    return inputs;
}

// Each output file exists from here on and goes away on every return but a
// good run's, which renames it into place.
bool prepareFiles(const Options &opts, const Scenario &scenario, OutputFile &picture, OutputFile &report,
                  std::string &error) {
    const std::vector<NamedInput> inputs = runInputs(opts, scenario);
    // An empty path means that output was not asked for, so its OutputFile stays closed and main
    // later uses isOpen to decide whether it gets a sink. If the picture cannot be opened, the
    // report is not tried.
    if (!opts.timeline.empty() && !picture.open(opts.timeline, inputs, error)) return false;
    return opts.report.empty() || report.open(opts.report, inputs, error);
}

}  // namespace

// Help and version return before the settings load, so they work without a module. The output
// files are prepared before the module loads, so an output that cannot be opened stops the run
// before anything is simulated.
int main(int argc, char **argv) {
    // Before any file is opened: none may take the place of a closed standard stream.
    if (!holdStandardStreams()) return kExitUsage;
    // With syncing off, writes to std::cout are buffered apart from C stdio, and the later flush
    // and stream check are what show a failed write.
    std::ios::sync_with_stdio(false);

    CommandLine commandLine;
    std::string error;
    // argv[0] is the program name, so parsing starts at argv + 1.
    if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), commandLine, error))
        return fail(error, true);
    if (commandLine.help || commandLine.helpMarkdown) {
        std::cout << (commandLine.help ? helpText() : helpMarkdown());
        return kExitOk;
    }
    if (commandLine.version) {
        std::cout << "quorvex-sim " << QV_VERSION << '\n';
        return kExitOk;
    }
    SetupError setupError;
    // The module next to this program is passed in; settings come back empty on any setup error,
    // whose `usage` flag decides whether the --help hint is printed.
    const std::optional<RunSettings> settings = loadRunSettings(commandLine, defaultPlugin(), setupError);
    if (!settings) return fail(setupError.message, setupError.usage);
    const Options &opts = settings->options;
    const Scenario &scenario = settings->scenario;
    const qvsim::ServerConfig &config = settings->server;
    OutputFile pictureFile("--timeline", kPictureFile), reportFile("--report", kReportFile);
    if (!prepareFiles(opts, scenario, pictureFile, reportFile, error)) return fail(error);
    TimelinePicture picture(scenarioLabel(scenario));
    ReportOutput report(scenarioLabel(scenario));

    qvsim::Module module;
    if (!module.load(opts.plugin)) return fail(module.error());
    for (const std::string &warning : mapLoadWarnings(config)) std::cerr << "quorvex-sim: " << shown(warning) << '\n';
    if (const std::string warning = longRunWarning(config); !warning.empty())
        std::cerr << "quorvex-sim: " << shown(warning) << std::endl;

    // A scrolling timeline on the terminal is its own sign of life.
    const bool showProgress = isTerminal(2) && (opts.quiet || !isTerminal(1));
    ProgressLine progress(std::cerr, showProgress);
    TextOutput text(std::cout, textSettings(opts, scenario));
    JsonlOutput jsonl(std::cout, jsonlSettings(opts, scenario));
    // The progress sink is always present and its flag decides whether it prints; exactly one of
    // the text and JSONL sinks follows, then the picture and report only when their files are
    // open.
    std::vector<qvsim::RecordSink *> sinks{&progress};
    if (opts.format == Format::Text)
        sinks.push_back(&text);
    else
        sinks.push_back(&jsonl);
    if (pictureFile.isOpen()) sinks.push_back(&picture);
    if (reportFile.isOpen()) sinks.push_back(&report);

    const RunResult result =
        runSimulation(config, scenario.actions, module, sinks, [&](int map, float time) { progress.at(map, time); });
    // A failed write to stdout may only show in the stream state after this flush, and it turns
    // the whole run into a usage-status failure.
    std::cout.flush();
    if (!std::cout) return fail("cannot write the output");
    reportViolations(result);
    // This is checked before either file is committed, so a broken run leaves no picture or report
    // in place.
    if (result.framingErrors + result.undecodable != 0 || result.violationCount != 0) return kExitBroken;
    if (pictureFile.isOpen()) {
        // The picture is streamed to the file part by part; a failed commit still fails the run
        // after a good simulation.
        picture.render([&](const std::string &part) { pictureFile.put(part); });
        if (!pictureFile.commit(error)) return fail(error);
    }
    if (reportFile.isOpen()) {
        reportFile.put(report.page());
        if (!reportFile.commit(error)) return fail(error);
    }
    return kExitOk;
}
