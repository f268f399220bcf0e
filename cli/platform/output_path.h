// output_path.h: what --timeline and --report may name: a new or regular file of their kind that is none of the run's
// inputs.
#ifndef QVCLI_OUTPUT_PATH_H
#define QVCLI_OUTPUT_PATH_H

#include <string>
#include <utility>
#include <vector>

namespace qvcli {

// An input of the run the output must not replace: ("the scenario", path).
using NamedInput = std::pair<const char *, std::string>;

// A kind of output file: its name's ending, what the errors call it and its format.
struct OutputKind {
    const char *extension;  // ".svg"
    const char *noun;       // "picture"
    const char *format;     // "SVG"
};
constexpr OutputKind kPictureFile{".svg", "picture", "SVG"};
constexpr OutputKind kReportFile{".html", "report", "HTML"};

// Checks `path` before the run.  A device, a FIFO, a socket, a directory, a
// symlink to one of those or to nothing, one of `inputs` (compared as files,
// not names) and a name not ending in the kind's extension are refused, with
// `error` naming the problem.  So is the file standard output or standard
// error writes to.  `target` is the file to replace: `path`, or the regular
// file a symlink names, so that the link stays.
bool checkOutputPath(const std::string &path, const OutputKind &kind, const std::vector<NamedInput> &inputs,
                     std::string &target, std::string &error);

}  // namespace qvcli

#endif
