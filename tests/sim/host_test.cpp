// host_test.cpp: the simulated host's slots as a module sees them through the table.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <stdexcept>

#include "qvsim/sim_host.h"
#include "qvsim/wire.h"
#include "host_table.h"

using qvsim::Effect;
using qvsim::SimHost;
using qvsim::SlotKind;

using namespace qvsim::wire;

namespace {

// One word for each kind of record, and what tells it apart.
std::string recordText(const qvsim::Message &m) { return "message " + std::to_string(m.payload.size()) + " bytes"; }
// visit's generic lambda picks these overloads at compile time, so each record kind visit can hand
// over needs one. A message gives only its payload size.
std::string recordText(const qvsim::ChatLine &c) { return "chat " + c.text; }
std::string recordText(const qvsim::ItemGiven &i) { return "item " + i.className; }
std::string recordText(const qvsim::ConsoleCommand &c) { return "command " + c.line; }
std::string recordText(const qvsim::CvarSet &c) { return "cvar " + c.name; }
// what is the same text that the framing tests match against.
std::string recordText(const qvsim::FramingError &f) { return "framing " + f.what; }

// Fixture host with MaxClients 16 and seed 1. Unlike EncoderTest, it sets no slots, so each test
// fills the slots it needs.
struct HostTest : ::testing::Test {
    SimHost host{16, 1};
    const hosttable::Functions calls = hosttable::Read(host.table());
    void SetUp() override { host.install(); }
};

// Time and MaxClients are read from the host each time they are asked for: 2.5 + 0.25 gives 2.75.
// The host keeps a negative or very large player count as set, with no clamping.
TEST_F(HostTest, DataSlotsReadTheLiveClockAndPlayerCount) {
    host.setTime(2.5f);
    host.advance(0.25f);
    EXPECT_FLOAT_EQ(hosttable::Time(host.table()), 2.75f);
    EXPECT_EQ(hosttable::MaxClients(host.table()), 16);
    host.setMaxClients(-3);
    EXPECT_EQ(hosttable::MaxClients(host.table()), -3);
    host.setMaxClients(100000);
    EXPECT_EQ(hosttable::MaxClients(host.table()), 100000);
}

TEST_F(HostTest, PlayerSlotsAndEntities) {
    host.setSlot(1, SlotKind::Client);
    host.setSlot(2, SlotKind::NonClient);
    host.setSlot(20, SlotKind::Client);  // above maxClients, still reachable
    // kMaxSlots is itself a valid index; the range is 1 to kMaxSlots.
    host.setSlot(SimHost::kMaxSlots, SlotKind::Client);
    host.setAccess(1, true);

    EntityHandle one = calls.EntByIndex(1);
    EntityHandle two = calls.EntByIndex(2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    // Slot 3 was never set, so it has no entity.
    EXPECT_EQ(calls.EntByIndex(3), nullptr);
    EXPECT_NE(calls.EntByIndex(20), nullptr);
    EXPECT_NE(calls.EntByIndex(SimHost::kMaxSlots), nullptr);
    // Index 0, negatives, anything past kMaxSlots and both int extremes all give null.
    for (int outside : {0, -1, SimHost::kMaxSlots + 1, INT_MAX, INT_MIN}) EXPECT_EQ(calls.EntByIndex(outside), nullptr);

    EXPECT_EQ(calls.EntIndex(one), 1);
    EXPECT_EQ(calls.EntIndex(two), 2);
    EXPECT_EQ(calls.EntIndex(calls.EntByIndex(SimHost::kMaxSlots)), SimHost::kMaxSlots);
    // A null handle gives index 0, so 0 stands for "no player" here.
    EXPECT_EQ(calls.EntIndex(nullptr), 0);
    EXPECT_EQ(calls.IsClient(one), 1);
    EXPECT_EQ(calls.IsClient(two), 0);
    EXPECT_EQ(calls.IsClient(nullptr), 0);
    // HasAccess is nonzero only for a slot given access with setAccess; NonClient slot 2 and null
    // get 0.
    EXPECT_NE(calls.HasAccess(one, 0), 0);
    EXPECT_EQ(calls.HasAccess(two, 0), 0);
    EXPECT_EQ(calls.HasAccess(nullptr, 0), 0);

    // A handle that is not ours is never taken for a player.
    int foreign = 0;
    auto *stranger = reinterpret_cast<EntityHandle>(&foreign);
    // A foreign pointer is matched against the host's own handles and gets 0, not a guessed index.
    EXPECT_EQ(calls.EntIndex(stranger), 0);
    EXPECT_EQ(calls.IsClient(stranger), 0);
    EXPECT_EQ(calls.HasAccess(stranger, 0), 0);
    // Nor is a pointer into the middle of one of ours.
    auto *inside = reinterpret_cast<EntityHandle>(reinterpret_cast<char *>(one) + 1);
    // Only a handle's exact address counts; an address one byte inside a handle is not taken for
    // it.
    EXPECT_EQ(calls.EntIndex(inside), 0);

    // Handles keep their addresses whatever maxClients does.
    host.setMaxClients(1000);
    // maxClients moved to 1000 and then 1 changes neither handle, and index 300 still gives null,
    // so raising maxClients opened no slot.
    host.setMaxClients(1);
    EXPECT_EQ(calls.EntByIndex(1), one);
    EXPECT_EQ(calls.EntByIndex(2), two);
    EXPECT_EQ(calls.EntByIndex(300), nullptr);

    // Setting a slot Empty removes its entity, and EntByIndex then gives null.
    host.setSlot(1, SlotKind::Empty);
    EXPECT_EQ(calls.EntByIndex(1), nullptr);
    // The host's own setters throw out_of_range for indices outside 1 to kMaxSlots, unlike the
    // table calls, which return null or 0.
    EXPECT_THROW(host.setSlot(0, SlotKind::Client), std::out_of_range);
    EXPECT_THROW(host.setSlot(SimHost::kMaxSlots + 1, SlotKind::Client), std::out_of_range);
    EXPECT_THROW(host.setAccess(-1, true), std::out_of_range);
}

TEST_F(HostTest, TagAndCommandWords) {
    // The tag starts at its default, setTag replaces it, and setNullTag makes GetTag return null.
    EXPECT_STREQ(calls.GetTag(), "Quorvex");
    host.setTag("QV");
    EXPECT_STREQ(calls.GetTag(), "QV");
    host.setNullTag(true);
    EXPECT_EQ(calls.GetTag(), nullptr);

    host.setCommand({"say", "!eventtest"});
    EXPECT_STREQ(calls.CmdArgv(0), "say");
    EXPECT_STREQ(calls.CmdArgv(1), "!eventtest");
    // Out-of-range words, past the end or negative, come back as "", not null; only setNullArgv
    // gives null.
    EXPECT_STREQ(calls.CmdArgv(2), "");
    EXPECT_STREQ(calls.CmdArgv(-1), "");
    host.setNullArgv(true);
    EXPECT_EQ(calls.CmdArgv(0), nullptr);
    // argvCalls counts every CmdArgv call, out of range and null answers included: five calls.
    EXPECT_EQ(host.argvCalls(), 5);
}

TEST_F(HostTest, ServerVariables) {
    // Gravity starts at 800 and maxspeed at 320; an unknown name or null gives 0.
    EXPECT_FLOAT_EQ(calls.CvarGetFloat("sv_gravity"), 800.0f);
    EXPECT_FLOAT_EQ(calls.CvarGetFloat("sv_maxspeed"), 320.0f);
    EXPECT_FLOAT_EQ(calls.CvarGetFloat("sv_nosuch"), 0.0f);
    EXPECT_FLOAT_EQ(calls.CvarGetFloat(nullptr), 0.0f);

    host.setCvar("sv_gravity", 600.0f);  // the operator's change is not the module's
    // cvarSets logs only what the module sets through the table, never a host-side setCvar.
    EXPECT_TRUE(host.cvarSets().empty());
    host.setTime(12.0f);
    // A module set changes the value both CvarGetFloat and host.cvar read, and logs name, value
    // and the clock of 12.
    calls.CvarSetFloat("sv_gravity", 150.0f);
    EXPECT_FLOAT_EQ(calls.CvarGetFloat("sv_gravity"), 150.0f);
    EXPECT_FLOAT_EQ(host.cvar("sv_gravity"), 150.0f);
    ASSERT_EQ(host.cvarSets().size(), 1u);
    EXPECT_EQ(host.cvarSets()[0].name, "sv_gravity");
    EXPECT_FLOAT_EQ(host.cvarSets()[0].value, 150.0f);
    EXPECT_DOUBLE_EQ(host.cvarSets()[0].time, 12.0);
}

TEST_F(HostTest, ScriptedAnswersComeFirstAndAsGiven) {
    // Scripted answers queue first in, first out, whether added as a list or singly, so three are
    // left.
    host.scriptRandom({5, 999});
    host.scriptRandom(-7);
    EXPECT_EQ(host.scriptedLeft(), 3u);
    // A scripted answer is returned as given even outside the asked range: 999 for 1..6, -7 for
    // 300..420.
    EXPECT_EQ(calls.RandomLong(1, 6), 5);
    EXPECT_EQ(calls.RandomLong(1, 6), 999);
    EXPECT_EQ(calls.RandomLong(300, 420), -7);
    EXPECT_EQ(host.scriptedLeft(), 0u);
    // Once the script runs out, the seeded generator answers within the inclusive range.
    const int seeded = calls.RandomLong(300, 420);
    EXPECT_GE(seeded, 300);
    EXPECT_LE(seeded, 420);
    // randomCalls logs every call, scripted or seeded, with its bounds and answer.
    ASSERT_EQ(host.randomCalls().size(), 4u);
    EXPECT_EQ(host.randomCalls()[1].answer, 999);
    EXPECT_EQ(host.randomCalls()[2].low, 300);
    EXPECT_EQ(host.randomCalls()[2].high, 420);
    EXPECT_EQ(host.randomCalls()[3].answer, seeded);
}

TEST_F(HostTest, SeededAnswersCoverTheWholeRangeEvenly) {
    std::map<int, int> counts;
    const int draws = 60000;
    // 60000 draws over six faces expect 10000 each; the tolerance is 500.
    for (int i = 0; i < draws; ++i) ++counts[calls.RandomLong(1, 6)];
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 6);
    for (const auto &[face, n] : counts) EXPECT_NEAR(n, draws / 6, 500) << "face " << face;

    counts.clear();
    for (int i = 0; i < 20000; ++i) ++counts[calls.RandomLong(300, 420)];
    // 300..420 inclusive holds 121 values, and 20000 draws reach every one, both ends included.
    EXPECT_EQ(counts.size(), 121u);
    EXPECT_EQ(counts.begin()->first, 300);
    EXPECT_EQ(counts.rbegin()->first, 420);

    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        // The full int range yields both signs, so the span 2^32 - 1 does not overflow into a
        // one-sided range.
        const int v = calls.RandomLong(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    EXPECT_EQ(calls.RandomLong(4, 4), 4);
    // low equal to high gives that value, and low above high gives low: 9 for (9, 2).
    EXPECT_EQ(calls.RandomLong(9, 2), 9);
}

// The answers are the same on every platform, so recorded runs replay: the
// standard 32-bit Mersenne Twister seeded with 1, reduced without bias.
TEST_F(HostTest, SeededAnswersAreFixedBySeed) {
    std::vector<int> first;
    for (int i = 0; i < 8; ++i) first.push_back(calls.RandomLong(1, 6));
    // Seed 1 fixes this sequence.
    EXPECT_EQ(first, (std::vector<int>{2, 6, 1, 3, 2, 2, 6, 6}));

    // Reseeding with 1 restarts the sequence from its beginning.
    host.seed(1);
    std::vector<int> again;
    for (int i = 0; i < 8; ++i) again.push_back(calls.RandomLong(1, 6));
    EXPECT_EQ(again, first);

    // Installing other reroutes the table built from host to it, so these draws come from seed 2.
    SimHost other(16, 2);
    other.install();
    std::vector<int> seed2;
    for (int i = 0; i < 8; ++i) seed2.push_back(calls.RandomLong(1, 6));
    EXPECT_NE(seed2, first);
}

TEST_F(HostTest, ModelsAndUserMessagesKeepTheirNumbers) {
    // Models get indices 1, 2, … in first-seen order. A repeat name returns its old index, and
    // null gets 0 without being stored.
    EXPECT_EQ(calls.PrecacheModel("sprites/laserbeam.spr"), 1);
    EXPECT_EQ(calls.PrecacheModel("models/a.mdl"), 2);
    EXPECT_EQ(calls.PrecacheModel("sprites/laserbeam.spr"), 1);
    EXPECT_EQ(calls.PrecacheModel(nullptr), 0);
    // modelIndex only looks up; an unknown name gives 0.
    EXPECT_EQ(host.modelIndex("models/a.mdl"), 2);
    EXPECT_EQ(host.modelIndex("models/never.mdl"), 0);
    EXPECT_EQ(host.models().size(), 2u);

    // The two screen messages get 64 and 65; TeamInfo and null get 0 and are not stored, which
    // leaves two registrations.
    EXPECT_EQ(calls.UserMsgId("ScreenShake", SCREENSHAKE_BYTES), 64);
    EXPECT_EQ(calls.UserMsgId("ScreenFade", SCREENFADE_BYTES), 65);
    EXPECT_EQ(calls.UserMsgId("TeamInfo", -1), 0);
    EXPECT_EQ(calls.UserMsgId(nullptr, 0), 0);
    EXPECT_EQ(host.userMsgs().size(), 2u);
    // registerUserMsg hands TeamInfo the next id, 66, and UserMsgId then finds it.
    EXPECT_EQ(host.registerUserMsg("TeamInfo", -1), 66);
    // Registering an existing name returns its id and keeps its first size; the 3 is ignored.
    EXPECT_EQ(host.registerUserMsg("ScreenFade", 3), 65);
    EXPECT_EQ(host.userMsgs().at("ScreenFade").size, SCREENFADE_BYTES);
    EXPECT_EQ(calls.UserMsgId("TeamInfo", -1), 66);
    EXPECT_EQ(host.userMsgName(65), "ScreenFade");
    EXPECT_FALSE(host.userMsgName(67).has_value());
    // 255 - 66 = 189 more names take ids 67 to 255, so the next registration throws length_error.
    for (int i = 0; i < 255 - 66; ++i) host.registerUserMsg("m" + std::to_string(i), 0);
    EXPECT_THROW(host.registerUserMsg("onetoomany", 0), std::length_error);
}

TEST_F(HostTest, ChatItemsAndCommandsAreRecordedInOrder) {
    host.setSlot(3, SlotKind::Client);
    std::vector<Effect::Kind> heard;
    host.addListener([&](const Effect &e) { heard.push_back(e.kind); });
    host.setTime(7.0f);

    calls.RunCommand("spk \"items/r_item1\"\n");
    calls.ClientPrint(calls.EntByIndex(3), HUD_PRINTTALK, "[QV] hello\n");
    calls.GiveItem(calls.EntByIndex(3), "tf_weapon_ac");
    // A null target is recorded as slot 0, and a null text still makes a chat record.
    calls.ClientPrint(nullptr, HUD_PRINTTALK, nullptr);
    calls.GiveItem(nullptr, nullptr);
    // A null command line is recorded as the empty string, so every call leaves a record.
    calls.RunCommand(nullptr);

    ASSERT_EQ(host.commands().size(), 2u);
    EXPECT_EQ(host.commands()[0].line, "spk \"items/r_item1\"\n");
    EXPECT_EQ(host.commands()[1].line, "");
    ASSERT_EQ(host.chat().size(), 2u);
    EXPECT_EQ(host.chat()[0].slot, 3);
    EXPECT_EQ(host.chat()[0].where, HUD_PRINTTALK);
    EXPECT_EQ(host.chat()[0].text, "[QV] hello\n");
    EXPECT_DOUBLE_EQ(host.chat()[0].time, 7.0);
    EXPECT_EQ(host.chat()[1].slot, 0);
    ASSERT_EQ(host.items().size(), 2u);
    EXPECT_EQ(host.items()[0].slot, 3);
    EXPECT_EQ(host.items()[0].className, "tf_weapon_ac");

    const std::vector<Effect::Kind> expected{Effect::Command, Effect::Chat, Effect::Item,
                                             Effect::Chat,    Effect::Item, Effect::Command};
    EXPECT_EQ(heard, expected);
    ASSERT_EQ(host.effects().size(), expected.size());
    // An effect's index points into the list of its own kind: effect 3 is chat()[1].
    EXPECT_EQ(host.effects()[3].index, 1u);  // the second chat line

    // clearRecords empties the effect log and every per-kind list together.
    host.clearRecords();
    EXPECT_TRUE(host.effects().empty());
    EXPECT_TRUE(host.chat().empty());
    EXPECT_TRUE(host.items().empty());
    EXPECT_TRUE(host.commands().empty());
}

// Every listener hears every effect, in the order they were added, until
// removed; visit hands each effect's own record.
TEST_F(HostTest, ListenersHearEachEffectAndVisitFindsItsRecord) {
    host.setSlot(2, SlotKind::Client);
    std::vector<std::string> heard;
    // Each listener keeps its own label by value and appends to heard by reference. visit hands it
    // the effect's record, which recordText turns into words.
    const auto describe = [&](const char *who) {
        return [&, who](const Effect &e) {
            heard.push_back(who + std::string(":") +
                            host.visit(e, [](const auto &record) { return recordText(record); }));
        };
    };
    const int first = host.addListener(describe("a"));
    host.addListener(describe("b"));
    calls.CvarSetFloat("sv_gravity", 200.0f);
    calls.GiveItem(calls.EntByIndex(2), "tf_weapon_ac");
    // Listener "a" hears the first two effects; after removal only "b" hears the rest.
    host.removeListener(first);
    calls.RunCommand("spk x\n");
    // A MessageEnd with nothing open is itself an effect (framing) that listeners hear, before the
    // one-byte message.
    calls.MessageEnd();
    calls.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
    calls.WriteByte(TE_KILLBEAM);
    calls.MessageEnd();
    calls.ClientPrint(calls.EntByIndex(2), HUD_PRINTTALK, "hi");
    EXPECT_EQ(heard,
              (std::vector<std::string>{
                  "a:cvar sv_gravity", "b:cvar sv_gravity", "a:item tf_weapon_ac", "b:item tf_weapon_ac",
                  "b:command spk x\n", "b:framing MessageEnd with no message open", "b:message 1 bytes", "b:chat hi"}));
}

TEST_F(HostTest, SlotsTheHostDoesNotProvideAreNoted) {
    // Slot 3 is the host's but not one this host provides.
    reinterpret_cast<void (*)()>(host.table()[3])();
    // Each call to a slot the host does not provide is logged by its index, in call order.
    reinterpret_cast<void (*)()>(host.table()[55])();
    EXPECT_EQ(host.strayCalls(), (std::vector<int>{3, 55}));
}

// With no host installed the slots answer defaults, and what they are told
// reaches no host: neither one that lives but is not installed, nor the next
// one installed.
TEST(HostInstall, SlotsAnswerHarmlessDefaultsWithNoHost) {
    // It will point into copy, since the host that owned the table is gone by the time calls are
    // made.
    void **table;
    std::vector<void *> copy;
    SimHost bystander;
    {
        SimHost host;
        host.install();
        host.setSlot(1, SlotKind::Client);
        host.setAccess(1, true);
        // The slot entries are copied out while the host lives, so they can be called after it is
        // destroyed.
        copy.assign(host.table(), host.table() + HOST_SLOT_COUNT);
    }
    // Destroying the installed host leaves no host installed.
    EXPECT_EQ(SimHost::installed(), nullptr);
    table = copy.data();
    const hosttable::Functions calls = hosttable::Read(table);
    // With no host installed, each slot answers a default: an empty tag or word, null entity, 0,
    // and low for RandomLong (300).
    EXPECT_STREQ(calls.GetTag(), "");
    EXPECT_STREQ(calls.CmdArgv(0), "");
    EXPECT_EQ(calls.EntByIndex(1), nullptr);
    EXPECT_EQ(calls.EntIndex(nullptr), 0);
    EXPECT_EQ(calls.IsClient(nullptr), 0);
    EXPECT_EQ(calls.HasAccess(nullptr, 0), 0);
    EXPECT_FLOAT_EQ(calls.CvarGetFloat("sv_gravity"), 0.0f);
    EXPECT_EQ(calls.PrecacheModel("sprites/laserbeam.spr"), 0);
    EXPECT_EQ(calls.RandomLong(300, 420), 300);
    EXPECT_EQ(calls.UserMsgId("ScreenFade", SCREENFADE_BYTES), 0);
    calls.CvarSetFloat("sv_gravity", 1.0f);
    calls.ClientPrint(nullptr, HUD_PRINTTALK, "x");
    calls.GiveItem(nullptr, "x");
    calls.RunCommand("x\n");
    calls.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
    calls.WriteByte(1);
    calls.WriteShort(1);
    calls.WriteString("x");
    calls.MessageEnd();
    reinterpret_cast<void (*)()>(table[3])();

    // bystander lived the whole time but was never installed, so none of those calls reached it
    // and its gravity stays 800.
    EXPECT_TRUE(bystander.effects().empty());
    EXPECT_TRUE(bystander.strayCalls().empty());
    EXPECT_TRUE(bystander.randomCalls().empty());
    EXPECT_TRUE(bystander.userMsgIdCalls().empty());
    EXPECT_TRUE(bystander.precacheCalls().empty());
    EXPECT_FLOAT_EQ(bystander.cvar("sv_gravity"), 800.0f);

    // The same slots reach whichever host is installed next, and it starts
    // with no message open.
    bystander.install();
    // The copied slots now reach bystander, and this end finds nothing open: the MessageBegin made
    // with no host installed did not carry over.
    calls.MessageEnd();
    ASSERT_EQ(bystander.framingErrors().size(), 1u);
    EXPECT_EQ(bystander.framingErrors()[0].what, "MessageEnd with no message open");
}

// Only destroying the installed host uninstalls. b was displaced by a before it died, so a stays;
// c was installed when it died, so none is left, and a is not restored.
TEST(HostInstall, DestroyingAnotherHostLeavesTheInstalledOne) {
    SimHost a;
    {
        SimHost b;
        b.install();
        a.install();
    }
    EXPECT_EQ(SimHost::installed(), &a);
    {
        SimHost c;
        c.install();
    }
    EXPECT_EQ(SimHost::installed(), nullptr);
}

}  // namespace
