/*
 * Checks the request builders against known frames, and checks the ExpectedReply they fill for the
 * later reply checks. The tables hold small lambdas that bind the arguments of one builder call,
 * so a single loop can run different builders on a fresh buffer and compare the bytes and the
 * info. ExpectedReply is written in the order reply length, function with 0x80 set, request
 * length. Separate tests cover the eight-bit wrap of the reply length, the largest writes, and
 * refused calls, which must leave both buffer and info as they were.
 */
#include "tests/protocol/receive_store.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Builder = std::function<void(std::span<std::uint8_t>, ExpectedReply&)>;

// A builder call with its fixed arguments, the complete frame it must write including the CRC, and
// the info it must leave for the reply checks.
struct FrameCase {
    const char* name;
    Builder build;
    const char* frame;
    ExpectedReply info;
};

// A read reply has five bytes around its data: station, function, byte count and two of CRC. Ten
// registers therefore expect 5 + 20 = 25, ten inputs 5 + 2 = 7, and 2000 coils 5 + 250 = 255, the
// most one byte holds. Writes expect an eight-byte echo. A multiple write request is nine bytes
// plus data, so three registers make 15 and ten coils 11. The rows with oversized addresses must
// give the same frames as their plain counterparts.
const FrameCase kFrameCases[] = {
    {"ten holding registers",
     [](auto f, auto& i) { BuildReadRegisters(1, 0, 10, f, i); },
     "01 03 00 00 00 0A C5 CD",
     {25, 0x83, 8}},
    {"station address register",
     [](auto f, auto& i) { BuildReadRegisters(0, 0x4D00, 1, f, i); },
     "00 03 4D 00 00 01 92 B7",
     {7, 0x83, 8}},
    {"baud code register",
     [](auto f, auto& i) { BuildReadRegisters(1, 0x4D01, 1, f, i); },
     "01 03 4D 01 00 01 C2 A6",
     {7, 0x83, 8}},
    {"ten discrete inputs",
     [](auto f, auto& i) { BuildReadInputs(1, 0, 10, f, i); },
     "01 02 00 00 00 0A F8 0D",
     {7, 0x82, 8}},
    {"coil ON",
     [](auto f, auto& i) { BuildWriteCoil(1, 0, true, f, i); },
     "01 05 00 00 FF 00 8C 3A",
     {8, 0x85, 8}},
    {"single register",
     [](auto f, auto& i) { BuildWriteRegister(1, 0, 0x1234, f, i); },
     "01 06 00 00 12 34 84 BD",
     {8, 0x86, 8}},
    {"station address write",
     [](auto f, auto& i) { BuildWriteRegister(0, 0x4D00, 2, f, i); },
     "00 06 4D 00 00 02 1E B6",
     {8, 0x86, 8}},
    {"read start address keeps its low 16 bits",
     [](auto f, auto& i) { BuildReadRegisters(1, 0x7FFF0000, 10, f, i); },
     "01 03 00 00 00 0A C5 CD",
     {25, 0x83, 8}},
    {"register address and value keep their low 16 bits",
     [](auto f, auto& i) { BuildWriteRegister(1, 0x10000, 0x51234, f, i); },
     "01 06 00 00 12 34 84 BD",
     {8, 0x86, 8}},
    {"coil address keeps its low 16 bits",
     [](auto f, auto& i) { BuildWriteCoil(1, -65536, true, f, i); },
     "01 05 00 00 FF 00 8C 3A",
     {8, 0x85, 8}},
    {"three registers",
     [](auto f, auto& i) {
         const std::int32_t values[] = {0x123, 0x12, 0x1214};
         BuildWriteRegisters(1, 0, 3, values, f, i);
     },
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C",
     {8, 0x90, 15}},
    {"values keep their low 16 bits",
     [](auto f, auto& i) {
         // The low 16 bits are 0x0123, 0x0012 and 0x1214, and the start address 0x30000 becomes 0,
         // so this row must give the same frame as the one before. The negative value shows that
         // the cut works on the two's complement bits.
         const std::int32_t values[] = {0x70123, -0x10000 + 0x12, 0x11214};
         BuildWriteRegisters(1, 0x30000, 3, values, f, i);
     },
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C",
     {8, 0x90, 15}},
    {"no registers",
     [](auto f, auto& i) { BuildWriteRegisters(1, 0, 0, {}, f, i); },
     "01 10 00 00 00 00 00 09 50",
     {8, 0x90, 9}},
    // The two-byte bit reads: the longest reply fills the one-byte expected length.
    {"2000 coils",
     [](auto f, auto& i) { BuildReadBits(1, 0x01, 0, 2000, f, i); },
     "01 01 00 00 07 D0 3F A6",
     {255, 0x81, 8}},
    {"256 discrete inputs",
     [](auto f, auto& i) { BuildReadBits(1, 0x02, 0x10, 256, f, i); },
     "01 02 00 10 01 00 78 5F",
     {37, 0x82, 8}},
    // Function 15, the standard's own example: coils 20..29, the first in bit 0.
    {"ten coils written",
     [](auto f, auto& i) {
         // The first eight states set bits 0, 2, 3, 6 and 7: 1 + 4 + 8 + 64 + 128 = 0xCD. The
         // remaining two give 0x01, with the unused upper bits left 0.
         const std::int32_t states[] = {1, 0, 1, 1, 0, 0, 1, 1, 1, 0};
         BuildWriteCoils(0x11, 0x13, 10, states, f, i);
     },
     "11 0F 00 13 00 0A 02 CD 01 BF 0B",
     {8, 0x8F, 11}},
    {"any non-zero state is ON",
     [](auto f, auto& i) {
         // 2 and -1 both count as ON, giving bits 0 and 1, so the data byte is 0x03. Taking just
         // the lowest bit of each state would lose the 2.
         const std::int32_t states[] = {2, -1, 0};
         BuildWriteCoils(1, 0, 3, states, f, i);
     },
     "01 0F 00 00 00 03 01 03 CF 56",
     {8, 0x8F, 10}},
};

