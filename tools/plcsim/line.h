// The serial line the simulated controller listens on: its own pseudo-terminal or a device.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plcsim {

// Set by SIGTERM/SIGINT; every wait of the line returns early once it is set.
extern volatile std::sig_atomic_t g_stop;

// Blocks SIGTERM and SIGINT outside the line's waits, which unblock them atomically.
void InstallStopHandlers();

// Sleeps `ms`, waking early on a stop signal.
void SleepMs(int ms);

class Line {
public:
    Line() = default;
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Opens a pseudo-terminal pair; `path` gets the slave's name. False with `error` set.
    bool OpenPty(std::string& path, std::string& error);
    // Opens an existing device in raw mode.
    bool OpenDevice(const std::string& path, std::string& error);

    enum class ReadOutcome { Frame, Stopped, Gone };

    // Reads one request frame as the device sees it: bytes up to the length its function
    // code gives, or up to a silence of `gapMs`. `dropped` says why a frame is unusable
    // (empty for a frame with a good CRC); the caller ignores such frames.
    ReadOutcome ReadFrame(std::vector<std::uint8_t>& frame, std::string& dropped, int gapMs);

    // Writes the whole reply; drops it if nobody drains the line.
    void Write(std::span<const std::uint8_t> bytes);

private:
    enum class Wait { Ready, Timeout, Stopped, Gone };
    Wait WaitReadable(int timeoutMs);
    bool ReadSome(std::vector<std::uint8_t>& into, std::size_t max);
    void Drain(std::vector<std::uint8_t>& junk, int gapMs);

    int fd_ = -1;     // the end this device reads and writes
    int holdFd_ = -1; // our own pty slave, held so the master never sees EIO
};

} // namespace plcsim
