// windows_error.h: the Windows system's own text for an error code, for messages that name a failure (Windows builds
// only).
#ifndef QVSIM_WINDOWS_ERROR_H
#define QVSIM_WINDOWS_ERROR_H

#include <string>

namespace qvsim {

// The text without its line end and full stop, the file put in where the
// text has a place for it ("%1 is not a valid..."), and the code after it:
// "Access denied (error 5)"; "error N" alone when the system has no text.
std::string windowsErrorText(unsigned long code, const std::string &file = "");

}  // namespace qvsim

#endif
