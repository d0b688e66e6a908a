// Request frames of functions 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0F and 0x10: each a PDU
// in RTU framing.
#include "protocol/modbus_rtu.h"
#include "protocol/rtu_frame.h"

#include <array>

namespace {

constexpr std::size_t kFixedFrameLength = 8;

// Going through unsigned makes the shift well defined for negative values, and whatever lies above
// bit 15 is dropped: 0x12345 gives 0x23 here and 0x45 in LowByte, -1 gives 0xFF in both.
std::uint8_t HighByte(std::int32_t value) {
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> 8) & 0xFFU);
}

std::uint8_t LowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFU);
}

// The PDU of `function` and `data` behind `slave`, with its CRC; the frame's length, or 0
// when it does not fit.
std::size_t Frame(std::uint8_t slave, std::uint8_t function, std::span<const std::uint8_t> data,
                  std::span<std::uint8_t> frame) {
    // Two things can refuse the request: Pdu::Of when the data leaves no room for the function
    // code, and WrapRtu when `frame` is too short. Both come out as 0, with `frame` untouched.
    const auto pdu = protocol::Pdu::Of(static_cast<protocol::Function>(function), data);
    return pdu ? protocol::WrapRtu({slave, *pdu}, frame) : 0;
}

// Called only once the frame is written, so a refused request leaves `info` as the previous one
// set it. The reply checks compare a reply's second byte with exceptionCode: a read under 0x03
// waits for 0x83.
void Expect(ExpectedReply& info, std::uint8_t expectedLength, std::uint8_t function,
            std::size_t requestLength) {
    info.expectedLength = expectedLength;
    info.exceptionCode = static_cast<std::uint8_t>(function + 0x80);
    info.requestLength = static_cast<std::uint8_t>(requestLength);
}

// Every fixed request is slave, function, two 16-bit words and the CRC.
void BuildFixedFrame(std::uint8_t slave, std::uint8_t function, std::int32_t word1,
                     std::uint8_t word2High, std::uint8_t word2Low, std::uint8_t expectedLength,
                     std::span<std::uint8_t> frame, ExpectedReply& info) {
    // The start address goes out high byte first, cut to 16 bits. These four bytes plus station,
    // function and CRC make up the 8 of kFixedFrameLength.
    const std::uint8_t data[] = {HighByte(word1), LowByte(word1), word2High, word2Low};
    if (frame.size() < kFixedFrameLength || Frame(slave, function, data, frame) == 0) {
        return;
    }
    Expect(info, expectedLength, function, kFixedFrameLength);
}

// Slave, function, byte count, ceil(quantity / 8) data bytes, CRC.
std::uint8_t BitReplyLength(std::uint8_t quantity) {
    // Rounds up to whole bytes: 10 bits need 1 + 1 = 2, so a 7-byte reply. The largest quantity,
    // 255, gives 32 + 5 = 37, so nothing wraps here.
    const int bytes = (quantity >> 3) + ((quantity & 7) != 0 ? 1 : 0);
    return static_cast<std::uint8_t>(bytes + 5);
}

// Slave, function, byte count, two bytes per register, CRC. 8-bit arithmetic on purpose:
// above 125 registers the expected length wraps.
std::uint8_t RegisterReplyLength(std::uint8_t quantity) {
    // 125 registers give 250 + 5 = 255, the last length that fits; 126 give 252 + 5, which wraps
    // to 1.
    const auto doubled = static_cast<std::uint8_t>(quantity * 2);
    return static_cast<std::uint8_t>(doubled + 5);
}

} // namespace

// The quantity is a single byte, so its high byte on the wire is a constant 0. BuildReadBits takes
// quantities that need both bytes.
void BuildReadCoils(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                    std::span<std::uint8_t> frame, ExpectedReply& info) {
    BuildFixedFrame(slave, 0x01, start, 0x00, quantity, BitReplyLength(quantity), frame, info);
}

void BuildReadInputs(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                     std::span<std::uint8_t> frame, ExpectedReply& info) {
    BuildFixedFrame(slave, 0x02, start, 0x00, quantity, BitReplyLength(quantity), frame, info);
}

void BuildReadRegisters(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                        std::span<std::uint8_t> frame, ExpectedReply& info) {
    BuildFixedFrame(slave, 0x03, start, 0x00, quantity, RegisterReplyLength(quantity), frame, info);
}

void BuildReadInputRegisters(std::uint8_t slave, std::int32_t start, std::uint8_t quantity,
                             std::span<std::uint8_t> frame, ExpectedReply& info) {
    BuildFixedFrame(slave, 0x04, start, 0x00, quantity, RegisterReplyLength(quantity), frame, info);
}

