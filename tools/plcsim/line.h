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

// Speed and parity of a line: what the device is set to, or what the port shows.
struct LineSpeed {
    int baud = 9600;
    char parity = 'N'; // N, E or O
};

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
    // Sets speed and parity on the line, as a device sets up its own UART.
    bool Configure(const LineSpeed& speed, std::string& error);
    // What the line is set to now (whoever set it last: on a pty, the master). The parity
    // is that of the line only where the driver keeps one (a pty keeps none: then 'N').
    LineSpeed Current() const;
    // The driver keeps a parity setting (false for a Linux pty, which always frames 8N).
    bool KeepsParity() const { return keepsParity_; }

    enum class ReadOutcome { Frame, Stopped, Gone };

    // Reads one frame as a device on the line sees it: every byte up to a silence of
    // `gapUs` microseconds. At most kMaxFrame + 1 bytes are kept, so an overlong frame
    // still shows as one.
    ReadOutcome ReadFrame(std::vector<std::uint8_t>& frame, long gapUs);

    // Writes the whole reply; drops it if nobody drains the line.
    void Write(std::span<const std::uint8_t> bytes);

private:
    enum class Wait { Ready, Timeout, Stopped, Gone };
    Wait WaitReadable(long timeoutUs);
    bool ReadSome(std::vector<std::uint8_t>& into);
    bool ProbeParity();

    int fd_ = -1;     // the end this device reads and writes
    int holdFd_ = -1; // our own pty slave, held so the master never sees EIO
    bool keepsParity_ = true;
};

// The 3.5-character silence that ends a frame: 11 bits a character, 1.75 ms above 19200.
long FrameGapUs(int baud);

} // namespace plcsim
