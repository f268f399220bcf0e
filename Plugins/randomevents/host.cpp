/* host.cpp: the host's table as the module keeps it, checked once at hand-over. */
#include "host.h"

void **hostFuncs;

/* Every slot the module reads or calls: the clock, the player count and each
 * service the ABI names. */
#define USED_SLOT(name, type) SLOT_##name,
static const unsigned char usedSlots[] = {SLOT_pTime, SLOT_pMaxClients, HOST_FUNCTION_SLOTS(USED_SLOT)};
#undef USED_SLOT

/* A table with any of them null is unusable: the module then stays detached
 * rather than test a pointer on every frame and every call. */
void HostAttach(void **table) {
    for (unsigned i = 0; table && i < sizeof usedSlots; i++)
        if (!table[usedSlots[i]]) table = 0;
    hostFuncs = table;
}
