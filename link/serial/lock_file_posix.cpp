/*
 * Takes and gives back a device's lock file. Take writes a private file with this process's pid
 * and hard-links it under the name PathFor builds; link() refuses a name that exists. It then
 * reads the pid found there and either reports the holder or removes the stale file and tries once
 * more. Release goes by the pid in the file, so it needs no state from Take but the path.
 */
#include "link/serial/lock_file_posix.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lock_file {
namespace {

// The file's first bytes, or nullopt-like `false` when it cannot be read.
bool ReadText(const std::string& path, std::string& text) {
    // With O_NOFOLLOW a symbolic link under the lock's name fails to open, and Take then treats
    // the lock as held.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0)
        return false;
    text.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

// A file of our own in the folder holding our pid, to be linked in under the lock's name: the
// lock appears whole or not at all. Empty when the folder cannot be written.
std::string WriteOwnFile(const std::string& folder) {
    // In the lock's own folder, because a hard link cannot cross file systems. mkstemp() replaces
    // the X's in place.
    std::string name = folder + "/LTMP.XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(::getpid()));
    // mkstemp() creates the file for its owner alone; 0644 lets other users' programs read the
    // pid.
    const bool ok = ::fchmod(fd, 0644) == 0 && ::write(fd, text, static_cast<std::size_t>(length)) ==
                                                  static_cast<ssize_t>(length);
    ::close(fd);
    if (!ok) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

std::string StaleNotice(const std::string& path, long pid) {
    if (pid != 0)
        return "took over the lock file " + path + " of pid " + std::to_string(pid) +
               ", which is no longer running";
    return "took over the lock file " + path + ", which holds no pid";
}

} // namespace

long PidOf(const std::string& text) {
    const std::size_t end = text.find('\n');
    const std::string line = text.substr(0, end);
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    if (first == std::string::npos)
        return 0;
    const std::string digits = line.substr(first, last - first + 1);
    // Ten digits at most keep stoll() from throwing on overflow; a value such as 9999999999 is
    // then refused by the INT_MAX test.
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long long pid = std::stoll(digits);
    return pid > 0 && pid <= INT_MAX ? static_cast<long>(pid) : 0;
}

std::string PathFor(const std::string& devicePath, const std::string& folder) {
    std::string real = devicePath;
    // If the path cannot be resolved, it is used as given. Example: "/dev/pts/3" becomes
    // "LCK..pts_3".
    if (char* resolved = ::realpath(devicePath.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    std::string name = real.rfind("/dev/", 0) == 0 ? real.substr(5) : real;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return folder + "/LCK.." + name;
}

bool IsAlive(long pid) {
    // Signal 0 only tests for existence, and EPERM means the process exists but belongs to someone
    // else. Zero and negative pids are kept out because kill() would address process groups.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

Attempt Take(const std::string& devicePath, const std::string& folder) {
    Attempt attempt;
    attempt.path = PathFor(devicePath, folder);
    const std::string own = WriteOwnFile(folder);
    if (own.empty())
        return attempt; // NoFolder: the flock and exclusive mode still guard the device
    const long self = ::getpid();
    // The first round may clear a stale lock, the second links again.
    for (int round = 0; round < 2; ++round) {
        if (::link(own.c_str(), attempt.path.c_str()) == 0) {
            attempt.state = Attempt::State::Taken;
            break;
        }
        if (errno != EEXIST) {
            attempt.state = Attempt::State::NoFolder;
            break;
        }
        std::string text;
        const bool readable = ReadText(attempt.path, text);
        // A readable file without a pid gives 0, which IsAlive denies, so it counts as stale.
        const long pid = readable ? PidOf(text) : 0;
        attempt.state = Attempt::State::Held;
        attempt.holder = pid;
        // Unreadable, ours, alive, or stale a second time (someone else took it over meanwhile).
        if (!readable || pid == self || IsAlive(pid) || round == 1)
            break;
        // ENOENT means the file is already gone, which serves as well.
        if (::unlink(attempt.path.c_str()) != 0 && errno != ENOENT) {
            attempt.state = Attempt::State::CannotTake;
            attempt.error = std::strerror(errno);
            break;
        }
        attempt.notice = StaleNotice(attempt.path, pid);
    }
    ::unlink(own.c_str());
    // The notice was set before the second link(); if that failed, nothing was taken over.
    if (attempt.state != Attempt::State::Taken)
        attempt.notice.clear();
    return attempt;
}

void Release(const std::string& path) {
    std::string text;
    // A lock that now names another process stays.
    if (!path.empty() && ReadText(path, text) && PidOf(text) == ::getpid())
        ::unlink(path.c_str());
}

} // namespace lock_file
