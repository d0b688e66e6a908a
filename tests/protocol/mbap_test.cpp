// Modbus TCP framing against printed ADUs: the read example of the Modbus TCP
// implementation guide (00 01 00 00 00 06 01 03 ...), and RTU frames with their CRCs as
// other tools print them: the same PDU in either framing.
#include "protocol/mbap.h"
#include "protocol/rtu_frame.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The PDU of an RTU frame, in an ADU; empty when the frame has none or it does not fit.
Bytes ToAdu(const Bytes& rtu, std::uint16_t transaction, std::size_t room = kMaxMbapAduSize) {
    // Empty when the frame has no function code or its CRC fails; the size below then stays 0 and
    // the caller gets an empty vector.
    const auto message = protocol::UnwrapRtu(rtu);
    std::array<std::uint8_t, kMaxMbapAduSize> adu{};
    // The array has the full ADU size, but WrapMbap sees just its first `room` bytes, so a test
    // can make the target too small without another buffer. `room` must not exceed
    // kMaxMbapAduSize, since first() may not reach past the span. A result of 0 means the ADU did
    // not fit.
    const std::size_t n = message ? WrapMbap(*message, transaction, std::span(adu).first(room)) : 0;
    return Bytes(adu.begin(), adu.begin() + static_cast<std::ptrdiff_t>(n));
}

// The PDU of an ADU, in an RTU frame; empty when the ADU is not whole or it does not fit.
Bytes ToRtu(const Bytes& adu, std::size_t room = protocol::kMaxRtuFrameSize) {
    const auto message = UnwrapMbap(adu);
    std::array<std::uint8_t, protocol::kMaxRtuFrameSize> rtu{};
    // The mirror of ToAdu: an ADU that is not whole and a frame longer than `room` both end as
    // size 0, so a test expecting an empty result has to rule out the other cause itself.
    const std::size_t n = message ? protocol::WrapRtu(*message, std::span(rtu).first(room)) : 0;
    return Bytes(rtu.begin(), rtu.begin() + static_cast<std::ptrdiff_t>(n));
}

// One message in both framings. `rtu` ends in its two CRC bytes; `adu` has no CRC but starts with
// transaction, protocol id 0, length and unit id, two bytes apiece except the one-byte unit id.
struct FrameRow {
    const char* name;
    Bytes rtu;
    std::uint16_t transaction;
    Bytes adu;
};

TEST(MbapFrames, RequestsLoseTheirCrcAndGainAHeader) {
    // The header's length counts the unit id and the PDU. An 8-byte RTU frame without its CRC
    // leaves 6, and the 13-byte register write leaves 11, written 00 0B. The whole ADU is 6 bytes
    // longer than that length: 12 and 17 bytes here.
    const FrameRow rows[] = {
        {"read registers, transaction 1",
         {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B},
         1,
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02}},
        {"transaction id high byte first",
         {0x11, 0x06, 0x00, 0x01, 0x00, 0x03, 0x9A, 0x9B},
         0xABCD,
         {0xAB, 0xCD, 0x00, 0x00, 0x00, 0x06, 0x11, 0x06, 0x00, 0x01, 0x00, 0x03}},
        {"broadcast station is unit 0",
         {0x00, 0x03, 0x4D, 0x00, 0x00, 0x01, 0x92, 0xB7},
         7,
         {0x00, 0x07, 0x00, 0x00, 0x00, 0x06, 0x00, 0x03, 0x4D, 0x00, 0x00, 0x01}},
        {"write registers: length counts the data",
         {0x01, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02, 0x92, 0x30},
         2,
         {0x00, 0x02, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A,
          0x01, 0x02}},
    };
    for (const FrameRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToAdu(row.rtu, row.transaction), row.adu);
    }
}

TEST(MbapFrames, NoAduForAFrameWithoutFunctionOrRoom) {
    // Three bytes leave nothing between the station and the two CRC bytes, so there is no function
    // code to start a PDU.
    EXPECT_TRUE(ToAdu({0x01, 0xC4, 0x0B}, 1).empty()) << "station and CRC only";
    const Bytes read = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
    // Seven header bytes and a five-byte PDU make 12, one more than the room given; nothing is
    // returned rather than a shortened ADU.
    EXPECT_TRUE(ToAdu(read, 1, 11).empty()) << "an ADU of 12 bytes in 11";
    EXPECT_TRUE(ToAdu({0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C}, 1).empty())
        << "a frame whose CRC fails carries no PDU";
}

