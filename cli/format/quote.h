// quote.h: names, paths and messages as the terminal shows them, every invisible or special byte escaped.
//
// One policy a kind of output.  Whatever reaches a terminal goes through
// shown() (names, paths and messages) or qvsim::quoted() (format/describe.h,
// texts the module sends); whatever goes into the picture goes through
// xmlText() (format/xml_text.h).  Each shows a byte it cannot carry the same
// way, \xNN; all are made with the one walk of format/escape.h.
#ifndef QVCLI_QUOTE_H
#define QVCLI_QUOTE_H

#include <string>

namespace qvcli {

// `text` with every byte outside printable ASCII as \xNN, so that a message
// shows what the user cannot see: a byte-order mark, a no-break space, a tab,
// and a terminal's escape sequences do nothing.
std::string shown(const std::string &text);

}  // namespace qvcli

#endif
