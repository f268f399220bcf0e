// text_settings.h: what the text view takes from the options, given to it when it is made.
#ifndef QVCLI_TEXT_SETTINGS_H
#define QVCLI_TEXT_SETTINGS_H

#include <string>

namespace qvcli {

// What the text view takes from the options.
struct TextSettings {
    bool quiet = false;    // the summary alone
    bool verbose = false;  // every message on its own line, unfolded
    std::string scenario;  // as named on the command line; empty for the built-in one
};

}  // namespace qvcli

#endif
