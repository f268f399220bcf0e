// platform_posix.cpp: the program's directory from /proc, access(2), and mkstemp plus rename for replacing a file.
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
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string dir = n > 0 ? directoryOf(std::string(self, static_cast<std::size_t>(n))) : ".";
    return dir == "." ? "./" : dir;
}

std::string directoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool directoryWritable(const std::string &dir) { return access(dir.c_str(), W_OK | X_OK) == 0; }

bool replaceFile(const std::string &path, const std::string &text, std::string &error) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; a picture is for anyone to read.
    const bool ok = done == text.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    const int saved = errno;
    if (close(fd) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(ok ? errno : saved);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace qvcli
