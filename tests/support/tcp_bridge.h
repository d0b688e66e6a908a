// A serial device server for tests: listens on 127.0.0.1 at a free port and relays bytes
// between one connection at a time and a device (a pty slave), in a thread of its own that
// the destructor stops and joins. What it relays each way is kept for the test to read.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ravelin_test {

class TcpBridge {
public:
    // Throws std::runtime_error when the device cannot be opened or nothing can listen.
    explicit TcpBridge(const std::string& devicePath);
    ~TcpBridge();
    TcpBridge(const TcpBridge&) = delete;
    TcpBridge& operator=(const TcpBridge&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:PORT"
    std::string address() const;

    // Closes the connection it holds, or the one a connect has just made and it has not yet
    // taken, as a device server whose network side went away; returns once it is closed. The next connection is taken as before.
    void dropConnection();
    // The same with a reset (RST) instead of an orderly close, as a server that crashed or a
    // network that lost the connection's state.
    void resetConnection();
    // Connections taken so far.
    int connections();

    // What went from the connections to the device, and from the device to them.
    std::vector<std::uint8_t> toDevice();
    std::vector<std::uint8_t> fromDevice();

private:
    void run();
    void accept(int waitMs);
    void command(char what);
    bool relay(int from, int to, std::vector<std::uint8_t>& record);

    int device_ = -1;
    int listener_ = -1;
    int client_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::mutex lock_;
    std::condition_variable done_;
    int commandsDone_ = 0;
    int connections_ = 0;
    std::vector<std::uint8_t> toDevice_;
    std::vector<std::uint8_t> fromDevice_;
    std::thread thread_;
};

} // namespace ravelin_test
