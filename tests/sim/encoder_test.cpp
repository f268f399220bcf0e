// encoder_test.cpp: wire bytes of recorded messages and the framing faults a real server refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qvsim/sim_host.h"
#include "qvsim/wire.h"
#include "host_table.h"

using qvsim::Effect;
using qvsim::Message;
using qvsim::SimHost;
using qvsim::SlotKind;

using namespace qvsim::wire;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixture host built as SimHost{16, 1}; MaxClients reports 16 for it in the host tests. Each test
// gets a fresh host, so recorded messages and framing errors start empty.
struct EncoderTest : ::testing::Test {
    SimHost host{16, 1};
    // Members initialise in declaration order, so host exists when its table is read here, before
    // SetUp runs install(). The table's slots reach whichever host is installed at call time, as
    // the HostInstall tests show.
    const hosttable::Functions calls = hosttable::Read(host.table());
    void SetUp() override {
        // Until install() runs, calls through the table reach no host and nothing is recorded.
        host.install();
        host.setSlot(3, SlotKind::Client);
        // Slot 20 holds a client handle even so, so EntByIndex(20) yields a real entity rather
        // than null.
        host.setSlot(20, SlotKind::Client);  // beyond maxClients 16
    }
};

// Each write is cut to its wire width. WriteByte keeps the low 8 bits: -1 gives 0xff and 0x1234
// gives 0x34. WriteShort writes 16 bits little-endian: 0x1234 gives 34 12, -2 gives fe ff, and
// 0x12345 keeps 0x2345 as 45 23.
TEST_F(EncoderTest, WritesBecomeWireBytes) {
    host.setTime(42.5f);
    calls.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
    EXPECT_TRUE(host.messageOpen());
    calls.WriteByte(29);
    calls.WriteByte(-1);
    calls.WriteByte(0x1234);
    calls.WriteShort(0x1234);
    calls.WriteShort(-2);
    calls.WriteShort(0x12345);
    // A string is written as its bytes plus a terminating 0. Both "" and nullptr add a lone 0,
    // which gives the three trailing zeros in the expected payload.
    calls.WriteString("ab");
    calls.WriteString("");
    calls.WriteString(nullptr);
    // Nothing is recorded while the message is open; MessageEnd is what appends the Message.
    EXPECT_TRUE(host.messages().empty());
    calls.MessageEnd();
    EXPECT_FALSE(host.messageOpen());

    ASSERT_EQ(host.messages().size(), 1u);
    const Message &m = host.messages()[0];
    // 1 + 1 + 1 + 2 + 2 + 2 + 3 + 1 + 1 = 14 bytes, in write order.
    EXPECT_EQ(m.payload, (Bytes{29, 0xff, 0x34, 0x34, 0x12, 0xfe, 0xff, 0x45, 0x23, 'a', 'b', 0, 0, 0}));
    EXPECT_EQ(m.dest, MSG_ALL);
    EXPECT_EQ(m.type, SVC_TEMPENTITY);
    // With no entity handle the entity is 0, and a null origin leaves hasOrigin false.
    EXPECT_EQ(m.entity, 0);
    EXPECT_FALSE(m.hasOrigin);
    // The message carries the host clock set before MessageBegin.
    EXPECT_DOUBLE_EQ(m.time, 42.5);
    EXPECT_TRUE(m.errors.empty());
    EXPECT_EQ(host.framingErrorCount(), 0u);
    // An ended message adds exactly one effect, of kind MessageSent.
    ASSERT_EQ(host.effects().size(), 1u);
    EXPECT_EQ(host.effects()[0].kind, Effect::MessageSent);
}

// Three shorts and four bytes make 3*2 + 4 = 10 bytes, the size ScreenFade is registered with (the
// framing cases name 10), so no size error is raised.
TEST_F(EncoderTest, MessageToOnePlayerNamesItsSlot) {
    const float origin[3] = {1, 2, 3};
    calls.MessageBegin(MSG_ONE, calls.UserMsgId("ScreenFade", SCREENFADE_BYTES), origin, calls.EntByIndex(3));
    for (int i = 0; i < 3; ++i) calls.WriteShort(i);
    for (int i = 0; i < 4; ++i) calls.WriteByte(i);
    calls.MessageEnd();
    ASSERT_EQ(host.messages().size(), 1u);
    // A MSG_ONE target is recorded as its slot index, 3, not as the handle.
    EXPECT_EQ(host.messages()[0].entity, 3);
    EXPECT_EQ(host.messages()[0].type, 65);
    EXPECT_TRUE(host.messages()[0].hasOrigin);
    EXPECT_TRUE(host.messages()[0].errors.empty());
}

