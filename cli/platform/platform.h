// platform.h: what quorvex-sim asks of the operating system: its own directory, terminals, replacing a file in one
// step.
#ifndef QVCLI_PLATFORM_H
#define QVCLI_PLATFORM_H

#include <cstdint>
#include <string>

namespace qvcli {

// The directory holding this program, with a separator at its end; "./"
// when the system cannot tell.
std::string programDirectory();

// The directory part of a path, its separator included; "." for a bare name.
std::string directoryOf(const std::string &path);

// Whether the descriptor (1 for stdout, 2 for stderr) is a terminal.
bool isTerminal(int fd);

// Puts a stand-in on each standard descriptor (0, 1, 2) the program was
// started without, so that no file it opens later takes that number: output
// meant for a closed stdout must fail, never land in the picture.  Using a
// stand-in fails as using the closed descriptor would.  Call it first; false
// when a stand-in cannot be had.
bool holdStandardStreams();

// Whether descriptor `fd` is open on the file `path` names (compared as
// files, so a link counts too).
bool sameFileAs(int fd, const std::string &path);

// A new file beside `path`, to be filled and renamed over `path` in one
// step, so that a reader sees the old file or the whole new one.
struct PendingFile {
    std::string path, temp;
    std::intptr_t handle = -1;  // a descriptor or a HANDLE; -1 for none
    int failed = 0;             // the error of a part that could not be written
    int slot = -1;              // its place among the files a fatal signal removes
};

// How many new files may wait at once (the picture and the report).
constexpr int kPendingFiles = 4;

// Makes the file beside `path`.  Fails, with `error` naming the path and
// the reason, where no file can be made there or `path` is a directory.
// Until it is committed or discarded, every signal that ends the program and
// can be caught (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXFSZ, the
// timers, the user signals, the faults; Ctrl-C, Ctrl-Break, SIGTERM and
// SIGABRT on Windows) removes it first.  It gets the mode the umask allows.
bool createBeside(const std::string &path, PendingFile &file, std::string &error);

// Adds `text` to it, so that a long file need not be held whole in memory.
// False on failure; commitFile then fails too.
bool writePart(PendingFile &file, const std::string &text);

// Writes `text` into it and renames it over its path, unless the path has
// meanwhile become something other than a regular file.  On failure the
// new file is gone and `error` names the path and the reason.
bool commitFile(PendingFile &file, const std::string &text, std::string &error);

// Removes the new file, if there is one.
void discardFile(PendingFile &file);

}  // namespace qvcli

#endif
