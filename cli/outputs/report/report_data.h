// report_data.h: what the client model worked out, as the report page's JSON: the announcements and each player's
// fades, shakes, chat lines and trails.
#ifndef QVCLI_REPORT_DATA_H
#define QVCLI_REPORT_DATA_H

#include "outputs/jsonl/json_text.h"
#include "qvsim/client_view.h"

namespace qvcli {

// Every announcement in arrival order: its fields, and when it was on screen or why it never was.
Json announcementsJson(const qvsim::ClientView &view);

// Each slot that ever held a client, by its number as a key: {"fades", "shakes", "chat", "trails"}.
Json playersJson(const qvsim::ClientView &view);

}  // namespace qvcli

#endif
