// numbers.h: numbers as the CLI reads and shows them: decimals and server values in, m:ss and shortest decimals out.
#ifndef QVCLI_NUMBERS_H
#define QVCLI_NUMBERS_H

#include <string>

namespace qvcli {

// A plain decimal such as 30, 0.5 or 2.25: no sign, exponent, hex or inf.
bool plainDecimal(const std::string &text, double &out);

enum class FloatRead { Ok, NotNumber, OutOfRange };

// A server variable's value: strtod's syntax with nothing left over, finite
// and within the range of a 32-bit float.
FloatRead serverFloat(const std::string &text, float &out);

// Why `text`, a number, is refused as a server variable's value.
std::string outOfFloatRange(const std::string &text);

// Seconds as minutes and seconds, rounded to the nearest second: 90.4 is "1:30".
std::string minutesSeconds(double seconds);

// The shortest decimal that reads back as the same value: 0.5, 1440, 0.1.
std::string shortDecimal(double v);
std::string shortDecimal(float v);

// Two places after the point, as printf's "%.2f" writes it: 12.50.
std::string twoDecimals(double v);

// A float as printf's "%g" writes it: 0.5, 1440, 1e+06.
std::string floatText(float v);

}  // namespace qvcli

#endif
