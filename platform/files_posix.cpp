// Files a program keeps for its user, on POSIX.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// The folder of `path`, opened without following a link, when it is this user's own: a file is
// then opened inside it by name, so that no link swapped in on the way is followed either.
int OpenOwnFolder(const std::string& path, std::string& refused) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

} // namespace

std::string StateFolder() {
    // A relative XDG_STATE_HOME is invalid and is ignored, as the base directory rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string base =
        state != nullptr && state[0] == '/' ? std::string(state) : HomeFolder() + "/.local/state";
    std::string folder = std::filesystem::path(base + "/ravelin").lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string MakeFolders(const std::string& folder) {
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

std::string AppendFile::open(const std::string& path, bool ownOnly) {
    close();
    std::string refused;
    int folder = AT_FDCWD;
    std::string name = path;
    if (ownOnly) {
        folder = OpenOwnFolder(path, refused);
        if (folder < 0)
            return refused;
        name = path.substr(path.rfind('/') + 1);
    }
    // Non-blocking too: a planted FIFO must not hold the open until it is refused below.
    const int follow = ownOnly ? O_NOFOLLOW | O_NONBLOCK : 0;
    // Read and write, so that the last byte can be read back; a file we may only write to is
    // still written.
    int fd = ::openat(folder, name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | follow, 0600);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | follow,
                      0600);
    const int code = errno;
    if (folder != AT_FDCWD)
        ::close(folder);
    if (fd < 0)
        return code == ELOOP && ownOnly ? std::string("it is a symbolic link") : ErrorText(code);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        refused = ErrorText(errno);
    else if (ownOnly && !S_ISREG(info.st_mode))
        refused = "it is not a plain file";
    else if (ownOnly && info.st_uid != ::geteuid())
        refused = "it belongs to another user";
    if (!refused.empty()) {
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

} // namespace platform
