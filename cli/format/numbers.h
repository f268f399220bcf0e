// numbers.h: numbers as the CLI shows them: m:ss and rounded figures, over the shared time and value texts.
//
// Times, server values and fixed-point fields are written by
// qvsim/number_text.h, which the checker's messages share; this adds what
// only people read: minutes and seconds, and figures rounded for a column.
#ifndef QVCLI_NUMBERS_H
#define QVCLI_NUMBERS_H

#include <string>

#include "qvsim/number_text.h"

namespace qvcli {

using qvsim::fieldText;
using qvsim::shortDecimal;
using qvsim::timeText;
using qvsim::valueText;

// Seconds as minutes and seconds, rounded to the nearest second: 90.4 is "1:30".
std::string minutesSeconds(double seconds);

// Two places after the point, as printf's "%.2f" writes it: 12.50.  For
// coordinates, rates and the text view's time column, where a figure is
// rounded to line up, never to state a value.
std::string twoDecimals(double v);

// A figure worked out for people (a duration, seconds away), rounded to at
// most `places` decimals, without trailing zeros: 19.99, 20, 0.6.
std::string roundedText(double v, int places);

}  // namespace qvcli

#endif
