// numbers.cpp: numbers as the CLI reads and shows them: decimals and server values in, m:ss and shortest decimals out.
#include "format/numbers.h"

#include "format/quote.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qvcli {

namespace {

template <typename T>
std::string shortest(T v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

bool plainDecimal(const std::string &text, double &out) {
    bool digits = false, dot = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !dot)
            dot = true;
        else
            return false;
    }
    if (!digits) return false;
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
}

FloatRead serverFloat(const std::string &text, float &out) {
    if (text.empty()) return FloatRead::NotNumber;
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || std::isnan(v)) return FloatRead::NotNumber;
    // Overflow, infinity, or beyond what a float holds; an underflow to 0 is a range error too.
    if (errno == ERANGE || !std::isfinite(static_cast<float>(v))) return FloatRead::OutOfRange;
    out = static_cast<float>(v);
    return FloatRead::Ok;
}

std::string outOfFloatRange(const std::string &text) {
    return "'" + shown(text) + "' is outside the float range of a server variable (magnitude at most " +
           shortest(std::numeric_limits<float>::max()) + ")";
}

std::string minutesSeconds(double seconds) {
    const long long s = std::llround(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

std::string shortDecimal(double v) { return shortest(v); }
std::string shortDecimal(float v) { return shortest(v); }

std::string twoDecimals(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string floatText(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace qvcli
