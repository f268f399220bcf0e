// output_settings.h: what each output takes from the checked options, worked out once before the run.
#ifndef QVCLI_OUTPUT_SETTINGS_H
#define QVCLI_OUTPUT_SETTINGS_H

#include <string>

#include "outputs/jsonl/jsonl_settings.h"
#include "outputs/text/text_settings.h"
#include "setup/options.h"
#include "setup/scenario.h"

namespace qvcli {

// The scenario as the outputs name it: the file, "none", or "" for the built-in one.
std::string scenarioLabel(const Scenario &scenario);

TextSettings textSettings(const Options &opts, const Scenario &scenario);
JsonlSettings jsonlSettings(const Options &opts, const Scenario &scenario);

}  // namespace qvcli

#endif
