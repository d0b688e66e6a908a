// ravelin-bus as a child process for a test: started with its standard input a pipe the
// test holds, its port lines read up to "ready", stopped by its pid.
#pragma once

#include <string>
#include <vector>

namespace bus_test {

// A bounded wait for things a pty carries: ample, never a measure of speed.
inline constexpr int kWaitMs = 5000;

class BusProcess {
public:
    // Starts ravelin-bus with `args`; its stderr is kept for StderrUntil.
    explicit BusProcess(const std::vector<std::string>& args);
    ~BusProcess(); // SIGTERM to its pid, waitpid, closes every descriptor
    BusProcess(const BusProcess&) = delete;
    BusProcess& operator=(const BusProcess&) = delete;

    bool Started() const { return started_; }
    int Pid() const { return pid_; }
    const std::string& Error() const { return error_; }
    // The slave paths, COM1 first, as its RAVELIN_COMn lines gave them.
    const std::vector<std::string>& Ports() const { return ports_; }

    void CloseStdin();
    // Sends `signal` to its pid.
    void Signal(int signal);
    // Waits up to `waitMs` for it to end; its wait status, or -1 if it still runs.
    int WaitExit(int waitMs);
    // Reads stderr until it holds `needle` or `waitMs` pass; all of it so far.
    std::string StderrUntil(const std::string& needle, int waitMs);

private:
    bool ReadPorts();

    int pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    bool started_ = false;
    std::vector<std::string> ports_;
    std::string stderrText_;
    std::string error_;
};

// Opens a bus port as a client does (raw, read and write). -1 on failure.
int OpenPort(const std::string& path);

// What arrives on `fd` until `count` bytes have come or `waitMs` pass without them.
std::vector<unsigned char> ReadBytes(int fd, std::size_t count, int waitMs);

// The pieces in which `count` bytes arrive on `fd`, each read's bytes as one piece.
std::vector<std::size_t> ReadPieces(int fd, std::size_t count, int waitMs);

struct ToolResult {
    int status = -1; // exit status; -1 if it did not exit normally
    std::string out; // stdout and stderr
};

// Runs `path` with `args` to its end (ended by its pid after a minute) and collects its
// output. The journal is off for it.
ToolResult RunTool(const std::string& path, const std::vector<std::string>& args);

} // namespace bus_test
