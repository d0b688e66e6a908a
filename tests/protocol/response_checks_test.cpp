// Reply checks over a 128-byte receive store pre-filled with 0xCC, as the console fills its own.
#include "tests/protocol/receive_store.h"

#include <gtest/gtest.h>

namespace {

// The order is reply length, function with 0x80 set, request length. Two registers give 5 + 4 = 9,
// three coils 5 + 1 = 6 and ten inputs 5 + 2 = 7. Writes expect the eight-byte echo, and the 15 of
// the multiple write is the request for three registers.
constexpr ExpectedReply kTwoRegisters{9, 0x83, 8};
constexpr ExpectedReply kNoRegisters{5, 0x83, 8};
constexpr ExpectedReply kThreeCoils{6, 0x81, 8};
constexpr ExpectedReply kTenInputs{7, 0x82, 8};
constexpr ExpectedReply kRegisterWrite{8, 0x86, 8};
constexpr ExpectedReply kCoilWrite{8, 0x85, 8};
constexpr ExpectedReply kMultipleWrite{8, 0x90, 15};

// The fill makes it possible to tell a byte the check wrote from one it left alone, which the
// zeros of a plain vector would hide.
Bytes FreshResult() {
    return Bytes(kDecodeResultSize, kUntouched);
}

// Every byte from `from` on still holds its previous contents.
void ExpectUntouchedFrom(const Bytes& result, std::size_t from) {
    for (std::size_t i = from; i < result.size(); ++i) {
        // ASSERT leaves only this helper at the first written byte, which avoids a message for
        // each following one. The calling test carries on with its next row.
        ASSERT_EQ(result[i], kUntouched) << "result byte " << i << " was written";
    }
}

// A raw reply with its CRC, the info of the request it is checked against, and what must stand in
// the result: status in byte 0, data from byte 1.
struct RegisterCase {
    const char* name;
    const char* reply;
    ExpectedReply info;
    std::uint8_t status;
    const char* data; // result[1..]; the rest must stay untouched
};

// Data is copied two bytes at a time from the end, keeping the order inside a pair: 12 34 56 78
// becomes 56 78 12 34. With the odd count 3 the pairs are A2 A3 and then 03 A1, so the count byte
// itself lands in the result. An exception is recognised at its own five bytes even when nine were
// expected, but only with a good CRC and the request's own function; otherwise the status is a CRC
// error. When the expected length is also five, the exception must still win over the normal
// reply.
const RegisterCase kRegisterCases[] = {
    {"two registers come back in reverse pairs", "01 03 04 12 34 56 78 81 07", kTwoRegisters,
     STATUS_CORRECT, "56 78 12 34"},
    {"byte count 0 writes no data", "01 03 00 20 F0", kNoRegisters, STATUS_CORRECT, ""},
    {"odd byte count ends with the count byte", "01 03 03 A1 A2 A3 B4 B5 6A", kTwoRegisters,
     STATUS_CORRECT, "A2 A3 03 A1"},
    {"bad CRC low byte", "01 03 04 12 34 56 78 80 07", kTwoRegisters, STATUS_CRC_ERROR, ""},
    {"bad CRC high byte", "01 03 04 12 34 56 78 81 06", kTwoRegisters, STATUS_CRC_ERROR, ""},
    {"short reply meets the 0xCC fill", "01 03 04 12 34", kTwoRegisters, STATUS_CRC_ERROR, ""},
    {"exception where the normal CRC sits", "01 83 02 C0 F1", kNoRegisters, STATUS_EXCEPTION, ""},
    {"exception reply shorter than the normal reply", "01 83 02 C0 F1", kTwoRegisters,
     STATUS_EXCEPTION, ""},
    {"exception shape with a bad CRC", "01 83 02 C0 F0", kTwoRegisters, STATUS_CRC_ERROR, ""},
    {"exception of another function", "01 81 02 C1 91", kTwoRegisters, STATUS_CRC_ERROR, ""},
};

TEST(CheckRegisterResponse, ClassifiesAndDecodes) {
    for (const RegisterCase& c : kRegisterCases) {
        SCOPED_TRACE(c.name);
        // The check gets the whole store and not the received length, so a short reply is followed
        // by fill bytes where the CRC should be.
        const Bytes store = ReceiveStore(Frame(c.reply));
        Bytes result = FreshResult();
        CheckRegisterResponse(store, result, c.info);
        EXPECT_EQ(result[0], c.status);
        const Bytes data = Frame(c.data);
        EXPECT_EQ(Bytes(result.begin() + 1, result.begin() + 1 + data.size()), data);
        // Errors and exceptions have empty data, so for them this demands that nothing but the
        // status byte was written, not even the exception code.
        ExpectUntouchedFrom(result, 1 + data.size());
    }
}

TEST(CheckRegisterResponse, ByteCountIsNotComparedWithTheRequest) {
    // A four-register payload against a two-register request: the copy follows byte 2.
    const Bytes reply = ReceiveStore(WithTestCrc(Frame("01 03 08 00 01 00 02 00 03 00 04")));
    // 13 is 5 + 8, which places the CRC after the longer payload. The number of bytes copied comes
    // from the reply's count byte, 08.
    const ExpectedReply info{13, 0x83, 8};
    Bytes result = FreshResult();
    CheckRegisterResponse(reply, result, info);
    EXPECT_EQ(result[0], STATUS_CORRECT);
    // Four registers show that the whole order is reversed, last register first, and not just
    // neighbours swapped.
    EXPECT_EQ(Bytes(result.begin() + 1, result.begin() + 9), Frame("00 04 00 03 00 02 00 01"));
    ExpectUntouchedFrom(result, 9);
}

// Like RegisterCase, but the caller names one bit and gets it back as 0 or 1 in result[1].
struct BitCase {
    const char* name;
    const char* reply;
    ExpectedReply info;
    std::uint8_t bitIndex;
    std::uint8_t status;
    int bit; // -1: result[1] untouched
};

// The data byte 05 has bits 0 and 2 set. Index n is read from byte 3 + n / 8, bit n % 8, so 8 and
// 15 fall on byte 4, here the CRC byte 0x91, whose lowest and highest bits are both 1. The index
// is not held against the byte count, so a caller must keep it within the quantity it asked for.
const BitCase kBitCases[] = {
    {"coil 0 set", "01 01 01 05 91 8B", kThreeCoils, 0, STATUS_CORRECT, 1},
    {"coil 1 clear", "01 01 01 05 91 8B", kThreeCoils, 1, STATUS_CORRECT, 0},
    {"coil 2 set", "01 01 01 05 91 8B", kThreeCoils, 2, STATUS_CORRECT, 1},
    {"bit index 8 reads the next byte", "01 01 01 05 91 8B", kThreeCoils, 8, STATUS_CORRECT, 1},
    {"bit index 15 is the top of byte 4", "01 01 01 05 91 8B", kThreeCoils, 15, STATUS_CORRECT, 1},
    {"bad CRC", "01 01 01 05 91 8C", kThreeCoils, 0, STATUS_CRC_ERROR, -1},
    {"coil exception shorter than the normal reply", "01 81 02 C1 91", kThreeCoils, 0,
     STATUS_EXCEPTION, -1},
    {"input exception shorter than the normal reply", "01 82 02 C1 61", kTenInputs, 0,
     STATUS_EXCEPTION, -1},
    {"register exception is not a coil exception", "01 83 02 C0 F1", kThreeCoils, 0,
     STATUS_CRC_ERROR, -1},
};

TEST(CheckBitResponse, ClassifiesAndDecodesOneBit) {
    for (const BitCase& c : kBitCases) {
        SCOPED_TRACE(c.name);
        const Bytes store = ReceiveStore(Frame(c.reply));
        Bytes result = FreshResult();
        CheckBitResponse(store, result, c.info, c.bitIndex);
        EXPECT_EQ(result[0], c.status);
        // On an error or exception the bit keeps its old content, so a caller has to look at the
        // status before using it.
        EXPECT_EQ(result[1], c.bit < 0 ? kUntouched : c.bit);
        ExpectUntouchedFrom(result, 2);
    }
}

// No data column, since a write check reports only the status.
struct WriteCase {
    const char* name;
    const char* reply;
    ExpectedReply info;
    std::uint8_t status;
};

// The echo's CRC is taken at bytes 6 and 7 whatever the info says, so an expected length of 25
// changes nothing. A correct echo from station 0 passes against the info of another write: this
// check knows only CRC and function, and comparing address and value is the business of
// ReplyMatchesRequest. An exception with 0x86 does not fit a coil write, which expects 0x85, and
// ends as a CRC error.
const WriteCase kWriteCases[] = {
    {"register echo", "01 06 00 00 12 34 84 BD", kRegisterWrite, STATUS_CORRECT},
    {"register echo with last byte changed", "01 06 00 00 12 34 84 BE", kRegisterWrite,
     STATUS_CRC_ERROR},
    {"coil echo", "01 05 00 00 FF 00 8C 3A", kCoilWrite, STATUS_CORRECT},
    {"echo length is fixed at 8", "01 06 00 00 12 34 84 BD", ExpectedReply{25, 0x86, 8},
     STATUS_CORRECT},
    {"echo is not compared with the request", "00 06 4D 00 00 02 1E B6", kRegisterWrite,
     STATUS_CORRECT},
    {"register write exception", "01 86 02 C3 A1", kRegisterWrite, STATUS_EXCEPTION},
    {"coil write exception", "01 85 01 83 50", kCoilWrite, STATUS_EXCEPTION},
    {"multiple write exception", "01 90 04 4D C3", kMultipleWrite, STATUS_EXCEPTION},
    {"exception code of another request", "01 86 02 C3 A1", kCoilWrite, STATUS_CRC_ERROR},
    {"short echo meets the 0xCC fill", "01 06 00 00 12", kRegisterWrite, STATUS_CRC_ERROR},
};

TEST(CheckWriteResponse, ClassifiesTheEcho) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        const Bytes store = ReceiveStore(Frame(c.reply));
        Bytes result = FreshResult();
        // Here the info comes before the result, the reverse of the two read checks.
        CheckWriteResponse(store, c.info, result);
        EXPECT_EQ(result[0], c.status);
        ExpectUntouchedFrom(result, 1);
    }
}

