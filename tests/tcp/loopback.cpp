/*
 * Opens real IPv4 stream sockets on loopback so that a test can act as the far end of a
 * connection. Both constructors bind port 0, which makes the kernel pick a free port, and read the
 * number back with getsockname; one also listens, the other does not. A failed setup closes its
 * descriptor before throwing, because no destructor runs for an object whose constructor threw.
 * The kernel finishes a client's handshake by itself, so a connect can succeed before accept() is
 * called.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tcp_test {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    return at;
}

} // namespace

Listener::Listener(int backlog) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at = Loopback(0);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
        ::listen(fd_, backlog) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(at.sin_port);
}

Listener::~Listener() {
    for (int fd : fillers_)
        ::close(fd);
    ::close(fd_);
}

std::string Listener::name() const {
    return "tcp:127.0.0.1:" + std::to_string(port_);
}

int Listener::accept() {
    pollfd p{fd_, POLLIN, 0};
    // Zero is a timeout and a negative value an error; both end as -1, so a test fails instead of
    // hanging in accept4.
    if (::poll(&p, 1, 10000) <= 0)
        return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

void Listener::fillBacklog() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in at = Loopback(port_);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot fill the backlog");
    }
    // Kept open and not accepted, so it goes on occupying the queue.
    fillers_.push_back(fd);
}

ClosedPort::ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at = Loopback(0);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot bind a port of 127.0.0.1");
    }
    port_ = ntohs(at.sin_port);
}

ClosedPort::~ClosedPort() {
    ::close(fd_);
}

bool SendAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // May take only part of the bytes, hence the offset; MSG_NOSIGNAL turns a hung-up peer
        // into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace tcp_test
