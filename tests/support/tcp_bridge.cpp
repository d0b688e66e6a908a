#include "tests/support/tcp_bridge.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace ravelin_test {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("TcpBridge: " + what + ": " + std::strerror(errno));
}

int OpenRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        Fail("open " + path);
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

// A listener on 127.0.0.1 at a port the system picks; `port` gets it.
int Listen(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        Fail("socket");
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        ::close(fd);
        Fail("listen on 127.0.0.1");
    }
    port = ntohs(at.sin_port);
    return fd;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

TcpBridge::TcpBridge(const std::string& devicePath) {
    device_ = OpenRaw(devicePath);
    try {
        listener_ = Listen(port_);
    } catch (...) {
        CloseFd(device_);
        throw;
    }
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        CloseFd(device_);
        CloseFd(listener_);
        Fail("pipe");
    }
    thread_ = std::thread([this] { run(); });
}

TcpBridge::~TcpBridge() {
    command('q');
    thread_.join();
    for (int* fd : {&client_, &listener_, &device_, &wake_[0], &wake_[1]})
        CloseFd(*fd);
}

std::string TcpBridge::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

void TcpBridge::command(char what) {
    std::unique_lock<std::mutex> hold(lock_);
    const int target = commandsDone_ + 1;
    while (::write(wake_[1], &what, 1) < 0 && errno == EINTR) {
    }
    done_.wait(hold, [&] { return commandsDone_ >= target; });
}

void TcpBridge::dropConnection() {
    command('d');
}

void TcpBridge::resetConnection() {
    command('r');
}

int TcpBridge::connections() {
    std::lock_guard<std::mutex> hold(lock_);
    return connections_;
}

std::vector<std::uint8_t> TcpBridge::toDevice() {
    std::lock_guard<std::mutex> hold(lock_);
    return toDevice_;
}

std::vector<std::uint8_t> TcpBridge::fromDevice() {
    std::lock_guard<std::mutex> hold(lock_);
    return fromDevice_;
}

// Moves what `from` has to `to` (dropped when `to` is -1); false when `from` is closed.
// Runs on the bridge's thread only.
bool TcpBridge::relay(int from, int to, std::vector<std::uint8_t>& record) {
    std::uint8_t chunk[512];
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    {
        // Kept before it is passed on, so whoever got the bytes finds them here.
        std::lock_guard<std::mutex> hold(lock_);
        record.insert(record.end(), chunk, chunk + n);
    }
    if (to >= 0 && ::write(to, chunk, static_cast<std::size_t>(n)) != n && to == client_)
        CloseFd(client_); // the connection is gone; the device stays
    return true;
}

// Takes the next connection, waiting up to `waitMs` for one. Runs on the bridge's thread only.
void TcpBridge::accept(int waitMs) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0)
        return;
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard<std::mutex> hold(lock_);
    connections_ += client_ >= 0 ? 1 : 0;
}

void TcpBridge::run() {
    for (;;) {
        // One connection at a time: the next waits in the backlog. Negative entries are skipped.
        pollfd p[4] = {{wake_[0], POLLIN, 0}, {client_ >= 0 ? -1 : listener_, POLLIN, 0},
                       {device_, POLLIN, 0}, {client_, POLLIN, 0}};
        if (::poll(p, 4, -1) < 0)
            continue;
        if (p[0].revents != 0) {
            char what = 0;
            if (::read(wake_[0], &what, 1) == 1 && (what == 'd' || what == 'r')) {
                // A connect returns before we poll it out of the backlog: that one is meant.
                if (client_ < 0)
                    accept(5000);
                const linger reset{1, 0}; // closing then sends RST, not FIN
                if (what == 'r' && client_ >= 0)
                    ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                CloseFd(client_);
            }
            std::lock_guard<std::mutex> hold(lock_);
            ++commandsDone_;
            done_.notify_all();
            if (what == 'q')
                return;
            continue;
        }
        if (p[1].revents != 0 && client_ < 0)
            accept(0);
        if (p[2].revents != 0 && !relay(device_, client_, fromDevice_))
            CloseFd(device_); // the device is gone: its peer has ended
        if (client_ >= 0 && p[3].revents != 0 && !relay(client_, device_, toDevice_))
            CloseFd(client_);
    }
}

} // namespace ravelin_test
