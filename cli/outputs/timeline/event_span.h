// event_span.h: an event from its start to what ended it, as the picture and the report draw it.
#ifndef QVCLI_EVENT_SPAN_H
#define QVCLI_EVENT_SPAN_H

#include <optional>

#include "qvsim/event_kinds.h"
#include "qvsim/stream.h"

namespace qvcli {

struct EventSpan {
    int map = 0;
    const qvsim::EventKind *kind = nullptr;
    float start = 0, end = 0;
    bool forced = false;
    bool endedByForce = false;             // cut short by a forced event
    qvsim::Phase how = qvsim::Phase::End;  // End, Dropped or Unfinished
};

// The span the step closes; none for a start or a hold.
inline std::optional<EventSpan> spanClosedBy(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    if (e.phase == qvsim::Phase::Start || e.phase == qvsim::Phase::Hold) return std::nullopt;
    // Only a forced start ends an event inside a client command.
    const bool byForce = e.phase == qvsim::Phase::End && s.call == qvsim::CallKind::Command;
    return EventSpan{s.map, e.kind, e.startTime, s.time, e.forced, byForce, e.phase};
}

}  // namespace qvcli

#endif
