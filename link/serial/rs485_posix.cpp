/*
 * Settles in start() who switches the direction and keeps the answer in state_.control, which
 * decides whether beforeSend() and afterSend() touch RTS at all. The driver is tried first, RTS by
 * hand only after its refusal. What start() found is put back by stop(), which has to run while
 * the descriptor is still open.
 */
#include "link/serial/rs485_posix.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>

int SystemIoctl(int fd, unsigned long request, void* argument) {
    return ::ioctl(fd, request, argument) == 0 ? 0 : errno;
}

void Rs485Direction::start(int fd) {
    fd_ = fd;
    state_ = Rs485State{};
    state_.mode = mode_;
    restoreDriver_ = false;
    foundLines_ = -1;
    if (mode_ == Rs485Mode::Off)
        return;
    if (startDriver()) {
        state_.control = Rs485Control::Driver;
        return;
    }
    int lines = 0;
    // Read before setRts() changes RTS; if this fails, foundLines_ stays -1 and stop() leaves RTS
    // as it is.
    if (call_(fd_, TIOCMGET, &lines) == 0)
        foundLines_ = lines;
    // Between sends the device may answer: the transmitter goes off from the start.
    if (const int code = setRts(mode_ == Rs485Mode::RtsAfterSend); code != 0) {
        state_.control = Rs485Control::Unavailable;
        state_.rtsRefusal = std::strerror(code);
        return;
    }
    state_.control = Rs485Control::Program;
}

// The driver answers with what it took: one that cannot drive RTS at the level asked keeps
// another, and that is a refusal too.
bool Rs485Direction::startDriver() {
    serial_rs485 found{};
    const bool known = call_(fd_, TIOCGRS485, &found) == 0;
    serial_rs485 wanted{};
    wanted.flags = SER_RS485_ENABLED | (mode_ == Rs485Mode::RtsOnSend ? SER_RS485_RTS_ON_SEND
                                                                       : SER_RS485_RTS_AFTER_SEND);
    wanted.delay_rts_before_send = kRs485DelayBeforeSendMs;
    wanted.delay_rts_after_send = kRs485DelayAfterSendMs;
    // The driver's answer overwrites the argument, so a copy goes in and wanted stays whole for
    // the comparison.
    serial_rs485 taken = wanted;
    if (const int code = call_(fd_, TIOCSRS485, &taken); code != 0) {
        state_.driverRefusal = std::strerror(code);
        return false;
    }
    constexpr unsigned levels = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND | SER_RS485_RTS_AFTER_SEND;
    // Delays and other flags may differ. When RTS on send was asked, an answer of enabled with RTS
    // after send is a refusal.
    if ((taken.flags & levels) == (wanted.flags & levels)) {
        found_ = found;
        restoreDriver_ = known;
        return true;
    }
    state_.driverRefusal = (taken.flags & SER_RS485_ENABLED) == 0
                               ? "the driver keeps it off"
                               : "the driver keeps other RTS levels";
    // The call itself succeeded, so the driver may hold a changed mode: the old one goes back
    // before RTS is switched by hand.
    if (known)
        call_(fd_, TIOCSRS485, &found);
    return false;
}

int Rs485Direction::setRts(bool on) {
    int rts = TIOCM_RTS;
    return call_(fd_, on ? TIOCMBIS : TIOCMBIC, &rts);
}

int Rs485Direction::beforeSend() {
    return state_.control == Rs485Control::Program ? setRts(mode_ == Rs485Mode::RtsOnSend) : 0;
}

int Rs485Direction::afterSend() {
    return state_.control == Rs485Control::Program ? setRts(mode_ == Rs485Mode::RtsAfterSend) : 0;
}

void Rs485Direction::stop() {
    // A second stop(), or one without start(), does nothing.
    if (fd_ < 0)
        return;
    if (restoreDriver_)
        call_(fd_, TIOCSRS485, &found_);
    // Needs state_.control, so state_ is reset only after this.
    if (state_.control == Rs485Control::Program && foundLines_ >= 0)
        setRts((foundLines_ & TIOCM_RTS) != 0);
    restoreDriver_ = false;
    foundLines_ = -1;
    fd_ = -1;
    state_ = Rs485State{};
}
