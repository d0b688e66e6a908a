// The console's single entry to the protocol core. Unknown modes and types do nothing at all:
// the write engine builds an FC16 frame itself and then calls mode 3 with type 0 to keep it.
#include "protocol/modbus_rtu.h"

void BuildReadRequest(std::uint8_t slave, std::uint8_t type, std::int32_t address,
                      std::uint8_t count, std::span<std::uint8_t> request, ExpectedReply& info) {
    switch (type) {
    case READ_INPUTS:
        BuildReadInputs(slave, address, count, request, info);
        break;
    case READ_REGISTERS:
        BuildReadRegisters(slave, address, count, request, info);
        break;
    case READ_COILS:
        BuildReadCoils(slave, address, count, request, info);
        break;
    default:
        break;
    }
}

void CheckReadResponse(std::uint8_t type, std::uint8_t bitIndex,
                       std::span<const std::uint8_t> reply, const ExpectedReply& info,
                       std::span<std::uint8_t> result) {
    switch (type) {
    case READ_INPUTS:
    case READ_COILS:
        CheckBitResponse(reply, result, info, bitIndex);
        break;
    case READ_REGISTERS:
        CheckRegisterResponse(reply, result, info);
        break;
    default:
        break;
    }
}

void BuildWriteRequest(std::uint8_t slave, std::uint8_t type, std::int32_t address,
                       std::int32_t value, std::span<std::uint8_t> request, ExpectedReply& info) {
    switch (type) {
    case WRITE_COIL:
        // Any non-zero value means ON, so the whole value is tested, not its low 16 bits.
        BuildWriteCoil(slave, address, value != 0, request, info);
        break;
    case WRITE_REGISTER:
        BuildWriteRegister(slave, address, value, request, info);
        break;
    default:
        break;
    }
}

void ModbusRtuProcess(std::uint8_t mode, std::uint8_t slave, std::uint8_t type,
                      std::int32_t address, std::uint8_t count, std::int32_t value,
                      std::span<std::uint8_t> request, std::span<const std::uint8_t> reply,
                      ExpectedReply& info, std::span<std::uint8_t> result) {
    switch (mode) {
    case MODE_BUILD_READ:
        BuildReadRequest(slave, type, address, count, request, info);
        break;
    case MODE_CHECK_READ:
        CheckReadResponse(type, count, reply, info, result);
        break;
    case MODE_BUILD_WRITE:
        BuildWriteRequest(slave, type, address, value, request, info);
        break;
    case MODE_CHECK_WRITE:
        CheckWriteResponse(reply, info, result);
        break;
    default:
        break;
    }
}
