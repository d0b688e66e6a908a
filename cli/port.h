// The line of ravelin-cli: a Link opened by COM name or device path, and one transaction that
// returns as soon as its reply is complete.
#pragma once

#include "cli/commands.h"
#include "cli/line_quiet.h"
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

    // Sends the request and takes bytes until a whole frame with a good CRC from the station
    // asked is there (exchange::FindReply: other stations' frames are passed over) or
    // `waitMs` have passed; keeps the first kReplyStoreSize bytes of what came. On a line that
    // echoes the reply is complete only after as many bytes as the request, which come back
    // first.
    // A loss of the line before the request is out throws; one during the wait ends it, and
    // ended() says so with what had come.
    Bytes transact(const Bytes& request, const ExchangeInfo& info, int waitMs,
                   long long& elapsedMs);
    // The last transaction's response time: from the end of the request's write to the last
    // byte of what came; none when nothing came.
    std::optional<std::chrono::microseconds> responseTime() const { return response_; }
    // The silence left before each request (3.5 characters, --gap, --turnaround).
    LineQuiet& quiet() { return quiet_; }
    // How the last transaction's wait ended.
    enum class End { Waited, CutShort, Lost };
    End ended() const { return end_; }
    // The loss that ended it (End::Lost): the line's own message.
    std::string lostMessage() const { return lost_; }
    // Asked while a reply is awaited: true ends the wait at once (End::CutShort).
    void setCutShort(std::function<bool()> cut) { cut_ = std::move(cut); }
    // Sends a request that gets no reply (a broadcast write) and waits for nothing after it.
    void send(const Bytes& request, long long& elapsedMs);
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
    // Leaves the silence owed, then writes the request; when the write began.
    Link::Clock::time_point writeRequest(const Bytes& request);
    // Waits for input until `deadline` and appends it to `input`; false when the wait is to
    // end: cut short or lost.
    bool pull(Link::Clock::time_point deadline, std::vector<std::uint8_t>& input);

    PortTarget target_;
    std::unique_ptr<Link> link_;
    LineSettings settings_;
    bool echo_ = false;
    bool settingsGiven_ = false;
    Rs485Mode rs485_ = Rs485Mode::Off;
    std::function<bool()> cut_;
    End end_ = End::Waited;
    std::string lost_;
    LineQuiet quiet_;
    std::optional<std::chrono::microseconds> response_;
};

} // namespace cli
