// values.cpp: reads option and scenario values from their text, and quotes a refused one at a readable length.
#include "setup/values.h"

#include "qvsim/number_text.h"
#include "format/quote.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qvcli {

using qvsim::valueText;

namespace {

// Carriage returns and newlines count as blank, so a CRLF line's end is trimmed too.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(const std::string &s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// One item of a slot list: "5" or "5-7", each end a whole number from 1.
bool slotRange(const std::string &item, long long &first, long long &last) {
    // The bound is only to keep out zero: in practice wholeNumber's 18-digit limit and slotList's
    // range check bound the numbers.
    constexpr long long kAny = std::numeric_limits<long long>::max();
    // Only the first dash splits, so "5-7-9" leaves "7-9", which is not digits, and "-5" leaves an
    // empty first part; both are refused.
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
        if (!wholeNumber(item, 1, kAny, first)) return false;
        last = first;
        return true;
    }
    // A backwards range such as "7-5" is refused.
    return wholeNumber(item.substr(0, dash), 1, kAny, first) && wholeNumber(item.substr(dash + 1), 1, kAny, last) &&
           first <= last;
}

}  // namespace

bool wholeNumber(const std::string &text, long long low, long long high, long long &out) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Leading zeros are skipped before counting: "0007" is read as 7, and an all-zero text gives
    // npos, clamped to the size, and so the value 0.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    // 18 digits always fit a long long; more are beyond every range here.
    if (text.size() - first > 18) return false;
    // stoll sees at most 18 digits, so it cannot go out of range.
    out = first == text.size() ? 0 : std::stoll(text.substr(first));
    return out >= low && out <= high;
}

bool plainDecimal(const std::string &text, double &out) {
    // At most one dot and at least one digit: ".5" and "5." pass (strtod reads both), "." and
    // "1.2.3" do not.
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

bool serverFloat(const std::string &text, float &out, std::string &why) {
    // errno is cleared so that an ERANGE read below comes from this strtod call.
    errno = 0;
    char *end = nullptr;
    const double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    // The end pointer rejects trailing text and the first-byte test rejects leading blanks, which
    // strtod would skip. "nan" is refused here, while "inf" passes to the range check below.
    if (text.empty() || *end != '\0' || std::isnan(v) || isBlank(text[0])) {
        why = quoted(text) + " is not a number";
        return false;
    }
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) {
        why = quoted(text) + " is outside the float range of a server variable (magnitude at most " +
              valueText(std::numeric_limits<float>::max()) + ")";
        return false;
    }
    // strtod gives 0 and ERANGE for a value too small for a double.
    const bool nonzero = v != 0 || (errno == ERANGE && text.find_first_of("123456789") < text.find_first_of("eE"));
    if (nonzero && f == 0) {
        why = quoted(text) + " is too small for a server variable's 32-bit float (the smallest magnitude above 0 is " +
              valueText(std::numeric_limits<float>::denorm_min()) + "); write 0 for zero";
        return false;
    }
    out = f;
    return true;
}

// The name runs up to a blank or '='; one optional '=' may have blanks on either side; the value
// runs to the next blank, and nothing may follow it. "x = 2.5", "x=2.5" and "x 2.5" give x and
// 2.5; "x 2.5 7" is refused for the trailing 7.
bool variableSetting(const std::string &text, std::string &name, float &value, std::string &why) {
    const std::string s = trimmed(text);
    std::size_t end = 0;
    while (end < s.size() && s[end] != '=' && !isBlank(s[end])) ++end;
    name = s.substr(0, end);
    std::size_t pos = end;
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    if (pos < s.size() && s[pos] == '=') ++pos;
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    std::size_t valueEnd = pos;
    while (valueEnd < s.size() && !isBlank(s[valueEnd])) ++valueEnd;
    const std::string number = s.substr(pos, valueEnd - pos), rest = trimmed(s.substr(valueEnd));
    if (name.empty() || number.empty()) {
        why = quoted(text) + " is not NAME=VALUE or NAME VALUE";
        return false;
    }
    if (name.find('"') != std::string::npos) {
        why = quoted(name) + " is not a server variable name";
        return false;
    }
    if (!rest.empty()) {
        why = "unexpected " + quoted(rest) + " after the value";
        return false;
    }
    if (serverFloat(number, value, why)) return true;
    why = name + ": " + why;
    return false;
}

bool slotList(const std::string &text, int slots, std::vector<int> &out, std::string &why) {
    // Index 0 is unused so that slot n is seat[n]; marking collapses duplicates and overlaps, and
    // the output comes out sorted because it is read in index order.
    std::vector<bool> seat(static_cast<std::size_t>(slots) + 1, false);
    // The empty text never enters the loop and yields an empty list; otherwise the loop ends at
    // the item with no comma after it, and an empty item such as in "1,,2" is refused.
    for (std::size_t pos = 0; !text.empty();) {
        const std::size_t comma = text.find(',', pos);
        const std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        long long first = 0, last = 0;
        if (!slotRange(item, first, last)) {
            why = quoted(text) + " is not a list of slot numbers such as 1,3,5-7";
            return false;
        }
        // Only the upper end needs checking, because slotRange ensures first ≥ 1 and first ≤ last.
        // The message names the first slot past the range: "3-9" with 5 slots gives slot 6, while
        // "9" gives slot 9.
        if (last > slots) {
            why = "slot " + std::to_string(std::max<long long>(first, slots + 1)) + " is outside 1.." +
                  std::to_string(slots);
            return false;
        }
        // The range is expanded only after its bounds are checked, so at most `slots` seats are
        // marked.
        for (long long n = first; n <= last; ++n) seat[static_cast<std::size_t>(n)] = true;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    out.clear();
    for (int n = 1; n <= slots; ++n)
        if (seat[static_cast<std::size_t>(n)]) out.push_back(n);
    return true;
}

std::string quoted(const std::string &text) {
    // The limit counts bytes, and the message gives the full size next to the cut.
    if (text.size() <= kQuotedBytes) return "'" + shown(text) + "'";
    return "'" + shown(text.substr(0, kQuotedBytes)) + "...' (the first " + std::to_string(kQuotedBytes) + " of " +
           std::to_string(text.size()) + " bytes)";
}

}  // namespace qvcli
