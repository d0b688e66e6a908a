// Byte-level helpers of the simulated controller: CRC, request lengths, address ranges, hex text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace plcsim {

inline constexpr std::size_t kMaxFrame = 256; // Modbus RTU ADU limit

// The Modbus CRC-16 (reflected 0xA001, start 0xFFFF); kept here so the simulator checks
// requests independently of the console's own protocol core.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// True when the last two bytes are the CRC of the rest, low byte first.
bool HasValidCrc(std::span<const std::uint8_t> frame);

// Appends the CRC, low byte first.
void AppendCrc(std::uint8_t* frame, std::size_t& length);

// Length of a whole request, CRC included, as far as the first bytes tell it.
// 0: more bytes are needed to know; nullopt: not a request this device can frame.
std::optional<std::size_t> RequestLength(std::span<const std::uint8_t> head);

// Why a frame read up to a silence is no request this device may answer; empty when it is
// one. A frame of an unsupported function with a good CRC is a request (for exception 01).
std::string FrameProblem(std::span<const std::uint8_t> frame);

// The functions this device serves; any other gets exception 01, illegal function.
bool IsSupportedFunction(std::uint8_t function);

// True for a write of several coils (0x0F) or registers (0x10) whose byte count is not the
// one its quantity gives (quantity / 8 rounded up, 2 x quantity): exception 03 answers it,
// however long the frame is.
bool ByteCountDisagrees(std::span<const std::uint8_t> request);

// True for the functions that change the tables (0x05, 0x06, 0x0F, 0x10, 0x16, 0x17): a
// broadcast of one is carried out.
bool Writes(std::uint8_t function);

// The 16-bit word at `at`, high byte first.
inline std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

// Register or coil addresses a request touches: [first, first + count).
struct AddressRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool Contains(std::uint32_t address) const {
        return address >= first && address - first < count;
    }
    bool Overlaps(std::uint32_t lo, std::uint32_t hi) const {
        return first <= hi && lo < first + count;
    }
};

// A read or write of quantity 0 still touches its start address, so an exception set there
// answers it. nullopt for requests without an address field.
std::optional<AddressRange> TouchedRange(std::span<const std::uint8_t> request);

// True for functions that write holding registers (0x06, 0x10).
bool WritesRegisters(std::uint8_t function);

// "01 03 00 00" (upper case, blank separated).
std::string HexText(std::span<const std::uint8_t> bytes);

} // namespace plcsim
