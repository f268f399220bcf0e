// quote.h: user text shown back in messages, with invisible bytes made visible.
#ifndef QVCLI_QUOTE_H
#define QVCLI_QUOTE_H

#include <string>

namespace qvcli {

// `text` with every byte outside printable ASCII as \xNN, so that a message
// shows what the user cannot see: a byte-order mark, a no-break space, a tab.
std::string shown(const std::string &text);

}  // namespace qvcli

#endif
