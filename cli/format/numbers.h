// numbers.h: numbers as the CLI shows them: m:ss and shortest decimals.
#ifndef QVCLI_NUMBERS_H
#define QVCLI_NUMBERS_H

#include <string>

namespace qvcli {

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
