// A pseudo-terminal pair for tests: the slave path stands in for a serial device,
// the master end plays the peer on the other side of the line. No Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ravelin_test {

class PtyPair {
public:
    // Both ends raw (no echo, no line editing). Throws std::runtime_error if openpty fails.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // "/dev/pts/N": what the component under test opens.
    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return masterFd_; }
    // Our own slave descriptor, kept open so the master never reads EIO while
    // nobody else has the slave open. Line settings are per pty, so tcgetattr on it
    // shows what the component set.
    int slaveFd() const { return slaveFd_; }
    bool masterOpen() const { return masterFd_ >= 0; }

    // Writes every byte to the master end (the peer sends). Throws on failure.
    void writeMaster(const std::vector<std::uint8_t>& bytes);
    // What arrives at the master end: returns as soon as `max` bytes are in, or when
    // `timeoutMs` ms pass without reaching `max` (then whatever came so far).
    std::vector<std::uint8_t> readMaster(std::size_t max, int timeoutMs);
    // Waits until at least `count` bytes the peer wrote are queued at the slave side
    // (readable by whoever opened the slave); false if that takes over `timeoutMs` ms.
    bool waitSlaveQueued(std::size_t count, int timeoutMs) const;
    // Bytes queued at the slave side, not yet read by anyone.
    std::size_t slaveQueued() const;
    // Writes `filler` through our own slave descriptor until the line towards the master
    // takes no more, as if the peer had stopped reading. Returns the bytes queued.
    std::size_t fillTowardsMaster(std::uint8_t filler);
    // Closes the master: for the slave side the device has vanished (hang-up).
    void closeMaster();

private:
    int masterFd_ = -1;
    int slaveFd_ = -1;
    std::string slavePath_;
};

} // namespace ravelin_test
