#include "line.h"

#include "frame.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace plcsim {

volatile std::sig_atomic_t g_stop = 0;

namespace {

sigset_t g_waitMask; // the mask during waits: stop signals unblocked

void OnStopSignal(int) {
    g_stop = 1;
}

bool MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

timespec ToTimespec(int ms) {
    return timespec{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
}

} // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, &g_waitMask);
    sigdelset(&g_waitMask, SIGTERM);
    sigdelset(&g_waitMask, SIGINT);
    // A console that goes away must not kill us through a write.
    std::signal(SIGPIPE, SIG_IGN);
}

void SleepMs(int ms) {
    const timespec ts = ToTimespec(ms);
    if (!g_stop) {
        ppoll(nullptr, 0, &ts, &g_waitMask);
    }
}

Line::~Line() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (holdFd_ >= 0) {
        close(holdFd_);
    }
}

bool Line::OpenPty(std::string& path, std::string& error) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // Raw on both ends: a cooked slave would echo our replies back as requests.
    if (!MakeRaw(master) || !MakeRaw(slave)) {
        error = std::string("raw mode on the pseudo-terminal: ") + std::strerror(errno);
        close(master);
        close(slave);
        return false;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    fd_ = master;
    holdFd_ = slave;
    path = name;
    return true;
}

bool Line::OpenDevice(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (isatty(fd) && !MakeRaw(fd)) {
        error = path + ": raw mode: " + std::strerror(errno);
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

Line::Wait Line::WaitReadable(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    const timespec ts = ToTimespec(timeoutMs);
    const int rc = g_stop ? -1 : ppoll(&p, 1, timeoutMs < 0 ? nullptr : &ts, &g_waitMask);
    if (g_stop) {
        return Wait::Stopped;
    }
    if (rc < 0) {
        return errno == EINTR ? Wait::Timeout : Wait::Gone;
    }
    if (rc == 0) {
        return Wait::Timeout;
    }
    if ((p.revents & POLLIN) != 0) {
        return Wait::Ready;
    }
    return Wait::Gone; // POLLHUP, POLLERR or POLLNVAL without data
}

bool Line::ReadSome(std::vector<std::uint8_t>& into, std::size_t max) {
    std::uint8_t chunk[kMaxFrame];
    const std::size_t want = max < sizeof chunk ? max : sizeof chunk;
    const ssize_t n = read(fd_, chunk, want);
    if (n > 0) {
        into.insert(into.end(), chunk, chunk + n);
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

void Line::Drain(std::vector<std::uint8_t>& junk, int gapMs) {
    // Kept (up to a frame's worth) so the log shows what was skipped.
    std::vector<std::uint8_t> more;
    while (WaitReadable(gapMs) == Wait::Ready && ReadSome(more, kMaxFrame)) {
        const std::size_t room = junk.size() < kMaxFrame ? kMaxFrame - junk.size() : 0;
        junk.insert(junk.end(), more.begin(), more.begin() + std::min(room, more.size()));
        more.clear();
    }
}

Line::ReadOutcome Line::ReadFrame(std::vector<std::uint8_t>& frame, std::string& dropped,
                                  int gapMs) {
    frame.clear();
    dropped.clear();
    for (;;) {
        const Wait w = WaitReadable(frame.empty() ? -1 : gapMs);
        if (w == Wait::Stopped) {
            return ReadOutcome::Stopped;
        }
        if (w == Wait::Gone) {
            return ReadOutcome::Gone;
        }
        if (w == Wait::Timeout) {
            if (frame.empty()) {
                continue;
            }
            dropped = "incomplete frame";
            return ReadOutcome::Frame;
        }
        const auto length = RequestLength(frame);
        const std::size_t want = length && *length > frame.size() ? *length - frame.size() : 1;
        if (!ReadSome(frame, want)) {
            return ReadOutcome::Gone;
        }
        const auto known = RequestLength(frame);
        if (!known) {
            Drain(frame, gapMs); // an unknown function cannot be framed: skip to the next silence
            dropped = "unknown function";
            return ReadOutcome::Frame;
        }
        if (*known != 0 && frame.size() >= *known) {
            if (!HasValidCrc(frame)) {
                Drain(frame, gapMs); // like libmodbus: a bad CRC flushes what follows it
                dropped = "bad CRC";
            }
            return ReadOutcome::Frame;
        }
    }
}

void Line::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !g_stop) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            const timespec ts = ToTimespec(500);
            if (ppoll(&p, 1, &ts, &g_waitMask) > 0) {
                continue;
            }
        }
        return; // nobody reads the line: the reply is lost, as on a real bus
    }
}

} // namespace plcsim
