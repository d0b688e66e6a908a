/*
 * Makes the pseudo-terminal pairs and moves bytes through their master ends without blocking.
 * OpenPorts yields either the full set or none, closing those already made when one fails.
 * Reading, writing and the client check then work on one Port at a time and leave its `client` and
 * `arrived` to the caller.
 */
#include "ports.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace bus {

namespace {

bool MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool OpenOne(Port& port, std::string& error) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    const bool raw = MakeRaw(slave);
    close(slave);
    if (!raw) {
        error = std::string("raw mode on ") + name + ": " + std::strerror(errno);
        close(master);
        return false;
    }
    // Without O_NONBLOCK a full buffer would stall WriteClient instead of ending its loop.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    // Set only on success, so a port that failed keeps -1 and ClosePorts skips it.
    port.master = master;
    port.path = name;
    return true;
}

} // namespace

bool OpenPorts(int count, std::vector<Port>& ports, std::string& error) {
    ports.assign(static_cast<std::size_t>(count), Port{});
    for (Port& port : ports) {
        if (!OpenOne(port, error)) {
            ClosePorts(ports);
            return false;
        }
    }
    return true;
}

void ClosePorts(std::vector<Port>& ports) {
    for (Port& port : ports) {
        if (port.master >= 0)
            close(port.master);
        port.master = -1;
    }
}

bool ReadClient(Port& port, std::size_t room, std::vector<std::uint8_t>& into) {
    std::uint8_t chunk[1024];
    // `room` must be at least 1: a read of 0 bytes returns 0, which counts below as a client gone.
    const std::size_t want = room < sizeof chunk ? room : sizeof chunk;
    const ssize_t n = read(port.master, chunk, want);
    if (n > 0) {
        into.insert(into.end(), chunk, chunk + n);
        return true;
    }
    // Nothing to read yet, or an interrupted call, still means a client; end of file or another
    // error does not.
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

std::size_t WriteClient(Port& port, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(port.master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break; // full (a client that does not read) or gone
        }
    }
    return bytes.size() - done;
}

bool HasClient(const Port& port) {
    // No events are asked for: poll reports hang-up and errors regardless, and the 0 timeout makes
    // it return at once.
    pollfd p{port.master, 0, 0};
    return poll(&p, 1, 0) >= 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

} // namespace bus
