// huge_clock_test.cpp: event lengths and pauses on clocks so large that adding them to the clock rounds.
#include <cmath>
#include <limits>

#include "fixture.h"

namespace {

// The module adds the event's length and the drawn pause to the clock in
// 32-bit floats; each sum rounds to the nearest float (a tie to the even
// one). The expected clocks below are written out, not computed here.
struct HugeClockCase {
    const char *name;
    float clock;   // the frame the event starts in
    int event;     // drawn: 1, 3 or 6, whose starts draw nothing themselves
    int pause;     // drawn 300 to 420 when it ends
    float endAt;   // first clock at which it ends
    float nextAt;  // first clock at which the next one starts
};

void PrintTo(const HugeClockCase &c, std::ostream *os) { *os << c.name; }

const float kInf = std::numeric_limits<float>::infinity();

const HugeClockCase kCases[] = {
    // Floats 4 apart: 25 s becomes 24, 301 s becomes 300.
    {"slow_movement_5e7", 5e7f, 6, 301, 50000024.0f, 50000324.0f},
    // 32 apart: 20 s becomes 32, 300 s becomes 288.
    {"low_gravity_4e8", 4e8f, 1, 300, 400000032.0f, 400000320.0f},
    // 256 apart: every length vanishes; 300 to 383 s become 256, 385 to 420 become 512.
    {"low_gravity_3e9_300", 3e9f, 1, 300, 3e9f, 3000000256.0f},
    {"slow_movement_3e9_385", 3e9f, 6, 385, 3e9f, 3000000512.0f},
    // 384 s is a tie, 1.5 floats: it goes to the float with the even last bit.
    {"tie_3e9_384_up", 3e9f, 3, 384, 3e9f, 3000000512.0f},
    {"tie_3e9_plus_256_384_down", 3000000256.0f, 3, 384, 3000000256.0f, 3000000512.0f},
    // 512 apart: every pause becomes 512.
    {"earthquake_5e9_300", 5e9f, 3, 300, 5e9f, 5000000512.0f},
    // From 2^33 floats are 1024 apart and the pause vanishes too; so it does on +inf.
    {"two_pow_33_420", 8589934592.0f, 6, 420, 8589934592.0f, 8589934592.0f},
    {"infinity", kInf, 1, 300, kInf, kInf},
};

class HugeClockTest : public ModuleTest, public ::testing::WithParamInterface<HugeClockCase> {
public:
    // Starts (draws of 1 to 6) or ends (draws of 300 to 420) so far.
    std::size_t draws(int low) const {
        std::size_t n = 0;
        for (const auto &c : host.randomCalls()) n += c.low == low ? 1 : 0;
        return n;
    }
};

TEST_P(HugeClockTest, EventEndsAndTheNextStartsWhereTheFloatSumsRound) {
    const HugeClockCase &c = GetParam();
    host.scriptRandom({300, c.event, c.pause, 1});
    mapStart(c.clock);  // the first start, 300, is long past
    frame(c.clock);
    ASSERT_EQ(draws(1), 1u) << "no start at the first frame";

    if (c.endAt != c.clock) {
        EXPECT_EQ(draws(300), 1u) << "ended in its start frame";
        frame(std::nextafter(c.endAt, 0.0f));
        EXPECT_EQ(draws(300), 1u) << "ended before " << c.endAt;
        frame(c.endAt);
    }
    ASSERT_EQ(draws(300), 2u) << "not ended at " << c.endAt;
    EXPECT_EQ(host.randomCalls()[2].answer, c.pause);

    if (c.nextAt != c.endAt) {
        frame(std::nextafter(c.nextAt, 0.0f));
        EXPECT_EQ(draws(1), 1u) << "next start before " << c.nextAt;
    }
    frame(c.nextAt);  // on a clock where the pause vanishes: the next frame, same clock
    EXPECT_EQ(draws(1), 2u) << "no next start at " << c.nextAt;
    expectNoFramingErrors();
}

INSTANTIATE_TEST_SUITE_P(Clocks, HugeClockTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Slow movement's hold runs from 1 s after its start; where the clock has
// no room for 1 s or 25 s it holds once, in the frame that starts and ends it.
TEST_F(ModuleTest, SlowMovementOnAHugeClockHoldsOnceBetweenItsStartAndItsEnd) {
    host.scriptRandom({300, 6, 300});
    mapStart(3e9f);
    frame(3e9f);
    const std::vector<std::string> texts = {"Random event: Slow movement", "Random event: Slow movement off"};
    EXPECT_EQ(announcements(), texts);
    std::vector<float> maxspeedSets;
    for (const auto &s : host.cvarSets())
        if (s.name == "sv_maxspeed") maxspeedSets.push_back(s.value);
    EXPECT_EQ(maxspeedSets, (std::vector<float>{100.0f, 100.0f, 320.0f}));  // start, one hold, end
}

}  // namespace
