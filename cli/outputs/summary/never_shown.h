// never_shown.h: the summary's section on the announcements no player ever saw, and what hid each one.
#ifndef QVCLI_NEVER_SHOWN_H
#define QVCLI_NEVER_SHOWN_H

#include <string>

#include "qvsim/client_view.h"

namespace qvcli {

// "  announcements never visible: none", or their count and a line each:
// the text, its map and time, and what hid it.
std::string neverShownText(const qvsim::ClientView &view);

}  // namespace qvcli

#endif
