// run.h: plays the maps of a run on a simulated host, driving the loaded module frame by frame.
#ifndef QVCLI_RUN_H
#define QVCLI_RUN_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvsim/invariants.h"
#include "qvsim/module.h"
#include "qvsim/session.h"
#include "run/sink.h"
#include "setup/options.h"
#include "setup/scenario.h"

namespace qvcli {

// What went wrong in a run: framing errors, and the invariant checker's
// violations (the first ones, and how many there were).
struct RunResult {
    std::size_t framingErrors = 0;
    std::uint64_t violationCount = 0;
    std::vector<qvsim::Violation> violations;
};

// Plays `maps` maps of the checked options and scenario on `module`
// (loaded, not yet handed a table) under the invariant checker, reporting
// to every sink in order.  `watch`, if set, is told the map and server time
// every few hundred frames.
using qvsim::FrameWatch;
RunResult runSimulation(const Options &opts, const Scenario &scenario, int maps, qvsim::Module &module,
                        const std::vector<Sink *> &sinks, const FrameWatch &watch = {});

}  // namespace qvcli

#endif
