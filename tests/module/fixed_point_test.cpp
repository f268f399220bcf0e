// fixed_point_test.cpp: the float-to-fixed conversions behind every time, position and strength field, and the fade's
// colour bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "effects.h"

namespace {

struct FixedCase {
    float value, scale;
    int unsignedResult, signedResult;
};

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Truncation toward zero, then clamping; out-of-range and non-finite values
// clamp in floating point, so no conversion is ever undefined.
const FixedCase kCases[] = {
    {0.0f, 8192.0f, 0, 0},           {0.6f, 8192.0f, 4915, 4915},  // 4915.2
    {-0.6f, 8192.0f, 0, -4915},                                    // toward zero, not down
    {0.01f, 256.0f, 2, 2},                                         // 2.56 is not rounded up
    {2.0f, 256.0f, 512, 512},        {4.0f, 256.0f, 1024, 1024},
    {0.5f, 4096.0f, 2048, 2048},     {3.0f, 4096.0f, 12288, 12288},
    {100.0f, 256.0f, 25600, 25600},  {-1.0f, 4096.0f, 0, -4096},
    {250.0f, 4096.0f, 65535, 32767}, {150.0f, 4096.0f, 65535, 32767},
    {-5.0f, 8192.0f, 0, -32768},     {5.0f, 8192.0f, 40960, 32767},
    {65534.9f, 1.0f, 65534, 32767},  {32767.5f, 1.0f, 32767, 32767},
    {-32768.5f, 1.0f, 0, -32768},    {1e30f, 4096.0f, 65535, 32767},
    {3e38f, 4096.0f, 65535, 32767},  // the product overflows to infinity
    {-3e38f, 4096.0f, 0, -32768},    {kInf, 4096.0f, 65535, 32767},
    {-kInf, 4096.0f, 0, -32768},     {kInf, 0.0f, 0, 0},  // inf * 0 is NaN
    {kNaN, 4096.0f, 0, 0},           {1.0f, kNaN, 0, 0},
};

TEST(FixedPoint, TruncatesAndClampsEveryValue) {
    for (const FixedCase &c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.value << " x " << c.scale);
        EXPECT_EQ(FixedUnsigned16(c.value, c.scale), c.unsignedResult);
        EXPECT_EQ(FixedSigned16(c.value, c.scale), c.signedResult);
    }
}

// A sweep over every value that is a whole number of eighths once scaled,
// from past the signed low bound to past the unsigned high bound, at each
// scale the messages use.  The scales are powers of two, so the value and
// its product are exact floats, and the expected field is worked out in
// integers: eighths / 8 truncates toward zero, then the bounds clamp.
TEST(FixedPoint, EveryScaledEighthTruncatesTowardZeroAndClamps) {
    const long kLow = -8L * 32770, kHigh = 8L * 65537;
    for (float scale : {256.0f, 4096.0f, 8192.0f}) {
        for (long eighths = kLow; eighths <= kHigh; eighths++) {
            const float value = static_cast<float>(eighths) / (8.0f * scale);
            const long whole = eighths / 8;
            const long expectUnsigned = std::min(std::max(whole, 0L), 65535L);
            const long expectSigned = std::min(std::max(whole, -32768L), 32767L);
            ASSERT_EQ(FixedUnsigned16(value, scale), expectUnsigned) << eighths << "/8 at " << scale;
            ASSERT_EQ(FixedSigned16(value, scale), expectSigned) << eighths << "/8 at " << scale;
        }
    }
}

struct ColourCase {
    float component;
    int byte;
};

// The fade's colour bytes keep the low 8 bits of the component truncated
// toward zero, for every value in int range; beyond it the nearest int's.
const ColourCase kColours[] = {
    {0.0f, 0},
    {255.0f, 255},
    {255.9f, 255},
    {256.0f, 0},
    {300.7f, 44},  // 300 = 0x12c
    {-1.5f, 255},  // -1 = 0x...ff
    {-0.9f, 0},    // toward zero, not down
    {-255.5f, 1},  // -255 = 0x...01
    {-256.0f, 0},
    {65535.5f, 255},
    {70000.0f, 0x70},        // 70000 = 0x11170
    {-40000.0f, 0xc0},       // -40000 = 0x...63c0
    {1e9f, 0x00},            // 1000000000 = 0x3b9aca00
    {2147483520.0f, 0x80},   // the largest float below 2^31: 0x7fffff80
    {-2147483648.0f, 0x00},  // INT_MIN itself
    {2147483648.0f, 0xff},   // 2^31: clamped to INT_MAX, 0x7fffffff
    {-3e9f, 0x00},           // clamped to INT_MIN, 0x80000000
    {kInf, 0xff},
    {-kInf, 0x00},
    {kNaN, 0},
};

TEST(FadeBuild, ColourBytesAreTheLowBitsOfTheTruncatedComponent) {
    for (const ColourCase &c : kColours) {
        SCOPED_TRACE(::testing::Message() << "component " << c.component);
        for (int i = 0; i < 3; i++) {
            float colour[3] = {7.0f, 7.0f, 7.0f};
            colour[i] = c.component;
            FadeRecord record{};
            FadeBuild(&record, colour, 0.0f, 0.0f, 0, 0);
            const int bytes[3] = {record.r, record.g, record.b};
            for (int k = 0; k < 3; k++) EXPECT_EQ(bytes[k], k == i ? c.byte : 7) << "component " << k;
        }
    }
}

TEST(FadeBuild, AlphaKeepsItsLow8BitsAndFlagsTheirLow16) {
    const float black[3] = {0.0f, 0.0f, 0.0f};
    FadeRecord record{};
    FadeBuild(&record, black, 0.0f, 0.0f, 0x1ff, 0x12345);
    EXPECT_EQ(record.a, 0xff);
    EXPECT_EQ(record.fadeFlags, 0x2345);
    FadeBuild(&record, black, 0.0f, 0.0f, -1, 0xffff);
    EXPECT_EQ(record.a, 0xff);
    EXPECT_EQ(record.fadeFlags, -1);  // the 16 bits as a signed short
}

}  // namespace
