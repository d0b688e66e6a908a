// The user's configuration on POSIX.
#include "platform/config_files.h"
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

// Why a file described by `info` is not the user's own plain file; empty when it is.
std::string NotOwn(const struct stat& info, const std::string& subject) {
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return subject + " is a FIFO or socket, not a plain file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return subject + " is a device, not a plain file";
    if (!S_ISREG(info.st_mode))
        return subject + " is not a plain file";
    if (info.st_uid != ::geteuid())
        return subject + " belongs to another user";
    return {};
}

// Looked at before it is opened: missing, refused, or the file to open (a link resolved).
std::string LookAt(const std::string& path, bool& missing, bool& link) {
    struct stat there {};
    missing = link = false;
    if (::lstat(path.c_str(), &there) != 0) {
        missing = errno == ENOENT;
        return missing ? std::string() : ErrorText(errno);
    }
    if (!S_ISLNK(there.st_mode))
        return NotOwn(there, "it");
    link = true;
    if (there.st_uid != ::geteuid())
        return "it is a symbolic link of another user";
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return errno == ENOENT ? "it is a symbolic link that leads nowhere" : ErrorText(errno);
    return NotOwn(target, "what the symbolic link leads to");
}

std::string WriteAll(int fd, std::string_view text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ErrorText(n == 0 ? EIO : errno);
        written += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? std::string() : ErrorText(errno);
}

} // namespace

std::string ConfigFolder() {
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base =
        config != nullptr && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
    std::string folder = std::filesystem::path(base + "/ravelin").lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

ReadFile ReadOwnFile(const std::string& path, std::size_t largest) {
    ReadFile file;
    bool link = false;
    file.refused = LookAt(path, file.missing, link);
    if (file.missing || !file.refused.empty())
        return file;
    const int fd = ::open(path.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (link ? 0 : O_NOFOLLOW));
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        file.refused = ErrorText(errno);
        if (fd >= 0)
            ::close(fd);
        return file;
    }
    // Looked at again once open: something swapped in after the first look is refused too.
    file.refused = NotOwn(info, link ? "what the symbolic link leads to" : "it");
    if (file.refused.empty() && static_cast<std::size_t>(info.st_size) > largest)
        file.refused = "it is larger than " + std::to_string(largest) + " bytes";
    char buffer[4096];
    while (file.refused.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            file.refused = ErrorText(errno);
        if (n <= 0)
            break;
        file.text.append(buffer, static_cast<std::size_t>(n));
        if (file.text.size() > largest)
            file.refused = "it is larger than " + std::to_string(largest) + " bytes";
    }
    ::close(fd);
    if (!file.refused.empty())
        file.text.clear();
    return file;
}

std::string ReplaceOwnFile(const std::string& path, std::string_view text) {
    bool missing = false, link = false;
    if (std::string refused = LookAt(path, missing, link); !refused.empty())
        return refused;
    std::string target = path;
    if (link) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr)
            return ErrorText(errno);
        target = resolved;
    }
    const std::string temporary = target + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return ErrorText(errno);
    std::string problem = WriteAll(fd, text);
    if (::close(fd) != 0 && problem.empty())
        problem = ErrorText(errno);
    if (problem.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        problem = ErrorText(errno);
    if (!problem.empty())
        ::unlink(temporary.c_str());
    return problem;
}

} // namespace platform
