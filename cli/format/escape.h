// escape.h: the one walk that escapes a text byte by byte, which every escaping policy of the outputs is made from.
#ifndef QVCLI_ESCAPE_H
#define QVCLI_ESCAPE_H

#include <string>
#include <string_view>

namespace qvcli {

// How a text is escaped: each byte in `named` as a backslash and the letter
// at the same place in `letters`; any other byte outside printable ASCII as
// `prefix` and `digits` hex digits.
struct Escapes {
    std::string_view named, letters;
    const char *prefix;
    int digits;
};

std::string escaped(const std::string &text, const Escapes &how);

// Appends byte `c` as `prefix` and `digits` lower-case hex digits.
void appendHex(std::string &out, const char *prefix, int digits, unsigned char c);

}  // namespace qvcli

#endif
