/*
 * Carries out connecting, sending, receiving and waiting on Winsock sockets. Connect starts
 * Winsock on first use, so it has to come before the calls that take a socket. It also makes the
 * socket non-blocking, and the later calls depend on that: they read WSAEWOULDBLOCK as "nothing
 * possible right now" rather than as a failure. Waits on a socket go through SelectUntil, bounded
 * by the caller's deadline.
 */
#include "link/tcp/tcp_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace tcp {

namespace {

SOCKET Native(Socket socket) {
    return static_cast<SOCKET>(socket);
}

long MsLeft(Clock::time_point deadline) {
    // A past deadline becomes 0, with which select looks once and returns; a negative time would
    // not be a valid timeval.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

std::string Reason(int code) {
    switch (code) {
    case WSAECONNREFUSED:
        return "connection refused";
    case WSAECONNRESET:
    case WSAECONNABORTED:
        return "the server reset the connection";
    case WSAETIMEDOUT:
        return "timed out";
    default:
        return "Winsock error " + std::to_string(code);
    }
}

// Waits for the socket to be writable (or failed), or readable, until `deadline`.
bool SelectUntil(SOCKET s, bool write, Clock::time_point deadline, bool* failed = nullptr) {
    fd_set ready;
    // Winsock reports a failed non-blocking connect in this exception set and not as writable, so
    // without it a refused connection would look like a timeout.
    fd_set broken;
    FD_ZERO(&ready);
    FD_ZERO(&broken);
    FD_SET(s, &ready);
    FD_SET(s, &broken);
    const long ms = MsLeft(deadline);
    // 1500 ms becomes 1 s and 500000 microseconds.
    timeval wait{ms / 1000, (ms % 1000) * 1000};
    // Winsock ignores the first argument, so 0 will do where POSIX wants the highest descriptor
    // plus one.
    const int n = ::select(0, write ? nullptr : &ready, write ? &ready : nullptr, &broken, &wait);
    if (failed != nullptr)
        *failed = n > 0 && FD_ISSET(s, &broken);
    // Also true for a broken socket: callers that pass no `failed` learn the error from their next
    // send or recv. An expired wait and a failed select both give false.
    return n > 0;
}

bool Started() {
    // The initializer of a static runs once, even with several threads calling, and its outcome is
    // kept: a failed start is not tried again.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET ConnectOne(const addrinfo& a, Clock::time_point deadline, std::string& problem) {
    const SOCKET s = ::socket(a.ai_family, a.ai_socktype, a.ai_protocol);
    if (s == INVALID_SOCKET) {
        problem = Reason(::WSAGetLastError());
        return INVALID_SOCKET;
    }
    // Set before connect, so that connect returns with WSAEWOULDBLOCK and the deadline can apply.
    // The mode stays on the socket, and later sends and reads need it because they pass no flag
    // for it.
    u_long on = 1;
    ::ioctlsocket(s, FIONBIO, &on);
    int error = ::connect(s, a.ai_addr, static_cast<int>(a.ai_addrlen)) == 0 ? 0
                                                                            : ::WSAGetLastError();
    if (error == WSAEWOULDBLOCK) {
        bool failed = false;
        // Three outcomes follow: no event leaves WSAETIMEDOUT, a writable socket gives 0, and a
        // failed connect gives the code read from SO_ERROR.
        error = WSAETIMEDOUT;
        if (SelectUntil(s, true, deadline, &failed)) {
            int size = sizeof error;
            error = 0;
            if (failed)
                ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
        }
    }
    if (error != 0) {
        ::closesocket(s);
        // The code was saved in `error` beforehand, so closesocket cannot disturb what is
        // reported.
        problem = Reason(error);
        return INVALID_SOCKET;
    }
    const BOOL noDelay = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                 sizeof noDelay);
    return s;
}

} // namespace

Connected Connect(const std::string& host, const std::string& port,
                  std::chrono::milliseconds timeout) {
    // Comes before getaddrinfo, which needs a started Winsock too.
    if (!Started())
        return {kNoSocket, "Winsock did not start"};
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
        return {kNoSocket, "cannot find host \"" + host + "\": " + Reason(rc)};
    Connected result;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const SOCKET s = ConnectOne(*a, deadline, result.problem);
        if (s != INVALID_SOCKET) {
            // Overwrites any problem left by an earlier address that did not answer.
            result = {static_cast<Socket>(s), ""};
            break;
        }
        // Stops when the shared time is used up, as a further address would get no wait at all.
        if (MsLeft(deadline) == 0)
            break;
    }
    ::freeaddrinfo(found);
    // Reason words the expired wait and the system's own connect timeout alike, so both turn into
    // the message with the limit in it.
    if (result.socket == kNoSocket && result.problem == Reason(WSAETIMEDOUT))
        result.problem = "no answer within " + std::to_string(timeout.count()) + " ms";
    return result;
}

void Close(Socket socket) {
    if (socket != kNoSocket)
        ::closesocket(Native(socket));
}

std::string Send(Socket socket, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(Native(socket), reinterpret_cast<const char*>(bytes.data() + sent),
                             static_cast<int>(bytes.size() - sent), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        const int code = ::WSAGetLastError();
        // WSAEWOULDBLOCK means the send buffer is full: wait for room and resume at `sent`. Other
        // codes end the call, although part of the bytes may already have gone.
        if (code != WSAEWOULDBLOCK)
            return Reason(code);
        if (!SelectUntil(Native(socket), true, deadline))
            return "timed out";
    }
    return "";
}

Received ReceiveNow(Socket socket, std::uint8_t* into, std::size_t max) {
    Received r;
    while (r.count < max) {
        const int n = ::recv(Native(socket), reinterpret_cast<char*>(into + r.count),
                             static_cast<int>(max - r.count), 0);
        if (n > 0) {
            r.count += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            r.closed = true;
        else if (const int code = ::WSAGetLastError(); code != WSAEWOULDBLOCK)
            r.problem = Reason(code);
        // Reached on a close, an empty queue or an error; the bytes counted so far stay in `r` in
        // each case.
        break;
    }
    return r;
}

std::string Gone(Socket socket) {
    char byte = 0;
    // Peeking leaves the byte for ReceiveNow, so pending data hides a close until it has been
    // read.
    const int n = ::recv(Native(socket), &byte, 1, MSG_PEEK);
    if (n > 0)
        return "";
    if (n == 0)
        return "the server closed the connection";
    const int code = ::WSAGetLastError();
    return code == WSAEWOULDBLOCK ? "" : Reason(code);
}

bool WaitReadable(Socket socket, Clock::time_point deadline) {
    return SelectUntil(Native(socket), false, deadline);
}

} // namespace tcp
