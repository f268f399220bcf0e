// population.h: who sits in a host's player slots, set up in one call for fixtures, fuzzers, soak, benchmarks and the
// CLI.
#ifndef QVSIM_POPULATION_H
#define QVSIM_POPULATION_H

#include <vector>

#include "qvsim/world.h"

namespace qvsim {

struct Population {
    std::vector<int> clients;     // player slots holding a client
    std::vector<int> nonClients;  // player slots holding an entity that is no client
    std::vector<int> admins;      // player slots granted access
};

// Slots 1..n.
std::vector<int> firstSlots(int n);

// The mixed server of the module's tests and fuzzers: twelve clients in
// slots 1..12, 13..15 empty, an entity that is no client in slot 16, the
// admin in slot 1.
Population mixedServer();

// Seats a population; slots it does not name are left as they are.
void populate(World &world, const Population &p);

}  // namespace qvsim

#endif
