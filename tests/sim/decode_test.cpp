// decode_test.cpp: recorded messages read back into the fields the clients see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvsim/decode.h"
#include "qvsim/sim_host.h"
#include "qvsim/wire.h"
#include "wire_bytes.h"

using qvsim::Decoded;
using qvsim::Field;
using qvsim::Message;
using qvsim::SimHost;

using namespace qvsim::wire;
using namespace wirebytes;

namespace {

// The type byte, entity 5 and sprite 1 as 16-bit values, then single bytes: life 150 and width 10
// in tenths, colour 12, 34, 56 and brightness 200 out of 255.
const Bytes beamPayload = cat({{TE_BEAMFOLLOW}, le16(5), le16(1), {150, 10, 12, 34, 56, 200}});
const Bytes killPayload = cat({{TE_KILLBEAM}, le16(16)});
// Amplitude and duration are 65535, the top of their 16-bit range, and read as 65535/4096 in the
// client's units. Frequency 25600 is 100 × 256.
const Bytes shakePayload = cat({le16(65535), le16(65535), le16(25600)});
// A 3 s fade (12288 / 4096) held for 0.5 s (2048 / 4096), with flags 7 and opaque magenta. Written
// little-endian, these bytes give the hex string the fade check expects.
const Bytes fadePayload = cat({le16(12288), le16(2048), le16(7), {255, 0, 255, 255}});

// Describes one numeric field as decode should report it: its name, the integer read from the
// wire, and that integer scaled to the client's units.
struct Expected {
    const char *name;
    long raw;
    double value;
};

// Compares numeric fields in order, so any text field must be removed first. The size ASSERT stops
// a count mismatch before the loop indexes past either vector.
void expectFields(const Decoded &d, const std::vector<Expected> &want) {
    EXPECT_TRUE(d.error.empty()) << d.error;
    ASSERT_EQ(d.fields.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(d.fields[i].name, want[i].name);
        EXPECT_FALSE(d.fields[i].isText);
        EXPECT_EQ(d.fields[i].raw, want[i].raw);
        EXPECT_DOUBLE_EQ(d.fields[i].value, want[i].value);
    }
}

// The two user message ids are looked up by name on a fresh host, so the tests follow whatever ids
// the host registered. at() throws if a name is absent.
struct DecodeTest : ::testing::Test {
    SimHost host;
    int shakeId = host.userMsgs().at("ScreenShake").id;
    int fadeId = host.userMsgs().at("ScreenFade").id;
};

TEST_F(DecodeTest, TextMessageFieldsAtClientScale) {
    const Decoded d = decode(message(SVC_TEMPENTITY, announcement(2, "Random event: Low grav")), host);
    EXPECT_EQ(d.kind, "TE_TEXTMESSAGE");
    // Sixteen numbers plus the text: effect 2 puts fxtime on the wire, while other effects leave
    // it out.
    ASSERT_EQ(d.fields.size(), 17u);
    const Field last = d.fields.back();
    EXPECT_TRUE(last.isText);
    EXPECT_EQ(last.name, "text");
    EXPECT_EQ(last.text, "Random event: Low grav");
    Decoded numbers = d;
    numbers.fields.pop_back();
    // Times come in 256ths of a second: fadein 2 is 1/128 s, fadeout and hold 512 are 2 s, and
    // fxtime 1024 is 4 s. Positions come in 8192ths of the screen.
    expectFields(numbers, {{"channel", 255, 255},
                           {"x", 0, 0},
                           {"y", 4915, 4915 / 8192.0},
                           {"effect", 2, 2},
                           {"r1", 255, 255},
                           {"g1", 255, 255},
                           {"b1", 0, 0},
                           {"a1", 50, 50},
                           {"r2", 0, 0},
                           {"g2", 255, 255},
                           {"b2", 255, 255},
                           {"a2", 50, 50},
                           {"fadein", 2, 2 / 256.0},
                           {"fadeout", 512, 2.0},
                           {"hold", 512, 2.0},
                           {"fxtime", 1024, 4.0}});
    // field() finds a field by name and returns a pointer into fields, or null when this kind has
    // no such field.
    EXPECT_EQ(d.field("text"), &d.fields.back());
    EXPECT_EQ(d.field("fxtime"), &d.fields[15]);
    EXPECT_EQ(d.field("duration"), nullptr);
}

TEST_F(DecodeTest, TextMessageWithoutWriteOutHasNoEffectTime) {
    const Decoded d = decode(message(SVC_TEMPENTITY, announcement(0, "hi")), host);
    EXPECT_TRUE(d.error.empty()) << d.error;
    // With effect 0 there is no fxtime, so the text directly follows hold at index 15.
    ASSERT_EQ(d.fields.size(), 16u);
    EXPECT_EQ(d.fields[14].name, "hold");
    EXPECT_EQ(d.fields[15].text, "hi");
}

TEST_F(DecodeTest, TextPositionsAreSigned) {
    // Bytes 2 and 3 hold x, little-endian: 0x00, 0xe0 forms 0xe000, which reads as signed −8192
    // and scales by 8192 to −1.
    Bytes p = announcement(1, "");
    p[2] = 0x00;  // x = -8192: a full screen to the left
    p[3] = 0xe0;
    const Decoded d = decode(message(SVC_TEMPENTITY, p), host);
    EXPECT_EQ(d.fields[1].raw, -8192);
    EXPECT_DOUBLE_EQ(d.fields[1].value, -1.0);
}

TEST_F(DecodeTest, BeamsShakeAndFade) {
    const Decoded beam = decode(message(SVC_TEMPENTITY, beamPayload), host);
    EXPECT_EQ(beam.kind, "TE_BEAMFOLLOW");
    expectFields(beam, {{"entity", 5, 5},
                        {"sprite", 1, 1},
                        {"life", 150, 15.0},
                        {"width", 10, 1.0},
                        {"r", 12, 12},
                        {"g", 34, 34},
                        {"b", 56, 56},
                        {"brightness", 200, 200 / 255.0}});

    const Decoded kill = decode(message(SVC_TEMPENTITY, killPayload), host);
    EXPECT_EQ(kill.kind, "TE_KILLBEAM");
    expectFields(kill, {{"entity", 16, 16}});

    const Decoded shake = decode(message(shakeId, shakePayload), host);
    EXPECT_EQ(shake.kind, "ScreenShake");
    expectFields(
        shake,
        {{"amplitude", 65535, 65535 / 4096.0}, {"duration", 65535, 65535 / 4096.0}, {"frequency", 25600, 100.0}});

    const Decoded fade = decode(message(fadeId, fadePayload), host);
    EXPECT_EQ(fade.kind, "ScreenFade");
    expectFields(fade, {{"duration", 12288, 3.0},
                        {"holdTime", 2048, 0.5},
                        {"flags", 7, 7},
                        {"r", 255, 255},
                        {"g", 0, 0},
                        {"b", 255, 255},
                        {"a", 255, 255}});
    EXPECT_EQ(fade.hex, "003000080700ff00ffff");

    // A long fade (flag 8) counts its times in 256ths: 12288 / 256 = 48 s, 2048 / 256 = 8 s.
    const Decoded longFade = decode(message(fadeId, cat({le16(12288), le16(2048), le16(9), {0, 0, 0, 255}})), host);
    expectFields(longFade, {{"duration", 12288, 48.0},
                            {"holdTime", 2048, 8.0},
                            {"flags", 9, 9},
                            {"r", 0, 0},
                            {"g", 0, 0},
                            {"b", 0, 0},
                            {"a", 255, 255}});
}

TEST_F(DecodeTest, AnythingElseIsShownAsHex) {
    // TeamInfo has no field decoder, so it gets the generic user: kind.
    const int other = host.registerUserMsg("TeamInfo", -1);
    struct Case {
        Message m;
        const char *kind;
        const char *hex;
    };
    // An unknown temp entity subtype (3), an undecoded user message and bare svc numbers all keep
    // their payload only as hex. An empty payload gives an empty string, not an error.
    const Case cases[] = {
        {message(SVC_TEMPENTITY, {3, 0xab, 0x01}), "SVC_TEMPENTITY", "03ab01"},
        {message(other, text("A")), "user:TeamInfo", "4100"},
        {message(9, {}), "svc:9", ""},
        {message(200, {1}), "svc:200", "01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const Decoded d = decode(c.m, host);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_TRUE(d.fields.empty());
        EXPECT_TRUE(d.error.empty()) << d.error;
        EXPECT_EQ(d.hex, c.hex);
    }
}

// Every cut-short and every over-long payload of each kind is refused.
TEST_F(DecodeTest, TruncatedAndOverLongPayloads) {
    struct Case {
        const char *kind;
        int type;
        Bytes full;
        // Minimum is the shortest cut still recognised as this kind. A temp entity needs its
        // subtype byte, so its cuts start at 1.
        std::size_t minimum;  // a shorter cut is not even that kind any more
    };
    const Case cases[] = {
        {"TE_TEXTMESSAGE", SVC_TEMPENTITY, announcement(2, "Random event: Earthquake"), 1},
        {"TE_TEXTMESSAGE", SVC_TEMPENTITY, announcement(0, "x"), 1},
        {"TE_BEAMFOLLOW", SVC_TEMPENTITY, beamPayload, 1},
        {"TE_KILLBEAM", SVC_TEMPENTITY, killPayload, 1},
        {"ScreenShake", shakeId, shakePayload, 0},
        {"ScreenFade", fadeId, fadePayload, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(decode(message(c.type, c.full), host).error.empty());
        // Every length from the minimum up to one byte short of full must keep the kind and have
        // an error beginning with "truncated".
        for (std::size_t n = c.minimum; n < c.full.size(); ++n) {
            const Decoded d = decode(message(c.type, Bytes(c.full.begin(), c.full.begin() + long(n))), host);
            EXPECT_EQ(d.kind, c.kind) << n;
            EXPECT_EQ(d.error.rfind("truncated", 0), 0u) << n << " bytes: " << d.error;
        }
        // A single extra byte must be reported as over-long, and hex must still show the whole
        // payload as sent.
        Bytes longer = c.full;
        longer.push_back(0x5a);
        const Decoded d = decode(message(c.type, longer), host);
        EXPECT_EQ(d.error.rfind("over-long", 0), 0u) << d.error;
        EXPECT_EQ(d.hex, qvsim::toHex(longer));
    }
    // An empty temp entity payload has no subtype at all, yet it still counts as truncated.
    const Decoded empty = decode(message(SVC_TEMPENTITY, {}), host);
    EXPECT_EQ(empty.error.rfind("truncated", 0), 0u);
}

// The text comes back byte for byte, control characters and quotes included.
TEST_F(DecodeTest, TextKeepsEveryByte) {
    // The quotes, the newline and byte 0x01 must survive decoding unescaped.
    const Decoded d = decode(message(SVC_TEMPENTITY, announcement(0, "a \"b\"\n\x01")), host);
    ASSERT_NE(d.field("text"), nullptr);
    EXPECT_EQ(d.field("text")->text, "a \"b\"\n\x01");
}

}  // namespace
