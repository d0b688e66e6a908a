// The four read commands: their frames, the verdicts and every display format.
#include "tests/console_commands/console_fixture.h"
#include "tests/support/named_rows.h"

namespace {

using ravelin_test::PrintTo;

// Sets fields of the dialog, clicks a read button, lets the fixture play the controller with a
// scripted reply, and compares the bytes sent and the texts shown with fixed expectations. Single
// exchanges are rows of a table run through one test body, while the tests after it cover leftover
// values, large replies and the count limits. The port is opened and the fields are set before the
// command runs, and the display is checked after it, because the command fills Request, Response,
// Read Data and Info as it goes. Frames are written as hex text with their CRC, so the expected
// checksum does not come from the code under test.
struct ReadCase {
    const char* name;
    int button;
    // Hex text. "10" goes out as 00 10, and the labels count on from it without wrapping: FFFF is
    // followed by 10000.
    const char* readAddr; // nullptr: the default 0
    // Hex text, of which the frame carries only the low 16 bits while the labels use all of it:
    // "1000A" sends 00 0A but shows M1000a.
    const char* coilAddr; // nullptr: the default 0
    // Decimal text, unlike the addresses: "112" further down goes out as 00 70.
    const char* count;    // nullptr: the default 1
    // Reading the PLC address does not use this: with "9" typed the frame still starts with 00.
    const char* plcAddr;  // nullptr: the default 1
    // Otherwise the list index to select; 1 makes the request carry function 02 instead of 01.
    int coilType;         // -2: the start-up "01 Code"
    const char* request;
    const char* reply;
    // The PLC address read puts up its "PLCAddr: " label even when the verdict is an error, so
    // those rows expect the bare label.
    const char* readData;
    // An exception counts as one only if its function byte is the request's plus 80 hex: after a
    // 03 request, 83 is an error code, while 86 with a good CRC does not match.
    const char* info;
};

// Negative, so it cannot be mistaken for a list index.
constexpr int kKeep = -2;
// A macro, so that it joins neighbouring literals at compile time. It has to stay a literal of its
// own: written in one piece, "\x9A" followed by "1234" would be read as a single, overlong hex
// escape.
#define COLON "\xEF\xBC\x9A" // full-width colon

// Coil bits are read from the lowest up: data byte 05 is binary 101, so coils 0a, 0b and 0c show
// 1, 0, 1. Several replies are built to the length of the normal one, so that length alone cannot
// decide. A reply to zero registers has 5 bytes, as has the exception 01 83 02 C0 F1, and only the
// function byte tells them apart. Two registers make 3 + 4 + 2 = 9 bytes; the odd reply also has
// 9, with a valid CRC at the end, but its byte count says 3 instead of 4.
const ReadCase kReadCases[] = {
    {"RegistersAt10", IDC_READ_REGISTER, "10", nullptr, "2", nullptr, kKeep,
     "01 03 00 10 00 02 C5 CE", "01 03 04 12 34 56 78 81 07",
     "R 0010 " COLON "1234\t\r\nR 0011 " COLON "5678\t\r\n", "Correct!\r\n"},
    {"RegisterLabelsAreNotCutTo16Bits", IDC_READ_REGISTER, "FFFF", nullptr, "2", nullptr, kKeep,
     "01 03 FF FF 00 02 C4 2F", "01 03 04 00 01 00 02 2A 32",
     "R ffff " COLON "0001\t\r\nR 10000 " COLON "0002\t\r\n", "Correct!\r\n"},
    {"RegisterValueInUpperCase", IDC_READ_REGISTER, nullptr, nullptr, nullptr, nullptr, kKeep,
     "01 03 00 00 00 01 84 0A", "01 03 02 AB CD 06 E1", "R 0000 " COLON "ABCD\t\r\n",
     "Correct!\r\n"},
    {"ZeroRegistersShowNoLines", IDC_READ_REGISTER, nullptr, nullptr, "0", nullptr, kKeep,
     "01 03 00 00 00 00 45 CA", "01 03 00 20 F0", "", "Correct!\r\n"},
    {"ExceptionWhereTheNormalCrcWouldBe", IDC_READ_REGISTER, nullptr, nullptr, "0", nullptr, kKeep,
     "01 03 00 00 00 00 45 CA", "01 83 02 C0 F1", "", "Function returns an Error Code!\r\n"},
    {"StandardExceptionToATwoRegisterRead", IDC_READ_REGISTER, "10", nullptr, "2", nullptr, kKeep,
     "01 03 00 10 00 02 C5 CE", "01 83 02 C0 F1", "", "Function returns an Error Code!\r\n"},
    {"ExceptionCodeOfAnotherFunction", IDC_READ_REGISTER, "10", nullptr, "2", nullptr, kKeep,
     "01 03 00 10 00 02 C5 CE", "01 86 02 C3 A1", "", "Reply does not match the request!\r\n"},
    {"PlcAddressException", IDC_READ_PLC_ADDR, nullptr, nullptr, nullptr, nullptr, kKeep,
     "00 03 4D 00 00 01 92 B7", "00 83 02 91 31",
     "PLCAddr: ", "Function returns an Error Code!\r\n"},
    {"RegisterReplyWithABadCrc", IDC_READ_REGISTER, "10", nullptr, "2", nullptr, kKeep,
     "01 03 00 10 00 02 C5 CE", "01 03 04 12 34 56 78 81 08", "", "CRC checksum error!\r\n"},
    {"RegisterNoReply", IDC_READ_REGISTER, "10", nullptr, "2", nullptr, kKeep,
     "01 03 00 10 00 02 C5 CE", "", "", "Error! No Respond!\r\n"},
    {"ThreeCoilsAtA", IDC_READ_COIL, nullptr, "A", "3", nullptr, kKeep, "01 01 00 0A 00 03 5C 09",
     "01 01 01 05 91 8B", "M0a: 1\r\nM0b: 0\r\nM0c: 1\r\n", "Correct!\r\n"},
    {"CoilLabelFromTheWholeText", IDC_READ_COIL, nullptr, "1000A", "3", nullptr, kKeep,
     "01 01 00 0A 00 03 5C 09", "01 01 01 05 91 8B", "M1000a: 1\r\nM1000b: 0\r\nM1000c: 1\r\n",
     "Correct!\r\n"},
    {"CoilLabelsPastFFFF", IDC_READ_COIL, nullptr, "FFFF", "2", nullptr, kKeep,
     "01 01 FF FF 00 02 BD EF", "01 01 01 03 11 89", "Mffff: 1\r\nM10000: 1\r\n", "Correct!\r\n"},
    {"EightCoilsAllOn", IDC_READ_COIL, nullptr, nullptr, "8", nullptr, kKeep,
     "01 01 00 00 00 08 3D CC", "01 01 01 FF 11 C8",
     "M00: 1\r\nM01: 1\r\nM02: 1\r\nM03: 1\r\nM04: 1\r\nM05: 1\r\nM06: 1\r\nM07: 1\r\n",
     "Correct!\r\n"},
    {"DiscreteInputsWith02Code", IDC_READ_COIL, nullptr, "A", "3", nullptr, 1,
     "01 02 00 0A 00 03 18 09", "01 02 01 05 61 8B", "M0a: 1\r\nM0b: 0\r\nM0c: 1\r\n",
     "Correct!\r\n"},
    {"CoilException", IDC_READ_COIL, nullptr, nullptr, "0", nullptr, kKeep,
     "01 01 00 00 00 00 3C 0A", "01 81 02 C1 91", "", "Function returns an Error Code!\r\n"},
    {"CoilBadCrc", IDC_READ_COIL, nullptr, "A", "3", nullptr, kKeep, "01 01 00 0A 00 03 5C 09",
     "01 01 01 05 91 8C", "", "CRC checksum error!\r\n"},
    {"PlcAddressFromBroadcast", IDC_READ_PLC_ADDR, nullptr, nullptr, nullptr, "9", kKeep,
     "00 03 4D 00 00 01 92 B7", "00 03 02 00 07 C4 46", "PLCAddr: 7", "Correct!\r\n"},
    {"PlcAddressInUpperCaseHex", IDC_READ_PLC_ADDR, nullptr, nullptr, nullptr, nullptr, kKeep,
     "00 03 4D 00 00 01 92 B7", "00 03 02 00 2A 04 5B", "PLCAddr: 2A", "Correct!\r\n"},
    {"PlcAddressBadCrcStillShowsTheLabel", IDC_READ_PLC_ADDR, nullptr, nullptr, nullptr, nullptr,
     kKeep, "00 03 4D 00 00 01 92 B7", "00 03 02 00 07 C4 47", "PLCAddr: ",
     "CRC checksum error!\r\nMore than one device may have answered: Read PLC Address needs a "
     "single controller on the line.\r\n"},
    {"PlcAddressNoReply", IDC_READ_PLC_ADDR, nullptr, nullptr, nullptr, nullptr, kKeep,
     "00 03 4D 00 00 01 92 B7", "", "PLCAddr: ", "Error! No Respond!\r\n"},
    {"Baud19200", IDC_READ_BAUD, nullptr, nullptr, nullptr, nullptr, kKeep,
     "01 03 4D 01 00 01 C2 A6", "01 03 02 00 01 79 84", "19200bps", "Correct!\r\n"},
    {"Baud9600", IDC_READ_BAUD, nullptr, nullptr, nullptr, nullptr, kKeep,
     "01 03 4D 01 00 01 C2 A6", "01 03 02 00 00 B8 44", "9600bps", "Correct!\r\n"},
    {"BaudCodeUnknown", IDC_READ_BAUD, nullptr, nullptr, nullptr, nullptr, kKeep,
     "01 03 4D 01 00 01 C2 A6", "01 03 02 00 02 39 85", "data error!", "Correct!\r\n"},
    {"BaudLooksAtTheLowByteOnly", IDC_READ_BAUD, nullptr, nullptr, nullptr, nullptr, kKeep,
     "01 03 4D 01 00 01 C2 A6", "01 03 02 01 01 78 14", "19200bps", "Correct!\r\n"},
    // An odd byte count with the CRC where the request's reply has it answers no register read.
    {"OddByteCountDoesNotMatchTwoRegisters", IDC_READ_REGISTER, nullptr, nullptr, "2", nullptr,
     kKeep, "01 03 00 00 00 02 C4 0B", "01 03 03 A1 A2 A3 B4 B5 6A", "",
     "Reply does not match the request!\r\n"},
    {"OddByteCountOfFiveDoesNotMatchThreeRegisters", IDC_READ_REGISTER, "20", nullptr, "3", nullptr,
     kKeep, "01 03 00 20 00 03 04 01", "01 03 05 11 22 33 44 55 66 19 18", "",
     "Reply does not match the request!\r\n"},
    {"BaudBadCrcShowsNothing", IDC_READ_BAUD, nullptr, nullptr, nullptr, nullptr, kKeep,
     "01 03 4D 01 00 01 C2 A6", "01 03 02 00 01 79 85", "", "CRC checksum error!\r\n"},
};

// GoogleTest constructs a new fixture object for each row. The nullptr columns depend on that,
// since they expect the start-up values and not what an earlier row typed.
class ReadCommandTest : public ConsoleTest, public ::testing::WithParamInterface<ReadCase> {};

} // namespace

