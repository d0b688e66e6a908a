// What a reply means for each kind of request: status, verdict, values, Read Data, the
// exception and the journal record, from replies written here with an independent CRC.
#include "exchange/cut_short.h"
#include "exchange/outcome.h"
#include "exchange/outcome_text.h"
#include "exchange/status.h"
#include "protocol/rtu_frame.h"
#include "tests/support/frame_text.h"

#include <gtest/gtest.h>

// The three UTF-8 bytes of the full-width colon, U+FF1A. As a literal of its own it joins its
// neighbours at compile time, and the digits after it are not drawn into the last hex escape, as
// they would be inside one literal.
#define COLON "\xEF\xBC\x9A"

namespace {

using exchange::Display;
using exchange::Request;
using F = protocol::Function;
using S = exchange::Status;

// Two registers from 0x10, so the matching reply has a byte count of 4 and its CRC after seven
// bytes.
const Request kTwoRegisters{"ReadRegister", F::ReadHoldingRegisters, 1, 0x10, 2, {},
                            Display::Values};
const Request kThreeCoils{"ReadCoil", F::ReadCoils, 1, 0x0A, 3, {}, Display::Values};
// Ten inputs need two bytes. In the reply 01 02 the lowest bit comes first: bit 0 of the first
// byte is M00, and bit 1 of the second is M09.
const Request kTenInputs{"ReadCoil", F::ReadDiscreteInputs, 1, 0, 10, {}, Display::Values};
const Request kInputRegister{"read-input-registers", F::ReadInputRegisters, 1, 0, 1, {},
                             Display::Values};
const Request kRegisterWrite{"WriteRegister", F::WriteSingleRegister, 1, 0, 1,
                             {0x1234},        Display::Values};
// The value 1 stands for a coil switched on, which travels as FF 00 in the reply below.
const Request kCoilWrite{"write-coil", F::WriteSingleCoil, 1, 3, 1, {1}, Display::Values};
const Request kWords{"WriteRegister", F::WriteMultipleRegisters, 1, 0, 3, {0x123, 0x12, 0x1214},
                     Display::Values};
// A read sent to station 0, where the one that answers may give any station: a reply from 00 and
// an exception from 07 are both accepted for it.
const Request kPlcAddr{"ReadPlcAddress", F::ReadHoldingRegisters, 0, 0x4D00, 1, {},
                       Display::PlcAddr};
const Request kBaud{"ReadBaudRate", F::ReadHoldingRegisters, 1, 0x4D01, 1, {}, Display::Baud};

// One reply to one request, with what the judgement must come to. Two tests walk the same table,
// one as a line delivers the reply and one as a framed transport does.
struct OutcomeCase {
    const char* name;
    Request request;
    Bytes reply; // as received
    S status;
    const char* readData;
    // Any value from 0 up is an expected exception code, so the marker for none has to be
    // negative.
    int exception; // -1: none
};

// Appends a good CRC. Rows that need a bad one use Frame and write it out: the first register
// reply ends in 81 07 when right, and its broken twin in 81 08.
Bytes Crc(const char* text) {
    return WithTestCrc(Frame(text));
}

// A mismatch row needs a CRC that passes, or it would be a CRC error instead. The odd byte count
// shows how: two registers put the CRC after 3 + 4 = 7 bytes, and 01 03 03 A1 A2 A3 B4 is seven
// bytes long, so the check passes there and only the byte count of 3 is wrong. Replies of another
// length, such as one register to a read of two, must be recognised as whole frames by their own
// size.
const OutcomeCase kCases[] = {
    {"registers", kTwoRegisters, Crc("01 03 04 12 34 56 78"), S::Correct,
     "R 0010 " COLON "1234\t\r\nR 0011 " COLON "5678\t\r\n", -1},
    {"coils", kThreeCoils, Crc("01 01 01 05"), S::Correct, "M0a: 1\r\nM0b: 0\r\nM0c: 1\r\n", -1},
    {"inputs", kTenInputs, Crc("01 02 02 01 02"), S::Correct,
     "M00: 1\r\nM01: 0\r\nM02: 0\r\nM03: 0\r\nM04: 0\r\nM05: 0\r\nM06: 0\r\nM07: 0\r\n"
     "M08: 0\r\nM09: 1\r\n",
     -1},
    {"input register", kInputRegister, Crc("01 04 02 00 07"), S::Correct,
     "R 0000 " COLON "0007\t\r\n", -1},
    {"register write", kRegisterWrite, Crc("01 06 00 00 12 34"), S::Correct, "", -1},
    {"coil write", kCoilWrite, Crc("01 05 00 03 FF 00"), S::Correct, "", -1},
    {"multiple write", kWords, Crc("01 10 00 00 00 03"), S::Correct, "", -1},
    {"station address", kPlcAddr, Crc("00 03 02 00 07"), S::Correct, "PLCAddr: 7", -1},
    {"baud rate", kBaud, Crc("01 03 02 01 01"), S::Correct, "19200bps", -1},
    // Exceptions, each under its own name.
    {"exception 01 to a read", kTwoRegisters, Crc("01 83 01"), S::Exception, "", 1},
    {"exception 02 to a coil read", kThreeCoils, Crc("01 81 02"), S::Exception, "", 2},
    {"exception 03 to a write", kRegisterWrite, Crc("01 86 03"), S::Exception, "", 3},
    {"exception 04 to a multiple write", kWords, Crc("01 90 04"), S::Exception, "", 4},
    {"exception 0B to the station read", kPlcAddr, Crc("00 83 0B"), S::Exception,
     "PLCAddr: ", 0x0B},
    {"exception 0C has no name", kBaud, Crc("01 83 0C"), S::Exception, "", 0x0C},
    // Broken replies.
    {"crc error", kTwoRegisters, Frame("01 03 04 12 34 56 78 81 08"), S::CrcError, "", -1},
    {"short reply", kTwoRegisters, Frame("01 03 04 12 34"), S::CrcError, "", -1},
    {"empty reply", kTwoRegisters, {}, S::NoResponse, "", -1},
    {"empty reply to the station read", kPlcAddr, {}, S::NoResponse, "PLCAddr: ", -1},
    {"late bytes after a good reply are no part of it", kRegisterWrite,
     [] {
         // The reply to this write is complete at 8 bytes. The two added after it must not spoil
         // the CRC check, though the record still keeps all ten.
         Bytes b = Crc("01 06 00 00 12 34");
         b.insert(b.end(), {0xAA, 0xBB});
         return b;
     }(),
     S::Correct, "", -1},
    // Replies that pass the check but answer another request.
    // The check finds the CRC where the request's reply has it; the byte count is the match's.
    {"odd byte count", kTwoRegisters, Crc("01 03 03 A1 A2 A3 B4"), S::Mismatch, "", -1},
    {"byte count 0", kTwoRegisters, Crc("01 03 00 00 00 00 00"), S::Mismatch, "", -1},
    {"function 04 to a read of 03", kTwoRegisters, Crc("01 04 04 12 34 56 78"), S::Mismatch, "",
     -1},
    {"another station", kTwoRegisters, Crc("02 03 04 12 34 56 78"), S::Mismatch, "", -1},
    {"too few coil bytes", kTenInputs, Crc("01 02 01 01 00"), S::Mismatch, "", -1},
    {"echo of another value", kRegisterWrite, Crc("01 06 00 00 12 35"), S::Mismatch, "", -1},
    {"echo of another quantity", kWords, Crc("01 10 00 00 00 02"), S::Mismatch, "", -1},
    {"station read with byte count 0", kPlcAddr, Crc("00 03 00 00 00"), S::Mismatch,
     "PLCAddr: ", -1},
    // Whole frames with a good CRC that another request would get: not a CRC error.
    {"a read of one register to a read of two", kTwoRegisters, Crc("01 03 02 10 00"), S::Mismatch,
     "", -1},
    {"coils in two bytes to a read of three", kThreeCoils, Crc("01 01 02 05 00"), S::Mismatch, "",
     -1},
    {"another function's exception", kTwoRegisters, Crc("01 84 02"), S::Mismatch, "", -1},
    {"a byte count that says more than the frame holds", kTwoRegisters, Crc("01 03 04 10 00"),
     S::Mismatch, "", -1},
    {"a frame of a function without a known shape", kRegisterWrite, Crc("01 2B 0E 01 01"),
     S::Mismatch, "", -1},
    // Exceptions are matched too: the station, except for a request to station 0.
    {"another station's exception", kTwoRegisters, Crc("02 83 02"), S::Mismatch, "", -1},
    {"another station's exception to a write", kRegisterWrite, Crc("09 86 02"), S::Mismatch, "",
     -1},
    {"station 7's exception to the station read", kPlcAddr, Crc("07 83 02"), S::Exception,
     "PLCAddr: ", 2},
    // A CRC that really fails stays a CRC error, whatever the shape.
    {"a read of one register with a bad CRC", kTwoRegisters, Frame("01 03 02 10 00 B5 85"),
     S::CrcError, "", -1},
    {"another function's exception with a bad CRC", kTwoRegisters, Frame("01 84 02 00 00"),
     S::CrcError, "", -1},
};

// Judges each row, makes its record and checks that the two agree, so a status, verdict or value
// count that differs between the screen and the journal shows up here.
TEST(Outcome, EveryKindOfReplyToEveryKindOfRequest) {
    for (const OutcomeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const exchange::Outcome o = exchange::Judge(c.request, c.reply);
        const exchange::Record record = exchange::RecordOf(c.request, o);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(exchange::VerdictOf(o), exchange::Verdict(c.status));
        EXPECT_EQ(exchange::ReadDataText(c.request, o), c.readData);
        EXPECT_EQ(o.exception.has_value(), c.exception >= 0);
        if (c.exception >= 0) {
            EXPECT_EQ(static_cast<int>(*o.exception), c.exception);
            EXPECT_EQ(exchange::ExceptionNameOf(o),
                      exchange::ExceptionName(static_cast<protocol::ExceptionCode>(c.exception)));
        }
        // Values come only from a correct read. A write has none even when correct, and an
        // exception, a mismatch or a CRC error must leave none behind.
        EXPECT_EQ(o.values.empty(),
                  c.status != S::Correct || exchange::IsWrite(c.request.function));
        EXPECT_EQ(record.status, o.status);
        EXPECT_EQ(record.verdict, exchange::VerdictOf(o));
        // The record holds what was received, also when it is broken or carries late bytes.
        EXPECT_EQ(record.response, c.reply);
        // The station is the one asked, not the one that answered: the reply from station 2 to a
        // request for station 1 is recorded under 1.
        EXPECT_EQ(record.slave, c.request.station);
        EXPECT_EQ(record.values.size(), o.values.size());
    }
}

// Modbus TCP hands over each reply whole as its station and PDU: judged on the PDU, every
// whole reply above comes to what it comes to on a line, and shows the same bytes.
TEST(Outcome, AFramedReplyIsJudgedAsTheSameReplyOnALine) {
    // Counts the rows really compared, since the loop skips those without a whole frame.
    int framed = 0;
    for (const OutcomeCase& c : kCases) {
        // Checks the CRC and takes the frame apart; cut, empty and wrongly summed replies give
        // nothing, and so does the write's reply with late bytes behind it.
        const auto message = protocol::UnwrapRtu(c.reply);
        if (!message)
            continue; // no whole frame with its CRC: nothing a framing line hands over
        SCOPED_TRACE(c.name);
        ++framed;
        // The braces make a vector of one byte, the station; parentheses would make one of that
        // many zero bytes. The PDU follows, and the CRC is left out as a framed reply has none.
        Bytes pdu{message->station};
        pdu.insert(pdu.end(), message->pdu.bytes().begin(), message->pdu.bytes().end());
        const exchange::Outcome o = exchange::JudgeFramed(c.request, pdu);
        // The same reply judged on a line is the reference for the exception, the values and the
        // bytes shown.
        const exchange::Outcome line = exchange::Judge(c.request, c.reply);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(exchange::ReadDataText(c.request, o), c.readData);
        EXPECT_EQ(o.exception, line.exception);
        EXPECT_EQ(o.values.size(), line.values.size());
        EXPECT_EQ(exchange::ResponseHex(o), exchange::ResponseHex(line));
        // The framed reply went in without a CRC, yet the record equals the line's bytes with it,
        // so the two CRC bytes are computed and added on the way.
        EXPECT_EQ(exchange::RecordOf(c.request, o).response, c.reply);
    }
    // Of the table's rows, 31 hold a whole frame with a good CRC, so losing even one of them to
    // the skip above fails the test instead of passing unnoticed.
    EXPECT_GT(framed, 30);
}

// No CRC comes with a framed reply, so none can fail: whatever its size or bytes, it is
// correct, an exception or a mismatch.
TEST(Outcome, AFramedReplyIsNeverACrcError) {
    // Runs through 12 sizes and 4 fills, 48 replies. The fills put a plain 0, the function asked
    // for, its exception form 0x83 and 0xFF in the function's place and in the bytes after it.
    for (std::size_t size = 1; size <= 12; ++size)
        for (const int fill : {0x00, 0x03, 0x83, 0xFF}) {
            SCOPED_TRACE(size);
            Bytes reply(size, static_cast<std::uint8_t>(fill));
            // The station asked for, so that a wrong station does not decide each case before the
            // function and the length are looked at. Sizes begin at 1, so this byte exists.
            reply[0] = 1;
            const S status = exchange::JudgeFramed(kTwoRegisters, reply).status;
            EXPECT_TRUE(status == S::Correct || status == S::Exception || status == S::Mismatch)
                << exchange::StatusName(status);
        }
    // The bytes end before the byte count, which has to be noticed before it is read.
    EXPECT_EQ(exchange::JudgeFramed(kTwoRegisters, Frame("01 03")).status, S::Mismatch)
        << "a function code alone";
    // Nothing received is no response also on a framing transport, not a mismatch.
    EXPECT_EQ(exchange::JudgeFramed(kTwoRegisters, {}).status, S::NoResponse);
}

// The record keeps a parameter register whole; Read Data shows its low byte.
TEST(Outcome, ParameterRegisterIsKeptWhole) {
    const exchange::Outcome o = exchange::Judge(kBaud, Crc("01 03 02 01 01"));
    const exchange::Record record = exchange::RecordOf(kBaud, o);
    // Stops the test before the element is read if the record came out empty.
    ASSERT_EQ(record.values.size(), 1U);
    EXPECT_EQ(record.values[0].shown, "19200bps");
    // The reply carries no address, so this one comes from the request.
    EXPECT_EQ(record.values[0].address, 0x4D01);
    EXPECT_EQ(record.values[0].value, 0x0101);
}

// Addresses count up from the request's 0x10, and each pair of bytes is read high byte first: 12
// 34 is 0x1234 at 0x10 and 56 78 is 0x5678 at 0x11.
TEST(Outcome, RegisterValuesAndTheirLines) {
    const exchange::Outcome o = exchange::Judge(kTwoRegisters, Crc("01 03 04 12 34 56 78"));
    ASSERT_EQ(o.values.size(), 2U);
    EXPECT_EQ(o.values[0].address, 0x10U);
    EXPECT_EQ(o.values[0].value, 0x1234U);
    EXPECT_EQ(o.values[1].address, 0x11U);
    EXPECT_EQ(o.values[1].value, 0x5678U);
    const exchange::Record record = exchange::RecordOf(kTwoRegisters, o);
    ASSERT_EQ(record.values.size(), 2U);
    // The line as the record keeps it, without the tab and line end that Read Data puts after each
    // register.
    EXPECT_EQ(record.values[1].shown, "R 0011 " COLON "5678");
    EXPECT_EQ(exchange::ResponseHex(o), "01 03 04 12 34 56 78 81 07");
    // The record's request is the frame as sent, CRC included, built from the request's fields.
    EXPECT_EQ(record.request, Frame("01 03 00 10 00 02 C5 CE"));
}

// Only the first store's worth of a babbling line is judged and kept.
TEST(Outcome, ReplyIsKeptToTheStore) {
    // The first 8 bytes are a good reply; resize then fills up to 3000 with 5A.
    Bytes flood = Crc("01 06 00 00 12 34");
    flood.resize(3000, 0x5A);
    const exchange::Outcome o = exchange::Judge(kRegisterWrite, flood);
    // The reply is judged by its own length, so the filler behind it does not turn it into a CRC
    // error.
    EXPECT_EQ(o.status, S::Correct);
    EXPECT_EQ(exchange::RecordOf(kRegisterWrite, o).response.size(), exchange::kStoreSize);
}

// The status is given and not worked out: the caller knows why the wait ended, and the bytes
// cannot tell.
struct CutShortCase {
    const char* name;
    S status;
    Bytes received;
};

// A wait cut short or a line lost in it: what was sent and what came are kept, nothing is
// judged, not even a reply that would be correct.
TEST(Outcome, ACutShortTransactionKeepsItsBytesUnjudged) {
    // The last row holds the bytes that the table above judges correct for the same request, which
    // shows that no judging takes place.
    const CutShortCase cases[] = {
        {"lost, nothing came", S::PortError, {}},
        {"lost after part of a reply", S::PortError, Frame("01 03 04 12")},
        {"interrupted, a whole reply", S::Interrupted, Crc("01 03 04 12 34 56 78")},
    };
    for (const CutShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The status passed in must come out unchanged in the outcome, the verdict and the record.
        const exchange::Outcome o = exchange::CutShort(kTwoRegisters, c.received, c.status);
        const exchange::Record record = exchange::RecordOf(kTwoRegisters, o);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(exchange::VerdictOf(o), exchange::Verdict(c.status));
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.verdict, exchange::VerdictOf(o));
        EXPECT_EQ(record.request, Frame("01 03 00 10 00 02 C5 CE"));
        EXPECT_EQ(record.slave, 1);
        EXPECT_EQ(record.response, c.received);
        // SpacedHex puts a space after each byte and ResponseHex none after the last, so one is
        // added before comparing. With nothing received both are empty and no space may be added.
        EXPECT_EQ(exchange::ResponseHex(o) + (c.received.empty() ? "" : " "),
                  SpacedHex(c.received));
        // Even a whole register reply must leave no values, or an interrupted read would look like
        // a finished one in the record.
        EXPECT_TRUE(o.values.empty());
        EXPECT_TRUE(record.values.empty());
        EXPECT_TRUE(exchange::ReadDataText(kTwoRegisters, o).empty());
        EXPECT_FALSE(o.exception);
    }
}

