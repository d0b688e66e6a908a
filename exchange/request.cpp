#include "exchange/request.h"

namespace exchange {

namespace {

std::int32_t FirstValue(const Request& r) {
    return r.values.empty() ? 0 : r.values.front();
}

// The read type of ModbusRtuProcess for a read function; TYPE_NONE for any other.
std::uint8_t ReadType(std::uint8_t function) {
    switch (function) {
    case 0x01:
        return READ_COILS;
    case 0x02:
        return READ_INPUTS;
    case 0x03:
        return READ_REGISTERS;
    default:
        return TYPE_NONE;
    }
}

} // namespace

bool IsWrite(std::uint8_t function) {
    return function == 0x05 || function == 0x06 || function == 0x0F || function == 0x10;
}

bool ReadsBits(std::uint8_t function) {
    return function == 0x01 || function == 0x02;
}

Frame BuildFrame(const Request& r) {
    Frame f;
    const auto count = static_cast<std::uint8_t>(r.count);
    switch (r.function) {
    case 0x01:
    case 0x02:
        // Past the console's one-byte quantity, the two-byte builder.
        if (r.count > 0xFF) {
            BuildReadBits(r.station, r.function, r.address, r.count, f.bytes, f.info);
            break;
        }
        [[fallthrough]];
    case 0x03:
        ModbusRtuProcess(MODE_BUILD_READ, r.station, ReadType(r.function), r.address, count, 1,
                         f.bytes, {}, f.info, {});
        break;
    case 0x04:
        BuildReadInputRegisters(r.station, r.address, count, f.bytes, f.info);
        break;
    case 0x05:
        ModbusRtuProcess(MODE_BUILD_WRITE, r.station, WRITE_COIL, r.address, 1, FirstValue(r),
                         f.bytes, {}, f.info, {});
        break;
    case 0x06:
        ModbusRtuProcess(MODE_BUILD_WRITE, r.station, WRITE_REGISTER, r.address, 1,
                         FirstValue(r), f.bytes, {}, f.info, {});
        break;
    case 0x0F:
        BuildWriteCoils(r.station, r.address, static_cast<int>(r.count), r.values, f.bytes,
                        f.info);
        break;
    case 0x10:
        BuildWriteRegisters(r.station, r.address, static_cast<int>(r.count), r.values, f.bytes,
                            f.info);
        break;
    default:
        break;
    }
    return f;
}

} // namespace exchange
