// Checks handed a store smaller than the positions a reply calls for. Each store is a heap copy
// of exactly its size, so a sanitizer build also catches any read past it.
#include "tests/protocol/receive_store.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A correct reply to a read of `count` registers, values 0x0101 * k.
Bytes RegisterReply(std::size_t count) {
    // Gives 5 + 2 * count bytes. 125 registers make 255, the longest reply whose length fits the
    // one-byte expectedLength.
    Bytes reply{0x01, 0x03, static_cast<std::uint8_t>(2 * count)};
    for (std::size_t k = 0; k < count; ++k) {
        reply.push_back(static_cast<std::uint8_t>(k));
        reply.push_back(static_cast<std::uint8_t>(k));
    }
    return WithTestCrc(reply);
}

// The expected length in `info` is set apart from the store's real size, so that positions
// computed from it can fall outside.
struct BoundsCase {
    const char* name;
    Bytes store;
    ExpectedReply info;
    std::uint8_t status;
};

TEST(ReplyBounds, RegisterCheckStaysInsideTheStore) {
    const Bytes reply125 = RegisterReply(125);
    // The CRC sits in the last two bytes of the expected length: for 255 that is 253 and 254, past
    // a 128-byte store. For 126 registers the length 257 wraps to 1 in a byte, which would put the
    // CRC before the start. The data end at index byte count + 2: 0x7D reaches 127, the last byte
    // of the store, and 0x7E reaches 128. An exception is recognised by its own 5 bytes, so it is
    // found even where the normal reply would not fit.
    const BoundsCase cases[] = {
        {"125 registers in a store that holds them", reply125, {255, 0x83, 8}, STATUS_CORRECT},
        {"125 registers cut to the 128-byte store",
         ReceiveStore(reply125, kSmallStore),
         {255, 0x83, 8},
         STATUS_CRC_ERROR},
        {"expected length one past the store", RegisterReply(2), {10, 0x83, 8}, STATUS_CRC_ERROR},
        {"expected length 1 (126 registers) puts the CRC before the start",
         ReceiveStore(Frame("01 03 04 12 34 56 78 81 07"), kSmallStore),
         {1, 0x83, 8},
         STATUS_CRC_ERROR},
        {"expected length 0 likewise",
         ReceiveStore(Frame("01 03 00 20 F0"), kSmallStore),
         {0, 0x83, 8},
         STATUS_CRC_ERROR},
        // CRC fine at 3, 4; the byte count then asks for reply[255 + 2].
        {"byte count 255 past the store",
         ReceiveStore(WithTestCrc(Frame("01 03 FF")), kSmallStore),
         {5, 0x83, 8},
         STATUS_CRC_ERROR},
        {"byte count reaching the last byte of the store",
         ReceiveStore(WithTestCrc(Frame("01 03 7D")), kSmallStore),
         {5, 0x83, 8},
         STATUS_CORRECT},
        {"byte count one past the last byte of the store",
         ReceiveStore(WithTestCrc(Frame("01 03 7E")), kSmallStore),
         {5, 0x83, 8},
         STATUS_CRC_ERROR},
        {"exception reply exactly filling its store",
         Frame("01 83 02 C0 F1"),
         {9, 0x83, 8},
         STATUS_EXCEPTION},
        {"exception reply to 125 registers in the 128-byte store",
         ReceiveStore(Frame("01 83 02 C0 F1"), kSmallStore),
         {255, 0x83, 8},
         STATUS_EXCEPTION},
        {"empty store", Bytes{}, {5, 0x83, 8}, STATUS_CRC_ERROR},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty store gives an array of no elements; the span then has size 0, and the check
        // must not read through its pointer.
        const auto store = std::make_unique<std::uint8_t[]>(c.store.size());
        std::copy(c.store.begin(), c.store.end(), store.get());
        // Filled with a marker so that a byte the check writes can be told from one it leaves
        // alone.
        Bytes result(kDecodeResultSize, kUntouched);
        CheckRegisterResponse(std::span(store.get(), c.store.size()), result, c.info);
        EXPECT_EQ(result[0], c.status);
        // This covers exceptions too: they report a status but store no data after it.
        if (c.status != STATUS_CORRECT) {
            EXPECT_EQ(result[1], kUntouched) << "no data after a failed check";
        }
    }
}

