// platform.h: what quorvex-sim asks of the operating system: its own directory, writable directories, replacing a file.
#ifndef QVCLI_PLATFORM_H
#define QVCLI_PLATFORM_H

#include <string>

namespace qvcli {

// The directory holding this program, with a separator at its end; "./"
// when the system cannot tell.
std::string programDirectory();

// The directory part of a path, its separator included; "." for a bare name.
std::string directoryOf(const std::string &path);

// Whether new files can be made in the directory.
bool directoryWritable(const std::string &dir);

// Writes `text` to a new file beside `path` and renames it over `path` in one
// step, so a reader sees the old file or the whole new one.  On failure
// nothing is left behind and `error` names the file and the reason.
bool replaceFile(const std::string &path, const std::string &text, std::string &error);

}  // namespace qvcli

#endif
