// A line to a serial device server over TCP ("tcp:HOST:PORT"): the same RTU frames go out
// on the connection and what the server's serial port receives comes back. The line
// settings are the server's own, so none are applied here; a dropped connection is a lost
// line, as a pulled adapter is.
#pragma once

#include "link/link.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct TcpEndpoint {
    std::string host; // a name, an IPv4 address, or an IPv6 address without its brackets
    std::string port; // decimal 1..65535
};

// "HOST:PORT", "[v6]:PORT", or without ":PORT" when `defaultPort` is not empty; nullopt when
// the text is not one of those.
std::optional<TcpEndpoint> ParseEndpoint(std::string_view text, std::string_view defaultPort = {});

// The prefix of port names that lead to a serial device server.
inline constexpr std::string_view kTcpPrefix = "tcp:";

class TcpLink : public Link {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{3000};

    // `device` is the port name that leads here ("tcp:host:4001"), for messages and the
    // journal; `name` the one it was opened by ("COM1" through RAVELIN_COM1), else `device`.
    TcpLink(std::string device, TcpEndpoint endpoint,
            std::chrono::milliseconds connectTimeout = kConnectTimeout, std::string name = {});
    ~TcpLink() override;
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    void open(const LineSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    void apply(const LineSettings& settings) override;
    bool settingsApplied() const override { return false; }

    void write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) override;
    std::size_t take(std::vector<std::uint8_t>& into, std::size_t max) override;
    bool waitReadable(Clock::time_point deadline) override;
    void discardInput() override;

    platform::Handle watchHandle() const override;
    std::string lost() override;

    std::string name() const override { return name_; }
    std::string device() const override { return device_; }
    // Says, after each open, that the settings are not applied.
    std::string notice() const override;

private:
    std::string where() const;
    [[noreturn]] void fail(const std::string& what) const;
    void requireUsable() const;
    void noteLoss(const std::string& reason);

    std::string device_;
    std::string name_;
    TcpEndpoint endpoint_;
    std::chrono::milliseconds connectTimeout_;
    platform::Handle socket_ = -1;
    std::string lost_; // why the connection is gone; empty while it is fine
};

// The link a "tcp:HOST:PORT" device leads to, called `name` ("COM1") when given; nullptr when
// `device` does not begin with "tcp:". One that begins with it but names no endpoint throws
// SerialError.
std::unique_ptr<Link> MakeTcpLink(const std::string& device, const std::string& name = {});
