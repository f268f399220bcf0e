// run.h: plays the maps of a run on a simulated server and hands each of its records to the outputs.
#ifndef QVCLI_RUN_H
#define QVCLI_RUN_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvsim/action.h"
#include "qvsim/invariants.h"
#include "qvsim/module.h"
#include "qvsim/session.h"
#include "qvsim/stream.h"

namespace qvcli {

// What went wrong in a run: framing faults, payloads that do not decode,
// and the invariant checker's violations (the first ones, and how many).
struct RunResult {
    std::size_t framingErrors = 0;
    std::size_t undecodable = 0;
    std::uint64_t violationCount = 0;
    std::vector<qvsim::Violation> violations;
};

// Plays the server's maps with `actions` on `module` (loaded, not yet
// handed a table) in a session, handing every record to every sink, in any
// order.  `watch`, if set, is told the map and server time every few
// hundred frames.
RunResult runSimulation(const qvsim::ServerConfig &config, const std::vector<qvsim::Action> &actions,
                        qvsim::Module &module, const std::vector<qvsim::RecordSink *> &sinks,
                        const qvsim::FrameWatch &watch = {});

}  // namespace qvcli

#endif
