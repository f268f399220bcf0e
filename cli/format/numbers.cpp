// numbers.cpp: numbers as the CLI reads and shows them: decimals and server values in, m:ss and shortest decimals out.
#include "format/numbers.h"

#include "format/quote.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qvcli {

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
           valueText(std::numeric_limits<float>::max()) + ")";
}

std::string minutesSeconds(double seconds) {
    const long long s = std::llround(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

std::string twoDecimals(double v) { return qvsim::fixed(v, 2); }

std::string roundedText(double v, int places) {
    std::string s = qvsim::fixed(v, places);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

}  // namespace qvcli
