// describe.h: decoded messages and texts as the CLI shows them: quoted texts, short numbers, fields, one-line messages.
#ifndef QVCLI_DESCRIBE_H
#define QVCLI_DESCRIBE_H

#include <string>

#include "qvsim/decode.h"

namespace qvsim {

// Text in double quotes, with ", \ and newlines escaped and other control or
// non-ASCII bytes as \xNN.
std::string quoted(const std::string &text);
// One field: name=raw, then the scaled value and unit when they differ
// from it, e.g. holdTime=2048 (0.5 s); a text field quoted.
std::string describeField(const Field &f);
// One line: the kind and every field, e.g. ScreenShake amplitude=65535
// (15.9998) duration=65535 (15.9998 s) frequency=25600 (100).
std::string describe(const Decoded &d);

}  // namespace qvsim

#endif