TEST_P(ReadCommandTest, SendsTheFrameAndShowsTheResult) {
    const ReadCase& c = GetParam();
    openPort();
    // A null column leaves the field untouched; it does not clear it.
    if (c.readAddr)
        setText(IDC_READ_ADDR, c.readAddr);
    if (c.coilAddr)
        setText(IDC_COIL_ADDR, c.coilAddr);
    if (c.count)
        setText(IDC_READ_COUNT, c.count);
    if (c.plcAddr)
        setText(IDC_PLC_ADDR, c.plcAddr);
    if (c.coilType != kKeep)
        selectItem(IDC_COIL_TYPE, c.coilType);
    const Bytes expected = Frame(c.request);
    const Bytes reply = Frame(c.reply);

    // Has to come before the text checks, which look at what the finished command left on the
    // form. EXPECT rather than ASSERT, so a wrong frame still reports the fields too.
    EXPECT_EQ(exchange(c.button, expected.size(), reply), expected);
    EXPECT_EQ(text(IDC_REQUEST), SpacedHex(expected));
    // The raw reply is expected here whatever the verdict, also for a bad CRC or a reply of
    // another function.
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply));
    EXPECT_EQ(text(IDC_READ_DATA), c.readData);
    EXPECT_EQ(text(IDC_INFO), c.info);
    // The pending flag must be down after failed verdicts as well, or it would carry over into the
    // next command.
    EXPECT_FALSE(probe().anyPending());
}

