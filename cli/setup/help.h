// help.h: --help and the docs' option tables, both made from the option table.
#ifndef QVCLI_HELP_H
#define QVCLI_HELP_H

#include <string>

namespace qvcli {

// What --help prints.
std::string helpText();

// What --help-markdown prints: the options and exit status tables of the
// docs, which a test keeps equal to the docs.
std::string helpMarkdown();

}  // namespace qvcli

#endif
