// Files a program keeps for its user: the state folder, folders made for this user alone, and
// a file that takes whole lines. Paths are UTF-8. CMake compiles files_posix.cpp or files_win.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Ravelin's folder for what it keeps between runs: $XDG_STATE_HOME/ravelin (an unset, empty
// or relative XDG_STATE_HOME counts as ~/.local/state) or %LOCALAPPDATA%\Ravelin.
std::string StateFolder();

// Makes `folder` and any missing folder above it; the ones made here are for this user alone
// (0700). Empty when the folder is there; else what stops it, with the system's reason.
std::string MakeFolders(const std::string& folder);

// `path` with the system's own folder separators, for messages.
std::string NativePath(std::string path);

// The system's text for an error code (errno, GetLastError).
std::string ErrorText(int code);

// The local calendar day at a moment, in this machine's time zone.
std::chrono::year_month_day LocalDay(std::chrono::system_clock::time_point when);

// Which file a path or an open file is, as the system tells files apart.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a file must be before it is written. Both: a plain file of the running user (a FIFO or
// a device is refused without being opened), never made through a link.
enum class Guard {
    // A day file: never through a symbolic link, in a folder of the running user that is no
    // link either, so that nothing planted in a folder root may share is written to.
    OwnFolder,
    // A file the user named: through a symbolic link only when the link and what it leads to
    // are the running user's.
    OwnFile,
};

// A file opened to append to. Moves, does not copy; closes when it goes. No write to it can
// hold the program past a signal: what is opened is a plain file, opened without waiting.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Opens `path` as `guard` lets it, making it (0600) when it is not there. Empty when
    // open; else why not, with the system's reason.
    std::string open(const std::string& path, Guard guard);
    void close();
    bool isOpen() const;
    // The path still names this file (through links too): false once it was deleted, renamed
    // away or replaced.
    bool isAt(const std::string& path) const;
    // The file is empty or its last byte ends a line (also when it cannot be read back).
    bool endsLine() const;
    // Appends all of `bytes` or, as far as the system lets it, none: a write cut short (a full
    // disk) is cut back off the file. Empty when written; else the system's reason.
    std::string append(std::string_view bytes);
    // Appends `line` (ending in a line end) on a line of its own: a line left unended before
    // (a crash) is ended first. The look at the last byte and the write are one step for
    // every program that appends this way (an advisory lock on the file), so two programs
    // never both end the same line. When the lock is not had within a moment (a program
    // holding it stopped), the line is appended as it is, without the look.
    std::string appendLine(std::string_view line);

private:
    std::intptr_t handle_ = -1; // a descriptor, or a HANDLE
};

} // namespace platform
