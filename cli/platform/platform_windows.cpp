// platform_windows.cpp: the program's directory, _isatty, file identity, a temporary file moved into place or undone.
#include "platform/platform.h"

#include "qvsim/windows_error.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace qvcli {

namespace {

// Formats the thread's last Win32 error, so it has to run before any other API call can overwrite
// that error.
std::string lastErrorText() { return qvsim::windowsErrorText(GetLastError()); }

// The temporary files SIGINT or SIGTERM removes, a slot each, and their
// handles, which must be closed first.
char pendingTemp[kPendingFiles][MAX_PATH];
// -1 marks a slot whose handle the handler must not close; there is one initialiser for each of
// the four slots.
volatile std::intptr_t pendingHandle[kPendingFiles] = {-1, -1, -1, -1};
// Nonzero only while the slot's name and handle are both in place, and the handler reads a slot
// only then.
volatile std::sig_atomic_t havePendingTemp[kPendingFiles] = {};

// Closes each listed handle before deleting the file, because a file still open with no delete
// sharing cannot be deleted. It then restores the default action and raises the signal again, so
// the program ends as it would have.
extern "C" void removeAndDie(int sig) {
    for (int i = 0; i < kPendingFiles; ++i) {
        if (!havePendingTemp[i]) continue;
        if (pendingHandle[i] != -1) CloseHandle(reinterpret_cast<HANDLE>(pendingHandle[i]));
        DeleteFileA(pendingTemp[i]);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The slot the file takes, or -1 when none is free.
int removeOnSignal(const std::string &temp, std::intptr_t handle) {
    // The handlers are installed on first use rather than at startup.
    static bool installed = false;
    int slot = 0;
    while (slot < kPendingFiles && havePendingTemp[slot]) ++slot;
    // memcpy copies the name with its terminator, so a name of MAX_PATH characters or more would
    // not fit. Such a file, like one that finds no free slot, is still usable, but a signal leaves
    // it behind.
    if (slot == kPendingFiles || temp.size() >= MAX_PATH) return -1;
    std::memcpy(pendingTemp[slot], temp.c_str(), temp.size() + 1);
    pendingHandle[slot] = handle;
    // Set last, after the name and handle, so the handler never picks up a slot that is still
    // being filled.
    havePendingTemp[slot] = 1;
    if (!installed) {
        installed = true;
        for (int sig : {SIGINT, SIGTERM, SIGBREAK, SIGABRT}) std::signal(sig, removeAndDie);
    }
    return slot;
}

// The handler no longer touches the file.
void forget(PendingFile &file) {
    // A file that never got a slot has nothing to clear.
    if (file.slot < 0) return;
    havePendingTemp[file.slot] = 0;
    pendingHandle[file.slot] = -1;
    file.slot = -1;
}

// The file's identity: its volume and index; false when it cannot be read.
bool identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION &info) {
    return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info) != 0;
}

}  // namespace

std::string programDirectory() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    // GetModuleFileNameA returns 0 on failure and the full buffer size when the name was cut
    // short, so only 0 < n < MAX_PATH counts as a whole path.
    const std::string dir = n > 0 && n < sizeof self ? directoryOf(std::string(self, n)) : ".";
    return dir == "." ? ".\\" : dir;
}

std::string directoryOf(const std::string &path) {
    // Either separator ends the directory: "C:\\out/pic.png" gives "C:\\out/", and a bare
    // "pic.png" gives ".".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool isTerminal(int fd) { return _isatty(fd) != 0; }

// The picture is a HANDLE, never a C descriptor, so it cannot take the
// number of a closed standard stream.
bool holdStandardStreams() { return true; }

bool sameFileAs(int fd, const std::string &path) {
    BY_HANDLE_FILE_INFORMATION open{}, named{};
    // _get_osfhandle gives INVALID_HANDLE_VALUE for a descriptor that is not open, and identify
    // treats that as unknown.
    if (!identify(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), open)) return false;
    // Access 0 reads only metadata, the share flags let it open a file that others hold open, and
    // backup semantics let a directory open too.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool known = identify(handle, named);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return known && open.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           open.nFileIndexHigh == named.nFileIndexHigh && open.nFileIndexLow == named.nFileIndexLow;
}

bool createBeside(const std::string &path, PendingFile &file, std::string &error) {
    // A reused PendingFile first drops any temporary file it still holds.
    discardFile(file);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = path + " is a directory";
        return false;
    }
    char temp[MAX_PATH];
    // With 0 as the unique number, GetTempFileNameA creates the empty file itself in the target's
    // directory, so every later failure has to delete it.
    if (GetTempFileNameA(directoryOf(path).c_str(), "qvs", 0, temp) == 0) {
        error = "cannot create a file beside " + path + ": " + lastErrorText();
        return false;
    }
    // Share mode 0 keeps others out while the file is written; TRUNCATE_EXISTING opens only the
    // file just made.
    HANDLE handle = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "cannot create a file beside " + path + ": " + lastErrorText();
        DeleteFileA(temp);
        return false;
    }
    file.path = path;
    file.temp = temp;
    file.handle = reinterpret_cast<std::intptr_t>(handle);
    // The slot may be -1; the file is still returned as created.
    file.slot = removeOnSignal(file.temp, file.handle);
    return true;
}

bool writePart(PendingFile &file, const std::string &text) {
    HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
    bool ok = file.failed == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        DWORD n = 0;
        // Each WriteFile takes at most 1 MiB, so the count always fits a DWORD: 2.5 MiB goes out
        // as 1, 1 and 0.5 MiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
        // A write that reports zero bytes counts as a failure, so the loop cannot spin.
        ok = WriteFile(handle, text.data() + done, chunk, &n, nullptr) && n > 0;
        done += n;
    }
    // Only the first error is kept; once failed is set, later calls return false without writing.
    if (!ok && file.failed == 0) file.failed = static_cast<int>(GetLastError());
    return ok;
}

bool commitFile(PendingFile &file, const std::string &text, std::string &error) {
    HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
    bool ok = writePart(file, text);
    // Puts the first write error back so that the message below names it.
    if (!ok) SetLastError(static_cast<DWORD>(file.failed));
    ok = ok && FlushFileBuffers(handle);
    // Cleared before the close, so a signal after it cannot make the handler close the handle a
    // second time.
    if (file.slot >= 0) pendingHandle[file.slot] = -1;
    if (!CloseHandle(handle)) ok = false;
    file.handle = -1;
    // The path may have become a directory during the run.
    const DWORD attributes = GetFileAttributesA(file.path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // ERROR_DIRECTORY makes the message say why the move was refused.
        SetLastError(ERROR_DIRECTORY);
        ok = false;
    }
    // Unlike POSIX rename, MoveFileEx must be told to replace a file.
    if (!ok || !MoveFileExA(file.temp.c_str(), file.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = "cannot write " + file.path + ": " + lastErrorText();
        discardFile(file);
        return false;
    }
    // The handler keeps the name until the move has succeeded; a signal before that still deletes
    // the temporary file.
    forget(file);
    file.temp.clear();
    return true;
}

void discardFile(PendingFile &file) {
    // Same order as in commitFile: the handler drops the handle before it is closed.
    if (file.slot >= 0) pendingHandle[file.slot] = -1;
    if (file.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file.handle));
    file.handle = -1;
    file.failed = 0;
    if (!file.temp.empty()) DeleteFileA(file.temp.c_str());
    forget(file);
    file.temp.clear();
}

}  // namespace qvcli
