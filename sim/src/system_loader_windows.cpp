// system_loader_windows.cpp: LoadLibrary, GetProcAddress and FreeLibrary, with the system's own error texts.
#include "system_loader.h"

#include "qvsim/windows_error.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace qvsim {

std::string windowsErrorText(unsigned long code, const std::string &file) {
    char *text = nullptr;
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = n > 0 && text != nullptr ? std::string(text, n) : "";
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    if (const std::size_t at = message.find("%1"); at != std::string::npos && !file.empty())
        message.replace(at, 2, file);
    const std::string number = "error " + std::to_string(code);
    return message.empty() ? number : message + " (" + number + ")";
}

}  // namespace qvsim

namespace qvsim::sysload {

// A copy still loaded cannot be deleted; it goes when the module is freed.
const bool kRemoveWhileLoaded = false;

// The full path, with backslashes: a bare name would make the loader search
// the system directories, and GetModuleHandle matches full paths only so.
std::string filePath(const std::string &path) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return path;
    return std::string(full, n);
}

bool alreadyLoaded(const std::string &file) { return GetModuleHandleA(file.c_str()) != nullptr; }

std::string privateCopy(const std::string &file, std::string &why) {
    char dir[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    char name[MAX_PATH];
    if (n == 0 || n >= sizeof dir || GetTempFileNameA(dir, "qvm", 0, name) == 0) {
        why = windowsErrorText(GetLastError());
        return "";
    }
    if (!CopyFileA(file.c_str(), name, FALSE)) {
        why = windowsErrorText(GetLastError());
        DeleteFileA(name);
        return "";
    }
    return name;
}

Handle open(const std::string &file, std::string &why) {
    // A bad file gives an error code, never a message box.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE h = LoadLibraryA(file.c_str());
    const DWORD code = GetLastError();
    SetThreadErrorMode(oldMode, nullptr);
    if (h == nullptr) why = windowsErrorText(code, file);
    return reinterpret_cast<Handle>(h);
}

Entry find(Handle module, const char *name) {
    return reinterpret_cast<Entry>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void close(Handle module) { FreeLibrary(static_cast<HMODULE>(module)); }

}  // namespace qvsim::sysload
