// settings.h: the settings of one run, made once from the command line and the scenario's setup lines, checked, with
// the server they describe.
#ifndef QVCLI_SETTINGS_H
#define QVCLI_SETTINGS_H

#include <optional>
#include <string>
#include <vector>

#include "qvsim/stream.h"
#include "setup/options.h"
#include "setup/scenario.h"

namespace qvcli {

// Everything a run is set up with; made once, then only read.
struct RunSettings {
    Options options;             // checked, every default filled in: the module's path and the maps to play too
    Scenario scenario;           // checked against the server
    qvsim::ServerConfig server;  // the server the options describe
};

struct SetupError {
    std::string message;
    bool usage = false;  // a problem of the command line, which --help explains
};

// The settings from the command line over the scenario's setup lines
// (`scenario` is the one the command line names, loaded), each option read
// once, in table order, and checked: a value the command line overrides is
// still checked.  An error names the option as the user gave it: "--players"
// or "FILE:LINE: players".
std::optional<RunSettings> settle(const CommandLine &commandLine, Scenario scenario, const std::string &defaultPlugin,
                                  SetupError &error);

// Loads the scenario the command line names, then settles.
std::optional<RunSettings> loadRunSettings(const CommandLine &commandLine, const std::string &defaultPlugin,
                                           SetupError &error);

// The server that checked options describe.
qvsim::ServerConfig serverConfig(const Options &opts);

// A variable set before the run that the game's map load sets otherwise,
// and no map config keeps: a warning for each.
std::vector<std::string> mapLoadWarnings(const qvsim::ServerConfig &config);

}  // namespace qvcli

#endif
