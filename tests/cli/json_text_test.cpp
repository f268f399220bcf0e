// json_text_test.cpp: how texts, names and numbers are written as JSON: UTF-8 as itself, other bytes as base64.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "outputs/jsonl/json_text.h"

namespace {

using qvcli::Json;
using qvcli::jsonLine;

// The cases cover each padding rule. One, two and three leftover bytes give "==", "=" and no
// padding, and an empty input gives an empty string. The high bytes show that '/' comes from the
// standard alphabet.
TEST(JsonText, Base64FollowsRfc4648) {
    const struct {
        std::string bytes, encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
        {std::string("\0\x01", 2), "AAE="},
    };
    for (const auto &c : cases) EXPECT_EQ(qvcli::base64(c.bytes), c.encoded) << c.bytes;
}

// Besides complete sequences of one to four bytes, these cases require refusing a truncated
// sequence, an overlong form, a UTF-16 surrogate and a code point past U+10FFFF.
TEST(JsonText, OnlyWellFormedUtf8IsText) {
    const struct {
        const char *bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain ASCII\n", true},
        {"Caf\xc3\xa9", true},
        {"\xf0\x9f\x98\x80", true},   // four bytes
        {"Caf\xe9", false},           // Latin-1
        {"\xc3", false},              // cut short
        {"\xc0\xaf", false},          // overlong '/'
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xff", false},
    };
    for (const auto &c : cases) EXPECT_EQ(qvcli::isUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(JsonText, TextsAndKeysThatAreNotUtf8KeepTheirBytes) {
    Json line;
    line["tag"] = qvcli::textValue("Caf\xc3\xa9");
    line["latin1"] = qvcli::textValue("Caf\xe9");
    line[qvcli::textKey("sv_\xff")] = 1;
    line[qvcli::textKey("sv_gravity")] = 2;
    // A value that is not UTF-8 becomes an object with a "bytes" member. A key cannot be an
    // object, so a key that is not UTF-8 is written as a NUL followed by the base64 of its bytes.
    // The keys come out in the order they were set.
    EXPECT_EQ(jsonLine(line),
              "{\"tag\":\"Caf\xc3\xa9\",\"latin1\":{\"bytes\":\"Q2Fm6Q==\"},\"\\u0000c3Zf/w==\":1,"
              "\"sv_gravity\":2}");
    // A name that starts with NUL cannot pass for text: it would read as the bytes form.
    EXPECT_EQ(qvcli::textKey(std::string("\0a", 2)), std::string("\0AGE=", 5));
}

// 0.01f prints as 0.01, the shortest decimal that reads back as that float. 123456789.5f prints as
// 123456792, because floats that large are 8 apart. Small values take a two-digit exponent
// (1e-04), and the double keeps all its digits.
TEST(JsonText, NumbersAreTheShortestDecimalAndNullWhenNotFinite) {
    const struct {
        Json value;
        const char *text;
    } cases[] = {
        {qvcli::number(0.01f), "0.01"},
        {qvcli::number(1440.0f), "1440"},
        {qvcli::number(1e-4f), "1e-04"},
        {qvcli::number(123456789.5f), "123456792"},
        {qvcli::number(-320.0f), "-320"},
        {qvcli::number(59.99000000022352), "59.99000000022352"},
        {qvcli::number(0.5), "0.5"},
        {qvcli::number(std::nanf("")), "null"},
        {qvcli::number(-HUGE_VAL), "null"},
        {Json(2026), "2026"},
        {Json(true), "true"},
    };
    for (const auto &c : cases) EXPECT_EQ(jsonLine(c.value), c.text);
}

}  // namespace
