// world.h: the real module started in a simulated session with a given number of players, for benchmarks.
#ifndef QV_BENCH_WORLD_H
#define QV_BENCH_WORLD_H

#include <stdexcept>

#include "qvsim/module.h"
#include "qvsim/population.h"
#include "qvsim/session.h"
#include "qvsim/sim_host.h"

namespace qvbench {

// Slot 1 is an admin; every other player has no access.  The session sets
// the server up and starts the module, then lets go of the host: what the
// benchmarks time is the module's exports called straight, with nothing
// listening to the host.
struct World {
    static constexpr int kAdmin = 1;
    static constexpr int kPlayer = 2;

    static qvsim::ServerConfig server(int players) {
        qvsim::ServerConfig c;
        c.maxClients = players;
        c.seed = 1;
        c.population = qvsim::Population{qvsim::firstSlots(players), {}, {kAdmin}};
        return c;
    }

    qvsim::Module mod;
    qvsim::Session session;
    qvsim::SimHost &host;

    explicit World(int players) : session(mod, server(players)), host(session.host()) {
        if (!mod.load(QV_MODULE_PATH)) throw std::runtime_error(mod.error());
        session.start();
        session.detach();
    }

    // A map start at `t` whose first event is due at 300 s.
    void mapStartAt(float t) {
        host.scriptRandom(300);
        host.setTime(t);
        mod.mapInit();
    }

    // Puts back what events change, so repeated starts see the same server.
    void restoreCvars() {
        host.setCvar("sv_gravity", 800.0f);
        host.setCvar("sv_maxspeed", 320.0f);
    }
};

}  // namespace qvbench

#endif
