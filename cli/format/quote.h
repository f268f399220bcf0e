// quote.h: texts with their special and invisible bytes escaped, for messages, the timeline and JSON.
#ifndef QVCLI_QUOTE_H
#define QVCLI_QUOTE_H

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

// `text` with every byte outside printable ASCII as \xNN, so that a message
// shows what the user cannot see: a byte-order mark, a no-break space, a tab.
std::string shown(const std::string &text);

}  // namespace qvcli

#endif
