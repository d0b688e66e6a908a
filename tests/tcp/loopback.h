// Bare TCP peers on 127.0.0.1 for the faults a device server shows: a port nothing listens
// on, a listener whose backlog is full (connects hang), a peer that sends and hangs up.
// Each closes what it opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tcp_test {

// A listener on a free port of 127.0.0.1.
class Listener {
public:
    explicit Listener(int backlog = 4);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return port_; }
    std::string name() const; // "tcp:127.0.0.1:PORT"
    // Takes one connection (waits up to 10 s); -1 when none came. The caller closes it.
    int accept();
    // Connects one client of our own, so a backlog of 0 is full and the next connect hangs.
    void fillBacklog();

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// A port of 127.0.0.1 that nothing listens on: bound by us and never listening, so a
// connect is refused and no test running beside this one gets the port for its listener.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Writes every byte to a descriptor; false on failure.
bool SendAll(int fd, const std::vector<std::uint8_t>& bytes);

} // namespace tcp_test
