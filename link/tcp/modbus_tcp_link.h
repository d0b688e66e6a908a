// Modbus TCP to a server or gateway ("modbus-tcp:HOST[:PORT]", port 502 by default), behind
// the same interface as a serial line: the PDU of each RTU request frame written goes out in
// an MBAP ADU (transaction id, unit id = station, no CRC), and the reply to it comes back
// whole as its unit id and PDU, with nothing behind it (framesReplies). TCP checked the
// bytes, so there is no CRC to judge: exchange::JudgeFramed judges the PDU.
#pragma once

#include "link/tcp/tcp_link.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::string_view kModbusTcpPrefix = "modbus-tcp:";

class ModbusTcpLink : public Link {
public:
    // `name` as given ("modbus-tcp:plc", or "COM1" through RAVELIN_COM1); the device is the
    // server's with its port ("modbus-tcp:plc:502").
    ModbusTcpLink(std::string name, TcpEndpoint endpoint,
                  std::chrono::milliseconds connectTimeout = TcpLink::kConnectTimeout);

    void open(const LineSettings& settings) override;
    void close() override { tcp_.close(); }
    bool isOpen() const override { return tcp_.isOpen(); }
    void apply(const LineSettings& settings) override { tcp_.apply(settings); }
    bool settingsApplied() const override { return false; }

    // `bytes` is one whole RTU request frame with its CRC.
    void write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) override;
    std::size_t take(std::vector<std::uint8_t>& into, std::size_t max) override;
    bool waitReadable(Clock::time_point deadline) override;
    void discardInput() override;
    bool framesReplies() const override { return true; }

    platform::Handle watchHandle() const override { return tcp_.watchHandle(); }
    std::string lost() override { return tcp_.lost(); }

    std::string name() const override { return tcp_.name(); }
    std::string device() const override { return tcp_.device(); }
    std::string notice() const override { return tcp_.notice(); }

private:
    void pump();
    void frameReplies();
    bool answersPending(std::span<const std::uint8_t> adu) const;

    TcpLink tcp_;
    std::uint16_t transaction_ = 0;
    bool pending_ = false;             // a request waits for its reply
    std::uint16_t pendingId_ = 0;      // its transaction id
    std::vector<std::uint8_t> stream_; // received, not yet framed
    std::vector<std::uint8_t> ready_;  // the reply's unit id and PDU, not yet taken
};

// The link a "modbus-tcp:HOST[:PORT]" device leads to, called `name` when given; nullptr for
// any other device. One with that prefix but no endpoint throws SerialError.
std::unique_ptr<Link> MakeModbusTcpLink(const std::string& device, const std::string& name = {});
