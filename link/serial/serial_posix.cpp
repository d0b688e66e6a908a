// A serial port on POSIX: a tty descriptor in raw mode, taken for this process alone by a
// lock file in /var/lock (which other serial programs honour), a flock (which root does not
// pass) and exclusive mode (which keeps out every other user's open).
#include "link/ports/port_memory.h"
#include "link/serial/lock_file_posix.h"
#include "link/serial/rs485_posix.h"
#include "link/serial/serial_line.h"
#include "link/serial/termios_posix.h"
#include "link/texts/adapter_advice.h"
#include "link/texts/serial_messages.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = Link::Clock;

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
}

class PosixSerialLine final : public Link {
public:
    PosixSerialLine(PortTarget target, Rs485Direction direction)
        : target_(std::move(target)), direction_(std::move(direction)) {}
    ~PosixSerialLine() override { close(); }
    PosixSerialLine(const PosixSerialLine&) = delete;
    PosixSerialLine& operator=(const PosixSerialLine&) = delete;

    void open(const LineSettings& settings) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    void apply(const LineSettings& settings) override;
    void write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) override;
    std::size_t take(std::vector<std::uint8_t>& into, std::size_t max) override;
    bool waitReadable(Clock::time_point deadline) override;
    void discardInput() override;
    platform::Handle watchHandle() const override { return fd_; }
    std::string lost() override;
    std::string name() const override { return target_.comName; }
    std::string device() const override { return ShownPath(target_); }
    PortTarget target() const override { return target_; }
    std::string notice() const override { return notice_; }
    Rs485State rs485() const override { return direction_.state(); }

private:
    std::string where() const { return serial_text::Where(name(), device()); }
    void openTerminal();
    void takeLockFile();
    void holdDescriptor();
    void applyChecked(const LineSettings& wanted);
    [[noreturn]] void refuse(const char* field, const std::string& value,
                             const std::string& reason, const posix_termios::Snapshot& before);
    void requireOpen() const;
    [[noreturn]] void fail(int code);
    std::string lossReason(int code) const;

    PortTarget target_; // once opened, the node that is open
    int fd_ = -1;
    std::string lockPath_; // our lock file; empty when the folder cannot be written
    std::string notice_;
    std::string lost_; // the reason the line is gone; empty while it is fine
    posix_termios::Snapshot found_; // what the line had before us, put back at close
    bool pty_ = false;
    Rs485Direction direction_;
};

void PosixSerialLine::open(const LineSettings& settings) {
    close();
    notice_.clear();
    if (target_.devicePath.empty())
        throw SerialError(NoDeviceMessage(target_));
    const PortTarget led = target_; // where the name led, before another node of it is chosen
    const platform::OpenName node = platform::NameToOpen(target_.devicePath);
    if (!node.problem.empty())
        throw SerialError(where() + ": " + node.problem);
    if (node.path != target_.devicePath) { // another node of the same device, named in messages
        if (target_.linkPath.empty())
            target_.linkPath = target_.devicePath;
        target_.devicePath = node.path;
    }
    openTerminal();
    try {
        takeLockFile();
    } catch (const SerialError&) {
        ::close(fd_); // not close(): nothing of the device is ours to put back
        fd_ = -1;
        throw;
    }
    try {
        holdDescriptor();
        applyChecked(settings);
        direction_.start(fd_);
        // What the device sent before the line was ours is not ours to read.
        ::tcflush(fd_, TCIOFLUSH);
    } catch (const SerialError&) {
        close();
        throw;
    }
    // Worth knowing before anything is sent to another device than last time, or before the
    // first reply comes late.
    if (const std::string moved = RememberOpened(led); !moved.empty())
        notice_ += (notice_.empty() ? "" : "\n") + moved;
    if (const std::string slow = serial_text::SlowAdapterNote(where(), target_); !slow.empty())
        notice_ += (notice_.empty() ? "" : "\n") + slow;
}

