// The few socket calls a TCP line needs, where POSIX sockets and Winsock differ. CMake
// compiles tcp_socket_posix.cpp or tcp_socket_win.cpp. Texts are the system's reason in a
// few words, for the line's own messages; nothing here throws.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tcp {

using Clock = std::chrono::steady_clock;
using Socket = platform::Handle;
inline constexpr Socket kNoSocket = -1;

struct Connected {
    Socket socket = kNoSocket;
    std::string problem; // when socket is kNoSocket: "connection refused", "no answer in 3 s"
};
// Connects to `host` (a name or an address) at `port`, giving up after `timeout`. The socket
// is non-blocking, with Nagle's delay off: a request is one small write that must go now.
Connected Connect(const std::string& host, const std::string& port,
                  std::chrono::milliseconds timeout);

void Close(Socket socket);

// Sends every byte by `deadline`; empty when done, else why not ("timed out" included).
std::string Send(Socket socket, std::span<const std::uint8_t> bytes, Clock::time_point deadline);

struct Received {
    std::size_t count = 0;
    bool closed = false;  // the peer closed the connection (after `count` bytes)
    std::string problem;  // the connection failed (reset, ...)
};
// Reads what has arrived into `into`, at most `max` bytes, without waiting.
Received ReceiveNow(Socket socket, std::uint8_t* into, std::size_t max);

// The peer closed or the connection failed, with nothing left to read first: the reason,
// else empty. Reads nothing.
std::string Gone(Socket socket);

// Waits until the socket is readable (data, or the peer's close) or `deadline` passes.
bool WaitReadable(Socket socket, Clock::time_point deadline);

} // namespace tcp
