// settings.h: what the simulated server and each output take from the checked options, worked out once.
#ifndef QVCLI_SETTINGS_H
#define QVCLI_SETTINGS_H

#include <string>

#include "outputs/jsonl/jsonl_settings.h"
#include "outputs/text/text_settings.h"
#include "qvsim/stream.h"
#include "setup/options.h"
#include "setup/scenario.h"

namespace qvcli {

// The server to simulate; `maps` is the number the run plays.
qvsim::ServerConfig serverConfig(const Options &opts, int maps);

// The scenario as the outputs name it: the file, "none", or "" for the built-in one.
std::string scenarioLabel(const Scenario &scenario);

TextSettings textSettings(const Options &opts, const Scenario &scenario);
JsonlSettings jsonlSettings(const Options &opts, const Scenario &scenario);

}  // namespace qvcli

#endif
