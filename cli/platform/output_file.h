// output_file.h: an output file of the run (--timeline, --report), checked before the run, filled beside its path and
// renamed into place only when the run succeeds.
#ifndef QVCLI_OUTPUT_FILE_H
#define QVCLI_OUTPUT_FILE_H

#include <string>
#include <vector>

#include "platform/output_path.h"
#include "platform/platform.h"

namespace qvcli {

class OutputFile {
public:
    // `option`: as the errors name it, "--timeline".
    OutputFile(const char *option, const OutputKind &kind) : option_(option), kind_(kind) {}
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile() { discard(); }

    // Checks `path` against the kind and the run's inputs and makes the
    // temporary file beside it, so that a path that cannot be written fails
    // before the run prints anything.  Errors start with the option.
    bool open(const std::string &path, const std::vector<NamedInput> &inputs, std::string &error);
    bool isOpen() const { return file_.handle != -1; }
    // Adds a part, so that a long output need not be held whole.
    void put(const std::string &part) { writePart(file_, part); }
    // Renames the filled file onto the path.
    bool commit(std::string &error);
    // Removes the temporary file, if there is one.
    void discard() { discardFile(file_); }

private:
    const char *option_;
    OutputKind kind_;
    PendingFile file_;
};

}  // namespace qvcli

#endif
