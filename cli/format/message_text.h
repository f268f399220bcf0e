// message_text.h: decoded messages as text, with r, g, b fields read as one colour, in full or in brief.
#ifndef QVCLI_MESSAGE_TEXT_H
#define QVCLI_MESSAGE_TEXT_H

#include <cstddef>
#include <string>
#include <vector>

#include "qvsim/decode.h"
#include "qvsim/sim_host.h"

namespace qvcli {

// Fields read as one: a colour (r, g, b with a shared suffix) or a single field.
struct FieldGroup {
    std::size_t first = 0, count = 1;
    std::string name;  // "colour1" for r1, g1, b1; else the field's name
    bool colour() const { return count == 3; }
};
std::vector<FieldGroup> groupFields(const std::vector<qvsim::Field> &fields);

// In full, as the verbose view shows it: destination, target slot, kind and
// every field with its raw value, texts first.
std::string describeMessage(const qvsim::Message &m, const qvsim::Decoded &d);

// One group in brief: "colour=(0,0,255)", "duration=3 s", "text=\"...\"".
std::string briefGroup(const std::vector<qvsim::Field> &fields, const FieldGroup &g);

// The engine's name of a message destination, "" if it has none.
const char *destinationName(int dest);

// "1-12,16" from sorted slot numbers; "none" for none.
std::string slotRanges(const std::vector<int> &slots);

}  // namespace qvcli

#endif