TEST(CheckWriteResponse, EchoCarryingTheExceptionCodeIsAnException) {
    // CRC right at the echo positions, function byte equal to the exception code.
    const Bytes store = ReceiveStore(WithTestCrc(Frame("01 86 00 00 12 34")));
    Bytes result = FreshResult();
    CheckWriteResponse(store, kRegisterWrite, result);
    // A good CRC over eight bytes is not enough for STATUS_CORRECT; the function byte must also
    // differ from the exception code.
    EXPECT_EQ(result[0], STATUS_EXCEPTION);
}

// The bytes received so far and whether waiting may stop.
struct CompletionCase {
    const char* name;
    const char* reply;
    bool complete;
};

TEST(ReplyCompletion, ReturnsOnlyOnAWholeReplyOrAWholeException) {
    ExpectedReply twoRegisters;
    std::array<std::uint8_t, 8> frame{};
    // The info comes from the real builder, so this also ties the expected length of 9 and the
    // exception function 0x83 to what IsReplyComplete uses.
    BuildReadRegisters(1, 0, 2, frame, twoRegisters);
    // A bad CRC at full length counts as not complete, so the caller goes on waiting and its own
    // time limit has to end the wait. An exception is complete at five bytes, four before the
    // normal reply would be.
    const CompletionCase cases[] = {
        {"whole reply with its CRC", "01 03 04 12 34 56 78 81 07", true},
        {"last CRC byte still missing", "01 03 04 12 34 56 78 81", false},
        {"whole length but a bad CRC: wait on", "01 03 04 12 34 56 78 81 08", false},
        {"standard exception reply", "01 83 02 C0 F1", true},
        {"exception reply with a bad CRC", "01 83 02 C0 F2", false},
        {"exception header only", "01 83 02", false},
        {"nothing yet", "", false},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the received bytes are passed, without the store's fill, so the size of the span is
        // what tells how much has arrived.
        EXPECT_EQ(IsReplyComplete(Frame(c.reply), twoRegisters), c.complete);
    }
}

