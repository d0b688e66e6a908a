// The console's single entry to the protocol core. Unknown modes and types do nothing at all:
// the write engine builds an FC16 frame itself and then calls mode 3 with type 0 to keep it.
#include "protocol/modbus_rtu.h"

namespace {

enum : std::uint8_t {
    kModeBuildRead = 1,
    kModeCheckRead = 2,
    kModeBuildWrite = 3,
    kModeCheckWrite = 4,
};

enum : std::uint8_t {
    kReadInputs = 1,
    kReadRegisters = 3,
    kReadCoils = 4,
};

enum : std::uint8_t {
    kWriteCoil = 1,
    kWriteRegister = 2,
};

} // namespace

void BuildReadRequest(std::uint8_t slave, std::uint8_t type, std::int32_t address,
                      std::uint8_t count, std::span<std::uint8_t> request, ExchangeInfo& info) {
    switch (type) {
    case kReadInputs:
        BuildReadInputs(slave, address, count, request, info);
        break;
    case kReadRegisters:
        BuildReadRegisters(slave, address, count, request, info);
        break;
    case kReadCoils:
        BuildReadCoils(slave, address, count, request, info);
        break;
    default:
        break;
    }
}

void CheckReadResponse(std::uint8_t type, std::uint8_t bitIndex,
                       std::span<const std::uint8_t> reply, const ExchangeInfo& info,
                       std::span<std::uint8_t> result) {
    switch (type) {
    case kReadInputs:
    case kReadCoils:
        CheckBitResponse(reply, result, info, bitIndex);
        break;
    case kReadRegisters:
        CheckRegisterResponse(reply, result, info);
        break;
    default:
        break;
    }
}

void BuildWriteRequest(std::uint8_t slave, std::uint8_t type, std::int32_t address,
                       std::int32_t value, std::span<std::uint8_t> request, ExchangeInfo& info) {
    switch (type) {
    case kWriteCoil:
        // Any non-zero value means ON, so the whole value is tested, not its low 16 bits.
        BuildWriteCoil(slave, address, value != 0, request, info);
        break;
    case kWriteRegister:
        BuildWriteRegister(slave, address, value, request, info);
        break;
    default:
        break;
    }
}

void ModbusRtuProcess(std::uint8_t mode, std::uint8_t slave, std::uint8_t type,
                      std::int32_t address, std::uint8_t count, std::int32_t value,
                      std::span<std::uint8_t> request, std::span<const std::uint8_t> reply,
                      ExchangeInfo& info, std::span<std::uint8_t> result) {
    switch (mode) {
    case kModeBuildRead:
        BuildReadRequest(slave, type, address, count, request, info);
        break;
    case kModeCheckRead:
        CheckReadResponse(type, count, reply, info, result);
        break;
    case kModeBuildWrite:
        BuildWriteRequest(slave, type, address, value, request, info);
        break;
    case kModeCheckWrite:
        CheckWriteResponse(reply, info, result);
        break;
    default:
        break;
    }
}
