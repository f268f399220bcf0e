// numbers.cpp: numbers as the CLI shows them: m:ss and figures rounded for a column.
#include "format/numbers.h"

#include <cmath>
#include <cstdio>

namespace qvcli {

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
