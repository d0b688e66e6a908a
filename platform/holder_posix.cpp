// Who holds a device on POSIX: a flock on it, else the process table in /proc. Lock files in
// /var/lock are read before the open, by the serial line itself.
#include "platform/platform.h"

#include <filesystem>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

// Serial programs lock "/dev/pts/3" as LCK..pts_3: a name past the system's limit cannot be locked.
std::string LockFileName(const std::string& devicePath) {
    std::string name = devicePath.rfind("/dev/", 0) == 0 ? devicePath.substr(5) : devicePath;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return "LCK.." + name;
}

// The flock on the device's inode, whatever name it was opened by: /proc/locks gives the
// holder's pid and the inode as "major:minor:inode" of the file system, in hex and decimal.
long PidFromFlock(const std::string& devicePath) {
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0)
        return 0;
    char inode[64];
    std::snprintf(inode, sizeof inode, "%02x:%02x:%lu", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK")
            continue; // a waiter, or another kind of lock
        if (fields >> mode >> access >> pid >> where && where == inode && pid > 0)
            return pid;
    }
    return 0;
}

// Processes of our own user (all, for root) with the device among their open files.
long PidFromProcFs(const std::string& devicePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const long self = OwnProcessId();
    for (const auto& proc : fs::directory_iterator("/proc", ec)) {
        const std::string pidText = proc.path().filename().string();
        if (pidText.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(pidText) == self)
            continue;
        std::error_code fdError;
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd.path(), linkError).string() == devicePath)
                return std::stol(pidText);
        }
    }
    return 0;
}

bool ValidUtf8(const std::string& text) {
    std::size_t k = 0;
    while (k < text.size()) {
        const auto lead = static_cast<unsigned char>(text[k]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                   : (lead >> 3) == 0x1E                   ? 4
                                                                           : 0;
        if (length == 0 || k + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[k + i]) >> 6) != 0x2)
                return false;
        k += length;
    }
    return true;
}

// What keeps `path` from being locked (and shown) by its name; empty when nothing does.
std::string NameProblem(const std::string& path) {
    if (!ValidUtf8(path))
        return "the path is not valid UTF-8";
    if (const std::string lock = LockFileName(path); lock.size() > NAME_MAX)
        return "its lock file name would be " + std::to_string(lock.size()) +
               " bytes long, past the system's " + std::to_string(NAME_MAX);
    return {};
}

// A character device node under /dev, or one folder below it, for device `rdev`.
std::string DevNodeFor(dev_t rdev) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::recursive_directory_iterator it("/dev", fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (it.depth() >= 1)
            it.disable_recursion_pending();
        struct stat st {};
        const std::string path = it->path().string();
        if (::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == rdev &&
            NameProblem(path).empty())
            return path;
    }
    return {};
}

} // namespace

OpenName NameToOpen(const std::string& devicePath) {
    const std::string problem = NameProblem(devicePath);
    if (problem.empty())
        return {devicePath, {}};
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0)
        return {{}, "no such device (" + std::string(std::strerror(errno)) + ")"};
    if (S_ISCHR(st.st_mode))
        if (std::string node = DevNodeFor(st.st_rdev); !node.empty())
            return {node, {}};
    return {{}, "cannot be opened by this name: " + problem +
                    ", and no node under /dev leads to the same device"};
}

long PortHolder(const std::string& devicePath) {
    if (const long pid = PidFromFlock(devicePath); pid != 0)
        return pid;
    return PidFromProcFs(devicePath);
}

bool MayReadWrite(const std::string& devicePath) {
    return ::access(devicePath.c_str(), R_OK | W_OK) == 0;
}

DeviceAccess AccessOf(const std::string& devicePath) {
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0)
        return {};
    DeviceAccess access{true, std::to_string(st.st_uid), std::to_string(st.st_gid),
                        static_cast<unsigned>(st.st_mode & 07777)};
    if (const passwd* user = ::getpwuid(st.st_uid))
        access.owner = user->pw_name;
    if (const group* owners = ::getgrgid(st.st_gid))
        access.group = owners->gr_name;
    return access;
}

} // namespace platform