// The three forms one status takes: the text for the user, the short name and the exit code of a
// process.
struct StatusCase {
    S status;
    const char* text;
    const char* name;
    int exit;
};

TEST(Status, OneTableForTextNameAndExit) {
    // Exit codes are shared: a CRC error and a mismatch both give 2, and a correct reply and a
    // broadcast both give 0, so only the name tells them apart. The last row casts in 0x7F, a
    // value outside the list, and expects the text, name and exit code of no response. A new
    // status needs a row here as well.
    const StatusCase cases[] = {
        {S::Correct, "Correct!\r\n", "correct", 0},
        {S::Exception, "Function returns an Error Code!\r\n", "exception", 1},
        {S::CrcError, "CRC checksum error!\r\n", "crc_error", 2},
        {S::Mismatch, "Reply does not match the request!\r\n", "mismatch", 2},
        {S::NoResponse, "Error! No Respond!\r\n", "no_response", 3},
        {S::PortError, "The port was lost before the reply was complete!\r\n", "port_error", 74},
        {S::Interrupted, "Interrupted before the reply was complete!\r\n", "interrupted", 130},
        {S::Broadcast, "Sent as a broadcast: no reply is expected.\r\n", "broadcast", 0},
        {static_cast<S>(0x7F), "Error! No Respond!\r\n", "no_response", 3},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the characters; a plain comparison of two char pointers would compare
        // addresses.
        EXPECT_STREQ(exchange::StatusText(c.status), c.text);
        EXPECT_EQ(exchange::StatusName(c.status), c.name);
        EXPECT_EQ(exchange::ExitStatus(c.status), c.exit);
    }
}

