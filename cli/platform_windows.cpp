// platform_windows.cpp: the program's directory from GetModuleFileName, and a temporary file moved over the target.
#include "platform.h"

#include "qvsim/windows_error.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

namespace qvcli {

namespace {

// Has to run before any other API call that could overwrite the thread's last error.
std::string lastErrorText() { return qvsim::windowsErrorText(GetLastError()); }

}  // namespace

std::string programDirectory() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    // 0 means failure, and n equal to the buffer size means the path was cut short; both fall back
    // to ".".
    const std::string dir = n > 0 && n < sizeof self ? directoryOf(std::string(self, n)) : ".";
    // "." becomes ".\\" so a caller can append a file name directly.
    return dir == "." ? ".\\" : dir;
}

std::string directoryOf(const std::string &path) {
    // Either separator ends the directory, and a bare name gives ".".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool createBeside(const std::string &path, PendingFile &file, std::string &error) {
    discardFile(file);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = path + " is a directory";
        return false;
    }
    char temp[MAX_PATH];
    // With 0 as the unique number, GetTempFileNameA creates the empty file itself in the target's
    // directory, so the file must be deleted if opening it fails.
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
    return true;
}

bool writePart(PendingFile &file, const std::string &text) {
    HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
    bool ok = file.failed == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        DWORD n = 0;
        // At most 1 MiB goes to each WriteFile, so the count always fits a DWORD; a write of zero
        // bytes ends the loop as a failure.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
        ok = WriteFile(handle, text.data() + done, chunk, &n, nullptr) && n > 0;
        done += n;
    }
    // Keeps only the first error; once it is set, later calls return false without writing.
    if (!ok && file.failed == 0) file.failed = static_cast<int>(GetLastError());
    return ok;
}

bool commitFile(PendingFile &file, const std::string &text, std::string &error) {
    HANDLE handle = reinterpret_cast<HANDLE>(file.handle);
    bool ok = writePart(file, text);
    // Puts the stored write error back so that the message below names it rather than a later one.
    if (!ok) SetLastError(static_cast<DWORD>(file.failed));
    ok = ok && FlushFileBuffers(handle);
    if (!CloseHandle(handle)) ok = false;
    file.handle = -1;
    // Unlike POSIX rename, MoveFileEx must be told to replace a file.
    if (!ok || !MoveFileExA(file.temp.c_str(), file.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // discardFile deletes the temporary file, and the target is left untouched.
        error = "cannot write " + file.path + ": " + lastErrorText();
        discardFile(file);
        return false;
    }
    file.temp.clear();
    return true;
}

void discardFile(PendingFile &file) {
    if (file.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(file.handle));
    file.handle = -1;
    file.failed = 0;
    if (!file.temp.empty()) DeleteFileA(file.temp.c_str());
    file.temp.clear();
}

}  // namespace qvcli
