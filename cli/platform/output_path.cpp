// output_path.cpp: what --timeline and --report may name: a new or regular file of their kind that is none of the
// run's inputs.
#include "platform/output_path.h"

#include "platform/platform.h"

#include <cctype>
#include <filesystem>
#include <utility>

namespace qvcli {

namespace {

namespace fs = std::filesystem;

// Names the kinds of file an output path is refused for; any type not listed, a symlink included,
// falls back to the generic phrase.
const char *typeName(fs::file_type t) {
    static const std::pair<fs::file_type, const char *> names[] = {{fs::file_type::directory, "a directory"},
                                                                   {fs::file_type::block, "a block device"},
                                                                   {fs::file_type::character, "a character device"},
                                                                   {fs::file_type::fifo, "a FIFO"},
                                                                   {fs::file_type::socket, "a socket"}};
    for (const auto &[type, name] : names)
        if (type == t) return name;
    return "not a regular file";
}

// Compares the tail case-insensitively but lowers only the path, so "Run.SVG" matches ".svg" as
// long as the extension is given in lower case; a path shorter than the extension never matches.
bool endsIn(const std::string &path, const std::string &extension) {
    if (path.size() < extension.size()) return false;
    std::string tail = path.substr(path.size() - extension.size());
    for (char &c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == extension;
}

// The file to replace, or false with `error` where `path` names no regular file.
bool regularTarget(const std::string &path, std::string &target, std::string &error) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    // Set before any check so that a new or regular path is replaced under its own name.
    target = path;
    // not_found is accepted, since the output may be a new file.
    if (link.type() == fs::file_type::not_found || link.type() == fs::file_type::regular) return true;
    if (link.type() != fs::file_type::symlink) {
        error = path + " is " + typeName(link.type()) + ", not a regular file";
        return false;
    }
    // Unlike symlink_status, status follows the link to what it names.
    const fs::file_status named = fs::status(path, ec);
    if (named.type() == fs::file_type::regular) {
        // canonical resolves the whole link chain, so the rename replaces the final file and
        // leaves the links in place.
        target = fs::canonical(path, ec).string();
        if (!ec) return true;
    }
    error = path + " is a symlink to " +
            (named.type() == fs::file_type::not_found ? std::string("nothing") : typeName(named.type())) +
            ", not to a regular file";
    return false;
}

}  // namespace

bool checkOutputPath(const std::string &path, const OutputKind &kind, const std::vector<NamedInput> &inputs,
                     std::string &target, std::string &error) {
    if (!regularTarget(path, target, error)) return false;
    for (const auto &[what, input] : inputs) {
        std::error_code ec;
        // Empty inputs are skipped, and equivalent yields false with ec set when either file is
        // missing, as a new output is.
        if (!input.empty() && fs::equivalent(target, input, ec)) {
            error = path + " is " + what + ", not a " + kind.noun + " to replace";
            return false;
        }
    }
    // The output is renamed over its path, so the run's text would be lost.
    static const std::pair<int, const char *> streams[] = {{1, "standard output"}, {2, "standard error"}};
    // File descriptors 1 and 2 are compared with the target as files, so a redirect into the
    // output path is caught.
    for (const auto &[fd, name] : streams) {
        if (sameFileAs(fd, target)) {
            error = path + " is " + name + ", where the run writes; the " + kind.noun + " would replace it";
            return false;
        }
    }
    // Checked on the name given, not on `target`, so a link ending in .svg passes whatever its
    // target is called.
    if (!endsIn(path, kind.extension)) {
        error = path + " does not end in " + kind.extension + "; the " + kind.noun + " is " + kind.format;
        return false;
    }
    return true;
}

}  // namespace qvcli
