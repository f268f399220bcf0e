// quote.h: texts with their special and invisible bytes escaped: for the terminal, for messages, for XML and JSON.
//
// One policy a kind of output.  Whatever reaches a terminal goes through
// escaped() (shown() for names, paths and messages, quoted() for texts the
// module sends); whatever goes into the picture goes through xmlText().
// Both show a byte they cannot carry the same way: \xNN.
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
// shows what the user cannot see: a byte-order mark, a no-break space, a tab,
// and a terminal's escape sequences do nothing.
std::string shown(const std::string &text);

// `text` as XML 1.0 character data or an attribute value: & < > " as
// entities, valid UTF-8 as itself, and every byte XML cannot carry (a control
// character, a byte that is not UTF-8, U+FFFE or U+FFFF) as the text \xNN.
std::string xmlText(const std::string &text);

}  // namespace qvcli

#endif
