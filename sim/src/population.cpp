// population.cpp: seats clients, other entities and admins in a host's player slots.
#include "qvsim/population.h"

namespace qvsim {

std::vector<int> firstSlots(int n) {
    std::vector<int> slots;
    for (int i = 1; i <= n; ++i) slots.push_back(i);
    return slots;
}

Population mixedServer() { return Population{firstSlots(12), {16}, {1}}; }

void populate(World &world, const Population &p) {
    for (int n : p.clients) world.setSlot(n, SlotKind::Client);
    for (int n : p.nonClients) world.setSlot(n, SlotKind::NonClient);
    for (int n : p.admins) world.setAccess(n, true);
}

}  // namespace qvsim
