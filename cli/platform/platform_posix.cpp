// platform_posix.cpp: /proc/self/exe, isatty, the standard descriptors, mkstemp and rename undone on a fatal signal.
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace qvcli {

namespace {

// Every signal whose default action ends the process and that a handler can
// catch: the ones a user or a shell sends, the timers and limits (ulimit -f
// makes SIGXFSZ real), and the faults.
const std::vector<int> &fatalSignals() {
    static const std::vector<int> signals = [] {
        std::vector<int> s = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};
#ifdef SIGSTKFLT
        s.push_back(SIGSTKFLT);
#endif
#ifdef SIGPOLL
        s.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
        s.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
        for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) s.push_back(sig);
#endif
        return s;
    }();
    return signals;
}

// The temporary files a fatal signal removes, a slot each; a handler may
// read only these.  A name is kept whole in `pendingName`, changed only
// while its slot is empty.
std::string pendingName[kPendingFiles];
const char *volatile pendingTemp[kPendingFiles] = {};

// Removes the files, then dies of the same signal, so the parent sees it.
extern "C" void removeAndDie(int sig) {
    for (const char *volatile &slot : pendingTemp)
        if (const char *temp = slot) unlink(temp);
    signal(sig, SIG_DFL);
    raise(sig);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : fatalSignals()) {
        struct sigaction now {
        }, before{};
        sigaction(sig, nullptr, &before);
        if (before.sa_handler == SIG_IGN) continue;  // as nohup and shells' background jobs ask
        now.sa_handler = removeAndDie;
        sigemptyset(&now.sa_mask);
        sigaction(sig, &now, nullptr);
    }
}

// mkstemp with the fatal signals held off until the handler knows the file,
// in a free slot.
int makeTemp(std::string &temp, int &slot) {
    installHandlers();
    sigset_t fatal, before;
    sigemptyset(&fatal);
    for (int sig : fatalSignals()) sigaddset(&fatal, sig);
    sigprocmask(SIG_BLOCK, &fatal, &before);
    slot = 0;
    while (slot < kPendingFiles && pendingTemp[slot]) ++slot;
    const int fd = slot < kPendingFiles ? mkstemp(temp.data()) : -1;
    const int saved = slot < kPendingFiles ? errno : EMFILE;
    if (fd >= 0) {
        pendingName[slot] = temp;
        pendingTemp[slot] = pendingName[slot].c_str();
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved;
    return fd;
}

// The handler no longer removes the file.
void forget(PendingFile &file) {
    if (file.slot >= 0) pendingTemp[file.slot] = nullptr;
    file.slot = -1;
}

// What a new file's mode may grant: the umask, read without changing it for good.
mode_t allowedMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string programDirectory() {
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const std::string dir = ec || self.empty() ? "." : directoryOf(self);
    return dir == "." ? "./" : dir;
}

std::string directoryOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

bool holdStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Open the other way round, so that using it fails as the closed one did.
        const int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (held != fd) {
            if (held >= 0) close(held);
            return false;
        }
    }
    return true;
}

bool sameFileAs(int fd, const std::string &path) {
    struct stat onFd {
    }, atPath{};
    return fstat(fd, &onFd) == 0 && stat(path.c_str(), &atPath) == 0 && onFd.st_dev == atPath.st_dev &&
           onFd.st_ino == atPath.st_ino;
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
    int slot = -1;
    const int fd = makeTemp(temp, slot);
    if (fd < 0) {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    file.path = path;
    file.temp = temp;
    file.handle = fd;
    file.slot = slot;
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
    // mkstemp makes the file private; a picture gets the mode the umask allows any new file.
    bool ok = file.failed == 0 && writePart(file, text) && fchmod(fd, allowedMode()) == 0 && fsync(fd) == 0;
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
    forget(file);  // after the rename: a signal before it still removes the file
    file.temp.clear();
    return true;
}

void discardFile(PendingFile &file) {
    if (file.handle >= 0) close(static_cast<int>(file.handle));
    file.handle = -1;
    file.failed = 0;
    if (!file.temp.empty()) unlink(file.temp.c_str());
    forget(file);
    file.temp.clear();
}

}  // namespace qvcli
