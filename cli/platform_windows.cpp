// platform_windows.cpp: the program's directory from GetModuleFileName, and a temporary file moved over the target.
#include "platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

namespace qvcli {

namespace {

// The system's text for the last error, without its line end and full stop.
std::string lastErrorText() {
    const DWORD code = GetLastError();
    char *text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = n > 0 && text != nullptr ? std::string(text, n) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

std::string programDirectory() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string dir = n > 0 && n < sizeof self ? directoryOf(std::string(self, n)) : ".";
    return dir == "." ? ".\\" : dir;
}

std::string directoryOf(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Windows decides by the directory's access list when the file is made;
// here it must at least be a directory.
bool directoryWritable(const std::string &dir) {
    const DWORD attributes = GetFileAttributesA(dir.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool replaceFile(const std::string &path, const std::string &text, std::string &error) {
    char temp[MAX_PATH];
    if (GetTempFileNameA(directoryOf(path).c_str(), "qvs", 0, temp) == 0) {
        error = "cannot create a file beside " + path + ": " + lastErrorText();
        return false;
    }
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
        ok = WriteFile(file, text.data() + done, chunk, &n, nullptr) && n > 0;
        done += n;
    }
    ok = ok && FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file)) ok = false;
    // Unlike POSIX rename, MoveFileEx must be told to replace a file.
    if (!ok || !MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = "cannot write " + path + ": " + lastErrorText();
        DeleteFileA(temp);
        return false;
    }
    return true;
}

}  // namespace qvcli
