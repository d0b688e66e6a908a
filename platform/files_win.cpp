// Files a program keeps for its user, on Windows: paths are UTF-8 outside, wide inside.
#include "platform/files.h"
#include "platform/wide_text_win.h"

#include <ctime>
#include <windows.h>

namespace platform {
namespace {

using win::Narrow;
using win::Variable;
using win::Wide;

HANDLE Native(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool IdentityOf(HANDLE file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return false;
    identity.device = info.dwVolumeSerialNumber;
    // The index arrives as two 32-bit halves. The high one is widened before the shift, since
    // shifting a 32-bit value by 32 is undefined: high 1 and low 2 give 0x100000002.
    identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool SizeOf(HANDLE file, std::uint64_t& size) {
    LARGE_INTEGER value{};
    if (!::GetFileSizeEx(file, &value))
        return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

// A name the system takes for a device, not a file: "\\.\COM9", "\\.\pipe\x", or a last part
// of CON, PRN, AUX, NUL, COMn, LPTn (any extension), which every folder has.
bool IsDeviceName(const std::string& path) {
    if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/') && path[2] == '.' &&
        (path[3] == '\\' || path[3] == '/'))
        return true;
    const std::size_t slash = path.find_last_of("\\/:");
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find_first_of(". "));
    for (char& c : stem)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$")
        return true;
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// The journal's lock: one byte far past any end a file reaches, so that no read or write of
// the file meets it (locks on Windows hold writes off the bytes they cover).
OVERLAPPED LockPlace() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    return at;
}

bool LockForAWhile(HANDLE file) {
    for (int turn = 0; turn < 1000; ++turn) {
        OVERLAPPED at = LockPlace();
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return true;
        if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING)
            return false;
        ::Sleep(turn < 100 ? 0 : 1);
    }
    return false;
}

} // namespace

std::string StateFolder() {
    std::string base = Variable(L"LOCALAPPDATA");
    // With USERPROFILE at C:\Users\me this gives C:\Users\me\AppData\Local, the usual place of
    // LOCALAPPDATA.
    if (base.empty())
        base = Variable(L"USERPROFILE") + "\\AppData\\Local";
    return base + "\\Ravelin";
}

std::string MakeFolders(const std::string& folder) {
    // Each folder from the top down; a drive ("C:") or a share is there or not at all.
    for (std::size_t end = folder.find_first_of("\\/", 1);;
         end = folder.find_first_of("\\/", end + 1)) {
        // "C:\a\b" gives "C:", "C:\a" and then, when no separator is left and end is npos, the
        // whole path.
        const std::string part = folder.substr(0, end);
        const bool root = part.empty() || part.back() == ':' ||
                          part.find_first_not_of("\\/") == std::string::npos;
        if (!root && !::CreateDirectoryW(Wide(part).c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            return "the folder " + part +
                   " cannot be created: " + ErrorText(static_cast<int>(::GetLastError()));
        if (end == std::string::npos)
            break;
    }
    // ERROR_ALREADY_EXISTS also comes back when a plain file has the name, so the loop alone does
    // not prove that the folder is there.
    const DWORD attributes = ::GetFileAttributesW(Wide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return "the folder " + folder + " cannot be created: " + ErrorText(ERROR_DIRECTORY);
    return {};
}

std::string NativePath(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string ErrorText(int code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, hence the address of the pointer cast to a pointer. Inserts
    // are ignored because no arguments are passed for placeholders such as %1.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The text is copied before LocalFree releases it. On failure the buffer stays null, which
    // LocalFree accepts.
    std::string text =
        length == 0 ? "error " + std::to_string(code) : Narrow(std::wstring(buffer, length));
    ::LocalFree(buffer);
    // System messages usually end in a full stop and a line break, which would split a message
    // this text is put into.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::chrono::year_month_day LocalDay(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_s(&local, &seconds);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 are January 2024.
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

AppendFile::AppendFile(AppendFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    // Without this test, assigning an object to itself would close its handle and lose it.
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

AppendFile::~AppendFile() {
    close();
}

// The user's own profile folder keeps other users out by its access list, and the owner of a
// file an administrator made may be the Administrators group: no owner check here. What is
// refused is a device or pipe (by its name, before anything is opened, and by its type once
// open), anything not a plain file, and for day files a link (a reparse point) as the file or
// its folder.
std::string AppendFile::open(const std::string& path, Guard guard) {
    close();
    const bool ownFolder = guard == Guard::OwnFolder;
    if (IsDeviceName(path))
        return "it is a device, not a plain file";
    if (ownFolder) {
        const std::size_t slash = path.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const DWORD attributes = ::GetFileAttributesW(Wide(folder).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return "its folder is a symbolic link or no folder";
    }
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (ownFolder ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ErrorText(static_cast<int>(::GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    std::string refused;
    if (::GetFileType(file) != FILE_TYPE_DISK)
        refused = "it is a device or pipe, not a plain file";
    else if (!::GetFileInformationByHandle(file, &info))
        refused = ErrorText(static_cast<int>(::GetLastError()));
    else if (ownFolder && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        refused = "it is a symbolic link";
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        refused = "it is not a plain file";
    if (!refused.empty()) {
        ::CloseHandle(file);
        return refused;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return {};
}

void AppendFile::close() {
    if (handle_ != -1)
        ::CloseHandle(Native(handle_));
    handle_ = -1;
}

bool AppendFile::isOpen() const {
    return handle_ != -1;
}

bool AppendFile::isAt(const std::string& path) const {
    if (handle_ == -1)
        return false;
    // Access 0 asks for attributes only, and backup semantics let a folder open too. Links are
    // followed here, unlike in an ownOnly open.
    HANDLE named =
        ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    FileIdentity open;
    FileIdentity there;
    // Both handles are still open while the identities are compared, as a file index can be reused
    // once its file is gone.
    const bool same =
        IdentityOf(Native(handle_), open) && IdentityOf(named, there) && open == there;
    ::CloseHandle(named);
    return same;
}

bool AppendFile::endsLine() const {
    std::uint64_t size = 0;
    if (handle_ == -1 || !SizeOf(Native(handle_), size) || size == 0)
        return true;
    // The OVERLAPPED carries the read position in two halves: for a size of 0x100000002 the last
    // byte is at Offset 1, OffsetHigh 1. Size 0 has returned already, as size - 1 would wrap.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>((size - 1) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
    char last = '\n';
    DWORD read = 0;
    if (!::ReadFile(Native(handle_), &last, 1, &read, &at) || read != 1)
        return true;
    return last == '\n';
}

std::string AppendFile::append(std::string_view bytes) {
    HANDLE file = Native(handle_);
    std::uint64_t before = 0;
    // The size before the first write is what a failed append is cut back to; if it cannot be
    // read, nothing is cut.
    const bool sized = SizeOf(file, before);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Both offsets all ones: each write goes to the end of the file, as O_APPEND does.
        OVERLAPPED end{};
        end.Offset = 0xFFFFFFFFu;
        end.OffsetHigh = 0xFFFFFFFFu;
        DWORD n = 0;
        if (::WriteFile(file, bytes.data() + written, static_cast<DWORD>(bytes.size() - written),
                        &n, &end) &&
            n > 0) {
            // A short write is no failure: the loop goes on with the remaining bytes.
            written += n;
            continue;
        }
        // Saved before the calls below can change the last error. A write that succeeds with 0
        // bytes leaves no error of its own, so it is reported as a write fault.
        const DWORD code =
            n == 0 && ::GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : ::GetLastError();
        std::uint64_t now = 0;
        // Cut back only while nothing came after our bytes.
        if (written > 0 && sized && SizeOf(file, now) && now == before + written) {
            // With 100 bytes before and 30 written, a size of 130 is cut to 100; at 150 someone
            // else has appended, and the partial bytes stay.
            FILE_END_OF_FILE_INFO cut{};
            cut.EndOfFile.QuadPart = static_cast<LONGLONG>(before);
            ::SetFileInformationByHandle(file, FileEndOfFileInfo, &cut, sizeof cut);
        }
        return ErrorText(static_cast<int>(code));
    }
    return {};
}

std::string AppendFile::appendLine(std::string_view line) {
    HANDLE file = Native(handle_);
    if (!LockForAWhile(file))
        return append(line);
    const std::string problem = endsLine() ? append(line) : append("\n" + std::string(line));
    OVERLAPPED at = LockPlace();
    ::UnlockFileEx(file, 0, 1, 0, &at);
    return problem;
}

} // namespace platform