void PosixSerialLine::takeLockFile() {
    const lock_file::Attempt lock = lock_file::Take(target_.devicePath);
    using State = lock_file::Attempt::State;
    switch (lock.state) {
    case State::Taken:
        lockPath_ = lock.path;
        if (!lock.notice.empty())
            notice_ = where() + ": " + lock.notice;
        return;
    case State::NoFolder:
        return;
    case State::Held:
        throw SerialError(serial_text::HeldByLockFile(target_, lock.holder, lock.path));
    case State::CannotTake:
        throw SerialError(where() + ": the lock file " + lock.path + " of pid " +
                          std::to_string(lock.holder) +
                          ", which is no longer running, cannot be removed (" + lock.error + ")");
    }
}

// A lock file names a serial port: a device that is no terminal gets none, so that its
// name in /var/lock stays free for the programs that use it as one.
void PosixSerialLine::openTerminal() {
    const int fd = ::open(target_.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw SerialError(serial_text::OpenFailure(target_, errno));
    if (!posix_termios::Read(fd, found_)) {
        const int code = errno;
        ::close(fd);
        throw SerialError(serial_text::OpenFailure(target_, code));
    }
    fd_ = fd;
}

void PosixSerialLine::holdDescriptor() {
    if (!platform::LockOpenDevice(fd_)) {
        ::close(fd_); // ours goes first, so that the holder found is the other one
        fd_ = -1;
        lock_file::Release(lockPath_);
        lockPath_.clear();
        throw SerialError(serial_text::HeldByAnotherOpen(target_));
    }
    ::ioctl(fd_, TIOCEXCL); // a device that has no exclusive mode still opens
    pty_ = platform::IsPseudoTerminal(fd_);
    posix_termios::Snapshot raw = found_;
    posix_termios::MakeRaw(raw);
    if (!posix_termios::Write(fd_, raw))
        throw SerialError(serial_text::OpenFailure(target_, errno));
}

// The lock file goes before the descriptor: once that is closed, a pseudo-terminal's number
// is free for the next one made, which our lock would hold against its users.
void PosixSerialLine::close() {
    lock_file::Release(lockPath_);
    lockPath_.clear();
    if (fd_ >= 0) {
        direction_.stop();
        posix_termios::Write(fd_, found_); // as the next program expects to find it
        ::ioctl(fd_, TIOCNXCL);            // the mode outlives our descriptor otherwise
        ::close(fd_);
        fd_ = -1;
    }
    lost_.clear();
}

void PosixSerialLine::apply(const LineSettings& settings) {
    requireOpen();
    applyChecked(settings);
}

// One field at a time, each read back: a driver that cannot take a value keeps another and
// says nothing, so the read-back is what tells. A pseudo-terminal has no line to frame: its
// driver always keeps 8 data bits without parity, and that is no refusal.
void PosixSerialLine::applyChecked(const LineSettings& wanted) {
    posix_termios::Snapshot before;
    if (!posix_termios::Read(fd_, before))
        fail(errno);
    struct Field {
        const char* name;
        std::string value;
        void (*set)(posix_termios::Snapshot&, const LineSettings&);
        std::string (*held)(const LineSettings&);
        bool framing;
    };
    const Field fields[] = {
        {"baud rate", std::to_string(wanted.baud),
         [](posix_termios::Snapshot& s, const LineSettings& w) { posix_termios::SetBaud(s, w.baud); },
         [](const LineSettings& g) { return std::to_string(g.baud); }, false},
        {"parity", std::string(1, wanted.parity),
         [](posix_termios::Snapshot& s, const LineSettings& w) {
             posix_termios::SetParity(s, w.parity);
         },
         [](const LineSettings& g) { return std::string(1, g.parity); }, true},
        {"data bits", std::to_string(wanted.dataBits),
         [](posix_termios::Snapshot& s, const LineSettings& w) {
             posix_termios::SetDataBits(s, w.dataBits);
         },
         [](const LineSettings& g) { return std::to_string(g.dataBits); }, true},
        {"stop bits", std::to_string(wanted.stopBits),
         [](posix_termios::Snapshot& s, const LineSettings& w) {
             posix_termios::SetStopBits(s, w.stopBits);
         },
         [](const LineSettings& g) { return std::to_string(g.stopBits); }, false},
    };
    posix_termios::Snapshot next = before;
    for (const Field& field : fields) {
        field.set(next, wanted);
        if (!posix_termios::Write(fd_, next)) {
            const int code = errno;
            if (!lossReason(code).empty())
                fail(code);
            refuse(field.name, field.value, std::strerror(code), before);
        }
        posix_termios::Snapshot got;
        if (!posix_termios::Read(fd_, got))
            fail(errno);
        const std::string held = field.held(posix_termios::SettingsOf(got));
        if (held != field.value && !(pty_ && field.framing))
            refuse(field.name, field.value, "the driver keeps " + held, before);
    }
}

void PosixSerialLine::refuse(const char* field, const std::string& value,
                             const std::string& reason, const posix_termios::Snapshot& before) {
    posix_termios::Write(fd_, before); // the line keeps the settings it had
    throw SerialError(where() + ": the port refuses " + field + " \"" + value + "\" (" + reason +
                      ")");
}

void PosixSerialLine::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    requireOpen();
    const auto start = Clock::now();
    if (const int code = direction_.beforeSend(); code != 0)
        fail(code);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            fail(errno);
        pollfd pfd{fd_, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR)
            fail(errno);
        if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
            fail(EIO);
        if (ready == 0) {
            // Reported as not sent, so none of it may go out later when the line moves again.
            ::tcflush(fd_, TCOFLUSH);
            direction_.afterSend();
            const auto waited =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - start).count();
            throw SerialError(where() + ": could not send " + std::to_string(bytes.size()) +
                              " bytes within " + std::to_string(waited) + " ms");
        }
    }
    // Handed to the driver is not yet on the line. A line that hangs up now may have the
    // request all the same: it counts as sent, and the loss shows at the next call.
    if (const std::string error = platform::DrainOutput(fd_); !error.empty()) {
        if (!platform::HungUp(fd_))
            fail(EIO);
        lost_ = "the line hung up";
        return;
    }
    // The device answers on the same pair: turned around only once the bytes are out.
    if (const int code = direction_.afterSend(); code != 0)
        fail(code);
}

