// platform_posix.cpp: the program's directory from /proc, isatty, and mkstemp plus rename, undone on a fatal signal.
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace qvcli {

namespace {

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The temporary file a fatal signal removes; a handler may read only these.
char pendingTemp[4096];
volatile std::sig_atomic_t havePendingTemp = 0;

// Removes the file, then dies of the same signal, so the parent sees it.
extern "C" void removeAndDie(int sig) {
    if (havePendingTemp) unlink(pendingTemp);
    signal(sig, SIG_DFL);
    raise(sig);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : kFatalSignals) {
        struct sigaction now {
        }, before{};
        sigaction(sig, nullptr, &before);
        if (before.sa_handler == SIG_IGN) continue;  // as nohup and shells' background jobs ask
        now.sa_handler = removeAndDie;
        sigemptyset(&now.sa_mask);
        sigaction(sig, &now, nullptr);
    }
}

// mkstemp with the fatal signals held off until the handler knows the file.
int makeTemp(std::string &temp) {
    installHandlers();
    sigset_t fatal, before;
    sigemptyset(&fatal);
    for (int sig : kFatalSignals) sigaddset(&fatal, sig);
    sigprocmask(SIG_BLOCK, &fatal, &before);
    const int fd = mkstemp(temp.data());
    const int saved = errno;
    if (fd >= 0 && temp.size() < sizeof pendingTemp) {
        std::memcpy(pendingTemp, temp.c_str(), temp.size() + 1);
        havePendingTemp = 1;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved;
    return fd;
}

}  // namespace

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

bool isTerminal(int fd) { return isatty(fd) == 1; }

bool createBeside(const std::string &path, PendingFile &file, std::string &error) {
    discardFile(file);
    // rename() cannot put a file in a directory's place; say so now.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + " is a directory";
        return false;
    }
    std::string temp = path + ".XXXXXX";
    const int fd = makeTemp(temp);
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
    file.failed = file.failed ? file.failed : (errno ? errno : EIO);
    return false;
}

bool commitFile(PendingFile &file, const std::string &text, std::string &error) {
    const int fd = static_cast<int>(file.handle);
    errno = file.failed;
    // mkstemp makes the file private; a picture is for anyone to read.
    bool ok = file.failed == 0 && writePart(file, text) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    file.handle = -1;
    // The path may have changed during the run; replace only a regular file.
    struct stat st;
    const bool replaceable = lstat(file.path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
    if (ok && replaceable && std::rename(file.temp.c_str(), file.path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok || !replaceable) {
        error = "cannot write " + file.path + ": " +
                (replaceable ? std::strerror(saved) : "it is no longer a regular file");
        discardFile(file);
        return false;
    }
    havePendingTemp = 0;  // after the rename: a signal before it still removes the file
    file.temp.clear();
    return true;
}

void discardFile(PendingFile &file) {
    if (file.handle >= 0) close(static_cast<int>(file.handle));
    file.handle = -1;
    file.failed = 0;
    if (!file.temp.empty()) unlink(file.temp.c_str());
    havePendingTemp = 0;
    file.temp.clear();
}

}  // namespace qvcli
