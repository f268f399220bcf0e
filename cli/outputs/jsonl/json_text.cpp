// json_text.cpp: texts, names and numbers as the JSONL output writes them, and one JSON value as one line.
#include "outputs/jsonl/json_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qvsim/number_text.h"

namespace qvcli {

using qvsim::shortDecimal;

bool isUtf8(const std::string &text) {
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) return true;
    // The library's own check, so that a text that passes here never makes it throw.
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error &) {
        return false;
    }
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned long group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3f] : '=';
    }
    return out;
}

Json textValue(const std::string &text) {
    if (isUtf8(text)) return text;
    Json bytes = Json::object();
    bytes["bytes"] = base64(text);
    return bytes;
}

std::string textKey(const std::string &name) {
    if (isUtf8(name) && (name.empty() || name.front() != '\0')) return name;
    return std::string(1, '\0') + base64(name);
}

// Stored as the double nearest the float's shortest decimal, which jsonLine()
// writes back as that same decimal.
Json number(float v) {
    if (!std::isfinite(v)) return nullptr;
    return std::strtod(shortDecimal(v).c_str(), nullptr);
}

Json number(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

Json number(const std::optional<double> &v) { return v ? number(*v) : Json(nullptr); }

namespace {

void put(std::string &out, const Json &value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto &[key, item] : value.items()) {
                if (!first) out += ',';
                first = false;
                out += Json(key).dump();
                out += ':';
                put(out, item);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i) out += ',';
                put(out, value[i]);
            }
            out += ']';
            return;
        }
        case Json::value_t::number_float:
            // The library writes 1440.0 and up to 17 digits; the reference promises the shortest decimal.
            out += std::isfinite(value.get<double>()) ? shortDecimal(value.get<double>()) : "null";
            return;
        default:
            out += value.dump();  // strings, whole numbers, true, false, null
    }
}

}  // namespace

std::string jsonLine(const Json &value) {
    std::string out;
    put(out, value);
    return out;
}

}  // namespace qvcli
