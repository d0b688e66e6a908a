/*
 * Opens a pseudo-terminal pair in raw mode and lets a test act as the peer on the master end while
 * the component uses the slave path. Bytes written to the master queue at the slave, where they
 * can be counted without being read. Closing the master sets its descriptor to -1, which the
 * reading and writing methods check first.
 */
#include "tests/support/pty_pair.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace ravelin_test {

namespace {
// Reads errno, so it must directly follow the failed call.
[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("PtyPair: ") + what + ": " + std::strerror(errno));
}

void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        Fail("tcgetattr");
    ::cfmakeraw(&tio);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        Fail("tcsetattr");
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A negative value would make poll wait without end.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
} // namespace

PtyPair::PtyPair() {
    char name[256] = {};
    if (::openpty(&masterFd_, &slaveFd_, name, nullptr, nullptr) != 0)
        Fail("openpty");
    slavePath_ = name;
    // No descriptor may leak into processes the tests start.
    ::fcntl(masterFd_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slaveFd_, F_SETFD, FD_CLOEXEC);
    MakeRaw(masterFd_);
    MakeRaw(slaveFd_);
}

PtyPair::~PtyPair() {
    closeMaster();
    if (slaveFd_ >= 0)
        ::close(slaveFd_);
}

void PtyPair::writeMaster(const std::vector<std::uint8_t>& bytes) {
    if (masterFd_ < 0)
        throw std::runtime_error("PtyPair: master is closed");
    std::size_t done = 0;
    // A write may take only part of the data, so the loop goes on from `done` until all is handed
    // over.
    while (done < bytes.size()) {
        const ssize_t n = ::write(masterFd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("write to master");
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> PtyPair::readMaster(std::size_t max, int timeoutMs) {
    std::vector<std::uint8_t> got;
    if (masterFd_ < 0)
        return got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < max) {
        pollfd pfd{masterFd_, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // Ends on a timeout, on an error, or on a hang-up that leaves nothing to read.
        if (ready <= 0 || !(pfd.revents & POLLIN))
            break;
        std::uint8_t chunk[4096];
        // Caps each read so the result never exceeds `max`: for 5000 the first read asks for 4096
        // bytes and, if that is filled, the next for 904.
        const std::size_t want = std::min(sizeof chunk, max - got.size());
        const ssize_t n = ::read(masterFd_, chunk, want);
        if (n <= 0)
            break;
        got.insert(got.end(), chunk, chunk + n);
    }
    return got;
}

std::size_t PtyPair::slaveQueued() const {
    int queued = 0;
    // A failed query counts as nothing queued.
    if (::ioctl(slaveFd_, FIONREAD, &queued) != 0)
        return 0;
    return static_cast<std::size_t>(queued);
}

bool PtyPair::waitSlaveQueued(std::size_t count, int timeoutMs) const {
    // The pty hands data to the other side from a kernel worker, so it shows up a
    // moment after write() returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The count is checked before the deadline, so a timeout of 0 still succeeds when the bytes
    // are already there.
    while (slaveQueued() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PtyPair::closeMaster() {
    if (masterFd_ >= 0)
        ::close(masterFd_);
    // Makes a second close harmless, as when the destructor follows an explicit call.
    masterFd_ = -1;
}

std::size_t PtyPair::fillTowardsMaster(std::uint8_t filler) {
    // Non-blocking mode turns a full line into EAGAIN; a blocking write would hang here with
    // nobody reading. The saved flags are put back after the loop.
    const int flags = ::fcntl(slaveFd_, F_GETFL);
    ::fcntl(slaveFd_, F_SETFL, flags | O_NONBLOCK);
    const std::vector<std::uint8_t> chunk(4096, filler);
    std::size_t queued = 0;
    // Full means three refusals in a row, with 20 ms after each. A write that gets through resets
    // the count, since the worker has made room.
    for (int refusals = 0; refusals < 3;) {
        const ssize_t n = ::write(slaveFd_, chunk.data(), chunk.size());
        if (n > 0) {
            queued += static_cast<std::size_t>(n);
            refusals = 0;
        } else if (n < 0 && errno == EAGAIN) {
            ++refusals; // the pty moves data on from a worker: let it settle
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (!(n < 0 && errno == EINTR)) {
            break;
        }
    }
    ::fcntl(slaveFd_, F_SETFL, flags);
    return queued;
}

} // namespace ravelin_test
