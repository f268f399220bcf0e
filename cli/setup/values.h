// values.h: option and scenario values read from their text (whole numbers, decimals, server variables, slot lists),
// and the text a refusal quotes.
#ifndef QVCLI_VALUES_H
#define QVCLI_VALUES_H

#include <cstddef>
#include <string>
#include <vector>

namespace qvcli {

// A whole number judged by its value, however many leading zeros it has:
// digits only, within [low, high].
bool wholeNumber(const std::string &text, long long low, long long high, long long &out);

// A plain decimal such as 30, 0.5 or 2.25: no sign, exponent, hex or inf.
bool plainDecimal(const std::string &text, double &out);

// A server variable's value: strtod's syntax with nothing left over, held
// by a 32-bit float.  On failure `why` says what is wrong with `text`.
bool serverFloat(const std::string &text, float &out, std::string &why);

// A server variable set as NAME=VALUE or NAME VALUE.  On failure `why`
// says what is wrong.
bool variableSetting(const std::string &text, std::string &name, float &value, std::string &why);

// A list of slots such as "1,3,5-7", "" for none, each within 1..slots;
// every number is checked before a range is expanded.  The slots come out
// sorted, each once.
bool slotList(const std::string &text, int slots, std::vector<int> &out, std::string &why);

// How much of a refused text a message quotes.
constexpr std::size_t kQuotedBytes = 60;

// `text` in single quotes with its invisible bytes as \xNN, cut to its first
// kQuotedBytes bytes with the cut said: 'abc...' (the first 60 of 9000 bytes).
std::string quoted(const std::string &text);

}  // namespace qvcli

#endif
