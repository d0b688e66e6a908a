// The three write commands: the frames they send and the verdicts of their replies.
#include "tests/console_commands/console_fixture.h"
#include "tests/support/named_rows.h"

namespace {

using ravelin_test::PrintTo;

// Runs the write buttons against a scripted controller and checks the frame sent, the echoed texts
// and the verdict. A table covers single exchanges: one-register writes, writes of several
// registers, and the two parameter writes for PLC address and baud rate. Separate tests then cover
// register counts that are refused before anything is sent, and the largest count that still fits.
// The "Write words" tick has to be set before the click, because it decides which request a
// register write builds.
struct WriteCase {
    const char* name;
    int button;
    // Unticked, a register write sends function 06 with one value; ticked, it sends function 10
    // hex with a count and a list. The PLC address write stays 06 either way.
    bool words;            // "Write words" ticked
    // How much is used depends on the command. An unticked register write takes four characters,
    // separators included: "12,34" is cut to "12,3" and sends 01 23. A wide character counts as
    // two of the four, though it is three bytes in UTF-8. The baud write takes the whole text and
    // keeps the low 16 bits, so the default sends 56 78.
    const char* writeData; // nullptr: the default 1234,5678
    // Decides the length of the list, not the number of values typed: missing values go out as
    // zero and surplus ones are dropped.
    const char* regCount;  // nullptr: the default 1
    // For the PLC address write this is the data and not the destination: "2" ends up in the value
    // 00 02 of a frame sent to address 00.
    const char* plcAddr;   // nullptr: the default 1
    const char* request;   // as printed
    // Function 06 is answered with the whole request. Function 10 hex is answered with start and
    // count only, so that reply is shorter than its request.
    const char* reply;     // what the peer answers
    const char* info;      // the verdict
};

// "123,12,1214" becomes 01 23, 00 12, 12 14. With a count of 5 the byte count is 0A and two zero
// registers follow; with 2 it is 04 and 1214 is left out. Exceptions carry the function plus 80
// hex, so 86 or 90, and are recognised both in an eight-byte frame and in the five-byte one. The
// wide-character literals are split before "12" because those digits would otherwise join the hex
// escape.
const WriteCase kWriteCases[] = {
    {"DefaultsSendOnlyTheFirstFourCharacters", IDC_WRITE_REGISTER, false, nullptr, nullptr, nullptr,
     "01 06 00 00 12 34 84 BD", "01 06 00 00 12 34 84 BD", "Correct!\r\n"},
    {"CommaAmongTheFirstFourIsSkipped", IDC_WRITE_REGISTER, false, "12,34", nullptr, nullptr,
     "01 06 00 00 01 23 C9 83", "01 06 00 00 01 23 C9 83", "Correct!\r\n"},
    {"LineBreakTakesTwoOfTheFour", IDC_WRITE_REGISTER, false, "1\r\n23", nullptr, nullptr,
     "01 06 00 00 00 12 09 C7", "01 06 00 00 00 12 09 C7", "Correct!\r\n"},
    {"WideCharacterTakesTwoOfTheFour", IDC_WRITE_REGISTER, false,
     "\xE4\xB8\xAD"
     "12",
     nullptr, nullptr, "01 06 00 00 00 12 09 C7", "01 06 00 00 00 12 09 C7", "Correct!\r\n"},
    {"TwoWideCharactersLeaveNoDigit", IDC_WRITE_REGISTER, false,
     "\xE4\xB8\xAD\xE6\x96\x87"
     "12",
     nullptr, nullptr, "01 06 00 00 00 00 89 CA", "01 06 00 00 00 00 89 CA", "Correct!\r\n"},
    {"WordsThreeRegisters", IDC_WRITE_REGISTER, true, "123,12,1214", "3", nullptr,
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C", "01 10 00 00 00 03 80 08", "Correct!\r\n"},
    {"WordsFiveRegistersZeroFilled", IDC_WRITE_REGISTER, true, "123,12,1214", "5", nullptr,
     "01 10 00 00 00 05 0A 01 23 00 12 12 14 00 00 00 00 DC 7C", "01 10 00 00 00 05 00 0A",
     "Correct!\r\n"},
    {"WordsTwoRegistersDropTheThirdValue", IDC_WRITE_REGISTER, true, "123,12,1214", "2", nullptr,
     "01 10 00 00 00 02 04 01 23 00 12 83 94", "01 10 00 00 00 02 41 C8", "Correct!\r\n"},
    {"WordsLineBreaksAreDropped", IDC_WRITE_REGISTER, true, "123,\r\n12,\r\n1214", "3", nullptr,
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C", "01 10 00 00 00 03 80 08", "Correct!\r\n"},
    {"WordsZeroRegistersAfterTheRangePrompt", IDC_WRITE_REGISTER, true, nullptr, "0", nullptr,
     "01 10 00 00 00 00 00 09 50", "01 10 00 00 00 00 C0 09", "Correct!\r\n"},
    {"PlcAddressGoesToBroadcastRegister4D00", IDC_WRITE_PLC_ADDR, false, nullptr, nullptr, "2",
     "00 06 4D 00 00 02 1E B6", "00 06 4D 00 00 02 1E B6", "Correct!\r\n"},
    {"PlcAddressIgnoresWriteWords", IDC_WRITE_PLC_ADDR, true, "123,12,1214", "3", "2",
     "00 06 4D 00 00 02 1E B6", "00 06 4D 00 00 02 1E B6", "Correct!\r\n"},
    {"BaudRateFromTheWholeWriteData", IDC_WRITE_BAUD, false, "1", nullptr, nullptr,
     "01 06 4D 01 00 01 0E A6", "01 06 4D 01 00 01 0E A6", "Correct!\r\n"},
    {"BaudRateDefaultDataKeepsItsLow16Bits", IDC_WRITE_BAUD, false, nullptr, nullptr, nullptr,
     "01 06 4D 01 56 78 F0 E4", "01 06 4D 01 56 78 F0 E4", "Correct!\r\n"},
    {"EchoWithABadCrc", IDC_WRITE_REGISTER, false, nullptr, nullptr, nullptr,
     "01 06 00 00 12 34 84 BD", "01 06 00 00 12 34 84 BE", "CRC checksum error!\r\n"},
    {"ExceptionCodeInAnEightByteFrame", IDC_WRITE_REGISTER, false, nullptr, nullptr, nullptr,
     "01 06 00 00 12 34 84 BD", "01 86 00 00 12 34 85 63", "Function returns an Error Code!\r\n"},
    {"WordsExceptionCodeIs90", IDC_WRITE_REGISTER, true, "123,12,1214", "3", nullptr,
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C", "01 90 00 00 00 03 81 D6",
     "Function returns an Error Code!\r\n"},
    {"StandardFiveByteException", IDC_WRITE_REGISTER, false, nullptr, nullptr, nullptr,
     "01 06 00 00 12 34 84 BD", "01 86 02 C3 A1", "Function returns an Error Code!\r\n"},
    {"WordsStandardFiveByteException", IDC_WRITE_REGISTER, true, "123,12,1214", "3", nullptr,
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C", "01 90 02 CD C1",
     "Function returns an Error Code!\r\n"},
    {"NoReply", IDC_WRITE_REGISTER, false, nullptr, nullptr, nullptr, "01 06 00 00 12 34 84 BD", "",
     "Error! No Respond!\r\n"},
};

class WriteCommandTest : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

} // namespace

TEST_P(WriteCommandTest, SendsTheFrameAndJudgesTheEcho) {
    const WriteCase& c = GetParam();
    openPort();
    // Set in every row, ticked or not, so the row alone decides the kind of write.
    dlg_.setChecked(IDC_WRITE_WORDS, c.words);
    if (c.writeData)
        setText(IDC_WRITE_DATA, c.writeData);
    if (c.regCount)
        setText(IDC_REG_COUNT, c.regCount);
    if (c.plcAddr)
        setText(IDC_PLC_ADDR, c.plcAddr);
    const Bytes expected = Frame(c.request);
    const Bytes reply = Frame(c.reply);

    EXPECT_EQ(exchange(c.button, expected.size(), reply), expected);
    EXPECT_EQ(text(IDC_REQUEST), SpacedHex(expected));
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply));
    EXPECT_EQ(text(IDC_INFO), c.info);
    // A write shows no values, even though its reply may carry the data back.
    EXPECT_EQ(text(IDC_READ_DATA), "");
    EXPECT_FALSE(probe().anyPending());
}

