// describe_test.cpp: decoded messages, fields, texts and numbers as the CLI writes them.
#include <gtest/gtest.h>

#include <string>

#include "format/describe.h"

namespace {

using qvsim::Decoded;
using qvsim::Field;

Field number(const char *name, long raw, double value, const char *unit = "") {
    return Field{name, raw, value, unit, "", false};
}

Field text(const char *name, const std::string &words) { return Field{name, 0, 0, "", words, true}; }

TEST(Describe, QuotedEscapesQuotesBackslashesNewlinesAndOtherBytes) {
    EXPECT_EQ(qvsim::quoted("plain"), "\"plain\"");
    EXPECT_EQ(qvsim::quoted("a \"b\"\n\x01\\"), "\"a \\\"b\\\"\\n\\x01\\\\\"");
    EXPECT_EQ(qvsim::quoted("\x7f\xc3"), "\"\\x7f\\xc3\"");
    EXPECT_EQ(qvsim::quoted(""), "\"\"");
}

TEST(Describe, ShortNumbersKeepUpToFourDecimals) {
    const struct {
        double v;
        const char *text;
    } cases[] = {{0.6, "0.6"},  {65535 / 4096.0, "15.9998"}, {2.0, "2"}, {2 / 256.0, "0.0078"}, {-0.00001, "0"},
                 {-1.5, "-1.5"}};
    for (const auto &c : cases) EXPECT_EQ(qvsim::shortNumber(c.v), c.text) << c.v;
}

TEST(Describe, FieldShowsItsScaledValueOnlyWhenItDiffers) {
    const struct {
        Field f;
        const char *text;
    } cases[] = {
        {number("holdTime", 2048, 0.5, "s"), "holdTime=2048 (0.5 s)"},
        {number("y", 4915, 4915 / 8192.0, "screen"), "y=4915 (0.6 screen)"},
        {number("x", 0, 0, "screen"), "x=0 (0 screen)"},
        {number("amplitude", 65535, 65535 / 4096.0), "amplitude=65535 (15.9998)"},
        {number("width", 10, 10), "width=10"},
        {text("text", "a \"b\"\n\x01"), "text=\"a \\\"b\\\"\\n\\x01\""},
    };
    for (const auto &c : cases) EXPECT_EQ(qvsim::describeField(c.f), c.text);
}

TEST(Describe, LineHasTheKindEveryFieldAndHexOnlyWhenNothingElseReadsIt) {
    const Decoded shake{"ScreenShake",
                        {number("amplitude", 65535, 65535 / 4096.0), number("duration", 65535, 65535 / 4096.0, "s"),
                         number("frequency", 25600, 100.0)},
                        "ffffffff0064",
                        ""};
    EXPECT_EQ(qvsim::describe(shake),
              "ScreenShake amplitude=65535 (15.9998) duration=65535 (15.9998 s) frequency=25600 (100)");
    EXPECT_EQ(qvsim::describe(Decoded{"SVC_TEMPENTITY", {}, "03ab01", ""}), "SVC_TEMPENTITY hex=03ab01");
    EXPECT_EQ(qvsim::describe(Decoded{"svc:9", {}, "", ""}), "svc:9 hex=-");
    const Decoded cut{"TE_KILLBEAM", {}, "6310", "truncated: field entity needs 2 bytes at offset 1 of 2"};
    EXPECT_EQ(qvsim::describe(cut),
              "TE_KILLBEAM hex=6310 error=\"truncated: field entity needs 2 bytes at offset 1 of 2\"");
    const Decoded longer{
        "TE_KILLBEAM", {number("entity", 16, 16)}, "6310005a", "over-long: 1 bytes past the last field"};
    EXPECT_EQ(qvsim::describe(longer),
              "TE_KILLBEAM entity=16 hex=6310005a error=\"over-long: 1 bytes past the last field\"");
}

}  // namespace