INSTANTIATE_TEST_SUITE_P(Frames, ReadCommandTest, ::testing::ValuesIn(kReadCases),
                         ravelin_test::RowName());

using ReadRangeTest = ConsoleTest;

// Typed text in Coil Type is no selection, so not "01 Code": discrete inputs are read.
TEST_F(ReadRangeTest, TypedCoilTypeReadsDiscreteInputs) {
    openPort();
    typeComboText(IDC_COIL_TYPE, "xx");
    // Function 02 with the default start 0 and count 1; "01 Code" would have put 01 in the second
    // byte.
    const Bytes expected = Frame("01 02 00 00 00 01 B9 CA");
    EXPECT_EQ(exchange(IDC_READ_COIL, expected.size(), {}), expected);
}

// A correct reply that carries no whole register shows no value, not the one the command before
// it left behind.
TEST_F(ReadRangeTest, ParameterReplyWithoutAValueShowsNone) {
    struct Row {
        const char* name;
        int button;
        const char* request;
        const char* before; // a reply with a value, first
        const char* beforeData;
        const char* empty; // then a reply with a good CRC that carries none
        const char* emptyData;
    };
    // Each empty reply is 7 bytes long, like a one-register reply (3 + 2 + 2), with a valid CRC in
    // the last two. Only the byte count, 0 or 1 instead of 2, gives it away, so a check of length
    // and CRC alone would let it through.
    const Row rows[] = {
        {"BaudByteCountZero", IDC_READ_BAUD, "01 03 4D 01 00 01 C2 A6", "01 03 02 00 01 79 84",
         "19200bps", "01 03 00 00 00 19 84", ""},
        {"BaudLoneByte", IDC_READ_BAUD, "01 03 4D 01 00 01 C2 A6", "01 03 02 00 01 79 84",
         "19200bps", "01 03 01 07 00 4A 74", ""},
        {"PlcAddressByteCountZero", IDC_READ_PLC_ADDR, "00 03 4D 00 00 01 92 B7",
         "00 03 02 00 01 44 44", "PLCAddr: 1", "00 03 00 00 00 24 44", "PLCAddr: "},
        {"PlcAddressLoneByte", IDC_READ_PLC_ADDR, "00 03 4D 00 00 01 92 B7", "00 03 02 00 01 44 44",
         "PLCAddr: 1", "00 03 01 07 00 77 B4", "PLCAddr: "},
    };
    // Opened once for all rows: both exchanges of a row must run on the same form, or there would
    // be no earlier value to leave behind.
    openPort();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes request = Frame(row.request);
        EXPECT_EQ(exchange(row.button, request.size(), Frame(row.before)), request);
        EXPECT_EQ(text(IDC_READ_DATA), row.beforeData);
        EXPECT_EQ(exchange(row.button, request.size(), Frame(row.empty)), request);
        EXPECT_EQ(text(IDC_INFO), "Reply does not match the request!\r\n");
        EXPECT_EQ(text(IDC_READ_DATA), row.emptyData);
    }
}

