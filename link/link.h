// The one transport interface: a line to a device that bytes go out on and come back from,
// whether a tty, a COM port or a socket. Code above it never knows which. Every failing call
// throws SerialError with a message a user can act on (the port's name, its device, the
// system's reason); a line that is gone throws from every call after the loss.
#pragma once

#include "link/line_settings.h"
#include "link/ports/port_names.h"
#include "link/serial/rs485.h"
#include "link/serial_error.h"
#include "platform/platform.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Link {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Link() = default;

    // Opens the line with `settings` applied and the input discarded: what the device sent
    // before the line was ours is not ours to read.
    virtual void open(const LineSettings& settings) = 0;
    // Closes it; closing a closed line does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Applies settings to the open line. A setting it refuses throws, and the line keeps the
    // settings it had. A line whose settings belong to someone else (a device server) says
    // so through settingsApplied().
    virtual void apply(const LineSettings& settings) = 0;
    virtual bool settingsApplied() const { return true; }

    // Sends every byte and waits until they are on the line, at most until `deadline`: a
    // timeout throws and none of the rest goes out later.
    virtual void write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) = 0;
    // Appends to `into` what has arrived, without waiting and at most `max` bytes; returns
    // how many it appended.
    virtual std::size_t take(std::vector<std::uint8_t>& into, std::size_t max) = 0;
    // Waits until something can be taken or `deadline` passes; true when something can.
    virtual bool waitReadable(Clock::time_point deadline) = 0;
    // Drops every byte received and not yet taken, the driver's included.
    virtual void discardInput() = 0;
    // The line hands over each reply whole and nothing else after it (Modbus TCP frames by
    // its header): once bytes came, the reply is all there, as its station and PDU without a
    // CRC (exchange::JudgeFramed).
    virtual bool framesReplies() const { return false; }

    // What an event loop watches for readable input (a descriptor, a HANDLE); -1 when none.
    virtual platform::Handle watchHandle() const = 0;
    // The line shows a loss right now (hang-up, pulled adapter, dropped connection); the
    // reason, or empty when it is fine. The line stays open until close().
    virtual std::string lost() = 0;

    // For messages and the journal: "COM1" or the name it was opened by, and the device as
    // messages name it ("/dev/ttyUSB0 = /dev/serial/by-id/...", "tcp:host:port").
    virtual std::string name() const = 0;
    virtual std::string device() const = 0;
    // The device and how it was found, as far as the line knows it: for a serial port the
    // node it opened (which may be another node of the device the name led to).
    virtual PortTarget target() const {
        PortTarget given;
        given.comName = name();
        given.devicePath = device();
        given.choice = PortChoice::SystemName;
        return given;
    }
    // What the last open had to say beside success, for the user (a stale lock file taken
    // over, and whose); empty when nothing.
    virtual std::string notice() const { return {}; }
    // What switches the RS-485 direction on the open line, as MakeLink was asked for it.
    virtual Rs485State rs485() const { return {}; }
};

// The most one take asks for: more than the system's buffers hold, so that a device sending
// as fast as it is read cannot keep the caller, or the event loop, busy.
inline constexpr std::size_t kTakeAtMost = 64 * 1024;

// How long a write of `bytes` may take at `baud`, generously: their time on the line (11 bits
// a character) plus two seconds.
inline std::chrono::milliseconds WriteTimeLimit(std::size_t bytes, int baud) {
    return std::chrono::milliseconds(2000 + static_cast<long long>(bytes) * 11LL * 1000 /
                                                static_cast<long long>(baud));
}
