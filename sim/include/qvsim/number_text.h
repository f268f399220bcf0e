// number_text.h: each kind of number as the host side writes it: a time, a server variable's value, a fixed-point
// field.
//
// The one place these are put into words, for every output, error and
// broken invariant, so that a number reads the same wherever it appears.
#ifndef QVSIM_NUMBER_TEXT_H
#define QVSIM_NUMBER_TEXT_H

#include <string>

#include "qvsim/decode.h"

namespace qvsim {

// The shortest decimal that reads back as the same value: 0.01 for 0.01f,
// 1234567, 100.00002.  Server times are floats; scenario times, parsed from
// decimals, are doubles, and read back as what was written.
std::string timeText(float seconds);
std::string timeText(double seconds);

// A server variable's value: the shortest decimal that reads back as the same float.
std::string valueText(float value);

// Any other number, such as an option's bound or a rate, the same way.
std::string shortDecimal(double v);
std::string shortDecimal(float v);

// `v` with `places` decimals, as printf's "%.Nf" writes it, however long:
// for figures rounded to line up, never to state a value.
std::string fixed(double v, int places);

// A fixed-point field as the client reads it, raw over its scale: the
// shortest decimal that the same scale turns back into the same raw number
// (65535 over 4096 is 15.9998, 2048 over 4096 is 0.5).  An unscaled field
// is its raw number.
std::string fieldText(const Field &field);

}  // namespace qvsim

#endif