// 112 registers come back in 229 bytes: the store holds them all and the CRC is found.
TEST_F(ReadRangeTest, OneHundredTwelveRegistersEndToEnd) {
    openPort();
    setText(IDC_READ_COUNT, "112");
    // E0 is 224, the data bytes of 112 registers.
    Bytes reply = Frame("01 03 E0");
    // Register k holds A0 and then k, so the values run from A000 to A06F and a shifted or
    // repeated register shows up. k >> 8 stays 0 in this range.
    for (unsigned k = 0; k < 112; ++k) {
        reply.push_back(static_cast<std::uint8_t>(0xA0 + (k >> 8)));
        reply.push_back(static_cast<std::uint8_t>(k));
    }
    reply = WithTestCrc(reply);
    // 3 header bytes, 224 data bytes and 2 of CRC. ASSERT, because with another length the test
    // would no longer exercise this case.
    ASSERT_EQ(reply.size(), 229U);
    const Bytes expected = Frame("01 03 00 00 00 70 44 2E");
    EXPECT_EQ(exchange(IDC_READ_REGISTER, expected.size(), reply), expected);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
    const std::string data = text(IDC_READ_DATA);
    std::string lines;
    char line[64];
    for (unsigned k = 0; k < 112; ++k) {
        // Labels are in lower case and values in upper case: k = 10 gives label 000a and value
        // A00A. The literal must stay split after COLON, since the A0 that follows consists of hex
        // digits.
        std::snprintf(line, sizeof line, "R %04x " COLON "A0%02X\t\r\n", k, k);
        lines += line;
    }
    EXPECT_EQ(data, lines);
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply));
}

