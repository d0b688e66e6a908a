// A serial line on the Win32 COMM API: "\\.\COMn" opened for overlapped I/O, its line set
// through a DCB, every wait bounded by the caller's deadline through COMMTIMEOUTS and the
// overlapped result. RS-485 direction by RTS_CONTROL_TOGGLE where the driver takes it, else
// RTS switched around each send (EscapeCommFunction), once the bytes are out. Windows only.
#pragma once

#include "link/link.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Win32SerialLink : public Link {
public:
    // `port` is "COM1" (any COMn), or a device path of its own ("\\.\CNCA0").
    explicit Win32SerialLink(std::string port, Rs485Mode rs485 = Rs485Mode::Off);
    ~Win32SerialLink() override;
    Win32SerialLink(const Win32SerialLink&) = delete;
    Win32SerialLink& operator=(const Win32SerialLink&) = delete;

    void open(const LineSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    void apply(const LineSettings& settings) override;

    void write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) override;
    std::size_t take(std::vector<std::uint8_t>& into, std::size_t max) override;
    bool waitReadable(Clock::time_point deadline) override;
    void discardInput() override;

    // The comm HANDLE itself.
    platform::Handle watchHandle() const override;
    std::string lost() override;

    std::string name() const override { return port_; }
    std::string device() const override { return port_; }
    Rs485State rs485() const override { return rs485_; }

    // Received bytes the driver had to drop (CE_OVERRUN, CE_RXOVER) since open.
    std::size_t overruns() const { return overruns_; }

private:
    std::size_t queued();               // bytes waiting in the driver; notes errors and losses
    void fail(const std::string& what); // marks the line lost when the system says so; throws
    void requireOpen();
    unsigned long read(std::vector<std::uint8_t>& into, std::size_t count);
    void setReadTimeout(bool atOnce);
    std::string path() const;
    void startDirection();
    void switchRts(bool sending);

    std::string port_;
    void* handle_ = nullptr;      // HANDLE; null when closed
    void* readEvent_ = nullptr;   // manual-reset events for the overlapped calls
    void* writeEvent_ = nullptr;
    std::vector<std::uint8_t> pending_; // what waitReadable took to see that input came
    std::string lost_;
    std::size_t overruns_ = 0;
    Rs485Mode rs485Mode_;
    Rs485State rs485_;
    unsigned long rtsControl_; // the DCB's fRtsControl that every apply() keeps
};