TEST(RequestBuilders, WritePrintedFramesByteForByte) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        const Bytes expected = Frame(c.frame);
        // The buffer is longer than the frames in the table and pre-filled, so there is a byte
        // after each frame that can show a stray write.
        Bytes buffer(kMaxRequestLength, kUntouched);
        ExpectedReply info;
        c.build(buffer, info);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + expected.size()), expected);
        // Only the first byte after the frame is looked at, which is enough to notice a frame that
        // runs on by one byte.
        EXPECT_EQ(buffer[expected.size()], kUntouched) << "wrote past the frame";
        EXPECT_EQ(info, c.info);
    }
}

// A read whose quantity is the only thing that varies. Both quantity and expected length are
// bytes, which is what makes the wrap visible.
struct LengthCase {
    const char* name;
    std::function<void(std::uint8_t, std::span<std::uint8_t>, ExpectedReply&)> build;
    std::uint8_t quantity;
    std::uint8_t expectedLength;
};

// Station 1 and start address 0 are fixed here, since neither has a part in the reply length.
const auto kCoils = [](std::uint8_t q, auto f, auto& i) { BuildReadCoils(1, 0, q, f, i); };
const auto kInputs = [](std::uint8_t q, auto f, auto& i) { BuildReadInputs(1, 0, q, f, i); };
const auto kRegisters = [](std::uint8_t q, auto f, auto& i) { BuildReadRegisters(1, 0, q, f, i); };

// Bit reads expect 5 plus the quantity divided by eight, rounded up: 9 gives 7 and 255 gives 37.
// Register reads expect 5 + 2 x quantity modulo 256: 125 gives 255, 126 gives 257 and so 1, and
// 254 gives 513 and so 1 again. The builders accept these quantities and store the wrapped length,
// so a caller can't tell the real length from the info above 125 registers.
const LengthCase kLengthCases[] = {
    {"coils 0 expect bare header", kCoils, 0, 5},
    {"coils 8 fill one byte", kCoils, 8, 6},
    {"coils 9 spill into a second byte", kCoils, 9, 7},
    {"coils 255 at most 37", kCoils, 255, 37},
    {"inputs 9 like coils", kInputs, 9, 7},
    {"registers 0", kRegisters, 0, 5},
    {"registers 2", kRegisters, 2, 9},
    {"registers 125 is the longest reply", kRegisters, 125, 255},
    {"registers 126 wraps to 1", kRegisters, 126, 1},
    {"registers 127 wraps to 3", kRegisters, 127, 3},
    {"registers 128 wraps to 5", kRegisters, 128, 5},
    {"registers 254 wraps to 1", kRegisters, 254, 1},
};

