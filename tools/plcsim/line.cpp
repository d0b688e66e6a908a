/*
 * Opens a pseudo-terminal or a device in raw mode, cuts the incoming bytes into frames by silence
 * and writes replies back. ReadFrame loops over WaitReadable and ReadSome until the line stays
 * quiet for the gap its caller passes. SIGTERM and SIGINT get through only inside the ppoll waits,
 * under the mask that InstallStopHandlers saves, so that function has to run before the first
 * wait. One of the two open calls must succeed before the line is read, written or configured.
 */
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
    // read() may return with a single byte; the timing of frames is left to ppoll.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// For times of 0 or more: 1750 us gives 0 s and 1750000 ns.
timespec ToTimespec(long us) {
    return timespec{us / 1000000, (us % 1000000) * 1000L};
}

struct SpeedCode {
    int baud;
    speed_t code;
};

// Searched by baud in Configure and by code in Current: a speed without a row is refused by the
// first and shown as 0 by the second.
constexpr SpeedCode kSpeeds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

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
    // The old mask becomes the wait mask, less the two stop signals in case the parent process had
    // them blocked. A signal that comes between a test of g_stop and the ppoll after it stays
    // pending and ends that ppoll at once, so no stop is slept through.
    sigprocmask(SIG_BLOCK, &stops, &g_waitMask);
    sigdelset(&g_waitMask, SIGTERM);
    sigdelset(&g_waitMask, SIGINT);
    // A console that goes away must not kill us through a write.
    std::signal(SIGPIPE, SIG_IGN);
}

long FrameGapUs(int baud) {
    if (baud <= 0 || baud > 19200)
        return 1750;
    // 3.5 characters of 11 bits, rounded up.
    return (35L * 11L * 1000000L + 10L * baud - 1) / (10L * baud);
}

void SleepMs(int ms) {
    const timespec ts = ToTimespec(ms * 1000L);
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
        // The message is built before the closes, which may change errno.
        error = std::string("raw mode on the pseudo-terminal: ") + std::strerror(errno);
        close(master);
        close(slave);
        return false;
    }
    // Non-blocking, so a full line gives Write an EAGAIN it can time out on instead of hanging in
    // write().
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // From here the destructor closes both ends; the failure path above has to do it by hand.
    fd_ = master;
    holdFd_ = slave;
    path = name;
    // Needs holdFd_, so it comes after the assignment.
    keepsParity_ = ProbeParity();
    return true;
}

// Sets even parity on the slave and reads it back, then clears it again.
bool Line::ProbeParity() {
    termios tio{};
    if (tcgetattr(holdFd_, &tio) != 0)
        return false;
    termios probe = tio;
    probe.c_cflag |= PARENB;
    // The result is not tested, because tcsetattr succeeds if it could make even one of the
    // changes; the read back below decides.
    tcsetattr(holdFd_, TCSANOW, &probe);
    termios back{};
    const bool kept = tcgetattr(holdFd_, &back) == 0 && (back.c_cflag & PARENB) != 0;
    tcsetattr(holdFd_, TCSANOW, &tio);
    return kept;
}

bool Line::Configure(const LineSpeed& speed, std::string& error) {
    termios tio{};
    const SpeedCode* code = nullptr;
    for (const SpeedCode& s : kSpeeds)
        if (s.baud == speed.baud)
            code = &s;
    if (code == nullptr || tcgetattr(fd_, &tio) != 0) {
        error = "cannot set the line to " + std::to_string(speed.baud) + " baud";
        return false;
    }
    cfsetispeed(&tio, code->code);
    cfsetospeed(&tio, code->code);
    // Both bits are cleared first, so a change from O to E does not leave PARODD behind. O then
    // sets both bits and E just PARENB.
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
    if (speed.parity != 'N')
        tio.c_cflag |= PARENB | (speed.parity == 'O' ? PARODD : 0);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) {
        error = std::string("cannot set the line: ") + std::strerror(errno);
        return false;
    }
    return true;
}

LineSpeed Line::Current() const {
    // Baud stays 0 when the settings cannot be read, which matches no real speed.
    LineSpeed now{0, 'N'};
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0)
        return now;
    const speed_t code = cfgetospeed(&tio);
    for (const SpeedCode& s : kSpeeds)
        if (s.code == code)
            now.baud = s.baud;
    if (keepsParity_ && (tio.c_cflag & PARENB) != 0)
        now.parity = (tio.c_cflag & PARODD) != 0 ? 'O' : 'E';
    return now;
}

bool Line::OpenDevice(const std::string& path, std::string& error) {
    // O_NOCTTY keeps the device from becoming our controlling terminal; O_NONBLOCK keeps open()
    // from waiting for a carrier.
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

Line::Wait Line::WaitReadable(long timeoutUs) {
    pollfd p{fd_, POLLIN, 0};
    const timespec ts = ToTimespec(timeoutUs);
    // A negative timeout becomes a null pointer, which means no limit.
    const int rc = g_stop ? -1 : ppoll(&p, 1, timeoutUs < 0 ? nullptr : &ts, &g_waitMask);
    if (g_stop) {
        return Wait::Stopped;
    }
    if (rc < 0) {
        return errno == EINTR ? Wait::Timeout : Wait::Gone;
    }
    if (rc == 0) {
        return Wait::Timeout;
    }
    // Tested before hangup, so bytes still queued when the other end closes are read first.
    if ((p.revents & POLLIN) != 0) {
        return Wait::Ready;
    }
    return Wait::Gone; // POLLHUP, POLLERR or POLLNVAL without data
}

bool Line::ReadSome(std::vector<std::uint8_t>& into) {
    std::uint8_t chunk[kMaxFrame];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
        // Past one byte over the limit the frame is too long anyway: the rest is not kept.
        const std::size_t room = into.size() <= kMaxFrame ? kMaxFrame + 1 - into.size() : 0;
        into.insert(into.end(), chunk, chunk + std::min(room, static_cast<std::size_t>(n)));
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

Line::ReadOutcome Line::ReadFrame(std::vector<std::uint8_t>& frame, long gapUs) {
    frame.clear();
    for (;;) {
        // The first byte may take forever; after it each chunk starts the gap anew.
        const Wait w = WaitReadable(frame.empty() ? -1 : gapUs);
        if (w == Wait::Stopped)
            return ReadOutcome::Stopped;
        if (w == Wait::Gone)
            return ReadOutcome::Gone;
        if (w == Wait::Timeout) {
            if (frame.empty())
                continue;
            return ReadOutcome::Frame; // the silence that ends every frame
        }
        if (!ReadSome(frame))
            return ReadOutcome::Gone;
    }
}

void Line::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !g_stop) {
        // write() may take part of the bytes, so `done` marks where the next round goes on.
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            // Half a second for each time the line is full, not for the whole reply.
            const timespec ts = ToTimespec(500000);
            if (ppoll(&p, 1, &ts, &g_waitMask) > 0) {
                continue;
            }
        }
        return; // nobody reads the line: the reply is lost, as on a real bus
    }
}

} // namespace plcsim