namespace {

struct TooManyCase {
    const char* name;
    const char* count;
};
using ravelin_test::PrintTo;

} // namespace

class ReadTooManyTest : public ConsoleTest, public ::testing::WithParamInterface<TooManyCase> {};

// Values past 191 registers would come from beyond the decode result: nothing is sent.
TEST_P(ReadTooManyTest, SendsNothingAndSaysWhy) {
    openPort();
    setText(IDC_READ_COUNT, GetParam().count);
    // Only the prompts raised by the click are to be counted.
    boxes_.clear();
    // A plain click and not an exchange, since no request is expected to arrive.
    click(IDC_READ_REGISTER);
    EXPECT_TRUE(pty().readMaster(512, 0).empty());
    EXPECT_EQ(text(IDC_REQUEST), "");
    EXPECT_EQ(text(IDC_READ_DATA), "");
    EXPECT_EQ(text(IDC_INFO), "Read Number too large: at most 191 registers!\r\n");
    EXPECT_EQ(boxes_.size(), 2U); // the range prompt of the handler's and the engine's form reads
    EXPECT_FALSE(probe().anyPending());
}

// 192 is the first refused count; 191 is still sent in the next test.
INSTANTIATE_TEST_SUITE_P(Counts, ReadTooManyTest,
                         ::testing::Values(TooManyCase{"JustAbove", "192"},
                                           TooManyCase{"Largest", "255"}),
                         ravelin_test::RowName());

// Counts above the form's range but within the decode result go out after the prompt.
TEST_F(ReadRangeTest, CountsUpTo191AreSentAfterTheRangePrompt) {
    struct Row {
        const char* count;
        Bytes request;
    };
    // 113 is 71 hex. 191 is BF, the last count before the refusal.
    const Row rows[] = {
        {"113", Frame("01 03 00 00 00 71 85 EE")},
        {"191", WithTestCrc(Frame("01 03 00 00 00 BF"))},
    };
    openPort();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        setText(IDC_READ_COUNT, row.count);
        // Cleared in each round, as the boxes of the previous row would otherwise add to the
        // count.
        boxes_.clear();
        EXPECT_EQ(exchange(IDC_READ_REGISTER, row.request.size(), {}), row.request);
        // A refused count gives two prompts and a sent one five, so a change in how often the
        // command reads the form shows up here.
        EXPECT_EQ(boxes_.size(), 5U);
        EXPECT_EQ(text(IDC_INFO), "Error! No Respond!\r\n");
    }
}

// The coil display takes its own count, not the register bound.
TEST_F(ReadRangeTest, CoilReadsAreNotBoundByTheRegisterLimit) {
    openPort();
    // Above the 191 at which register reads stop; C8 in the frame is 200.
    setText(IDC_READ_COUNT, "200");
    const Bytes expected = WithTestCrc(Frame("01 01 00 00 00 C8"));
    EXPECT_EQ(exchange(IDC_READ_COIL, expected.size(), {}), expected);
    EXPECT_EQ(text(IDC_INFO), "Error! No Respond!\r\n");
}