// Each case drives the table, then lists the errors expected on each
// recorded message and outside any message (as substrings).
struct FramingCase {
    // Shown by SCOPED_TRACE, so a failing case names itself.
    const char *name;
    // Drives the host only through the table it is handed, the way a module would.
    std::function<void(const hosttable::Functions &)> run;
    // One inner list for each recorded message, in recording order; {{}} means exactly one message
    // with no errors.
    std::vector<std::vector<std::string>> messageErrors;
    // Framing errors raised outside any message, such as writes or ends with none open.
    std::vector<std::string> outside;
};

// Only the count matters; values i are cut to a byte and are never checked.
void writeBytes(const hosttable::Functions &c, int n) {
    for (int i = 0; i < n; ++i) c.WriteByte(i);
}

// Its address is no handle the host gave out, so it stands for a foreign entity pointer.
int foreignEntity = 0;

// Built once, on first use, and then shared by every run of the framing test.
const std::vector<FramingCase> &framingCases() {
    static const std::vector<FramingCase> cases = {
        {"write byte with none open",
         [](const hosttable::Functions &c) { c.WriteByte(1); },
         {},
         {"WriteByte with no message open"}},
        {"write short with none open",
         [](const hosttable::Functions &c) { c.WriteShort(1); },
         {},
         {"WriteShort with no message open"}},
        {"write string with none open",
         [](const hosttable::Functions &c) { c.WriteString("x"); },
         {},
         {"WriteString with no message open"}},
        {"end with none open",
         [](const hosttable::Functions &c) { c.MessageEnd(); },
         {},
         {"MessageEnd with no message open"}},
        {"end twice",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
             c.WriteByte(99);
             c.MessageEnd();
             // The first end closes a clean message (hence {{}}); the second finds none open and
             // is flagged outside any message.
             c.MessageEnd();
         },
         {{}},
         {"MessageEnd with no message open"}},
        {"begin inside an open message",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
             c.WriteByte(1);
             // The second begin records the first message flagged "never ended", then opens a new
             // one that carries its own error; two messages result.
             c.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
             c.WriteByte(2);
             c.MessageEnd();
         },
         {{"never ended"}, {"MessageBegin inside an open message"}},
         {}},
        {"MSG_ONE without an entity",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ONE, SVC_TEMPENTITY, nullptr, nullptr);
             c.MessageEnd();
         },
         {{"MSG_ONE without a target entity"}},
         {}},
        {"MSG_ONE past maxClients",
         [](const hosttable::Functions &c) {
             // Slot 20 holds a client in the test host, yet it is refused as no player slot, so
             // the refusal turns on the index rather than the slot's kind.
             c.MessageBegin(MSG_ONE, SVC_TEMPENTITY, nullptr, c.EntByIndex(20));
             c.MessageEnd();
         },
         {{"MSG_ONE to an entity that is not a player slot"}},
         {}},
        {"MSG_ONE to a foreign handle",
         [](const hosttable::Functions &c) {
             // A pointer that is not one of the host's handles is refused the same way as an
             // out-of-range slot.
             c.MessageBegin(MSG_ONE, SVC_TEMPENTITY, nullptr, reinterpret_cast<EntityHandle>(&foreignEntity));
             c.MessageEnd();
         },
         {{"MSG_ONE to an entity that is not a player slot"}},
         {}},
        {"MSG_ALL with an entity",
         [](const hosttable::Functions &c) {
             // Slot 3 is a real client, but a broadcast that names any entity is refused.
             c.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, c.EntByIndex(3));
             c.MessageEnd();
         },
         {{"MSG_ALL with a target entity"}},
         {}},
        {"unknown destination",
         [](const hosttable::Functions &c) {
             // 42 is no destination the host knows, and the number is echoed in the error text.
             c.MessageBegin(42, SVC_TEMPENTITY, nullptr, nullptr);
             c.MessageEnd();
         },
         {{"unknown destination 42"}},
         {}},
        {"id of an unregistered user message",
         [](const hosttable::Functions &c) {
             // The id handed back for this name is 0, and a message of type 0 is flagged.
             c.MessageBegin(MSG_ALL, c.UserMsgId("NoSuchMsg", 1), nullptr, nullptr);
             c.WriteByte(1);
             c.MessageEnd();
         },
         {{"message type 0"}},
         {}},
        {"user message id never handed out",
         [](const hosttable::Functions &c) {
             // 200 was never handed out by UserMsgId or registerUserMsg.
             c.MessageBegin(MSG_ALL, 200, nullptr, nullptr);
             c.MessageEnd();
         },
         {{"unknown user message 200"}},
         {}},
        {"ScreenFade one byte short",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ONE, c.UserMsgId("ScreenFade", SCREENFADE_BYTES), nullptr, c.EntByIndex(3));
             // Nine bytes against ScreenFade's registered 10: the size is checked at MessageEnd
             // against the registration.
             writeBytes(c, 9);
             c.MessageEnd();
         },
         {{"ScreenFade carries 9 bytes but was registered with 10"}},
         {}},
        {"ScreenShake one byte long",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ALL, c.UserMsgId("ScreenShake", SCREENSHAKE_BYTES), nullptr, nullptr);
             // Seven bytes against ScreenShake's registered 6; too long is flagged as well as too
             // short.
             writeBytes(c, 7);
             c.MessageEnd();
         },
         {{"ScreenShake carries 7 bytes but was registered with 6"}},
         {}},
        {"ScreenShake of its size",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ALL, c.UserMsgId("ScreenShake", SCREENSHAKE_BYTES), nullptr, nullptr);
             // Exactly the registered size raises nothing.
             writeBytes(c, 6);
             c.MessageEnd();
         },
         {{}},
         {}},
        {"payload of 512 bytes",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
             // 512 bytes is exactly the limit and passes.
             writeBytes(c, 512);
             c.MessageEnd();
         },
         {{}},
         {}},
        {"payload of 513 bytes",
         [](const hosttable::Functions &c) {
             c.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
             writeBytes(c, 511);
             // 511 + 2 = 513: a short that straddles the limit is enough, so the whole payload is
             // counted rather than each write.
             c.WriteShort(0);
             c.MessageEnd();
         },
         {{"payload of 513 bytes is over the 512-byte limit"}},
         {}},
    };
    return cases;
}