TEST(ReplyBounds, LongestRegisterReplyDecodesInFull) {
    const Bytes reply = RegisterReply(125);
    Bytes result(kDecodeResultSize, kUntouched);
    CheckRegisterResponse(reply, result, ExpectedReply{255, 0x83, 8});
    ASSERT_EQ(result[0], STATUS_CORRECT);
    // Register k holds k in both bytes. Pairs are stored from the last register down, so register
    // 124 lands at 1 and 2 and register 0 at 249 and 250. Index 251 is the first past 1 + 2 * 125
    // and must keep its marker.
    EXPECT_EQ(result[1], 124); // last register first
    EXPECT_EQ(result[250], 0); // first register last
    EXPECT_EQ(result[251], kUntouched);
}

TEST(ReplyBounds, BitCheckStaysInsideTheStore) {
    const Bytes reply = Frame("01 01 01 05 91 8B");
    // The data start at index 3, so a bit is looked up in byte 3 + bitIndex / 8 of the 6-byte
    // store. Bit 23 falls in byte 5, 0x8B, whose top bit is set, hence the 1 expected below. Bit
    // 24 would need byte 6 and bit 255 byte 34.
    const struct {
        const char* name;
        std::uint8_t bitIndex;
        std::uint8_t status;
    } cases[] = {
        {"bit in the last byte of the store", 23, STATUS_CORRECT},
        {"bit one byte past the store", 24, STATUS_CRC_ERROR},
        {"highest bit index", 255, STATUS_CRC_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes result(kDecodeResultSize, kUntouched);
        CheckBitResponse(reply, result, ExpectedReply{6, 0x81, 8}, c.bitIndex);
        EXPECT_EQ(result[0], c.status);
        EXPECT_EQ(result[1], c.status == STATUS_CORRECT ? 1 : kUntouched);
    }
}

TEST(ReplyBounds, WriteCheckNeedsEightBytes) {
    const Bytes echo = Frame("01 06 00 00 12 34 84 BD");
    Bytes result(kDecodeResultSize, kUntouched);
    // The same echo is checked twice, cut to 7 bytes and whole, so the missing byte is the sole
    // difference. The second call must also replace the error left in result[0] by the first.
    CheckWriteResponse(std::span(echo).first(7), ExpectedReply{8, 0x86, 8}, result);
    EXPECT_EQ(result[0], STATUS_CRC_ERROR);
    CheckWriteResponse(echo, ExpectedReply{8, 0x86, 8}, result);
    EXPECT_EQ(result[0], STATUS_CORRECT);
}

TEST(ReplyBounds, ResultTooSmallForTheCopyGetsNoData) {
    const Bytes reply = Frame("01 03 04 12 34 56 78 81 07");
    // Two registers need 1 + 4 = 5 bytes of result. With 4 the check writes the status and no part
    // of the data, rather than one register of two.
    Bytes small(4, kUntouched);
    CheckRegisterResponse(reply, small, ExpectedReply{9, 0x83, 8});
    EXPECT_EQ(small, (Bytes{STATUS_CRC_ERROR, kUntouched, kUntouched, kUntouched}));

    Bytes exact(5, kUntouched);
    CheckRegisterResponse(reply, exact, ExpectedReply{9, 0x83, 8});
    // The status byte, then the second register 0x5678 before the first, 0x1234.
    EXPECT_EQ(exact, Frame("FF 56 78 12 34"));

    // A bit result takes two bytes, status and value, so one byte has room for the error alone.
    Bytes one(1, kUntouched);
    CheckBitResponse(Frame("01 01 01 05 91 8B"), one, ExpectedReply{6, 0x81, 8}, 0);
    EXPECT_EQ(one[0], STATUS_CRC_ERROR);
}

TEST(ReplyBounds, EmptyResultIsLeftAlone) {
    const Bytes echo = Frame("01 06 00 00 12 34 84 BD");
    // The empty span points at real memory, so a status written without looking at the size would
    // land in guard[0] and show up there.
    std::uint8_t guard[2] = {kUntouched, kUntouched};
    const std::span<std::uint8_t> empty(guard, 0);
    CheckWriteResponse(echo, ExpectedReply{8, 0x86, 8}, empty);
    CheckRegisterResponse(echo, empty, ExpectedReply{8, 0x86, 8});
    CheckBitResponse(echo, empty, ExpectedReply{8, 0x86, 8}, 0);
    EXPECT_EQ(guard[0], kUntouched);
}

} // namespace