// No Modbus RTU reply is shorter than station, function, one byte and the CRC, whatever
// length the ExpectedReply says: four bytes that end in their CRC are not a reply.
TEST(ReplyCompletion, NeedsAtLeastFiveBytes) {
    struct LengthCase {
        const char* name;
        ExpectedReply info;
        const char* reply;
        bool complete;
    };
    // In the rows below length 5 the CRC really holds at the stated length, so only the minimum
    // can reject them. The row with six bytes shows that the minimum applies to the expected
    // length too, and not just to the number of bytes received.
    const LengthCase cases[] = {
        // 00 00 is the CRC of FF FF; fuzz_protocol found this one (fuzz/corpus/protocol).
        {"length 4: four bytes ending in their CRC", {4, 0xFF, 0xFF}, "FF FF 00 00", false},
        {"length 4: more bytes in the store", {4, 0xFF, 0xFF}, "FF FF 00 00 CC CC", false},
        {"length 3: FF 00 is the CRC of FF", {3, 0xFF, 0xFF}, "FF FF 00", false},
        {"length 2: FF FF is the CRC of nothing", {2, 0xFF, 0xFF}, "FF FF", false},
        {"length 5: byte count 0, the shortest reply", kNoRegisters, "01 03 00 20 F0", true},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsReplyComplete(Frame(c.reply), c.info), c.complete);
    }
}

