// quote.cpp: texts with their special and invisible bytes escaped, for messages, the timeline and JSON.
#include "format/quote.h"

#include <cstdio>

namespace qvcli {

std::string escaped(const std::string &text, const Escapes &how) {
    std::string out;
    for (unsigned char c : text) {
        const std::size_t named = how.named.find(static_cast<char>(c));
        if (named != std::string_view::npos) {
            out += '\\';
            out += how.letters[named];
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%s%0*x", how.prefix, how.digits, c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string shown(const std::string &text) { return escaped(text, Escapes{"", "", "\\x", 2}); }

}  // namespace qvcli
