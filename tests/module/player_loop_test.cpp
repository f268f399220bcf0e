// player_loop_test.cpp: the per-player loop against a host that claims every int as a slot.
#include <gtest/gtest.h>

#include <climits>

#include "events.h"
#include "host.h"
#include "host_table.h"

namespace {

float clock = 0.0f;
int maxClients = INT_MAX;
long long visits = 0;
int lastSlot = 0;
int messages = 0;

EntityHandle EntByIndex(int n) {
    visits++;
    lastSlot = n;
    return nullptr;  // every slot empty: only the loop itself runs
}
void MessageBegin(int, int, const float *, EntityHandle) { messages++; }

// A complete table whose services do nothing but count slot visits and messages.
void **Table() {
    static void *slots[HOST_SLOT_COUNT] = {};
    slots[SLOT_pTime] = &clock;
    slots[SLOT_pMaxClients] = &maxClients;
    hosttable::Functions f = hosttable::Quiet();
    f.EntByIndex = EntByIndex;
    f.MessageBegin = MessageBegin;
    hosttable::Write(slots, f);
    return slots;
}

// The loop, through an event's and the fade's use of it, visits 1..INT_MAX
// once each and stops, with no signed overflow on the way (-ftrapv and the
// sanitizer build turn one into a failure).
TEST(PlayerLoops, AHostClaimingIntMaxSlotsIsWalkedToTheEndWithoutOverflow) {
    HostAttach(Table());
    ASSERT_TRUE(HostAttached());
    for (void (*action)(void) : {TrailsEnd, ColoredViewEnd}) {
        visits = 0;
        messages = 0;
        action();
        EXPECT_EQ(visits, static_cast<long long>(INT_MAX));
        EXPECT_EQ(lastSlot, INT_MAX);
        EXPECT_EQ(messages, 1);  // the announcement; no slot was filled
    }
    HostAttach(nullptr);
}

}  // namespace
