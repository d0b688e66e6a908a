// The open line on POSIX: a file descriptor with termios.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

int Fd(Handle handle) {
    return static_cast<int>(handle);
}

} // namespace

// Qt reads the descriptor only from its event loop, so what arrived while the caller
// slept is still only in the OS buffer. Qt's own waitForReadyRead(0) would take it, but it
// reports every empty look as a timeout error and reads at most one chunk per call: read
// the descriptor here, the one place that does.
PullResult PullQueued(Handle handle, std::string& into, std::size_t max) {
    char chunk[4096];
    for (std::size_t pulled = 0; pulled < max;) {
        pollfd pfd{Fd(handle), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {};
        const std::size_t want = std::min(sizeof chunk, max - pulled);
        const ssize_t n = (pfd.revents & POLLIN) ? ::read(Fd(handle), chunk, want) : 0;
        if (n > 0) {
            into.append(chunk, static_cast<std::size_t>(n));
            pulled += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return {};
        if (n < 0)
            return {true, std::strerror(errno)};
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
            return {true, "the line hung up"};
        return {};
    }
    return {}; // the rest waits for the next pull or Qt's notifier
}

bool HungUp(Handle handle) {
    pollfd pfd{Fd(handle), POLLIN, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL));
}

int LastErrorCode() {
    return errno;
}

bool WouldBlock(int code) {
    return code == EAGAIN || code == EWOULDBLOCK;
}

std::string DrainOutput(Handle handle) {
    // Qt's waitForBytesWritten only hands the bytes to the driver; wait until they left it.
    if (::tcdrain(Fd(handle)) != 0 && errno == EIO)
        return std::strerror(errno);
    return {};
}

// UNIX98 pseudo-terminal slaves (/dev/pts/N) have majors 136 to 143.
bool IsPseudoTerminal(Handle handle) {
    struct stat st {};
    if (::fstat(Fd(handle), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned int major = ::major(st.st_rdev);
    return major >= 136 && major <= 143;
}

bool LockOpenDevice(Handle handle) {
    while (::flock(Fd(handle), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno != EWOULDBLOCK; // a file system without flock locks nothing
    }
    return true;
}

void ClearStickParity(Handle handle) {
#ifdef CMSPAR
    termios tio{};
    if (::tcgetattr(Fd(handle), &tio) == 0 && (tio.c_cflag & CMSPAR)) {
        tio.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
        ::tcsetattr(Fd(handle), TCSANOW, &tio);
    }
#else
    (void)handle;
#endif
}

} // namespace platform