INSTANTIATE_TEST_SUITE_P(Frames, WriteCommandTest, ::testing::ValuesIn(kWriteCases),
                         ravelin_test::RowName());

// A count the frame's one-byte fields cannot carry: nothing on the line, a verdict instead.
namespace {

struct BadCountCase {
    const char* name;
    const char* regCount;
};
using ravelin_test::PrintTo;

} // namespace

class WriteBadCountTest : public ConsoleTest, public ::testing::WithParamInterface<BadCountCase> {};

TEST_P(WriteBadCountTest, SendsNothingAndSaysWhy) {
    openPort();
    // Needed for the refusal: the count goes into the frame only when several registers are
    // written.
    dlg_.setChecked(IDC_WRITE_WORDS, true);
    setText(IDC_REG_COUNT, GetParam().regCount);
    // The command is expected to end without a request, so there is no frame to exchange.
    click(IDC_WRITE_REGISTER);
    EXPECT_TRUE(pty().readMaster(512, 0).empty());
    EXPECT_EQ(text(IDC_REQUEST), "");
    EXPECT_EQ(text(IDC_INFO), "Register number out of range (0..123)!\r\n");
    EXPECT_FALSE(probe().anyPending());
}

// 124 registers would need 7 + 248 + 2 = 257 bytes, where 123 need 255. 100000 does not even fit
// in 16 bits, so a check made after cutting the number down could miss it.
INSTANTIATE_TEST_SUITE_P(Counts, WriteBadCountTest,
                         ::testing::Values(BadCountCase{"JustAbove", "124"},
                                           BadCountCase{"FarAbove", "100000"},
                                           BadCountCase{"Negative", "-1"}),
                         ravelin_test::RowName());

