// quote.cpp: names, paths and messages as the terminal shows them.
#include "format/quote.h"

#include "format/escape.h"

namespace qvcli {

std::string shown(const std::string &text) { return escaped(text, Escapes{"", "", "\\x", 2}); }

}  // namespace qvcli
