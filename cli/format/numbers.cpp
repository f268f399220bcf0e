// numbers.cpp: numbers as the CLI shows them: m:ss and shortest decimals.
#include "format/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qvcli {

namespace {

template <typename T>
std::string shortest(T v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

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
