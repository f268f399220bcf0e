// wire_bytes.h: messages built byte by byte for the simulator's tests, the announcement as the module sends it.
#ifndef QV_TESTS_SIM_WIRE_BYTES_H
#define QV_TESTS_SIM_WIRE_BYTES_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "qvsim/records.h"
#include "qvsim/wire.h"

namespace wirebytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes le16(int v) { return {static_cast<std::uint8_t>(v & 0xff), static_cast<std::uint8_t>((v >> 8) & 0xff)}; }

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A text with its closing zero.
inline Bytes text(const std::string &s) {
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

// A message to everybody.
inline qvsim::Message message(int type, Bytes payload) {
    qvsim::Message m;
    m.dest = qvsim::wire::MSG_ALL;
    m.type = type;
    m.payload = std::move(payload);
    return m;
}

// The announcement exactly as the module sends it: left edge, y 4915/8192, yellow then cyan at alpha 50, fade-in
// 2/256 s, fade-out and hold 512/256 = 2 s and, for the write-out (effect 2), effect time 1024/256 = 4 s.
inline Bytes announcement(int effect, const std::string &words) {
    return cat({{qvsim::wire::TE_TEXTMESSAGE, 255},
                le16(0),
                le16(4915),
                {static_cast<std::uint8_t>(effect)},
                {255, 255, 0, 50, 0, 255, 255, 50},
                le16(2),
                le16(512),
                le16(512),
                effect == 2 ? le16(1024) : Bytes{},
                text(words)});
}

}  // namespace wirebytes

#endif