void BuildWriteCoil(std::uint8_t slave, std::int32_t coilAddress, bool on,
                    std::span<std::uint8_t> frame, ExpectedReply& info) {
    // On travels as the word 0xFF00 and off as 0x0000. The device echoes the request, hence the
    // expected length of 8.
    const std::uint8_t state = on ? 0xFF : 0x00;
    BuildFixedFrame(slave, 0x05, coilAddress, state, 0x00, 8, frame, info);
}

void BuildWriteRegister(std::uint8_t slave, std::int32_t registerAddress, std::int32_t value,
                        std::span<std::uint8_t> frame, ExpectedReply& info) {
    BuildFixedFrame(slave, 0x06, registerAddress, HighByte(value), LowByte(value), 8, frame, info);
}

void BuildWriteRegisters(std::uint8_t slave, std::int32_t start, int quantity,
                         std::span<const std::int32_t> values, std::span<std::uint8_t> frame,
                         ExpectedReply& info) {
    // Above 123 registers the frame no longer fits the one-byte request length.
    if (quantity < 0 || quantity > kMaxWriteRegisters) {
        return;
    }
    // Converted only after the range test, since a negative quantity would turn into a huge
    // unsigned count.
    const auto count = static_cast<std::size_t>(quantity);
    // The 9 are station, function, start, quantity, byte count and CRC; two registers make 13
    // bytes, 123 make 255.
    const std::size_t length = 2 * count + 9;
    // Both spans are tested before anything is written, so a refusal changes neither `frame` nor
    // `info`. Extra entries in `values` are ignored.
    if (frame.size() < length || values.size() < count) {
        return;
    }
    std::array<std::uint8_t, protocol::kMaxPduSize> data{};
    data[0] = HighByte(start);
    data[1] = LowByte(start);
    data[2] = 0x00;
    data[3] = static_cast<std::uint8_t>(count);
    data[4] = static_cast<std::uint8_t>(2 * count);
    for (std::size_t k = 0; k < count; ++k) {
        data[5 + 2 * k] = HighByte(values[k]);
        data[6 + 2 * k] = LowByte(values[k]);
    }
    // Frame adds station, function and CRC itself, so those 4 bytes come off the length: two
    // registers leave 9 bytes of data.
    if (Frame(slave, 0x10, std::span(data).first(length - 4), frame) == 0) {
        return;
    }
    Expect(info, 8, 0x10, length);
}

void BuildReadBits(std::uint8_t slave, std::uint8_t function, std::int32_t start, unsigned quantity,
                   std::span<std::uint8_t> frame, ExpectedReply& info) {
    if ((function != 0x01 && function != 0x02) || quantity < 1 || quantity > kMaxReadBits) {
        return;
    }
    // The length must fit a byte: 2000 bits give 250 + 5 = 255.
    const auto replyLength = static_cast<std::uint8_t>((quantity + 7) / 8 + 5);
    BuildFixedFrame(slave, function, start, HighByte(static_cast<std::int32_t>(quantity)),
                    LowByte(static_cast<std::int32_t>(quantity)), replyLength, frame, info);
}

void BuildWriteCoils(std::uint8_t slave, std::int32_t start, int quantity,
                     std::span<const std::int32_t> values, std::span<std::uint8_t> frame,
                     ExpectedReply& info) {
    if (quantity < 1 || quantity > kMaxWriteCoils) {
        return;
    }
    const auto count = static_cast<std::size_t>(quantity);
    const std::size_t dataBytes = (count + 7) / 8;
    const std::size_t length = dataBytes + 9;
    if (frame.size() < length || values.size() < count) {
        return;
    }
    // The zero fill matters: the loop below only sets bits, so coils that are off and the unused
    // top bits of the last byte rely on it.
    std::array<std::uint8_t, protocol::kMaxPduSize> data{};
    data[0] = HighByte(start);
    data[1] = LowByte(start);
    data[2] = HighByte(quantity);
    data[3] = LowByte(quantity);
    data[4] = static_cast<std::uint8_t>(dataBytes);
    for (std::size_t k = 0; k < count; ++k) {
        if (values[k] != 0) {
            // Coils fill each byte from the lowest bit up: k = 9 sets bit 1 (0x02) of data[6]. Any
            // nonzero value counts as on.
            data[5 + k / 8] = static_cast<std::uint8_t>(data[5 + k / 8] | (1U << (k % 8)));
        }
    }
    if (Frame(slave, 0x0F, std::span(data).first(length - 4), frame) == 0) {
        return;
    }
    Expect(info, 8, 0x0F, length);
}
