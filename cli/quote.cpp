// quote.cpp: user text shown back in messages, with invisible bytes made visible.
#include "quote.h"

#include <cstdio>

namespace qvcli {

std::string shown(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    }
    return out;
}

}  // namespace qvcli
