// Who holds a device on POSIX: Qt's lock file, else the process table in /proc.
#include "platform/platform.h"

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Qt's QSerialPort locks "/dev/pts/3" as LCK..pts_3 in the first usable lock folder.
long PidFromLockFile(const std::string& devicePath) {
    std::string name = devicePath.rfind("/dev/", 0) == 0 ? devicePath.substr(5) : devicePath;
    for (char& c : name)
        if (c == '/')
            c = '_';
    for (const char* dir :
         {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
        std::ifstream lock(std::string(dir) + "/LCK.." + name);
        long pid = 0;
        if (lock >> pid && pid > 0)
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

} // namespace

long PortHolder(const std::string& devicePath) {
    const long pid = PidFromLockFile(devicePath);
    return pid != 0 ? pid : PidFromProcFs(devicePath);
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
