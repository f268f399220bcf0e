// run.cpp: a run of the server and scenario in a session, its records to the outputs.
#include "run/run.h"

namespace qvcli {

RunResult runSimulation(const qvsim::ServerConfig &config, const std::vector<qvsim::Action> &actions,
                        qvsim::Module &module, const std::vector<qvsim::RecordSink *> &sinks,
                        const qvsim::FrameWatch &watch) {
    qvsim::Session session(module, config, sinks);
    session.run(actions, watch);
    return RunResult{session.framingErrors(), session.undecodable(), session.violationCount(), session.violations()};
}

}  // namespace qvcli
