// The PDU as a value: its bounds, its function and exception flag, the reply size a request
// implies, RTU framing around it, and the check of a reply that comes framed (no CRC).
#include "protocol/pdu.h"
#include "protocol/rtu_frame.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using protocol::Function;
using protocol::Pdu;
using protocol::StationPdu;
using protocol::Status;

// For bytes known to make a PDU: value() throws when From refuses them, which fails the test that
// asked.
Pdu Of(const Bytes& bytes) {
    return Pdu::From(bytes).value();
}

TEST(Pdu, HoldsAFunctionCodeAndAtMost252DataBytes) {
    EXPECT_FALSE(Pdu::From(Bytes{})) << "no function code";
    // The largest size counts the function code: 1 + 252 = 253 bytes.
    EXPECT_TRUE(Pdu::From(Bytes(protocol::kMaxPduSize, 0x03)));
    EXPECT_FALSE(Pdu::From(Bytes(protocol::kMaxPduSize + 1, 0x03)));
    // Of puts the function code in front, so kMaxPduSize bytes of data are already one too many.
    EXPECT_FALSE(Pdu::Of(Function::ReadCoils, Bytes(protocol::kMaxPduSize, 0)));
    const Pdu read = Pdu::Of(Function::ReadHoldingRegisters, Bytes{0x00, 0x10, 0x00, 0x02}).value();
    EXPECT_EQ(Bytes(read.bytes().begin(), read.bytes().end()),
              (Bytes{0x03, 0x00, 0x10, 0x00, 0x02}));
    EXPECT_EQ(read.data().size(), 4U);
    // The reply size comes from the quantity in the request: 1 + 1 + 2 * 2 = 6.
    EXPECT_EQ(read.replySize(), 6U) << "function, byte count, two registers";
}

TEST(Pdu, AnExceptionNamesItsFunction) {
    // 0x83 is 0x03 with the top bit set. function() drops that bit to name the request's function,
    // while functionCode() gives the byte as it was sent. Code that picks a handler needs the
    // first, code that compares raw bytes the second.
    const Pdu exception = Of({0x83, 0x02});
    EXPECT_TRUE(exception.isException());
    EXPECT_EQ(exception.function(), Function::ReadHoldingRegisters);
    EXPECT_EQ(exception.functionCode(), 0x83);
    EXPECT_EQ(protocol::ExceptionFunctionCode(Function::WriteMultipleRegisters), 0x90);
    EXPECT_FALSE(Of({0x10, 0x00, 0x00, 0x00, 0x03}).isException());
}

TEST(RtuFrame, WrapsThePduBetweenStationAndCrc) {
    const Bytes frame = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
    const auto message = protocol::UnwrapRtu(frame);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->station, 1);
    EXPECT_EQ(message->pdu, Of({0x03, 0x00, 0x00, 0x00, 0x02}));
    // Larger than the frame on purpose: WrapRtu returns the length used, and the comparison below
    // takes just those 8 bytes.
    std::array<std::uint8_t, protocol::kMaxRtuFrameSize> again{};
    ASSERT_EQ(protocol::WrapRtu(*message, again), frame.size());
    EXPECT_EQ(Bytes(again.begin(), again.begin() + 8), frame);
    std::array<std::uint8_t, 7> small{};
    EXPECT_EQ(protocol::WrapRtu(*message, small), 0U) << "8 bytes in 7";
    EXPECT_FALSE(protocol::UnwrapRtu(Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0C}))
        << "a CRC that fails";
    EXPECT_FALSE(protocol::UnwrapRtu(Bytes{0x01, 0x81, 0x40})) << "no function code before the CRC";
}

// A reply whose framing has already been dealt with, so a failure shows up as Mismatch and not as
// a CRC error.
struct FramedRow {
    const char* name;
    StationPdu reply;
    Status status;
};

// A read of two registers from station 1, and the replies a Modbus TCP server may give.
TEST(FramedReply, IsJudgedByItsFunctionSizeAndMatch) {
    // Two registers call for a reply PDU of 6 bytes: function, byte count 4 and four data bytes.
    const StationPdu request{1, Of({0x03, 0x00, 0x10, 0x00, 0x02})};
    // An exception is accepted at its own size of 2 bytes, or at the 6 bytes of the normal reply;
    // 3 bytes fit neither and give Mismatch. Size alone is not enough for a normal reply: the row
    // with byte count 3 has the right 6 bytes but contradicts its own count. The station is
    // compared for exceptions as well as for data.
    const FramedRow rows[] = {
        {"the reply", {1, Of({0x03, 0x04, 0x12, 0x34, 0x56, 0x78})}, Status::Correct},
        {"its exception", {1, Of({0x83, 0x02})}, Status::Exception},
        {"an exception the size of the reply",
         {1, Of({0x83, 0x02, 0, 0, 0, 0})},
         Status::Exception},
        {"an exception with a byte more", {1, Of({0x83, 0x02, 0x00})}, Status::Mismatch},
        {"another function's exception", {1, Of({0x84, 0x02})}, Status::Mismatch},
        {"one register", {1, Of({0x03, 0x02, 0x12, 0x34})}, Status::Mismatch},
        {"the right size, the wrong byte count",
         {1, Of({0x03, 0x03, 0x12, 0x34, 0x56, 0x78})},
         Status::Mismatch},
        {"another station", {2, Of({0x03, 0x04, 0x12, 0x34, 0x56, 0x78})}, Status::Mismatch},
        {"another station's exception", {2, Of({0x83, 0x02})}, Status::Mismatch},
        {"a function code alone", {1, Of({0x03})}, Status::Mismatch},
    };
    for (const FramedRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(protocol::CheckFramedReply(request, row.reply), row.status);
    }
    // The same request sent to station 0. The reply still carries station 1, so here the station
    // comparison has to be left out.
    const StationPdu everyone{0, request.pdu};
    EXPECT_EQ(protocol::CheckFramedReply(everyone, rows[0].reply), Status::Correct)
        << "any station answers station 0";
}

} // namespace
