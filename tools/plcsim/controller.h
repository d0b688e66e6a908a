// The simulated controller: its data tables, its two parameter registers and the decision
// which request gets which reply. Reads and writes are answered by libmodbus's modbus_reply;
// exceptions, the server ID (0x11), return query data (0x08/00) and device identification
// (0x2B/0x0E) by the controller itself.
#pragma once

#include "map_tables.h"
#include "options.h"

#include <cstdint>
#include <memory>
#include <modbus.h>
#include <span>
#include <vector>

namespace plcsim {

inline constexpr std::uint16_t kAddressRegister = 0x4D00;
inline constexpr std::uint16_t kBaudRegister = 0x4D01;

// What report server ID (0x11) gives after the server ID and run status: this device's own
// name, not that of the library it is built on.
inline constexpr char kIdentity[] = "Ravelin plcsim " RAVELIN_VERSION;

// The speed of a baud-rate code: 0 = 9600, 1 = 19200; 0 for any other code.
int BaudOfCode(int code);

class Controller {
public:
    explicit Controller(const Options& options);
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    bool Ready() const { return ctx_ != nullptr && map_ != nullptr && pipe_[0] >= 0; }

    // The reply to one request with a good CRC; empty when a real device stays silent.
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> request);

    int Address() const { return address_; }
    int BaudCode() const { return baudCode_; }

private:
    void FillPattern();
    bool TouchesParameters(std::span<const std::uint8_t> request) const;
    int ExceptionFor(std::span<const std::uint8_t> request) const;
    int RuleFor(std::span<const std::uint8_t> request) const;
    bool ParameterWriteValid(std::span<const std::uint8_t> request) const;
    bool MasksParameters(std::span<const std::uint8_t> request) const;
    std::vector<std::uint8_t> Captured();
    std::vector<std::uint8_t> ReplyThroughLibmodbus(std::span<const std::uint8_t> request);
    static std::vector<std::uint8_t> ExceptionReply(std::span<const std::uint8_t> request,
                                                    std::uint8_t code);
    std::vector<std::uint8_t> ServerId(std::span<const std::uint8_t> request) const;
    void TakeParameters();

    const Options& options_;
    int address_;
    int baudCode_;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
    std::unique_ptr<MapTables> mapped_; // --map
    int pipe_[2] = {-1, -1}; // libmodbus writes its reply here, so it can be shaped before sending
};

} // namespace plcsim
