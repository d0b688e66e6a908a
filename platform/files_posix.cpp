// Files a program keeps for its user, on POSIX.
#include "platform/files.h"
#include "platform/user_files_posix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The folder of `path`, opened without following a link, when it is this user's own: a file is
// then opened inside it by name, so that no link swapped in on the way is followed either.
int OpenOwnFolder(const std::string& path, std::string& refused) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        refused = errno == ELOOP || errno == ENOTDIR ? "its folder is a symbolic link or no folder"
                                                     : ErrorText(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        refused = "its folder belongs to another user";
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder of `path` as the user named it, links and all: only the file itself is guarded.
int OpenNamedFolder(const std::string& path, std::string& refused) {
    const int fd = ::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        refused = ErrorText(errno);
    return fd;
}

// A symbolic link is followed only when it and what it leads to are this user's.
std::string LinkRefusal(int folder, const std::string& name, const struct stat& link) {
    if (link.st_uid != ::geteuid())
        return "it is a symbolic link of another user";
    struct stat target {};
    if (::fstatat(folder, name.c_str(), &target, 0) != 0)
        return errno == ENOENT ? "it is a symbolic link that leads nowhere"
                               : "it is a symbolic link: " + ErrorText(errno);
    return posix::NotOwnPlainFile(target, "what the symbolic link leads to");
}

// What `name` in `folder` is, looked at before it is opened, so that a FIFO or a device is
// refused without being opened. `follow`: a link that may be followed.
std::string LookBeforeOpening(int folder, const std::string& name, Guard guard, bool& follow,
                              struct stat& there) {
    follow = false;
    if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : ErrorText(errno);
    if (!S_ISLNK(there.st_mode))
        return posix::NotOwnPlainFile(there, "it");
    if (guard == Guard::OwnFolder)
        return "it is a symbolic link";
    std::string refused = LinkRefusal(folder, name, there);
    follow = refused.empty();
    return refused;
}

// Read and write, so that the last byte can be read back; a file we may only write to is still
// written. Never waiting: a FIFO swapped in after the look must not hold the open, and writes
// to it would fail at once rather than wait for a reader. A link is followed only when told.
int OpenToAppend(int folder, const std::string& name, bool follow) {
    const int flags =
        O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW | O_CREAT);
    int fd = ::openat(folder, name.c_str(), O_RDWR | flags, 0600);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name.c_str(), O_WRONLY | flags, 0600);
    return fd;
}

int Lock(int fd, int how) {
    int result = 0;
    do
        result = ::flock(fd, how);
    while (result != 0 && errno == EINTR);
    return result;
}

// The lock every appender takes, waited for in short turns for about a second at most.
bool LockForAWhile(int fd) {
    for (int turn = 0; turn < 2000; ++turn) {
        if (Lock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        const timespec pause{0, turn < 100 ? 20'000L : 500'000L};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

} // namespace

std::string StateFolder() {
    return posix::RavelinFolder("XDG_STATE_HOME", ".local/state");
}

std::string MakeFolders(const std::string& folder) {
    struct stat there {};
    if (::stat(folder.c_str(), &there) == 0 && S_ISDIR(there.st_mode))
        return {}; // there already, as the steps below would find it: one look, not one a level
    // Each folder from the top down: one that is there is taken as it is.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "the folder " + part + " cannot be created: " + ErrorText(errno);
        if (end == std::string::npos)
            break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return "the folder " + folder + " cannot be created: " + ErrorText(errno);
    if (!S_ISDIR(info.st_mode))
        return "the folder " + folder + " cannot be created: " + ErrorText(ENOTDIR);
    return {};
}

std::string NativePath(std::string path) {
    return path;
}

std::string ErrorText(int code) {
    return std::strerror(code);
}

std::chrono::year_month_day LocalDay(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

AppendFile::AppendFile(AppendFile&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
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

std::string AppendFile::open(const std::string& path, Guard guard) {
    close();
    std::string refused;
    const int folder =
        guard == Guard::OwnFolder ? OpenOwnFolder(path, refused) : OpenNamedFolder(path, refused);
    if (folder < 0)
        return refused;
    const std::string name = NameOf(path);
    bool follow = false;
    struct stat there {};
    refused = LookBeforeOpening(folder, name, guard, follow, there);
    const int fd = refused.empty() ? OpenToAppend(folder, name, follow) : -1;
    const int code = errno;
    if (fd < 0 && refused.empty())
        refused = code == ELOOP ? "it is a symbolic link" : ErrorText(code);
    // Looked at again once open: something swapped in after the first look is refused too.
    struct stat info {};
    struct stat link {};
    if (fd >= 0 && ::fstat(fd, &info) != 0)
        refused = ErrorText(errno);
    else if (fd >= 0)
        refused = posix::NotOwnPlainFile(info, follow ? "what the symbolic link leads to" : "it");
    if (fd >= 0 && refused.empty() && follow &&
        (::fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
         link.st_ino != there.st_ino || link.st_dev != there.st_dev))
        refused = "it was replaced while it was opened";
    ::close(folder);
    if (!refused.empty()) {
        if (fd >= 0)
            ::close(fd);
        return refused;
    }
    handle_ = fd;
    return {};
}

void AppendFile::close() {
    if (handle_ >= 0)
        ::close(Descriptor(handle_));
    handle_ = -1;
}

bool AppendFile::isOpen() const {
    return handle_ >= 0;
}

bool AppendFile::isAt(const std::string& path) const {
    struct stat open {};
    struct stat named {};
    if (handle_ < 0 || ::fstat(Descriptor(handle_), &open) != 0 ||
        ::stat(path.c_str(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool AppendFile::endsLine() const {
    struct stat info {};
    if (handle_ < 0 || ::fstat(Descriptor(handle_), &info) != 0 || info.st_size == 0)
        return true;
    char last = '\n';
    if (::pread(Descriptor(handle_), &last, 1, info.st_size - 1) != 1)
        return true;
    return last == '\n';
}

std::string AppendFile::append(std::string_view bytes) {
    const int fd = Descriptor(handle_);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int code = n == 0 ? EIO : errno;
        // O_APPEND put our bytes at the end; they are cut off only while nothing came after them.
        struct stat info {};
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (written > 0 && end >= 0 && ::fstat(fd, &info) == 0 && info.st_size == end)
            (void)::ftruncate(fd, end - static_cast<off_t>(written));
        return ErrorText(code);
    }
    return {};
}

std::string AppendFile::appendLine(std::string_view line) {
    const int fd = Descriptor(handle_);
    if (!LockForAWhile(fd))
        return append(line);
    const std::string problem = endsLine() ? append(line) : append("\n" + std::string(line));
    Lock(fd, LOCK_UN);
    return problem;
}

} // namespace platform
