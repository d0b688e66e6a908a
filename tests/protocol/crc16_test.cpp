#include "tests/protocol/receive_store.h"

#include <gtest/gtest.h>

namespace {

// Published Modbus RTU frames; each ends in its CRC, low byte first.
const char* const kPrintedFrames[] = {
    "01 03 00 00 00 0A C5 CD",
    "01 06 00 00 12 34 84 BD",
    "01 05 00 00 FF 00 8C 3A",
    "00 03 4D 00 00 01 92 B7",
    "01 03 4D 01 00 01 C2 A6",
    "00 06 4D 00 00 02 1E B6",
    "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C",
    "01 10 00 00 00 00 00 09 50",
    "01 83 02 C0 F1",
    "01 01 01 05 91 8B",
    "01 03 04 12 34 56 78 81 07",
    "01 03 00 20 F0",
    "01 81 02 C1 91",
    "01 02 00 00 00 0A F8 0D",
};

TEST(ModbusCrc16, MatchesPrintedFrames) {
    for (const char* text : kPrintedFrames) {
        SCOPED_TRACE(text);
        const Bytes frame = Frame(text);
        const auto length = static_cast<std::uint8_t>(frame.size() - 2);
        const std::uint16_t crc = ModbusCrc16(frame.data(), length);
        EXPECT_EQ(crc & 0xFF, frame[length]);
        EXPECT_EQ(crc >> 8, frame[length + 1U]);
    }
}

// The tests' own CRC, which frames too long to print take, against the same printed frames.
TEST(TestCrc, MatchesPrintedFrames) {
    for (const char* text : kPrintedFrames) {
        SCOPED_TRACE(text);
        const Bytes frame = Frame(text);
        EXPECT_EQ(WithTestCrc(Bytes(frame.begin(), frame.end() - 2)), frame);
    }
}

TEST(ModbusCrc16, EmptyRunIsInitialValue) {
    const std::uint8_t none = 0x55;
    EXPECT_EQ(ModbusCrc16(&none, 0), 0xFFFF);
}

TEST(ModbusCrc16, FullEightBitLengthCoversAll255Bytes) {
    // A frame followed by its own CRC checks to zero; a 255-byte run shows no byte is dropped.
    Bytes frame(253);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    frame = WithTestCrc(frame);
    EXPECT_EQ(ModbusCrc16(frame.data(), 255), 0x0000);
    frame[254] ^= 0x01;
    EXPECT_NE(ModbusCrc16(frame.data(), 255), 0x0000);
}

} // namespace