// One byte fewer must not do, although the first six bytes already repeat the request in full.
TEST(ReplyCompletion, WriteEchoIsCompleteAtEightBytes) {
    ExpectedReply write;
    std::array<std::uint8_t, 8> frame{};
    BuildWriteRegister(1, 0, 0x1234, frame, write);
    EXPECT_TRUE(IsReplyComplete(Frame("01 06 00 00 12 34 84 BD"), write));
    EXPECT_FALSE(IsReplyComplete(Frame("01 06 00 00 12 34 84"), write));
}

// A whole frame with a good CRC, at the length the request gives or at the frame's own: the
// judge tells a reply of another length or another function's exception from a CRC error by it.
TEST(WholeFrame, AtTheRequestsLengthOrTheFramesOwn) {
    struct FrameCase {
        const char* name;
        Bytes bytes;
        std::size_t own;   // OwnFrameLength
        std::size_t whole; // WholeFrameLength, for a read of two registers
    };
    // The frame's own length comes from its header: 5 plus the byte count for reads, 8 for write
    // echoes, 5 for exceptions, and 0 when it can't be known. A count of FC would make 5 + 252 =
    // 257, more than the 256 bytes an RTU frame may have. OwnFrameLength doesn't look at the CRC
    // or at how much has arrived, so a bad or cut frame still gives 7, while WholeFrameLength
    // gives 0 for it.
    const FrameCase cases[] = {
        {"the reply asked for", WithTestCrc(Frame("01 03 04 12 34 56 78")), 9, 9},
        {"a read of one register", WithTestCrc(Frame("01 03 02 10 00")), 7, 7},
        {"the same with a bad CRC", Frame("01 03 02 10 00 B5 85"), 7, 0},
        {"a read of one register, more bytes after it",
         [] {
             Bytes b = WithTestCrc(Frame("01 03 02 10 00"));
             // The two extra bytes bring the total to nine, just the length expected for two
             // registers. The CRC fails there, so the frame must then be found at its own length
             // of 7.
             b.insert(b.end(), {0x01, 0x03});
             return b;
         }(),
         7, 7},
        {"byte count 0", WithTestCrc(Frame("01 03 00")), 5, 5},
        {"coils in three bytes", WithTestCrc(Frame("01 01 03 AA 55 0F")), 8, 8},
        {"input registers", WithTestCrc(Frame("01 04 02 00 07")), 7, 7},
        {"another function's exception", WithTestCrc(Frame("01 84 02")), 5, 5},
        {"an exception with a bad CRC", Frame("01 84 02 00 00"), 5, 0},
        {"a register write's echo", WithTestCrc(Frame("01 06 00 00 12 34")), 8, 8},
        {"a coils write's echo", WithTestCrc(Frame("01 0F 00 00 00 0A")), 8, 8},
        {"a registers write's echo", WithTestCrc(Frame("01 10 00 00 00 02")), 8, 8},
        {"a function without a known shape", WithTestCrc(Frame("01 2B 0E 01")), 0, 0},
        {"a byte count past any frame", Frame("01 03 FC"), 0, 0},
        {"function byte only", Frame("01"), 0, 0},
        {"a read whose byte count is not in yet", Frame("01 03"), 0, 0},
        {"cut before its CRC", Frame("01 03 02 10 00 B5"), 7, 0},
    };
    ExpectedReply twoRegisters;
    std::array<std::uint8_t, 8> frame{};
    // The requested length is 9 in all rows, so the rows with a whole length of 5, 7 or 8 can only
    // come from the frame's own header.
    BuildReadRegisters(1, 0, 2, frame, twoRegisters);
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwnFrameLength(c.bytes), c.own);
        EXPECT_EQ(WholeFrameLength(c.bytes, twoRegisters), c.whole);
    }
}

// The request's length is taken first: a reply of the length asked for with a byte count
// that says otherwise is whole at that length, as the check takes it.
TEST(WholeFrame, TheRequestsLengthComesFirst) {
    ExpectedReply twoRegisters;
    std::array<std::uint8_t, 8> frame{};
    BuildReadRegisters(1, 0, 2, frame, twoRegisters);
    // The byte count 02 would put the end at 7, but the CRC is appended after all seven bytes and
    // holds at 9.
    EXPECT_EQ(WholeFrameLength(WithTestCrc(Frame("01 03 02 12 34 56 78")), twoRegisters), 9U);
}

} // namespace