std::size_t PosixSerialLine::take(std::vector<std::uint8_t>& into, std::size_t max) {
    requireOpen();
    std::string bytes;
    const platform::PullResult pulled = platform::PullQueued(fd_, bytes, max);
    if (!pulled.lost.empty()) {
        lost_ = platform::HungUp(fd_) ? "the line hung up" : pulled.lost;
        throw SerialError(serial_text::Gone(name(), device(), lost_));
    }
    into.insert(into.end(), bytes.begin(), bytes.end());
    return bytes.size();
}

bool PosixSerialLine::waitReadable(Clock::time_point deadline) {
    requireOpen();
    for (;;) {
        pollfd pfd{fd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            fail(errno);
        if (ready == 0)
            return false;
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
            fail(EIO);
        return true;
    }
}

void PosixSerialLine::discardInput() {
    requireOpen();
    ::tcflush(fd_, TCIFLUSH);
}

std::string PosixSerialLine::lost() {
    if (lost_.empty() && fd_ >= 0 && platform::HungUp(fd_))
        lost_ = "the line hung up";
    return lost_;
}

void PosixSerialLine::requireOpen() const {
    if (!lost_.empty())
        throw SerialError(serial_text::Gone(name(), device(), lost_));
    if (fd_ < 0)
        throw SerialError(where() + ": port is not open");
}

// A failure on the open line that is no refusal: the line is gone, and why.
void PosixSerialLine::fail(int code) {
    lost_ = lossReason(code);
    if (lost_.empty())
        lost_ = std::strerror(code);
    throw SerialError(serial_text::Gone(name(), device(), lost_));
}

// A hang-up shows as POLLHUP whatever errno the call left; EIO is a line that is gone too.
std::string PosixSerialLine::lossReason(int code) const {
    if (platform::HungUp(fd_))
        return "the line hung up";
    return code == EIO || code == ENXIO || code == ENODEV ? std::strerror(code) : std::string();
}

} // namespace

std::unique_ptr<Link> MakeSerialLine(const PortTarget& target, Rs485Mode rs485, IoctlCall call) {
    return std::make_unique<PosixSerialLine>(target, Rs485Direction(rs485, std::move(call)));
}

std::unique_ptr<Link> MakeSerialLine(const PortTarget& target, Rs485Mode rs485) {
    return MakeSerialLine(target, rs485, SystemIoctl);
}
