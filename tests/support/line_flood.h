// A device that floods the line: writes `count` bytes (0, 1, ... 250, 0, ...) to the master
// end of a pseudo-terminal from a thread of its own, blocking while the line is full.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace ravelin_test {

std::vector<std::uint8_t> FloodBytes(std::size_t count);

class LineFlood {
public:
    LineFlood(int masterFd, std::size_t count);
    ~LineFlood(); // waits for the thread: the reader must keep reading until done()
    LineFlood(const LineFlood&) = delete;
    LineFlood& operator=(const LineFlood&) = delete;

    bool done() const { return done_; }
    std::size_t sent() const { return sent_; } // all of it unless a write failed

private:
    std::vector<std::uint8_t> bytes_;
    std::atomic<bool> done_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

} // namespace ravelin_test