TEST(MbapFrames, TheReplysPduInRtuFramingGetsItsCrc) {
    // The way back: the header goes, the unit id becomes the station, and the CRC is computed
    // anew. The transaction id has no place in an RTU frame, so 0x1234 in the last row leaves no
    // trace in the result.
    const struct {
        const char* name;
        Bytes adu;
        Bytes rtu;
    } rows[] = {
        {"two registers",
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01},
         {0x01, 0x03, 0x04, 0x10, 0x00, 0x10, 0x01, 0x32, 0xF3}},
        {"exception 02",
         {0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02},
         {0x01, 0x83, 0x02, 0xC0, 0xF1}},
        {"write echo",
         {0x12, 0x34, 0x00, 0x00, 0x00, 0x06, 0x01, 0x06, 0x00, 0x01, 0x00, 0x03},
         {0x01, 0x06, 0x00, 0x01, 0x00, 0x03, 0x98, 0x0B}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToRtu(row.adu), row.rtu);
    }
    const Bytes exception = {0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02};
    // Station, two PDU bytes and two CRC bytes need 5.
    EXPECT_TRUE(ToRtu(exception, 4).empty()) << "5 bytes in 4";
    // Length 4 promises 6 + 4 = 10 bytes, but 9 are there.
    EXPECT_TRUE(ToRtu({0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x01, 0x83, 0x02}).empty())
        << "an ADU cut short";
}

TEST(MbapFrames, TheStreamIsFramedByTheHeadersLength) {
    // Incomplete means more bytes may still finish the ADU; Broken means the header itself rules
    // that out. A whole ADU takes 6 + length bytes, so length 3 gives 9, whatever follows it. The
    // smallest length allowed is 2, unit id and function code. The largest is 0xFE = 254, the unit
    // id and a 253-byte PDU; 0xFF is refused from the header without waiting for the data.
    const struct {
        const char* name;
        Bytes received;
        MbapFrame frame;
        std::size_t size; // when Whole
    } rows[] = {
        {"nothing yet", {}, MbapFrame::Incomplete, 0},
        {"header cut short", {0x00, 0x01, 0x00, 0x00, 0x00, 0x03}, MbapFrame::Incomplete, 0},
        {"PDU cut short",
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83},
         MbapFrame::Incomplete,
         0},
        {"whole", {0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02}, MbapFrame::Whole, 9},
        {"whole, next ADU behind it",
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x01, 0x83, 0x02, 0x00, 0x02},
         MbapFrame::Whole,
         9},
        {"protocol id not Modbus",
         {0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x01, 0x83, 0x02},
         MbapFrame::Broken,
         0},
        {"length 0", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01}, MbapFrame::Broken, 0},
        {"unit id without function",
         {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01},
         MbapFrame::Broken,
         0},
        {"longest PDU", {0x00, 0x01, 0x00, 0x00, 0x00, 0xFE, 0x01}, MbapFrame::Incomplete, 0},
        {"longer than any PDU", {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x01}, MbapFrame::Broken, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FrameMbap(row.received), row.frame);
        // The size is asked for just where a whole ADU is there; the 0 in the other rows is not
        // compared.
        if (row.frame == MbapFrame::Whole) {
            EXPECT_EQ(MbapAduSize(row.received), row.size);
        }
    }
    // Distinct values in the two-byte transaction show the byte order: AB CD must read as 0xABCD,
    // not 0xCDAB.
    const MbapHeader header =
        ReadMbapHeader(Bytes{0xAB, 0xCD, 0x00, 0x00, 0x00, 0x03, 0x11, 0x83, 0x02});
    EXPECT_EQ(header.transaction, 0xABCD);
    EXPECT_EQ(header.protocol, 0);
    EXPECT_EQ(header.length, 3);
    EXPECT_EQ(header.unit, 0x11);
}

TEST(MbapFrames, ReplySizeFollowsTheRequest) {
    // Sizes are of the PDU, without station or CRC. A read reply is function, byte count and data:
    // nine coils take two data bytes, so 4 in total, and ten registers take 2 + 20 = 22. Write
    // replies have a fixed 5 bytes, however much was written. Quantity 0x0100 gives 2 + 512 = 514,
    // more than a PDU can hold, so the result is plain arithmetic and not a promise that the reply
    // fits. An unknown function or a request too short to hold a quantity gives 0.
    const struct {
        const char* name;
        Bytes pdu;
        std::size_t size;
    } rows[] = {
        {"one coil: one byte", {0x01, 0x00, 0x00, 0x00, 0x01}, 3},
        {"eight inputs: one byte", {0x02, 0x00, 0x00, 0x00, 0x08}, 3},
        {"nine coils: two bytes", {0x01, 0x00, 0x00, 0x00, 0x09}, 4},
        {"ten registers", {0x03, 0x00, 0x00, 0x00, 0x0A}, 22},
        {"quantity high byte first", {0x04, 0x00, 0x00, 0x01, 0x00}, 514},
        {"write coil echo", {0x05, 0x00, 0x01, 0xFF, 0x00}, 5},
        {"write register echo", {0x06, 0x00, 0x01, 0x00, 0x03}, 5},
        {"write coils", {0x0F, 0x00, 0x00, 0x00, 0x0A, 0x02, 0xFF, 0x03}, 5},
        {"write registers", {0x10, 0x00, 0x01, 0x00, 0x01, 0x02, 0x00, 0x0A}, 5},
        {"function not known", {0x07}, 0},
        {"read without quantity", {0x03, 0x00, 0x00}, 0},
        {"empty", {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(protocol::ReplyPduSize(row.pdu), row.size);
    }
}

} // namespace
