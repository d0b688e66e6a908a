// Runs plcsim as a child process for a test and talks to it through its pseudo-terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plcsim_test {

using Bytes = std::vector<std::uint8_t>;

// A bounded wait for one reply: ample for a pty, never a measure of speed.
inline constexpr int kReplyWaitMs = 500;

class PlcsimProcess {
public:
    // Starts plcsim with `args`, reads its first stdout line and opens the pty it names
    // (raw). With `captureStderr` its stderr is kept for StderrUntil; otherwise inherited.
    // Failures are reported through Started() and Error() so the fixture can assert.
    // With `openPort` false (for --device) only the first line is read.
    explicit PlcsimProcess(const std::vector<std::string>& args, bool captureStderr = false,
                           bool openPort = true);
    ~PlcsimProcess(); // SIGTERM to its pid, waitpid, closes every descriptor
    PlcsimProcess(const PlcsimProcess&) = delete;
    PlcsimProcess& operator=(const PlcsimProcess&) = delete;

    bool Started() const { return started_; }
    const std::string& Error() const { return error_; }
    const std::string& FirstLine() const { return firstLine_; }
    // The device the first line names: /dev/pts/N from "RAVELIN_COM1=/dev/pts/N", the whole
    // "modbus-tcp:127.0.0.1:PORT" line with --tcp; empty for any other line.
    const std::string& devicePath() const { return devicePath_; }

    // Sends `request` and collects bytes until `expected` have come or kReplyWaitMs (plus
    // `extraWaitMs`) pass; returns what came. `expected` 0 waits the whole time.
    Bytes Exchange(const Bytes& request, std::size_t expected, int extraWaitMs = 0);

    // Writes `bytes` to the line and waits for nothing.
    bool Write(const Bytes& bytes);
    // Sets the line speed of the pty (9600 or 19200), as a master opening it at that rate.
    bool SetBaud(int baud);

    // Reads stderr until it holds `needle` or `waitMs` pass; returns all of it so far.
    std::string StderrUntil(const std::string& needle, int waitMs);

    // Stops the process with SIGTERM; returns its wait status (-1 if already stopped).
    int Stop();

    // Waits up to `waitMs` for the process to end by itself; its wait status, or -1.
    int WaitExit(int waitMs);

private:
    bool Spawn(const std::vector<std::string>& args, bool captureStderr);
    bool ReadFirstLine();
    bool OpenPort();

    int pid_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    int port_ = -1;
    bool started_ = false;
    std::string firstLine_;
    std::string devicePath_;
    std::string stderrText_;
    std::string error_;
};

} // namespace plcsim_test
