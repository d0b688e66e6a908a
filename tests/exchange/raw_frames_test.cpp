// A frame sent as it stands: taken for the request it is when Ravelin builds that request
// byte for byte, so its reply is judged and decoded as that request's; judged by what any
// frame shows otherwise. And the replies of the functions beyond the console's decoded.
#include "exchange/more_replies.h"
#include "exchange/outcome_text.h"
#include "exchange/status.h"
#include "tests/support/frame_text.h"

#include <gtest/gtest.h>

// Checks how a frame sent as raw bytes is judged, and how replies to the less common functions are
// decoded. BuildFrame turns a request into bytes, KnownRequestOf turns bytes back into a request,
// and Judge pairs a request with a reply to give the Outcome that ReadDataText and RecordOf work
// from. JudgeFramed takes the same path for replies without a CRC. COLON is the UTF-8 fullwidth
// colon; as a literal of its own it keeps digits that follow out of its last hex escape.
#define COLON "\xEF\xBC\x9A"

namespace {

using exchange::Display;
using exchange::Request;
using exchange::Status;
using F = protocol::Function;

// Station and function come from the first two bytes; address and count stay 0. The frame needs at
// least one byte, since frame[0] is read without a check, and a lone byte gives function 0.
Request Raw(const Bytes& frame) {
    Request r{"raw", static_cast<F>(frame.size() > 1 ? frame[1] : 0), frame[0], 0, 0, {},
              Display::Raw};
    // The whole frame is kept, CRC included, because it must go out unchanged even when that CRC
    // is wrong.
    r.data = frame;
    return r;
}

Request WithWriteAddress(Request r, std::int32_t address) {
    r.writeAddress = address;
    return r;
}

Request WithData(Request r, Bytes data) {
    r.data = std::move(data);
    return r;
}

// Every request Ravelin builds, its frame taken as a raw one, is that request again.
TEST(RawFrames, OfEveryRequestRavelinBuildsAreThatRequest) {
    // Several counts sit at edges: 9 and 10 coils spill into a second byte, and 2000 inputs and
    // 125 registers are the most Modbus lets one read ask for.
    const Request requests[] = {
        {"", F::ReadCoils, 1, 0x10, 9, {}, Display::Values},
        {"", F::ReadDiscreteInputs, 2, 0, 2000, {}, Display::Values},
        {"", F::ReadHoldingRegisters, 3, 0x4D00, 125, {}, Display::Values},
        {"", F::ReadInputRegisters, 4, 7, 1, {}, Display::Values},
        {"", F::WriteSingleCoil, 5, 3, 1, {1}, Display::Values},
        {"", F::WriteSingleRegister, 6, 3, 1, {0xBEEF}, Display::Values},
        {"", F::WriteMultipleCoils, 7, 0, 10, {1, 0, 1, 1, 0, 0, 0, 0, 1, 1}, Display::Values},
        {"", F::WriteMultipleRegisters, 8, 0x20, 2, {0x1234, 0xABCD}, Display::Values},
        WithData({"", F::Diagnostics, 9, 0, 0, {}, Display::Values}, {0xA5, 0x37}),
        {"", F::MaskWriteRegister, 10, 4, 1, {0xF2, 0x25}, Display::Values},
        WithWriteAddress({"", F::ReadWriteMultipleRegisters, 11, 0, 3, {1, 2}, Display::Values},
                         0x30),
        {"", F::EncapsulatedInterface, 12, 0x80, 3, {}, Display::Values},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(static_cast<int>(r.function));
        const exchange::Frame frame = exchange::BuildFrame(r);
        ASSERT_GT(frame.info.requestLength, 0);
        const Bytes bytes(frame.sent().begin(), frame.sent().end());
        const std::optional<Request> known = exchange::KnownRequestOf(bytes);
        // An ASSERT, since the next line dereferences the optional; a failure here ends the whole
        // test, not just this request.
        ASSERT_TRUE(known.has_value());
        EXPECT_EQ(*known, r);
        // Its raw frame goes out as it stands.
        const exchange::Frame raw = exchange::BuildFrame(Raw(bytes));
        EXPECT_EQ(Bytes(raw.sent().begin(), raw.sent().end()), bytes);
        // A byte more (but in the query data of 08, any length), or a CRC off, and it is no
        // request Ravelin builds.
        Bytes longer(bytes.begin(), bytes.end() - 2);
        // The old CRC is cut off and a new one computed over the longer bytes, so the extra length
        // alone must make the frame unknown.
        longer.push_back(0x00);
        if (r.function != F::Diagnostics) {
            EXPECT_FALSE(exchange::KnownRequestOf(WithTestCrc(longer)));
        }
        Bytes bad = bytes;
        bad.back() ^= 0xFF;
        EXPECT_FALSE(exchange::KnownRequestOf(bad));
    }
    EXPECT_FALSE(exchange::KnownRequestOf(WithTestCrc(Frame("01 11"))));
    // Count bytes 01 00 ask for 256 registers, or 512 data bytes, more than the single byte count
    // of a reply can state.
    EXPECT_FALSE(exchange::KnownRequestOf(WithTestCrc(Frame("01 03 00 00 01 00"))))
        << "the register read's count is one byte";
}

struct RawCase {
    const char* name;
    Bytes frame;
    Bytes reply;
    Status status;
    const char* readData;
};

TEST(RawFrames, RepliesAreJudgedByTheirFunction) {
    // The first two frames read one register, so the reply must carry two bytes: 02 12 34 fits, 04
    // 12 34 56 78 does not, although its CRC is good. An exception is the function with its high
    // bit set, so 41 becomes C1. The last frame looks like a register read, but its wrong CRC
    // keeps it from being recognised, so its reply is accepted without being decoded.
    const RawCase cases[] = {
        {"a known read, decoded", WithTestCrc(Frame("01 03 00 10 00 01")),
         WithTestCrc(Frame("01 03 02 12 34")), Status::Correct, "R 0010 " COLON "1234\t\r\n"},
        {"a known read answered for another count", WithTestCrc(Frame("01 03 00 10 00 01")),
         WithTestCrc(Frame("01 03 04 12 34 56 78")), Status::Mismatch, ""},
        {"an unknown function's reply", WithTestCrc(Frame("01 41 00")),
         WithTestCrc(Frame("01 41 00 01 02 03")), Status::Correct,
         "not decoded: function 41 is not one Ravelin knows; its CRC is good\t\r\n"},
        {"an unknown function's exception", WithTestCrc(Frame("01 41")),
         WithTestCrc(Frame("01 C1 01")), Status::Exception, ""},
        {"an unknown function's reply with a bad CRC", WithTestCrc(Frame("01 41")),
         Frame("01 41 00 00 00"), Status::CrcError, ""},
        {"an unknown function's reply from another station", WithTestCrc(Frame("01 41")),
         WithTestCrc(Frame("02 41 00")), Status::Mismatch, ""},
        {"another function's reply", WithTestCrc(Frame("01 41")),
         WithTestCrc(Frame("01 42 00")), Status::Mismatch, ""},
        {"nothing", WithTestCrc(Frame("01 41")), {}, Status::NoResponse, ""},
        {"as it stands with a bad CRC", Frame("01 03 00 10 00 01 00 00"),
         WithTestCrc(Frame("01 03 02 12 34")), Status::Correct,
         "not decoded: function 03 is not one Ravelin knows; its CRC is good\t\r\n"},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Request raw = Raw(c.frame);
        const exchange::Outcome o = exchange::Judge(raw, c.reply);
        EXPECT_EQ(o.status, c.status) << exchange::StatusName(o.status);
        EXPECT_EQ(exchange::ReadDataText(raw, o), c.readData);
        // The record must hold the bytes as they were sent, a wrong CRC included.
        EXPECT_EQ(exchange::RecordOf(raw, o).request, c.frame);
        EXPECT_EQ(exchange::RecordOf(raw, o).status, c.status);
    }
}

TEST(MoreReplies, ShowWhatTheyRead) {
    // The lines are numbered from the read address, 0x10 and 0x11; the write address 0 and the
    // written 7 do not show.
    const Request readWrite =
        WithWriteAddress({"", F::ReadWriteMultipleRegisters, 1, 0x10, 2, {7}, Display::Values}, 0);
    const exchange::Outcome rw =
        exchange::Judge(readWrite, WithTestCrc(Frame("01 17 04 00 01 00 02")));
    EXPECT_EQ(rw.status, Status::Correct);
    EXPECT_EQ(exchange::ReadDataText(readWrite, rw),
              "R 0010 " COLON "0001\t\r\nR 0011 " COLON "0002\t\r\n");
    ASSERT_EQ(rw.values.size(), 2u);
    EXPECT_EQ(rw.values[1].value, 2u);

    const Request identify{"", F::EncapsulatedInterface, 1, 0, 1, {}, Display::Values};
    // After the object count 02 comes object 00, length 03, bytes 41 42 43, shown as vendor name
    // ABC. Object 82, length 02, is shown by its id; 09 is not printable and 5C is the backslash
    // that starts an escape, so both bytes are written as escapes.
    const Bytes reply = WithTestCrc(Frame("01 2B 0E 01 81 00 00 02 00 03 41 42 43 82 02 09 5C"));
    const exchange::Outcome id = exchange::Judge(identify, reply);
    EXPECT_EQ(id.status, Status::Correct);
    EXPECT_EQ(exchange::ReadDataText(identify, id),
              "vendor name: ABC\t\r\nobject 82: \\x09\\x5C\t\r\n");
    const exchange::Record record = exchange::RecordOf(identify, id);
    ASSERT_EQ(record.values.size(), 2u);
    EXPECT_EQ(record.values[1].address, 0x82);

    // Both replies below have a good CRC and differ in one data byte, 34 against 35, so the
    // verdict has to come from comparing the data.
    const Request diagnose =
        WithData({"", F::Diagnostics, 1, 0, 0, {}, Display::Values}, {0x12, 0x34});
    EXPECT_EQ(exchange::Judge(diagnose, WithTestCrc(Frame("01 08 00 00 12 34"))).status,
              Status::Correct);
    EXPECT_EQ(exchange::Judge(diagnose, WithTestCrc(Frame("01 08 00 00 12 35"))).status,
              Status::Mismatch)
        << "the echo must be what was sent";
}

// From a line that frames its replies (Modbus TCP: station and PDU, no CRC) the same replies
// are judged on their PDU: the same verdict and Read Data as on a serial line.
TEST(MoreReplies, FramedAreJudgedAsOnALine) {
    const Request readWrite =
        WithWriteAddress({"", F::ReadWriteMultipleRegisters, 1, 0x10, 2, {7}, Display::Values}, 0);
    const Request identify{"", F::EncapsulatedInterface, 1, 0, 1, {}, Display::Values};
    const Request diagnose =
        WithData({"", F::Diagnostics, 1, 0, 0, {}, Display::Values}, {0x12, 0x34});
    const Request mask{"", F::MaskWriteRegister, 1, 4, 1, {0xF2, 0x25}, Display::Values};
    // Two registers need byte count 04, so a reply with 02 is a mismatch, and so is an object
    // whose length says 03 with two bytes left. With no CRC received, the text for function 41
    // says nothing about one.
    const struct {
        const char* name;
        Request request;
        Bytes reply; // station and PDU
        Status status;
        const char* readData;
    } cases[] = {
        {"registers read", readWrite, Frame("01 17 04 00 01 00 02"), Status::Correct,
         "R 0010 " COLON "0001\t\r\nR 0011 " COLON "0002\t\r\n"},
        {"one register short", readWrite, Frame("01 17 02 00 01"), Status::Mismatch, ""},
        {"a read/write exception", readWrite, Frame("01 97 02"), Status::Exception, ""},
        {"objects", identify, Frame("01 2B 0E 01 81 00 00 01 00 03 41 42 43"), Status::Correct,
         "vendor name: ABC\t\r\n"},
        {"an object cut short", identify, Frame("01 2B 0E 01 81 00 00 01 00 03 41 42"),
         Status::Mismatch, ""},
        {"the query data back", diagnose, Frame("01 08 00 00 12 34"), Status::Correct, ""},
        {"other query data back", diagnose, Frame("01 08 00 00 12 35"), Status::Mismatch, ""},
        {"the mask write echo", mask, Frame("01 16 00 04 00 F2 00 25"), Status::Correct, ""},
        {"a known raw read", Raw(WithTestCrc(Frame("01 03 00 10 00 01"))), Frame("01 03 02 12 34"),
         Status::Correct, "R 0010 " COLON "1234\t\r\n"},
        {"an unknown function's reply", Raw(WithTestCrc(Frame("01 41"))), Frame("01 41 00"),
         Status::Correct, "not decoded: function 41 is not one Ravelin knows\t\r\n"},
        {"an unknown function's exception", Raw(WithTestCrc(Frame("01 41"))), Frame("01 C1 01"),
         Status::Exception, ""},
        {"an unknown function answered by another", Raw(WithTestCrc(Frame("01 41"))),
         Frame("01 42 00"), Status::Mismatch, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::Outcome o = exchange::JudgeFramed(c.request, c.reply);
        EXPECT_EQ(o.status, c.status) << exchange::StatusName(o.status);
        EXPECT_EQ(exchange::ReadDataText(c.request, o), c.readData);
        // The reply came without a CRC, yet ResponseFrame gives it with one added, for mismatches
        // and exceptions as well.
        EXPECT_EQ(exchange::ResponseFrame(o), WithTestCrc(c.reply));
    }
}

} // namespace
