// run.cpp: a run of the checked options and scenario on a simulated server, its records to the sinks.
#include "run/run.h"

#include "qvsim/population.h"
#include "qvsim/session.h"
#include "run/sink_adapter.h"

namespace qvcli {

namespace {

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

}  // namespace

RunResult runSimulation(const Options &opts, const Scenario &scenario, int maps, qvsim::Module &module,
                        const std::vector<Sink *> &sinks, const FrameWatch &watch) {
    SinkAdapter adapter(opts, scenario, sinks);
    qvsim::Session session(module, serverOf(opts, maps), {&adapter});
    session.run(scenario.actions, watch);
    return RunResult{session.framingErrors() + session.undecodable(), session.violationCount(), session.violations()};
}

}  // namespace qvcli
