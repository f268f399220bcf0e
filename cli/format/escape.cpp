// escape.cpp: the byte-by-byte escaping walk and the hex form of a byte.
#include "format/escape.h"

#include <cstdio>

namespace qvcli {

void appendHex(std::string &out, const char *prefix, int digits, unsigned char c) {
    char buf[16];
    // %0*x pads to `digits`, so byte 7 with "\\x" and 2 gives "\x07".
    std::snprintf(buf, sizeof buf, "%s%0*x", prefix, digits, c);
    out += buf;
}

std::string escaped(const std::string &text, const Escapes &how) {
    std::string out;
    for (unsigned char c : text) {
        const std::size_t named = how.named.find(static_cast<char>(c));
        // Named bytes are looked up first, so a control byte such as newline gets its letter, not
        // hex; `letters` must be at least as long as `named`.
        if (named != std::string_view::npos) {
            out += '\\';
            out += how.letters[named];
        } else if (c < 0x20 || c >= 0x7f) {
            appendHex(out, how.prefix, how.digits, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace qvcli
