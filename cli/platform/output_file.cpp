// output_file.cpp: an output file of the run, checked before the run, filled beside its path and renamed into place.
#include "platform/output_file.h"

namespace qvcli {

bool OutputFile::open(const std::string &path, const std::vector<NamedInput> &inputs, std::string &error) {
    std::string target;
    if (checkOutputPath(path, kind_, inputs, target, error) && createBeside(target, file_, error)) return true;
    error = std::string(option_) + ": " + error;
    return false;
}

bool OutputFile::commit(std::string &error) {
    if (commitFile(file_, "", error)) return true;
    error = std::string(option_) + ": " + error;
    return false;
}

}  // namespace qvcli
