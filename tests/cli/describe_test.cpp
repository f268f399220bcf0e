// describe_test.cpp: decoded messages, fields, texts and numbers as the CLI writes them.
#include <gtest/gtest.h>

#include <string>

#include "format/describe.h"
#include "format/xml_text.h"
#include "qvsim/number_text.h"

namespace {

using qvsim::Decoded;
using qvsim::Field;

// Builds a numeric field from its raw integer, the value its scale gives and an optional unit. The
// empty text and the false flag are the form that the cases below print as raw=value.
Field number(const char *name, long raw, double value, const char *unit = "") {
    return Field{name, raw, value, unit, "", false};
}

// Builds a text field with raw 0, value 0 and no unit. The true flag is the form that
// describeField prints as a quoted string.
Field text(const char *name, const std::string &words) { return Field{name, 0, 0, "", words, true}; }

// quoted wraps text in double quotes and escapes inside it. Printable ASCII passes through
// unchanged.
TEST(Describe, QuotedEscapesQuotesBackslashesNewlinesAndOtherBytes) {
    EXPECT_EQ(qvsim::quoted("plain"), "\"plain\"");
    // Traced: each quote becomes \", the newline becomes \n, byte 0x01 becomes \x01 and the
    // backslash becomes \\, all inside the added outer quotes.
    EXPECT_EQ(qvsim::quoted("a \"b\"\n\x01\\"), "\"a \\\"b\\\"\\n\\x01\\\\\"");
    // Bytes from 0x7f up are escaped as lowercase \xNN, including a UTF-8 lead byte. quoted does
    // not keep UTF-8, unlike xmlText below.
    EXPECT_EQ(qvsim::quoted("\x7f\xc3"), "\"\\x7f\\xc3\"");
    // Empty input still yields both quotes, so the output never has zero length.
    EXPECT_EQ(qvsim::quoted(""), "\"\"");
}

// A field reads as the shortest decimal that its scale turns back into its raw number.
TEST(Describe, FixedPointFieldsReadAsTheShortestDecimalOfTheSameRawNumber) {
    // Traced: 4915/8192 is 0.59997…, and 0.6 × 8192 = 4915.2 rounds back to 4915, so "0.6" is
    // enough. For 65535/4096, "16" would read back as 65536, but 15.9998 × 4096 = 65535.18 gives
    // 65535. For 2/256, 0.008 × 256 = 2.048 rounds to 2, while 0.01 would give 3.
    const struct {
        Field f;
        const char *text;
    } cases[] = {{number("y", 4915, 4915 / 8192.0), "0.6"},
                 {number("amplitude", 65535, 65535 / 4096.0), "15.9998"},
                 {number("hold", 2048, 0.5), "0.5"},
                 {number("t", 2, 2 / 256.0), "0.008"},
                 {number("x", 1, 1 / 8192.0), "0.0001"},
                 {number("x", -8192, -1.0), "-1"},
                 {number("x", -3, -3 / 8192.0), "-0.0004"},
                 {number("width", 10, 10), "10"},
                 {number("x", 0, 0), "0"}};
    // Streaming the raw number names the failing case, since several cases share the name "x".
    for (const auto &c : cases) EXPECT_EQ(qvsim::fieldText(c.f), c.text) << c.f.raw;
}

// The digits follow the argument's own type. 0.01f prints as "0.01", not as the longer decimal its
// double widening holds. 1/3 as a float needs 8 digits to read back.
TEST(Numbers, TimesAndValuesAreTheShortestDecimalThatReadsBack) {
    EXPECT_EQ(qvsim::timeText(0.01f), "0.01");
    EXPECT_EQ(qvsim::timeText(100.00002), "100.00002");
    // Large whole values print with every digit and no exponent form.
    EXPECT_EQ(qvsim::timeText(1234567.0), "1234567");
    EXPECT_EQ(qvsim::timeText(1.0f / 3.0f), "0.33333334");
    // 123456789 has no exact float; the nearest float is 123456792, and that number is what
    // prints.
    EXPECT_EQ(qvsim::valueText(123456789.0f), "123456792");
    EXPECT_EQ(qvsim::valueText(800.0f), "800");
    EXPECT_EQ(qvsim::valueText(-0.25f), "-0.25");
}

// What XML 1.0 cannot carry, or a reader could not see, is shown as the terminal shows it.
TEST(Quote, XmlTextKeepsUtf8AndShowsEveryOtherByte) {
    // Each case pairs an input with the exact output xmlText must give. Valid UTF-8 passes through
    // untouched; & < > and " become entities; every other byte that is refused is written as \xNN.
    const struct {
        // std::string rather than const char* so the case with an embedded 0x00 keeps its full
        // length of 10.
        std::string in, out;
    } cases[] = {
        {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d'"},
        {"Caf\xc3\xa9 \xf0\x9f\x98\x80", "Caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {std::string("\x00\x01\t\n\x1b[31m\x7f", 10), "\\x00\\x01\\x09\\x0a\\x1b[31m\\x7f"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"end\xc3", "end\\xc3"},                       // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xef\xbf\xbe", "\\xef\\xbf\\xbe"},           // U+FFFE
        {"\xc2\x85", "\\xc2\\x85"},                    // a C1 control
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    // The input is streamed so a failure shows which case it was.
    for (const auto &c : cases) EXPECT_EQ(qvcli::xmlText(c.in), c.out) << c.in;
}

// The parenthesised value appears when the field has a unit or when the scaled value differs from
// the raw number. "x=0 (0 screen)" shows it for the unit alone, and "width=10" drops it because
// both conditions fail.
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
    // Text fields use the same escaping as quoted, after "name=".
    for (const auto &c : cases) EXPECT_EQ(qvsim::describeField(c.f), c.text);
}

// Decoded is built as kind, fields, hex, error. describe writes the kind and then each field. It
// adds hex only when there are no fields or when there is an error, and adds the error quoted at
// the end.
TEST(Describe, LineHasTheKindEveryFieldAndHexOnlyWhenNothingElseReadsIt) {
    const Decoded shake{"ScreenShake",
                        {number("amplitude", 65535, 65535 / 4096.0), number("duration", 65535, 65535 / 4096.0, "s"),
                         number("frequency", 25600, 100.0)},
                        "ffffffff0064",
                        ""};
    // Every byte is read by the fields, so the hex string does not appear in the line.
    EXPECT_EQ(qvsim::describe(shake),
              "ScreenShake amplitude=65535 (15.9998) duration=65535 (15.9998 s) frequency=25600 (100)");
    // With no fields, the hex is the only reading of the payload, so it is shown.
    EXPECT_EQ(qvsim::describe(Decoded{"SVC_TEMPENTITY", {}, "03ab01", ""}), "SVC_TEMPENTITY hex=03ab01");
    // An empty payload still prints hex, as "-", so the key never has an empty value.
    EXPECT_EQ(qvsim::describe(Decoded{"svc:9", {}, "", ""}), "svc:9 hex=-");
    // A decode error forces the hex out and appends the error through the same quoting as text
    // fields.
    const Decoded cut{"TE_KILLBEAM", {}, "6310", "truncated: field entity needs 2 bytes at offset 1 of 2"};
    EXPECT_EQ(qvsim::describe(cut),
              "TE_KILLBEAM hex=6310 error=\"truncated: field entity needs 2 bytes at offset 1 of 2\"");
    // Fields and an error together: the fields come first, then hex, then error.
    const Decoded longer{
        "TE_KILLBEAM", {number("entity", 16, 16)}, "6310005a", "over-long: 1 bytes past the last field"};
    EXPECT_EQ(qvsim::describe(longer),
              "TE_KILLBEAM entity=16 hex=6310005a error=\"over-long: 1 bytes past the last field\"");
}

}  // namespace
