// decode.h: turns a recorded message back into named fields; the host side's one statement of message layouts.
#ifndef QVSIM_DECODE_H
#define QVSIM_DECODE_H

#include <cstdint>
#include <string>
#include <vector>

#include "qvsim/records.h"
#include "qvsim/registries.h"

namespace qvsim {

struct Field {
    std::string name;  // e.g. "x", "holdTime", "text"
    long raw = 0;      // the integer as sent (unused for text)
    double value = 0;  // raw divided by the client's scale (== raw when unscaled)
    std::string unit;  // "s", "screen", "" ...
    std::string text;  // for string fields
    bool isText = false;
};

struct Decoded {
    std::string kind;  // "TE_TEXTMESSAGE", "TE_BEAMFOLLOW", "TE_KILLBEAM",
                       // "ScreenShake", "ScreenFade", or "SVC_TEMPENTITY"/"user:<name>"/"svc:<n>"
    std::vector<Field> fields;
    std::string hex;    // the whole payload, two lower-case digits a byte
    std::string error;  // non-empty if the payload does not parse as its kind

    // The field of that name, or null.
    const Field *field(const char *name) const;
    // That field's number as sent, and scaled as the client reads it; 0 without the field.
    long rawOf(const char *name) const;
    double valueOf(const char *name) const;
};

// `registries` names the user message ids.
Decoded decode(const Message &m, const Registries &registries);
std::string toHex(const std::vector<std::uint8_t> &bytes);

}  // namespace qvsim

#endif
