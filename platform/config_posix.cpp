// The user's configuration on POSIX.
#include "platform/config_files.h"
#include "platform/files.h"
#include "platform/user_files_posix.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Looked at before it is opened: missing, refused, or the file to open (a link resolved).
std::string LookAt(const std::string& path, bool& missing, bool& link) {
    struct stat there {};
    missing = link = false;
    // lstat shows a link itself rather than what it leads to. Only ENOENT here counts as missing;
    // a link that leads nowhere is refused further down.
    if (::lstat(path.c_str(), &there) != 0) {
        missing = errno == ENOENT;
        return missing ? std::string() : ErrorText(errno);
    }
    if (!S_ISLNK(there.st_mode))
        return posix::NotOwnPlainFile(there, "it");
    // Set before the checks on the link, so callers rely on it only when nothing was refused.
    link = true;
    if (there.st_uid != ::geteuid())
        return "it is a symbolic link of another user";
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
        return errno == ENOENT ? "it is a symbolic link that leads nowhere" : ErrorText(errno);
    return posix::NotOwnPlainFile(target, "what the symbolic link leads to");
}

// Loops because write may take only part: when 4096 of 10000 bytes go out, the next turn starts at
// offset 4096 with 5904 left. The fsync puts the data on disk before ReplaceOwnFile renames the
// file into place.
std::string WriteAll(int fd, std::string_view text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so EIO stands in for it.
        if (n <= 0)
            return ErrorText(n == 0 ? EIO : errno);
        written += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? std::string() : ErrorText(errno);
}

} // namespace

std::string ConfigFolder() {
    return posix::RavelinFolder("XDG_CONFIG_HOME", ".config");
}

ReadFile ReadOwnFile(const std::string& path, std::size_t largest) {
    ReadFile file;
    bool link = false;
    file.refused = LookAt(path, file.missing, link);
    if (file.missing || !file.refused.empty())
        return file;
    // O_NOFOLLOW is dropped only for a link LookAt has accepted. O_NONBLOCK keeps a FIFO swapped
    // in since then from holding the open.
    const int fd = ::open(path.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (link ? 0 : O_NOFOLLOW));
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        // The text is taken before close, which may change errno.
        file.refused = ErrorText(errno);
        if (fd >= 0)
            ::close(fd);
        return file;
    }
    // Looked at again once open: something swapped in after the first look is refused too.
    file.refused = posix::NotOwnPlainFile(info, link ? "what the symbolic link leads to" : "it");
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
        // The size was only true at fstat, and the file may have grown since. With `largest` 5000,
        // reads of 4096 and 904 bytes pass, and one byte more is refused.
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
    // A missing file is no refusal: the write goes on and creates it.
    if (std::string refused = LookAt(path, missing, link); !refused.empty())
        return refused;
    std::string target = path;
    // rename would replace the link itself, so the new file goes beside what the link leads to.
    if (link) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr)
            return ErrorText(errno);
        target = resolved;
    }
    const std::string temporary = target + ".new-" + std::to_string(::getpid());
    // O_EXCL fails on a name already taken, so no existing file is overwritten. The mode of the
    // replaced file is not carried over.
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return ErrorText(errno);
    std::string problem = WriteAll(fd, text);
    // close can report a late write error; an earlier problem keeps precedence.
    if (::close(fd) != 0 && problem.empty())
        problem = ErrorText(errno);
    if (problem.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        problem = ErrorText(errno);
    if (!problem.empty())
        ::unlink(temporary.c_str());
    return problem;
}

} // namespace platform
