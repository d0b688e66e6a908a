/*
 * Works out a per-user folder from an environment variable or the home folder, and judges from
 * stat data whether a file is a regular one owned by this process's user. The two jobs share no
 * state. The folder is built as text first, and the filesystem library normalises it when a scan
 * finds something to change.
 */
#include "platform/user_files_posix.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace platform::posix {
namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

// True when lexically_normal would give `path` back as it is: no empty, "." or ".."
// component, no trailing slash. Most folders are, and normalising one costs a path's worth
// of allocations.
bool IsNormal(std::string_view path) {
    // Starts behind a leading slash, which would otherwise count as an empty component. Running up
    // to and including the size catches a trailing slash: in "/a/" the last round starts at 3 and
    // finds an empty part.
    for (std::size_t at = path.empty() || path[0] != '/' ? 0 : 1; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..")
            return false;
        at = end + 1;
    }
    return true;
}

} // namespace

std::string RavelinFolder(const char* variable, const char* fallback) {
    const char* set = std::getenv(variable);
    // An unset, empty or relative value leads to the home folder.
    const std::string base =
        set != nullptr && set[0] == '/' ? std::string(set) : HomeFolder() + "/" + fallback;
    std::string folder = base + "/ravelin";
    if (!IsNormal(folder))
        folder = std::filesystem::path(folder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string NotOwnPlainFile(const struct stat& info, const std::string& subject) {
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return subject + " is a FIFO or socket, not a plain file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return subject + " is a device, not a plain file";
    // Folders and symbolic links end here, so the owner is compared for regular files alone.
    if (!S_ISREG(info.st_mode))
        return subject + " is not a plain file";
    if (info.st_uid != ::geteuid())
        return subject + " belongs to another user";
    return {};
}

} // namespace platform::posix