TEST(RequestBuilders, ExpectedLengthIsEightBit) {
    for (const LengthCase& c : kLengthCases) {
        SCOPED_TRACE(c.name);
        // Exactly the size of a read request, so this also shows that eight bytes are enough room.
        Bytes buffer(8);
        ExpectedReply info;
        c.build(c.quantity, buffer, info);
        EXPECT_EQ(info.expectedLength, c.expectedLength);
        EXPECT_EQ(info.requestLength, 8);
        EXPECT_EQ(buffer[4], 0x00) << "quantity high byte";
        EXPECT_EQ(buffer[5], c.quantity);
        // A Modbus CRC taken over a frame together with its own CRC, low byte first, comes out as
        // 0. This checks the last two bytes without printing them for each row.
        EXPECT_EQ(TestCrc(buffer.data(), 8), 0x0000U) << "frame ends in its CRC";
    }
}

TEST(RequestBuilders, CoilOffAndFullWidthRegisterValue) {
    Bytes buffer(8);
    ExpectedReply info;
    BuildWriteCoil(1, 0, false, buffer, info);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 6), Frame("01 05 00 00 00 00"));
    EXPECT_EQ(TestCrc(buffer.data(), 8), 0x0000U);

    // The same buffer and info are used again, so the eight bytes of the coil frame are
    // overwritten. The value -1 must go out as FF FF, its low 16 bits.
    BuildWriteRegister(1, 0, -1, buffer, info);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 6), Frame("01 06 00 00 FF FF"));
    EXPECT_EQ(TestCrc(buffer.data(), 8), 0x0000U);
}

// 123 registers take 246 data bytes, and 9 + 246 = 255 is the largest length the one-byte request
// length can hold.
TEST(RequestBuilders, LargestWriteFillsTheOneByteRequestLength) {
    std::vector<std::int32_t> values(kMaxWriteRegisters);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Puts k in both bytes of register k, for example 0x7A7A for 122, so a register stored at
        // the wrong place shows up.
        values[k] = static_cast<std::int32_t>(0x100 * k + k);
    }
    Bytes buffer(kMaxRequestLength);
    ExpectedReply info;
    BuildWriteRegisters(7, 0x4D00, kMaxWriteRegisters, values, buffer, info);
    EXPECT_EQ(info, (ExpectedReply{8, 0x90, 255}));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 7), Frame("07 10 4D 00 00 7B F6"));
    // Register k starts at byte 7 + 2k, after the seven header bytes. The last one fills bytes 251
    // and 252, which leaves 253 and 254 for the CRC.
    EXPECT_EQ(buffer[7 + 2 * 122], 122);
    EXPECT_EQ(buffer[8 + 2 * 122], 122);
    EXPECT_EQ(TestCrc(buffer.data(), 255), 0x0000U);
}

// 1968 coils pack into 246 bytes, F6, the same data size as 123 registers, so the frame again
// comes to 255 bytes.
TEST(RequestBuilders, LargestCoilWriteFillsTheOneByteRequestLength) {
    std::vector<std::int32_t> states(kMaxWriteCoils);
    for (std::size_t k = 0; k < states.size(); ++k) {
        // With each third coil ON, the first byte has bits 0, 3 and 6, which is 0x49, the second
        // bits 1, 4 and 7, 0x92, and the third bits 2 and 5, 0x24. A pattern that shifts from byte
        // to byte would expose a packing that restarts its count or reverses the bits.
        states[k] = k % 3 == 0 ? 1 : 0;
    }
    Bytes buffer(kMaxRequestLength);
    ExpectedReply info;
    BuildWriteCoils(7, 0, kMaxWriteCoils, states, buffer, info);
    EXPECT_EQ(info, (ExpectedReply{8, 0x8F, 255}));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10), Frame("07 0F 00 00 07 B0 F6 49 92 24"));
    EXPECT_EQ(TestCrc(buffer.data(), 255), 0x0000U);
}

