// RS-485 direction on a tty: the driver's RS-485 mode (TIOCSRS485) where it takes it, else
// RTS switched around each send (TIOCMBIS, TIOCMBIC), turned back once the bytes are drained.
// The ioctl comes in as one call, so that a test can stand in for a port with modem lines:
// a pseudo-terminal has none, and TIOCMGET and TIOCMBIS answer it with ENOTTY.
#pragma once

#include "link/link.h"
#include "link/serial/rs485.h"

#include <functional>
#include <linux/serial.h>
#include <memory>

// ioctl(fd, request, argument): 0, or the errno of the failure.
using IoctlCall = std::function<int(int fd, unsigned long request, void* argument)>;
int SystemIoctl(int fd, unsigned long request, void* argument);

class Rs485Direction {
public:
    explicit Rs485Direction(Rs485Mode mode, IoctlCall call = SystemIoctl)
        : mode_(mode), call_(std::move(call)) {}

    // Puts the mode in force on the open `fd`: the driver's, else RTS at its level between
    // sends. A refusal is no error: state() says what is in force.
    void start(int fd);
    // Around one send, the second once the bytes are drained: 0 or the errno of a failure.
    int beforeSend();
    int afterSend();
    // Puts back what the port had before start().
    void stop();
    const Rs485State& state() const { return state_; }

private:
    int setRts(bool on);
    bool startDriver();

    Rs485Mode mode_;
    IoctlCall call_;
    int fd_ = -1;
    Rs485State state_;
    bool restoreDriver_ = false;
    serial_rs485 found_{}; // the driver's RS-485 settings before start()
    int foundLines_ = -1;          // the modem lines before start(); -1 when unknown
};

// The serial line of MakeSerialLine, with its direction's ioctl given.
std::unique_ptr<Link> MakeSerialLine(const PortTarget& target, Rs485Mode rs485, IoctlCall call);
