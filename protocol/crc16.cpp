// Modbus CRC-16, bit by bit: frames are short and one is built per user action, so no table.
#include "protocol/modbus_rtu.h"

std::uint16_t ModbusCrc16(const std::uint8_t* bytes, std::uint8_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool lsb = (crc & 1U) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (lsb) {
                crc ^= 0xA001;
            }
        }
    }
    return crc;
}
