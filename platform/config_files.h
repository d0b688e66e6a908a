// The user's configuration: the folder Ravelin keeps it in, and a small file of it read and
// replaced whole. Paths are UTF-8. CMake compiles config_posix.cpp or config_win.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// $XDG_CONFIG_HOME/ravelin (an unset, empty or relative XDG_CONFIG_HOME counts as ~/.config)
// or %APPDATA%\Ravelin.
std::string ConfigFolder();

struct ReadFile {
    bool missing = false; // nothing is there by that name
    std::string text;
    std::string refused; // why it cannot be taken; empty when it was read (or is missing)
};

// The file at `path`, when it is the user's own plain file (through a symbolic link only when
// the link and what it leads to are the user's) of at most `largest` bytes. A FIFO or a device
// is refused without being opened.
ReadFile ReadOwnFile(const std::string& path, std::size_t largest);

// Replaces the file at `path` with `text` in one step (a file beside it, then renamed over it),
// so that a reader sees the old file or the new one, never a part. A new file is the user's
// alone (0600); a symbolic link of the user's is kept, and what it leads to replaced. Empty when
// written; else why not, with the system's reason.
std::string ReplaceOwnFile(const std::string& path, std::string_view text);

} // namespace platform
