/*
 * Opens, feeds, reads and probes non-blocking TCP connections with POSIX calls. Connect resolves
 * the host and tries its addresses in turn against one deadline; the socket it returns goes to the
 * other calls and ends in Close. Waits on a socket all happen in PollUntil, while ReceiveNow and
 * Gone return at once with whatever is known. An interrupted call is repeated, so a signal is not
 * mistaken for a failure.
 */
#include "link/tcp/tcp_socket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tcp {

namespace {

int Fd(Socket socket) {
    return static_cast<int>(socket);
}

// Milliseconds left until `deadline`, rounded up so a wait never ends early; 0 once past.
int MsLeft(Clock::time_point deadline) {
    // With 0.2 ms left this gives 1, where 0 would make poll return at once. A deadline well past
    // gives a negative count, which poll would take as waiting without limit, hence the clamp to
    // 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string Reason(int code) {
    switch (code) {
    case ECONNREFUSED:
        return "connection refused";
    case ECONNRESET:
        return "the server reset the connection";
    case EPIPE:
        return "the server closed the connection";
    default:
        return std::strerror(code);
    }
}

// Polls for `events` until `deadline`, again after a signal.
short PollUntil(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is worked out afresh on each turn, so repeated signals do not stretch the
        // total wait.
        const int ready = ::poll(&p, 1, MsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // 0 stands both for an expired deadline and for a failed poll. Otherwise the bits can
        // include POLLERR and POLLHUP, which poll reports without being asked.
        return ready > 0 ? p.revents : 0;
    }
}

// One address: the connected socket, or -1 with `problem` set.
int ConnectOne(const addrinfo& a, Clock::time_point deadline, std::string& problem) {
    // Non-blocking from the start, so that connect cannot outlast the deadline; SOCK_CLOEXEC keeps
    // the descriptor out of programs this process starts.
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            a.ai_protocol);
    if (fd < 0) {
        problem = Reason(errno);
        return -1;
    }
    int error = ::connect(fd, a.ai_addr, a.ai_addrlen) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        // This stands if the wait runs out. If poll reports anything, getsockopt replaces it with
        // the outcome of the attempt, 0 when connected.
        error = ETIMEDOUT;
        if (PollUntil(fd, POLLOUT, deadline) != 0) {
            socklen_t size = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        }
    }
    if (error != 0) {
        ::close(fd);
        problem = Reason(error);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

Connected Connect(const std::string& host, const std::string& port,
                  std::chrono::milliseconds timeout) {
    // Set once and shared by the lookup and all addresses: with a 3000 ms timeout and 1000 ms
    // already spent, the next address has 2000 ms.
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
        return {kNoSocket, std::string("cannot find host \"") + host + "\": " + gai_strerror(rc)};
    Connected result;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd = ConnectOne(*a, deadline, result.problem);
        if (fd >= 0) {
            // Replacing the whole result also wipes the problem an earlier address left in it.
            result = {fd, ""};
            break;
        }
        if (MsLeft(deadline) == 0)
            break;
    }
    ::freeaddrinfo(found);
    // ConnectOne hands back only text, so a timeout is recognised by its wording. The last address
    // tried decides the message.
    if (result.socket == kNoSocket && result.problem == Reason(ETIMEDOUT))
        result.problem = "no answer within " + std::to_string(timeout.count()) + " ms";
    return result;
}

void Close(Socket socket) {
    if (socket != kNoSocket)
        ::close(Fd(socket));
}

std::string Send(Socket socket, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part: if 4 of 10 bytes go, the next turn sends 6 from offset 4.
        // Without MSG_NOSIGNAL, a connection closed by the peer would raise SIGPIPE, which by
        // default ends the process, instead of giving EPIPE.
        const ssize_t n = ::send(Fd(socket), bytes.data() + sent, bytes.size() - sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Reason(errno);
        // An error or hang-up counts as ready, so the next send runs and returns the real reason.
        if ((PollUntil(Fd(socket), POLLOUT, deadline) & (POLLOUT | POLLERR | POLLHUP)) == 0)
            return "timed out";
    }
    return "";
}

Received ReceiveNow(Socket socket, std::uint8_t* into, std::size_t max) {
    Received r;
    // Goes on until the buffer is full or nothing is queued, so bytes that came before a close are
    // counted and reported together with it.
    while (r.count < max) {
        const ssize_t n = ::recv(Fd(socket), into + r.count, max - r.count, MSG_DONTWAIT);
        if (n > 0) {
            r.count += static_cast<std::size_t>(n);
        } else if (n == 0) {
            r.closed = true;
            break;
        } else if (errno != EINTR) {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                r.problem = Reason(errno);
            break;
        }
    }
    return r;
}

std::string Gone(Socket socket) {
    std::uint8_t byte = 0;
    for (;;) {
        // MSG_PEEK leaves the byte queued for ReceiveNow. While unread data remains the answer is
        // empty, even if the peer has already closed.
        const ssize_t n = ::recv(Fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0)
            return "";
        if (n == 0)
            return Reason(EPIPE);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? "" : Reason(errno);
    }
}

bool WaitReadable(Socket socket, Clock::time_point deadline) {
    // Any event counts, so an error or hang-up also gives true and the following read finds it.
    return PollUntil(Fd(socket), POLLIN, deadline) != 0;
}

} // namespace tcp
