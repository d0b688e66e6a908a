/*
 * Writes a known byte pattern from a thread as fast as the reader drains it, and publishes the
 * progress through atomics that the test can poll.
 */
#include "tests/support/line_flood.h"

#include <cerrno>
#include <unistd.h>

namespace ravelin_test {

std::vector<std::uint8_t> FloodBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // The period of 251 is not a power of two, so a lost 256-byte block shows: byte 0 is 0, but
    // byte 256 is 5.
    for (std::size_t k = 0; k < count; ++k)
        bytes[k] = static_cast<std::uint8_t>(k % 251);
    return bytes;
}

LineFlood::LineFlood(int masterFd, std::size_t count) : bytes_(FloodBytes(count)) {
    thread_ = std::thread([this, masterFd] {
        std::size_t sent = 0;
        while (sent < bytes_.size()) {
            const ssize_t n = ::write(masterFd, bytes_.data() + sent, bytes_.size() - sent);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
            sent_ = sent;
        }
        // Also set after a failed write; sent() then stays below the count.
        done_ = true;
    });
}

LineFlood::~LineFlood() {
    thread_.join();
}

} // namespace ravelin_test
