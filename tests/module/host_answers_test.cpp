// host_answers_test.cpp: host answers as a compiler leaves them in a register, and a map start's call order.
#include <algorithm>
#include <climits>

#include "fixture.h"
#include "host_table.h"

namespace {

// A host built with a bool IsClient sets only the low byte of the result
// register; the bits above keep whatever was there.  These answer as such a
// host may: 0x301 for a client (yes), 0x100 for anything else (no).  Put in
// the slot by a cast, since only the module's side may read it as a bool.
unsigned DirtyIsClient(EntityHandle e) {
    const qvsim::SimHost *h = qvsim::SimHost::installed();
    return h->slot(h->slotOf(e)) == qvsim::SlotKind::Client ? 0x301u : 0x100u;
}

int accessAnswer = 0;
int AnswerAccess(EntityHandle, int) { return accessAnswer; }

// A copy of the simulated host's table with the given services in their slots.
struct Table {
    void *slots[HOST_SLOT_COUNT];
    Table(void *const *from, hosttable::Functions (*change)(hosttable::Functions)) {
        std::copy(from, from + HOST_SLOT_COUNT, slots);
        hosttable::Write(slots, change(hosttable::Read(slots)));
    }
};

// A fade to a non-client is a MSG_ONE message the engine refuses by stopping
// the server: the colored view must fade the twelve clients alone, though
// every "no" has bits set above its low byte.
TEST_F(ModuleTest, ANoFromIsClientWithDirtyUpperBitsSendsNoFade) {
    host.setSlot(13, qvsim::SlotKind::NonClient);
    Table dirty(host.table(), [](hosttable::Functions f) {
        // Through void (*)(void), the one function type a cast may go by unremarked.
        f.IsClient = reinterpret_cast<HostIsClientFn>(reinterpret_cast<void (*)()>(&DirtyIsClient));
        return f;
    });
    mod.giveFuncs(dirty.slots);
    host.scriptRandom({300, 4, 1});  // colored view, red
    mapStart();
    frame(300.0f);
    std::vector<int> faded;
    for (const auto &m : host.messages())
        if (m.dest == MSG_ONE) faded.push_back(m.entity);
    EXPECT_EQ(faded, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(announcements(), std::vector<std::string>{"Random event: Colored view"});
    expectNoFramingErrors();
}

// HasAccess is an int, not a bool: any nonzero answer grants, even one whose
// low byte is 0.
TEST_F(ModuleTest, HasAccessGrantsOnEveryNonzeroAnswer) {
    struct Case {
        int answer;
        bool grants;
    };
    const Case cases[] = {{0, false}, {1, true}, {0x100, true}, {INT_MIN, true}, {-1, true}};
    Table answering(host.table(), [](hosttable::Functions f) {
        f.HasAccess = &AnswerAccess;
        return f;
    });
    mod.giveFuncs(answering.slots);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        host.clearRecords();
        accessAnswer = c.answer;
        say(2, {"say", "!eventtest"});
        EXPECT_EQ(host.items().size(), c.grants ? 13u : 0u);  // slots 1..12 and 16
        EXPECT_EQ(firstText(), c.grants ? "Random event: Random Weapon!" : "(none)");
    }
}

// Services called through a recording table, in order.
std::vector<int> calls;

struct RecordCall {
    explicit RecordCall(int slot) { calls.push_back(slot); }
};

// A map start precaches the beam sprite and then draws the first start: on
// a fresh module, and on a map change in the middle of an event.
TEST_F(ModuleTest, MapStartPrecachesThenDrawsTheFirstStart) {
    mod.giveFuncs(hosttable::Wrap<RecordCall>(host.table()));
    host.scriptRandom({300, 1, 350});
    for (const char *when : {"first map", "map change mid-event"}) {
        SCOPED_TRACE(when);
        calls.clear();
        mapStart();
        EXPECT_EQ(calls, (std::vector<int>{SLOT_PrecacheModel, SLOT_RandomLong}));
        frame(300.0f);  // low gravity starts on the first map
    }
    EXPECT_EQ(host.scriptedLeft(), 0u);
}

}  // namespace