struct RefusedCase {
    const char* name;
    Builder build;
};

// One element more than the limit, here and for the coils below, so that the rows with quantities
// 124 and 1969 have enough values and are refused for the quantity itself.
const std::int32_t kValues[kMaxWriteRegisters + 1] = {};
const std::int32_t kNoCoils[kMaxWriteCoils + 1] = {};

// The short buffers lack exactly one byte: 7 of 8, or 254 of 255. Limits differ between builders:
// BuildReadBits and BuildWriteCoils refuse a quantity of 0, while BuildWriteRegisters accepts it,
// as a frame in the table above shows.
const RefusedCase kRefusedCases[] = {
    {"read frame into 7 bytes",
     [](auto f, auto& i) { BuildReadRegisters(1, 0, 1, f.first(7), i); }},
    {"coil read into 7 bytes", [](auto f, auto& i) { BuildReadCoils(1, 0, 1, f.first(7), i); }},
    {"input read into 7 bytes", [](auto f, auto& i) { BuildReadInputs(1, 0, 1, f.first(7), i); }},
    {"coil write into 7 bytes", [](auto f, auto& i) { BuildWriteCoil(1, 0, true, f.first(7), i); }},
    {"register write into 7 bytes",
     [](auto f, auto& i) { BuildWriteRegister(1, 0, 1, f.first(7), i); }},
    {"FC16 quantity 124", [](auto f, auto& i) { BuildWriteRegisters(1, 0, 124, kValues, f, i); }},
    {"FC16 quantity -1", [](auto f, auto& i) { BuildWriteRegisters(1, 0, -1, kValues, f, i); }},
    {"FC16 of 123 into 254 bytes",
     [](auto f, auto& i) { BuildWriteRegisters(1, 0, 123, kValues, f.first(254), i); }},
    {"bit read of 0", [](auto f, auto& i) { BuildReadBits(1, 0x01, 0, 0, f, i); }},
    {"bit read of 2001", [](auto f, auto& i) { BuildReadBits(1, 0x02, 0, 2001, f, i); }},
    {"two-byte read of registers", [](auto f, auto& i) { BuildReadBits(1, 0x03, 0, 2, f, i); }},
    {"bit read into 7 bytes",
     [](auto f, auto& i) { BuildReadBits(1, 0x01, 0, 300, f.first(7), i); }},
    {"FC15 quantity 0", [](auto f, auto& i) { BuildWriteCoils(1, 0, 0, kNoCoils, f, i); }},
    {"FC15 quantity 1969", [](auto f, auto& i) { BuildWriteCoils(1, 0, 1969, kNoCoils, f, i); }},
    {"FC15 of 1968 into 254 bytes",
     [](auto f, auto& i) { BuildWriteCoils(1, 0, 1968, kNoCoils, f.first(254), i); }},
    {"FC15 with fewer states than the quantity",
     [](auto f, auto& i) {
         // Nine coils need nine states, and the span offers eight. The builder has to compare the
         // span's size with the quantity before it reads.
         BuildWriteCoils(1, 0, 9, std::span<const std::int32_t>(kNoCoils, 8), f, i);
     }},
    {"FC16 with fewer values than the quantity",
     [](auto f, auto& i) {
         BuildWriteRegisters(1, 0, 3, std::span<const std::int32_t>(kValues, 2), f, i);
     }},
};

TEST(RequestBuilders, FrameThatDoesNotFitWritesNothing) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        Bytes buffer(kMaxRequestLength, kUntouched);
        // Values that no builder call here would produce, so even a partly filled info is noticed.
        ExpectedReply info{0x11, 0x22, 0x33};
        c.build(buffer, info);
        // The whole buffer is compared, so a builder must finish its checks before it stores the
        // first byte. Writing the header and then finding the data too long would fail here.
        EXPECT_EQ(buffer, Bytes(kMaxRequestLength, kUntouched));
        EXPECT_EQ(info, (ExpectedReply{0x11, 0x22, 0x33}));
    }
}

} // namespace
