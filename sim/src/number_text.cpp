// number_text.cpp: times and values as shortest round-trip decimals, fixed-point fields as the client reads them.
#include "qvsim/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qvsim {

namespace {

template <typename T>
std::string shortest(T v) {
    char buf[std::numeric_limits<T>::max_digits10 + 16];  // sign, point, exponent: never cut
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string fixed(double v, int places) {
    const int n = std::snprintf(nullptr, 0, "%.*f", places, v);
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", places, v);
    out.pop_back();
    return out;
}

std::string timeText(float seconds) { return shortest(seconds); }
std::string timeText(double seconds) { return shortest(seconds); }
std::string valueText(float value) { return shortest(value); }
std::string shortDecimal(double v) { return shortest(v); }
std::string shortDecimal(float v) { return shortest(v); }

std::string fieldText(const Field &field) {
    if (field.raw == 0 || field.value == static_cast<double>(field.raw)) return std::to_string(field.raw);
    // The scales are powers of two, so this is exact.
    const double scale = static_cast<double>(field.raw) / field.value;
    for (int places = 0;; ++places) {
        const std::string text = fixed(field.value, places);
        if (std::llround(std::strtod(text.c_str(), nullptr) * scale) == field.raw || places > 20) return text;
    }
}

}  // namespace qvsim
