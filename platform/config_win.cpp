// The user's configuration on Windows: paths are UTF-8 outside, wide inside. %APPDATA% is the
// user's own by its permissions, so a file in it is taken as the user's.
#include "platform/config_files.h"
#include "platform/files.h"
#include "platform/wide_text_win.h"

#include <windows.h>

namespace platform {
namespace {

using win::Narrow;
using win::Variable;
using win::Wide;

// Call it straight after the failing call, since a later system call may overwrite the code.
std::string LastError() {
    return ErrorText(static_cast<int>(::GetLastError()));
}

// Why the file at `path` may not be taken; empty when it may (or is missing).
std::string LookAt(const std::string& path, bool& missing) {
    missing = false;
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        // A missing folder on the way counts as a missing file too.
        missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        return missing ? std::string() : ErrorText(static_cast<int>(code));
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return "it is not a plain file";
    return {};
}

} // namespace

std::string ConfigFolder() {
    std::string base = Variable(L"APPDATA");
    // Without APPDATA the usual place under the profile is used: C:\Users\me gives
    // C:\Users\me\AppData\Roaming\Ravelin.
    if (base.empty())
        base = Variable(L"USERPROFILE") + "\\AppData\\Roaming";
    return base + "\\Ravelin";
}

ReadFile ReadOwnFile(const std::string& path, std::size_t largest) {
    ReadFile file;
    file.refused = LookAt(path, file.missing);
    if (file.missing || !file.refused.empty())
        return file;
    // Sharing everything lets other programs write, rename or delete the file while it is read
    // here, so its size can change during the loop below.
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.refused = LastError();
        return file;
    }
    LARGE_INTEGER size{};
    // The type comes first, because a size means something only for a disk file. The chain keeps
    // the first reason found, and the read loop is then skipped.
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        file.refused = "it is not a plain file";
    else if (!::GetFileSizeEx(handle, &size))
        file.refused = LastError();
    else if (static_cast<unsigned long long>(size.QuadPart) > largest)
        file.refused = "it is larger than " + std::to_string(largest) + " bytes";
    char buffer[4096];
    DWORD got = 0;
    while (file.refused.empty()) {
        if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr))
            file.refused = LastError();
        else if (got == 0)
            break;
        // After a failed read this append does no harm: `refused` is set, which ends the loop and
        // clears the text.
        file.text.append(buffer, got);
        // Checked on each turn for a file that grew after its size was taken; `text` passes
        // `largest` by at most one buffer, 4096 bytes.
        if (file.text.size() > largest)
            file.refused = "it is larger than " + std::to_string(largest) + " bytes";
    }
    ::CloseHandle(handle);
    // A refusal comes with no partial text.
    if (!file.refused.empty())
        file.text.clear();
    return file;
}

std::string ReplaceOwnFile(const std::string& path, std::string_view text) {
    bool missing = false;
    if (std::string refused = LookAt(path, missing); !refused.empty())
        return refused;
    // Beside the target, so the move stays a rename within one folder; the process id keeps two
    // running programs from sharing a name.
    const std::string temporary = path + ".new-" + std::to_string(::GetCurrentProcessId());
    // Share mode 0 keeps other programs from opening the half-written file, and CREATE_NEW fails
    // when the name is taken.
    const HANDLE handle = ::CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    std::string problem;
    DWORD written = 0;
    // The flush comes last and runs only after a full write, so the data is on disk before the
    // move.
    if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size() || !::FlushFileBuffers(handle))
        problem = LastError();
    ::CloseHandle(handle);
    // The handle must be closed by now: opened without sharing, it would block the move and the
    // delete below.
    if (problem.empty() &&
        !::MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        problem = LastError();
    // The move did not happen, so the old file still stands and only the temporary one goes.
    if (!problem.empty())
        ::DeleteFileW(Wide(temporary).c_str());
    return problem;
}

} // namespace platform
