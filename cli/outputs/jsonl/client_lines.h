// client_lines.h: the JSONL lines on what the players' clients showed on a map: each announcement's outcome, each
// fade, each shake.
#ifndef QVCLI_CLIENT_LINES_H
#define QVCLI_CLIENT_LINES_H

#include <vector>

#include "outputs/jsonl/json_text.h"
#include "qvsim/client_view.h"

namespace qvcli {

// Once `map` has ended, when all of its outcomes are settled: an
// "announcement" line for each text sent on it, then a "fade" and a "shake"
// line for each that a player got on it, by slot.
std::vector<Json> clientLines(const qvsim::ClientView &view, int map);

// Adds whether an announcement was shown, from when until when, why it left and what hid it, to `j`.
void addOutcome(Json &j, const qvsim::TextOutcome &o);

}  // namespace qvcli

#endif
