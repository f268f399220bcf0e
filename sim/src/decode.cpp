// decode.cpp: recorded messages read back into client-scaled fields.
#include "qvsim/decode.h"

#include <string>

#include "qvsim/wire.h"

namespace qvsim {

namespace {

// Byte reads one byte and the shorts two little-endian bytes. String reads up to and including a
// NUL.
enum class Wire { Byte, UShort, SShort, String };

// One field as the client reads it: raw / scale, shown with unit.
struct FieldLayout {
    const char *name;
    Wire wire;
    // The client's value is raw / scale. An x of raw 4096 with scale 8192 reads as 0.5.
    double scale;
    const char *unit;
    // Read only when the effect field already read equals kWriteOutEffect. Otherwise it is absent
    // from the wire.
    bool onlyIfEffect2;  // the text message's fxtime
};

// The text message's write-out effect, the one that carries an effect time.
constexpr long kWriteOutEffect = 2;

struct Layout {
    const char *kind;
    std::vector<FieldLayout> fields;
};

// Fields are listed in wire order, and readLayout reads them in exactly this sequence.
const Layout textMessage{"TE_TEXTMESSAGE",
                         {{"channel", Wire::Byte, 1, "", false},
                          {"x", Wire::SShort, 8192, "screen", false},
                          {"y", Wire::SShort, 8192, "screen", false},
                          {"effect", Wire::Byte, 1, "", false},
                          {"r1", Wire::Byte, 1, "", false},
                          {"g1", Wire::Byte, 1, "", false},
                          {"b1", Wire::Byte, 1, "", false},
                          {"a1", Wire::Byte, 1, "", false},
                          {"r2", Wire::Byte, 1, "", false},
                          {"g2", Wire::Byte, 1, "", false},
                          {"b2", Wire::Byte, 1, "", false},
                          {"a2", Wire::Byte, 1, "", false},
                          {"fadein", Wire::UShort, 256, "s", false},
                          {"fadeout", Wire::UShort, 256, "s", false},
                          {"hold", Wire::UShort, 256, "s", false},
                          {"fxtime", Wire::UShort, 256, "s", true},
                          {"text", Wire::String, 1, "", false}}};

// The beam's life and width are in tenths; its brightness is a fraction of 255.
const Layout beamFollow{"TE_BEAMFOLLOW",
                        {{"entity", Wire::SShort, 1, "", false},
                         {"sprite", Wire::SShort, 1, "", false},
                         {"life", Wire::Byte, 10, "s", false},
                         {"width", Wire::Byte, 10, "", false},
                         {"r", Wire::Byte, 1, "", false},
                         {"g", Wire::Byte, 1, "", false},
                         {"b", Wire::Byte, 1, "", false},
                         {"brightness", Wire::Byte, 255, "", false}}};

const Layout killBeam{"TE_KILLBEAM", {{"entity", Wire::SShort, 1, "", false}}};

// For example, an amplitude of raw 8192 reads as 2, and a frequency of raw 512 also reads as 2.
const Layout screenShake{"ScreenShake",
                         {{"amplitude", Wire::UShort, 4096, "", false},
                          {"duration", Wire::UShort, 4096, "s", false},
                          {"frequency", Wire::UShort, 256, "", false}}};

const Layout screenFade{"ScreenFade",
                        {{"duration", Wire::UShort, 4096, "s", false},
                         {"holdTime", Wire::UShort, 4096, "s", false},
                         {"flags", Wire::SShort, 1, "", false},
                         {"r", Wire::Byte, 1, "", false},
                         {"g", Wire::Byte, 1, "", false},
                         {"b", Wire::Byte, 1, "", false},
                         {"a", Wire::Byte, 1, "", false}}};

struct TempEntityLayout {
    int id;
    const Layout *layout;
};

// The first payload byte of a temporary entity selects its layout. Ids not listed here decode no
// fields.
constexpr TempEntityLayout tempEntities[] = {
    {wire::TE_TEXTMESSAGE, &textMessage},
    {wire::TE_BEAMFOLLOW, &beamFollow},
    {wire::TE_KILLBEAM, &killBeam},
};

struct UserLayout {
    const char *name;
    const Layout *layout;
};

// User messages are matched by the name their type was registered under.
const UserLayout userLayouts[] = {
    {"ScreenShake", &screenShake},
    {"ScreenFade", &screenFade},
};

// A long fade carries its duration and hold time in 8.8 fixed point.
void readLongFade(Decoded &d) {
    const Field *flags = d.field("flags");
    if (!flags || !(flags->raw & wire::FFADE_LONGFADE)) return;
    for (Field &f : d.fields)
        if (f.unit == "s") f.value = static_cast<double>(f.raw) / 256;
}

std::size_t wireBytes(Wire w) { return w == Wire::Byte ? 1 : 2; }

// Reads `layout` from payload[pos...]; fills d.fields, or d.error.
void readLayout(const Layout &layout, const std::vector<std::uint8_t> &p, std::size_t pos, Decoded &d) {
    // -1 until an effect field is read, so the fxtime field is skipped unless an effect of 2 came
    // before it.
    long effect = -1;
    for (const FieldLayout &field : layout.fields) {
        if (field.onlyIfEffect2 && effect != kWriteOutEffect) continue;
        Field f;
        f.name = field.name;
        f.unit = field.unit;
        if (field.wire == Wire::String) {
            std::size_t end = pos;
            while (end < p.size() && p[end] != 0) ++end;
            // Reaching the payload's end without a NUL is an error. Fields read up to that point
            // stay in d.fields.
            if (end == p.size()) {
                d.error = "truncated: field " + f.name + " has no terminating NUL";
                return;
            }
            f.text.assign(p.begin() + static_cast<long>(pos), p.begin() + static_cast<long>(end));
            f.isText = true;
            pos = end + 1;
        } else {
            const std::size_t need = wireBytes(field.wire);
            if (p.size() - pos < need) {
                d.error = "truncated: field " + f.name + " needs " + std::to_string(need) + " bytes at offset " +
                          std::to_string(pos) + " of " + std::to_string(p.size());
                return;
            }
            if (field.wire == Wire::Byte) {
                f.raw = p[pos];
            } else {
                // Low byte first: bytes 0x34 then 0x12 give 0x1234.
                const unsigned word = p[pos] | (unsigned{p[pos + 1]} << 8);
                // The signed kind reinterprets the word as 16-bit two's complement, so 0xffff
                // reads as -1. The unsigned kind reads it as 65535.
                f.raw = field.wire == Wire::SShort ? static_cast<std::int16_t>(word) : static_cast<long>(word);
            }
            f.value = static_cast<double>(f.raw) / field.scale;
            pos += need;
        }
        if (f.name == "effect") effect = f.raw;
        d.fields.push_back(std::move(f));
    }
    // Leftover bytes are reported, but the fields already read are kept.
    if (pos != p.size()) d.error = "over-long: " + std::to_string(p.size() - pos) + " bytes past the last field";
}

// The kind is set on every path, so an unrecognised message still reports "SVC_TEMPENTITY",
// "user:<name>" or "svc:<type>". For a temporary entity, `start` is 1 so reading skips the id
// byte.
const Layout *layoutFor(const Message &m, const Registries &registries, Decoded &d, std::size_t &start) {
    start = 0;
    if (m.type == wire::SVC_TEMPENTITY) {
        d.kind = "SVC_TEMPENTITY";
        if (m.payload.empty()) {
            d.error = "truncated: no temporary entity kind";
            return nullptr;
        }
        start = 1;
        for (const TempEntityLayout &t : tempEntities)
            if (t.id == m.payload[0]) return t.layout;
        return nullptr;
    }
    if (auto name = registries.userMsgName(m.type)) {
        d.kind = "user:" + *name;
        for (const UserLayout &u : userLayouts)
            if (*name == u.name) return u.layout;
        return nullptr;
    }
    d.kind = "svc:" + std::to_string(m.type);
    return nullptr;
}

}  // namespace

// Two lowercase digits per byte, high nibble first: {0x0a, 0xff} gives "0aff".
std::string toHex(const std::vector<std::uint8_t> &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xf];
    }
    return out;
}

const Field *Decoded::field(const char *name) const {
    for (const Field &f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

// A missing field reads as 0, as does valueOf below.
long Decoded::rawOf(const char *name) const {
    const Field *f = field(name);
    return f ? f->raw : 0;
}

double Decoded::valueOf(const char *name) const {
    const Field *f = field(name);
    return f ? f->value : 0;
}

// The hex dump is filled for every message. On a layout match, the generic kind is replaced by the
// layout's own kind.
Decoded decode(const Message &m, const Registries &registries) {
    Decoded d;
    d.hex = toHex(m.payload);
    std::size_t start = 0;
    if (const Layout *layout = layoutFor(m, registries, d, start)) {
        d.kind = layout->kind;
        readLayout(*layout, m.payload, start, d);
        if (layout == &screenFade && d.error.empty()) readLongFade(d);
    }
    return d;
}

}  // namespace qvsim
