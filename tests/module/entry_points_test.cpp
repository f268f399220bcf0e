// entry_points_test.cpp: the six exports, the table hand-over and its check, and the chat test command.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>

#include "fixture.h"
#include "host_table.h"

namespace {

struct CommandCase {
    const char *label;
    std::vector<std::string> argv;
    int slot;
    bool wordsMatch;  // "say" and "!eventtest" as words 0 and 1
    bool forces;
};

class TestCommand : public ModuleTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(TestCommand, ForcesRandomWeaponOnlyForExactWordsFromPlayersWithAccess) {
    const CommandCase &c = GetParam();
    mapStart();
    host.clearRecords();
    EXPECT_EQ(say(c.slot, c.argv), 0);
    // Access is asked, at level 0, only once both words matched.
    ASSERT_EQ(host.accessCalls().size(), c.wordsMatch ? 1u : 0u);
    if (c.wordsMatch) {
        EXPECT_EQ(host.accessCalls()[0].slot, c.slot);
        EXPECT_EQ(host.accessCalls()[0].level, 0);
    }
    if (c.forces) {
        ASSERT_FALSE(host.messages().empty());
        EXPECT_EQ(firstText(), "Random event: Random Weapon!");
        EXPECT_EQ(host.items().size(), 13u);  // slots 1..12 and the non-client in 16
    } else {
        EXPECT_TRUE(host.effects().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, TestCommand,
    ::testing::Values(CommandCase{"plain", {"say", "!eventtest"}, 1, true, true},
                      CommandCase{"any_case", {"SAY", "!EventTest"}, 1, true, true},
                      CommandCase{"extra_args", {"say", "!eventtest", "now", "please"}, 1, true, true},
                      CommandCase{"say_team", {"say_team", "!eventtest"}, 1, false, false},
                      CommandCase{"suffix", {"say", "!eventtest2"}, 1, false, false},
                      CommandCase{"prefix", {"say", "x!eventtest"}, 1, false, false},
                      CommandCase{"whole_line_one_arg", {"say", "!eventtest now"}, 1, false, false},
                      CommandCase{"word_only", {"say"}, 1, false, false},
                      CommandCase{"other_command", {"kill"}, 1, false, false},
                      // Only A..Z fold: flipping bit 5 of any byte would turn \x01 into '!'.
                      CommandCase{"only_letters_fold", {"say", "\x01eventtest"}, 1, false, false},
                      CommandCase{"no_access", {"say", "!eventtest"}, 2, true, false},
                      CommandCase{"non_client_no_access", {"say", "!eventtest"}, 16, true, false}),
    [](const ::testing::TestParamInfo<CommandCase> &i) { return std::string(i.param.label); });

TEST_F(ModuleTest, SecondArgumentIsFetchedOnlyAfterTheCommandWordMatched) {
    say(1, {"kill", "!eventtest"});
    EXPECT_EQ(host.argvCalls(), 1);
    say(1, {"say", "hello"});
    EXPECT_EQ(host.argvCalls(), 3);
}

TEST_F(ModuleTest, NullArgumentFromTheHostIsNoMatch) {
    mapStart();
    host.clearRecords();
    host.setNullArgv(true);
    EXPECT_EQ(say(1, {"say", "!eventtest"}), 0);
    EXPECT_TRUE(host.effects().empty());
}

TEST_F(ModuleTest, ClientConnectReturnsZeroAndTouchesNothing) {
    EXPECT_EQ(mod.clientConnect(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(mod.clientConnect(host.entity(3), "player", "10.0.0.3:27005"), 0);
    mod.gameDLLInit();
    EXPECT_TRUE(host.effects().empty());
    EXPECT_TRUE(host.randomCalls().empty());
}

TEST_F(ModuleTest, MapInitPrecachesTheBeamSpriteEveryMapAndTrailsUseTheLatestIndex) {
    host.scriptRandom({300});
    mapStart();
    EXPECT_EQ(host.precacheCalls(), std::vector<std::string>{"sprites/laserbeam.spr"});
    ASSERT_EQ(host.randomCalls().size(), 1u);
    EXPECT_EQ(host.randomCalls()[0].low, 300);
    EXPECT_EQ(host.randomCalls()[0].high, 420);

    // The next map's model table starts afresh with the game's own models.
    host.clearModels();
    host.precache("models/player.mdl");
    host.clearRecords();
    host.scriptRandom({300, 2});
    mapStart();
    EXPECT_EQ(host.precacheCalls(), std::vector<std::string>{"sprites/laserbeam.spr"});
    const int sprite = host.modelIndex("sprites/laserbeam.spr");
    ASSERT_EQ(sprite, 2);
    frame(300.0f);
    int trails = 0;
    for (const auto &m : host.messages())
        if (m.payload.size() == 11 && m.payload[0] == TE_BEAMFOLLOW) {
            EXPECT_EQ(m.payload[3] | m.payload[4] << 8, sprite);
            trails++;
        }
    EXPECT_EQ(trails, 13);
}

// A module without a table must not touch the host: a fresh load, and one
// handed a null table after a real one.
TEST_F(ModuleTest, EntryPointsDoNothingWithoutATable) {
    for (bool usedFirst : {false, true}) {
        SCOPED_TRACE(usedFirst ? "detached after use" : "fresh");
        mod.unload();
        ASSERT_TRUE(mod.load(QV_MODULE_PATH)) << mod.error();
        if (usedFirst) {
            mod.giveFuncs(host.table());
            mapStart();
            mod.giveFuncs(nullptr);
        }
        host.clearRecords();
        mod.mapInit();
        host.setTime(1000.0f);
        mod.think();
        host.setCommand({"say", "!eventtest"});
        EXPECT_EQ(mod.clientCommand(host.entity(1)), 0);
        EXPECT_EQ(host.argvCalls(), 0);
        EXPECT_TRUE(host.effects().empty());
        EXPECT_TRUE(host.randomCalls().empty());
        EXPECT_TRUE(host.precacheCalls().empty());
    }
}

// The slots the module reads or calls, numbered as the host's contract
// numbers them.  Stated here, apart from the module's own list, so that a
// slot dropped from that list keeps its case below.
struct UsedSlot {
    const char *name;
    int slot;
    bool service;  // a function, not a data pointer
};

const UsedSlot kUsedSlots[] = {
    {"pTime", 0, false},        {"pMaxClients", 1, false},  {"GetTag", 2, true},         {"CmdArgv", 6, true},
    {"EntIndex", 7, true},      {"EntByIndex", 8, true},    {"ClientPrint", 12, true},   {"CvarGetFloat", 17, true},
    {"CvarSetFloat", 19, true}, {"IsClient", 23, true},     {"HasAccess", 25, true},     {"GiveItem", 26, true},
    {"RunCommand", 32, true},   {"MessageBegin", 52, true}, {"MessageEnd", 53, true},    {"WriteByte", 54, true},
    {"WriteShort", 56, true},   {"WriteString", 60, true},  {"PrecacheModel", 62, true}, {"RandomLong", 66, true},
    {"UserMsgId", 67, true},
};

// Services called through a recording table, in order.
std::vector<int> slotCalls;

struct RecordSlot {
    explicit RecordSlot(int slot) { slotCalls.push_back(slot); }
};

// Every entry point, every event's start, hold and end, and each kind of
// command: accepted, without access, and not "say".
void RunEverything(ModuleTest &t) {
    t.mod.gameDLLInit();
    t.mod.clientConnect(t.host.entity(3), "player", "10.0.0.3:27005");
    for (int n = 1; n <= 6; n++) {
        t.host.scriptRandom({300, n});
        t.mapStart();
        t.runTo(330.0, 0.5);
    }
    t.say(1, {"kill"});
    t.say(2, {"say", "!eventtest"});
    t.force();
}

// The list above is exactly what the module uses: a complete run calls
// every listed service and no other slot.
TEST_F(ModuleTest, ACompleteRunCallsEveryListedServiceAndNoOther) {
    mod.giveFuncs(hosttable::Wrap<RecordSlot>(host.table()));
    slotCalls.clear();
    RunEverything(*this);
    std::set<int> listed;
    for (const UsedSlot &u : kUsedSlots)
        if (u.service) listed.insert(u.slot);
    EXPECT_EQ(std::set<int>(slotCalls.begin(), slotCalls.end()), listed);
    EXPECT_TRUE(host.strayCalls().empty());
}

void PrintTo(const UsedSlot &u, std::ostream *os) { *os << u.name << " (slot " << u.slot << ")"; }

// Hands over a complete table but for `u`, runs everything, then hands over
// the complete table.  Exits 0 if the first table was refused and the second
// taken; a module that took the first exits 1, or dies calling through the
// null slot.
[[noreturn]] void RunOnTableWithout(ModuleTest &t, const UsedSlot &u) {
    void *table[HOST_SLOT_COUNT];
    void **recorded = hosttable::Wrap<RecordSlot>(t.host.table());
    std::copy(recorded, recorded + HOST_SLOT_COUNT, table);
    table[u.slot] = nullptr;
    t.mod.giveFuncs(table);
    slotCalls.clear();
    t.host.clearRecords();
    RunEverything(t);
    if (!slotCalls.empty() || !t.host.effects().empty() || !t.host.randomCalls().empty() ||
        !t.host.precacheCalls().empty() || t.host.argvCalls() != 0) {
        std::fprintf(stderr, "a table without %s was used (first service called: slot %d)\n", u.name,
                     slotCalls.empty() ? -1 : slotCalls[0]);
        std::_Exit(1);
    }
    t.mod.giveFuncs(t.host.table());
    t.mapStart();
    if (t.host.precacheCalls().size() != 1) {
        std::fprintf(stderr, "a complete table after one without %s was not taken\n", u.name);
        std::_Exit(2);
    }
    std::_Exit(0);
}

class NullSlotDeathTest : public ModuleTest, public ::testing::WithParamInterface<UsedSlot> {};

// A table with null in any slot the module uses is refused whole, even after
// a complete one: every entry point then touches nothing until a complete
// table comes again.  The run is in a child process, so a module that
// crashes on the null slot fails this case alone.
TEST_P(NullSlotDeathTest, TableIsRefusedUntilACompleteOneComes) {
    EXPECT_EXIT(RunOnTableWithout(*this, GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Slots, NullSlotDeathTest, ::testing::ValuesIn(kUsedSlots),
                         [](const ::testing::TestParamInfo<UsedSlot> &i) { return std::string(i.param.name); });

}  // namespace
