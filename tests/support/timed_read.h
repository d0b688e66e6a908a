// Reading a child's pipe or a pty against a deadline, for the peers that start processes.
#pragma once

#include <chrono>
#include <cstddef>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace ravelin_test {

// Milliseconds until `deadline`, never below 0.
inline int MsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends what one read gives after waiting at most `ms`; false on timeout or end of file.
inline bool ReadOnce(int fd, int ms, std::string& into) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return false;
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    into.append(chunk, static_cast<std::size_t>(n));
    return true;
}

} // namespace ravelin_test
