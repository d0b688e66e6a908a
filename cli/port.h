// The line of ravelin-cli: a Link opened by COM name or device path, and one transaction on it
// that returns as soon as its reply is complete.
#pragma once

#include "cli/commands.h"
#include "cli/line_quiet.h"
#include "exchange/transaction.h"
#include "link/link.h"
#include "link/make_link.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cli {

using ::ComNumber;

class Port {
public:
    // Every failure throws SerialError with the line's own message.
    void open(const std::string& name, const std::string& settings);
    void applySettings(const std::string& settings);
    // The device as the journal names it: the open one, else where the name led.
    std::string device() const;
    // What to know before using the port ("/dev/ttyS0 is this machine's console"), or empty.
    std::string warning() const { return target_.warning; }

    // One transaction through the engine (exchange::Transact): the silence owed, then the
    // frame, then bytes until a whole frame with a good CRC from the station asked is there
    // (other stations' frames are passed over) or `waitMs` have passed. A loss of the line
    // before the request is out throws; one during the wait, or a cut short, ends it.
    exchange::Transaction transact(const Request& request, const exchange::Frame& frame,
                                   int waitMs);
    // Sends a request that gets no reply (a broadcast write) and waits for nothing after it.
    exchange::Transaction send(const Request& request, const exchange::Frame& frame);
    // The silence left before each request (3.5 characters, --gap, --turnaround).
    LineQuiet& quiet() { return quiet_; }
    // Asked while a reply is awaited: true ends the wait at once.
    void setCutShort(std::function<bool()> cut) { cut_ = std::move(cut); }
    // Whether the line echoes; a network line's open turns it off, saying so once.
    void setEcho(bool lineEchoes) { echo_ = lineEchoes; }
    bool echo() const { return echo_; }
    // Whether the user gave line settings: a line that applies none (TCP) says so only then.
    void setSettingsGiven(bool given) { settingsGiven_ = given; }
    // Whether the open line applies the settings; a device server's line has its own.
    bool settingsApplied() const { return !link_ || link_->settingsApplied(); }
    // A line to a server (tcp:, modbus-tcp:): its serial side is the server's own.
    bool networkLine() const { return link_ && !link_->settingsApplied(); }
    // The RS-485 direction the next open asks for; rs485() is what the open put in force.
    void setRs485(Rs485Mode mode) { rs485_ = mode; }
    Rs485State rs485() const { return link_ ? Rs485InForce(*link_, rs485_) : Rs485State{}; }

private:
    exchange::Transaction run(const Request& request, const exchange::Frame& frame,
                              const exchange::Wait& wait);

    PortTarget target_;
    std::unique_ptr<Link> link_;
    LineSettings settings_;
    bool echo_ = false;
    bool settingsGiven_ = false;
    Rs485Mode rs485_ = Rs485Mode::Off;
    std::function<bool()> cut_;
    LineQuiet quiet_;
};

} // namespace cli
