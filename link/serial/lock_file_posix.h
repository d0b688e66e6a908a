// Lock files in /var/lock: "LCK..ttyUSB0" holding the owner's pid as "%10d\n", as serial
// programs (minicom, cu, picocom, Qt's serial port) write and honour them.
#pragma once

#include <string>

namespace lock_file {

inline constexpr const char* kFolder = "/var/lock";

// The pid a lock file's text names ("%10d\n", or a first line "1234" as Qt writes it);
// 0 when it names none (empty, words, a binary number, zero or negative).
long PidOf(const std::string& text);

// The lock file of a device: its real node with "/dev/" left off and '/' as '_', so that
// every name of one device ("/dev/serial/by-id/...", "/dev/pts/../pts/3") meets at one file.
std::string PathFor(const std::string& devicePath, const std::string& folder = kFolder);

struct Attempt {
    enum class State {
        Taken,      // `path` is ours now
        NoFolder,   // the folder cannot be written here: no lock file at all
        Held,       // a live process holds it: `holder` (0 when the file cannot be read)
        CannotTake, // stale, but the file cannot be removed: `error`
    };
    State state = State::NoFolder;
    std::string path;
    long holder = 0;
    std::string error;  // the system's reason, for CannotTake
    std::string notice; // Taken over a stale lock: whose, said for the user
};

// Takes the device's lock file for this process; a lock whose pid is dead, or whose text is
// no pid, is taken over and `notice` says which.
Attempt Take(const std::string& devicePath, const std::string& folder = kFolder);

// Removes the lock file at `path` if it still names this process.
void Release(const std::string& path);

// The process exists (also when it belongs to another user).
bool IsAlive(long pid);

} // namespace lock_file
