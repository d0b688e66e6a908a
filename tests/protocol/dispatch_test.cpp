// ModbusRtuProcess routes by mode and type; unknown combinations leave every buffer alone.
#include "tests/protocol/receive_store.h"

#include <gtest/gtest.h>

namespace {

// The codes are part of the console's contract with the dispatcher, not free to renumber.
static_assert(MODE_BUILD_READ == 1 && MODE_CHECK_READ == 2 && MODE_BUILD_WRITE == 3 &&
              MODE_CHECK_WRITE == 4);
// A type code has a meaning only together with the mode: 1 stands for inputs when reading and, as
// the next line shows, for a coil when writing.
static_assert(READ_INPUTS == 1 && READ_REGISTERS == 3 && READ_COILS == 4);
static_assert(WRITE_COIL == 1 && WRITE_REGISTER == 2 && TYPE_NONE == 0);
static_assert(OP_REGISTER_READ == 3 && OP_COIL_READ == 4 && OP_WRITE == 5);

// Buffers start out filled with a marker, and info with three values that no case expects, so a
// stray write shows up as a difference. Each case makes a new set, which keeps one case's output
// from passing for another's.
struct Buffers {
    Bytes request = Bytes(kMaxRequestLength, kUntouched);
    Bytes reply = ReceiveStore({});
    ExpectedReply info{0x11, 0x22, 0x33};
    Bytes result = Bytes(kDecodeResultSize, kUntouched);
};

// Hands over all four buffers whatever the mode, so that a test can also look at those the mode
// must leave alone.
void Process(Buffers& b, std::uint8_t mode, std::uint8_t slave, std::uint8_t type,
             std::int32_t address, std::uint8_t count, std::int32_t value) {
    ModbusRtuProcess(mode, slave, type, address, count, value, b.request, b.reply, b.info,
                     b.result);
}

// The last field, info, is what building must store for the later check of the reply. Ten
// registers give {25, 0x83, 8}: a reply of 3 bytes before the data, 20 of data and 2 of CRC, then
// function 3 with its top bit set, then the 8 bytes of the request.
struct BuildCase {
    const char* name;
    std::uint8_t mode, slave, type;
    std::int32_t address;
    std::uint8_t count;
    std::int32_t value;
    const char* frame;
    ExpectedReply info;
};

// Some rows carry an argument that must have no effect: the value 0x7777 in a read, and the count
// 9 in a register write. The coil value 0x10000 has its low 16 bits all zero, so cutting it to 16
// bits would switch the coil off; the frame must still say FF 00. Ten coils or inputs need two
// data bytes, hence a reply length of 7.
const BuildCase kBuildCases[] = {
    {"mode 1 type 3 reads registers",
     MODE_BUILD_READ,
     1,
     READ_REGISTERS,
     0,
     10,
     0,
     "01 03 00 00 00 0A C5 CD",
     {25, 0x83, 8}},
    {"mode 1 type 1 reads inputs",
     MODE_BUILD_READ,
     1,
     READ_INPUTS,
     0,
     10,
     0,
     "01 02 00 00 00 0A F8 0D",
     {7, 0x82, 8}},
    {"mode 1 type 4 reads coils",
     MODE_BUILD_READ,
     1,
     READ_COILS,
     0,
     10,
     0,
     "01 01 00 00 00 0A BC 0D",
     {7, 0x81, 8}},
    {"mode 1 ignores the value",
     MODE_BUILD_READ,
     0,
     READ_REGISTERS,
     0x4D00,
     1,
     0x7777,
     "00 03 4D 00 00 01 92 B7",
     {7, 0x83, 8}},
    {"mode 3 type 1 writes a coil",
     MODE_BUILD_WRITE,
     1,
     WRITE_COIL,
     0,
     0,
     1,
     "01 05 00 00 FF 00 8C 3A",
     {8, 0x85, 8}},
    {"coil value tested whole, not its low 16 bits",
     MODE_BUILD_WRITE,
     1,
     WRITE_COIL,
     0,
     0,
     0x10000,
     "01 05 00 00 FF 00 8C 3A",
     {8, 0x85, 8}},
    {"mode 3 type 2 writes a register",
     MODE_BUILD_WRITE,
     1,
     WRITE_REGISTER,
     0,
     9,
     0x1234,
     "01 06 00 00 12 34 84 BD",
     {8, 0x86, 8}},
    {"station address write",
     MODE_BUILD_WRITE,
     0,
     WRITE_REGISTER,
     0x4D00,
     0,
     2,
     "00 06 4D 00 00 02 1E B6",
     {8, 0x86, 8}},
};

TEST(ModbusRtuProcess, BuildModesWriteTheRequestAndInfo) {
    for (const BuildCase& c : kBuildCases) {
        SCOPED_TRACE(c.name);
        Buffers b;
        Process(b, c.mode, c.slave, c.type, c.address, c.count, c.value);
        const Bytes frame = Frame(c.frame);
        // Each frame in the table is 8 bytes long, so this compares it whole, CRC included.
        EXPECT_EQ(Bytes(b.request.begin(), b.request.begin() + 8), frame);
        EXPECT_EQ(b.info, c.info);
        // Building must not touch the result, which belongs to the check modes.
        EXPECT_EQ(b.result, Bytes(kDecodeResultSize, kUntouched));
    }
}

TEST(ModbusRtuProcess, CoilWriteOffForZero) {
    Buffers b;
    Process(b, MODE_BUILD_WRITE, 1, WRITE_COIL, 0, 0, 0);
    // Only the six bytes before the CRC are compared; the last two of them are the value, 00 00
    // for off.
    EXPECT_EQ(Bytes(b.request.begin(), b.request.begin() + 6), Frame("01 05 00 00 00 00"));
}

// Here info is an input, standing for what an earlier build call left behind, and must come out
// unchanged.
struct CheckCase {
    const char* name;
    std::uint8_t mode, type, count;
    const char* reply;
    ExpectedReply info;
    const char* result; // result[0..]
};

// A good reply gives FF first, then the data. Registers come out last one first: 12 34 56 78 in
// the reply becomes 56 78 12 34. For coils and inputs the count picks one bit of the data byte 05,
// binary 101, so index 1 gives 00 and index 2 gives 01. The exception reply gives 00, and the echo
// whose last CRC byte is BE instead of BD gives 01. Type 200 shows that mode 4 does not look at
// the type.
const CheckCase kCheckCases[] = {
    {"mode 2 type 3 checks registers",
     MODE_CHECK_READ,
     READ_REGISTERS,
     0,
     "01 03 04 12 34 56 78 81 07",
     {9, 0x83, 8},
     "FF 56 78 12 34"},
    {"mode 2 type 4 uses the count as bit index",
     MODE_CHECK_READ,
     READ_COILS,
     1,
     "01 01 01 05 91 8B",
     {6, 0x81, 8},
     "FF 00"},
    {"mode 2 type 1 uses the count as bit index",
     MODE_CHECK_READ,
     READ_INPUTS,
     2,
     "01 01 01 05 91 8B",
     {6, 0x81, 8},
     "FF 01"},
    {"mode 2 register exception",
     MODE_CHECK_READ,
     READ_REGISTERS,
     2,
     "01 83 02 C0 F1",
     {9, 0x83, 8},
     "00"},
    {"mode 4 type 0 checks the echo",
     MODE_CHECK_WRITE,
     TYPE_NONE,
     0,
     "01 06 00 00 12 34 84 BD",
     {8, 0x86, 8},
     "FF"},
    {"mode 4 whatever the type",
     MODE_CHECK_WRITE,
     200,
     0,
     "01 06 00 00 12 34 84 BE",
     {8, 0x86, 8},
     "01"},
};

TEST(ModbusRtuProcess, CheckModesWriteOnlyTheResult) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.name);
        Buffers b;
        b.reply = ReceiveStore(Frame(c.reply));
        b.info = c.info;
        Process(b, c.mode, 1, c.type, 0, c.count, 0);
        const Bytes expected = Frame(c.result);
        EXPECT_EQ(Bytes(b.result.begin(), b.result.begin() + expected.size()), expected);
        // The byte right after the expected ones must still hold the marker, so a result that runs
        // too long fails too. The result buffer therefore has to be longer than the longest
        // expected text, 5 bytes.
        EXPECT_EQ(b.result[expected.size()], kUntouched);
        EXPECT_EQ(b.request, Bytes(kMaxRequestLength, kUntouched));
        EXPECT_EQ(b.info, c.info);
    }
}