// Each case gets a fresh, default-built host, so no error or open message carries over from the
// previous case.
TEST(EncoderFraming, EachFaultIsFlaggedWhereItHappens) {
    for (const FramingCase &fc : framingCases()) {
        SCOPED_TRACE(fc.name);
        SimHost host;
        host.install();
        host.setSlot(3, SlotKind::Client);
        host.setSlot(20, SlotKind::Client);
        fc.run(hosttable::Read(host.table()));

        // The recorded message count must match before the per-message errors are indexed.
        ASSERT_EQ(host.messages().size(), fc.messageErrors.size());
        std::size_t expectedCount = fc.outside.size();
        for (std::size_t i = 0; i < fc.messageErrors.size(); ++i) {
            const auto &got = host.messages()[i].errors;
            const auto &want = fc.messageErrors[i];
            // On a count mismatch, the first error actually raised is printed to show what went
            // wrong.
            ASSERT_EQ(got.size(), want.size()) << "message " << i << (got.empty() ? "" : ": " + got[0]);
            for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NE(got[k].find(want[k]), std::string::npos) << got[k];
            // framingErrorCount counts errors both inside and outside messages, so the expected
            // total sums both kinds.
            expectedCount += want.size();
        }
        ASSERT_EQ(host.framingErrors().size(), fc.outside.size());
        for (std::size_t k = 0; k < fc.outside.size(); ++k)
            EXPECT_NE(host.framingErrors()[k].what.find(fc.outside[k]), std::string::npos)
                << host.framingErrors()[k].what;
        EXPECT_EQ(host.framingErrorCount(), expectedCount);
        // Every case ends with no message left open, including the nested-begin case.
        EXPECT_FALSE(host.messageOpen());
    }
}

// The stray byte 7 becomes a Framing effect and is dropped; the payload holds only 99 and the
// short 3 as 03 00.
TEST_F(EncoderTest, AStrayWriteDoesNotLeakIntoTheNextMessage) {
    std::vector<Effect::Kind> heard;
    // Effects are heard in the order they happen: the stray write's Framing effect comes before
    // MessageSent.
    host.addListener([&](const Effect &e) { heard.push_back(e.kind); });
    calls.WriteByte(7);
    calls.MessageBegin(MSG_ALL, SVC_TEMPENTITY, nullptr, nullptr);
    calls.WriteByte(99);
    calls.WriteShort(3);
    calls.MessageEnd();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].payload, (Bytes{99, 3, 0}));
    EXPECT_EQ(heard, (std::vector<Effect::Kind>{Effect::Framing, Effect::MessageSent}));
}

TEST_F(EncoderTest, AVariableSizeUserMessageTakesAnyLength) {
    // A registered size of -1 turns off the length check at MessageEnd.
    const int id = host.registerUserMsg("SayText", -1);
    calls.MessageBegin(MSG_ALL, id, nullptr, nullptr);
    calls.WriteString("some text of any length");
    calls.MessageEnd();
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_TRUE(host.messages()[0].errors.empty());
}

}  // namespace