struct FrameCase {
    const char* name;
    Request request;
    const char* frame;
};

// The frames printed for the console's commands and ravelin-cli's.
TEST(Request, FramesThroughTheProtocolCore) {
    // A count of 0 still builds a frame, with quantity and byte count 0, so the range is not
    // checked at this point. A count above the number of values is refused, since there would be
    // no data for the second register. The write to station 0 shows that a broadcast is framed
    // like any other request.
    const FrameCase cases[] = {
        {"read registers", kTwoRegisters, "01 03 00 10 00 02 C5 CE"},
        {"read coils", kThreeCoils, "01 01 00 0A 00 03 5C 09"},
        {"write register", kRegisterWrite, "01 06 00 00 12 34 84 BD"},
        {"write words", kWords, "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C"},
        {"read station address", kPlcAddr, "00 03 4D 00 00 01 92 B7"},
        {"read baud rate", kBaud, "01 03 4D 01 00 01 C2 A6"},
        {"write station address",
         {"WritePlcAddress", F::WriteSingleRegister, 0, 0x4D00, 1, {2}, Display::Values},
         "00 06 4D 00 00 02 1E B6"},
        {"write 0 registers",
         {"WriteRegister", F::WriteMultipleRegisters, 1, 0, 0, {}, Display::Values},
         "01 10 00 00 00 00 00 09 50"},
        {"write more registers than values",
         {"WriteRegister", F::WriteMultipleRegisters, 1, 0, 2, {1}, Display::Values},
         ""},
        {"no builder for function 07",
         {"x", static_cast<F>(0x07), 1, 0, 1, {}, Display::Values},
         ""},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::Frame f = exchange::BuildFrame(c.request);
        // The sent bytes are copied into the test's own type so that the two sides compare byte by
        // byte, CRC included.
        EXPECT_EQ(Bytes(f.sent().begin(), f.sent().end()), Frame(c.frame));
    }
}

TEST(Request, ComparesByValue) {
    Request other = kTwoRegisters;
    EXPECT_EQ(other, kTwoRegisters);
    // One changed field is enough to make two requests differ. The change is made on a copy, as
    // the constant is shared by the other tests.
    other.count = 3;
    EXPECT_NE(other, kTwoRegisters);
}

} // namespace