struct NothingCase {
    const char* name;
    std::uint8_t mode, type;
};

// Several rows pair a mode with a type that is valid only in another, such as 2, a register write,
// under the read modes. Mode 4 has no row because it accepts whatever type it gets.
const NothingCase kNothingCases[] = {
    {"mode 1 type 0", MODE_BUILD_READ, TYPE_NONE},
    {"mode 1 type 2", MODE_BUILD_READ, WRITE_REGISTER},
    {"mode 1 type 5", MODE_BUILD_READ, 5},
    {"mode 2 type 2", MODE_CHECK_READ, WRITE_REGISTER},
    {"mode 2 type 0", MODE_CHECK_READ, TYPE_NONE},
    {"mode 2 type 255", MODE_CHECK_READ, 255},
    {"mode 3 type 0", MODE_BUILD_WRITE, TYPE_NONE},
    {"mode 3 type 3", MODE_BUILD_WRITE, READ_REGISTERS},
    {"mode 0", 0, READ_REGISTERS},
    {"mode 5", 5, READ_REGISTERS},
    {"mode 255", 255, READ_INPUTS},
};

TEST(ModbusRtuProcess, UnknownModeOrTypeChangesNothing) {
    for (const NothingCase& c : kNothingCases) {
        SCOPED_TRACE(c.name);
        Buffers b;
        // A reply every check would accept, so any check that ran would leave a mark.
        b.reply = ReceiveStore(Frame("01 03 04 12 34 56 78 81 07"));
        // Matches the reply above: 9 bytes long, answering function 3.
        b.info = ExpectedReply{9, 0x83, 8};
        // The count 2 equals the number of registers in the reply, so a wrong count cannot be what
        // keeps the buffers unchanged.
        Process(b, c.mode, 1, c.type, 0, 2, 1);
        EXPECT_EQ(b.request, Bytes(kMaxRequestLength, kUntouched));
        EXPECT_EQ(b.info, (ExpectedReply{9, 0x83, 8}));
        EXPECT_EQ(b.result, Bytes(kDecodeResultSize, kUntouched));
    }
}

TEST(ModbusRtuProcess, ModeThreeTypeZeroKeepsAMultipleWriteFrame) {
    Buffers b;
    const std::int32_t values[] = {0x123, 0x12, 0x1214};
    // This has to run before Process, which is then expected to leave the frame and its info as
    // they are. Type 0 names no single write, so mode 3 has nothing of its own to build.
    BuildWriteRegisters(1, 0, 3, values, b.request, b.info);
    Process(b, MODE_BUILD_WRITE, 1, TYPE_NONE, 0, 0, 0);
    const Bytes frame = Frame("01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C");
    EXPECT_EQ(Bytes(b.request.begin(), b.request.begin() + 15), frame);
    // The request takes 15 bytes: 7 up to and including the byte count, 6 for three registers and
    // 2 of CRC. The reply to it is 8 bytes, and 0x90 is function 0x10 with its top bit set.
    EXPECT_EQ(b.info, (ExpectedReply{8, 0x90, 15}));
}

} // namespace
