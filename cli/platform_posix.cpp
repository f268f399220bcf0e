// platform_posix.cpp: the program's directory from /proc, and mkstemp plus rename for replacing a file.
#include "platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qvcli {

std::string programDirectory() {
    char self[4096];
    // readlink adds no terminator, so the string is built from the n bytes it returns; -1 or 0
    // falls back to ".".
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string dir = n > 0 ? directoryOf(std::string(self, static_cast<std::size_t>(n))) : ".";
    // "." becomes "./" so a caller can append a file name directly.
    return dir == "." ? "./" : dir;
}

std::string directoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    // "/tmp/out.png" gives "/tmp/", and a bare "out.png" gives ".".
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool createBeside(const std::string &path, PendingFile &file, std::string &error) {
    discardFile(file);
    // rename() cannot put a file in a directory's place; say so now.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + " is a directory";
        return false;
    }
    std::string temp = path + ".XXXXXX";
    // mkstemp replaces the trailing XXXXXX in place and creates the file exclusively with mode
    // 0600, beside the target, so the rename stays on one file system.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    file.path = path;
    file.temp = temp;
    file.handle = fd;
    return true;
}

bool writePart(PendingFile &file, const std::string &text) {
    const int fd = static_cast<int>(file.handle);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done == text.size()) return true;
    // Keeps the first error; a short write with errno unset is recorded as EIO.
    file.failed = file.failed ? file.failed : (errno ? errno : EIO);
    return false;
}

bool commitFile(PendingFile &file, const std::string &text, std::string &error) {
    const int fd = static_cast<int>(file.handle);
    // With an error already stored, the && below stops at once, so saved picks up that stored
    // error for the message.
    errno = file.failed;
    // mkstemp makes the file private; a picture is for anyone to read.
    bool ok = file.failed == 0 && writePart(file, text) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    int saved = errno;
    // A close error is reported only when every step before it succeeded, so the first cause is
    // the one named.
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    file.handle = -1;
    if (ok && std::rename(file.temp.c_str(), file.path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        error = "cannot write " + file.path + ": " + std::strerror(saved);
        // The temporary file is unlinked, and the target is left as it was.
        discardFile(file);
        return false;
    }
    file.temp.clear();
    return true;
}

void discardFile(PendingFile &file) {
    if (file.handle >= 0) close(static_cast<int>(file.handle));
    file.handle = -1;
    file.failed = 0;
    if (!file.temp.empty()) unlink(file.temp.c_str());
    file.temp.clear();
}

}  // namespace qvcli