using WriteRangeTest = ConsoleTest;

// The parameter writes do not use the count, so a bad one does not stop them.
TEST_F(WriteRangeTest, BadCountDoesNotStopTheParameterWrites) {
    openPort();
    dlg_.setChecked(IDC_WRITE_WORDS, true);
    // The same tick and count that stop a register write in the test above.
    setText(IDC_REG_COUNT, "124");
    setText(IDC_PLC_ADDR, "2");
    const Bytes expected = Frame("00 06 4D 00 00 02 1E B6");
    EXPECT_EQ(exchange(IDC_WRITE_PLC_ADDR, expected.size(), expected), expected);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
}

// The largest count fills the request to its 255-byte limit.
TEST_F(WriteRangeTest, WordsOf123RegistersSendA255ByteFrame) {
    openPort();
    dlg_.setChecked(IDC_WRITE_WORDS, true);
    setText(IDC_REG_COUNT, "123");
    setText(IDC_WRITE_DATA, "1,2,3");
    // 7B is the count 123 and F6 the byte count 246, followed by the three typed values.
    Bytes head = Frame("01 10 00 00 00 7B F6 00 01 00 02 00 03");
    // 7 header bytes and 246 data bytes make 253; the 120 registers without a typed value are
    // filled with zeros. The CRC brings the frame to 255.
    head.resize(7 + 2 * 123, 0x00);
    const Bytes expected = WithTestCrc(head);
    ASSERT_EQ(expected.size(), 255U);
    // The reply repeats only the start and the count, so it stays at 8 bytes however long the
    // request is.
    EXPECT_EQ(
        exchange(IDC_WRITE_REGISTER, expected.size(), WithTestCrc(Frame("01 10 00 00 00 7B"))),
        expected);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
}
