// output_path.h: what --timeline may name: a new or regular .svg file that is none of the run's inputs.
#ifndef QVCLI_OUTPUT_PATH_H
#define QVCLI_OUTPUT_PATH_H

#include <string>
#include <utility>
#include <vector>

namespace qvcli {

// An input of the run the picture must not replace: ("the scenario", path).
using NamedInput = std::pair<const char *, std::string>;

// Checks `path` before the run.  A device, a FIFO, a socket, a directory, a
// symlink to one of those or to nothing, one of `inputs` (compared as files,
// not names) and a name not ending in .svg are refused, with `error` naming
// the problem.  So is the file standard output or standard error writes to.  `target` is the file to replace: `path`,
// or the regular file a symlink names, so that the link stays.
bool checkPicturePath(const std::string &path, const std::vector<NamedInput> &inputs, std::string &target,
                      std::string &error);

}  // namespace qvcli

#endif
