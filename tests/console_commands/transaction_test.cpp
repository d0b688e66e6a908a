// The transaction cycle and the receive event, and the mends of the cycle: clean pending
// flags per command, late bytes touch only the Response, short replies show what they carry,
// and "no response" means no byte came.
#include "dialog/dialog.h"
#include "link/serial_error.h"
#include "tests/console_commands/console_fixture.h"
#include "tests/support/named_rows.h"

#include <QCoreApplication>
#include <QEventLoop>

#define COLON "\xEF\xBC\x9A"

using ravelin_test::PrintTo;
using TransactionTest = ConsoleTest;

TEST_F(TransactionTest, BytesWaitingBeforeTheCommandAreDiscarded) {
    openPort();
    pty().writeMaster(Frame("55 66 77"));
    const Bytes expected = Frame("01 06 00 00 12 34 84 BD");
    EXPECT_EQ(exchange(IDC_WRITE_REGISTER, expected.size(), expected), expected);
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(expected));
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
}

struct CcCase {
    const char* name;
    const char* reply;
    const char* info;
};

class ReplyStartingWithCcTest : public ConsoleTest, public ::testing::WithParamInterface<CcCase> {};

// Slave 204 answering with function byte CC: a reply like any other, of another function.
TEST_P(ReplyStartingWithCcTest, IsCheckedLikeAnyOther) {
    openPort();
    setText(IDC_PLC_ADDR, "204");
    const Bytes expected = Frame("CC 06 00 00 12 34 94 A0");
    const Bytes reply = Frame(GetParam().reply);
    EXPECT_EQ(exchange(IDC_WRITE_REGISTER, expected.size(), reply), expected);
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply));
    EXPECT_EQ(text(IDC_INFO), GetParam().info);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyStartingWithCcTest,
    ::testing::Values(CcCase{"GoodCrc", "CC CC 00 00 12 34 0C B0",
                             "Reply does not match the request!\r\n"},
                      CcCase{"BadCrc", "CC CC 00 00 12 34 0C B1", "CRC checksum error!\r\n"},
                      CcCase{"JustTheTwoBytes", "CC CC", "CRC checksum error!\r\n"}),
    ravelin_test::RowName());

struct ShortCase {
    const char* name;
    int button;
    const char* count;
    const char* request;
    const char* reply;
};

class ShortReplyTest : public ConsoleTest, public ::testing::WithParamInterface<ShortCase> {};

// A reply with a good CRC whose byte count covers fewer values than asked answers another
// read: it shows none of them.
TEST_P(ShortReplyTest, DoesNotMatchAndShowsNoValues) {
    const ShortCase& c = GetParam();
    openPort();
    setText(IDC_READ_COUNT, c.count);
    const Bytes expected = Frame(c.request);
    EXPECT_EQ(exchange(c.button, expected.size(), Frame(c.reply)), expected);
    EXPECT_EQ(text(IDC_INFO), "Reply does not match the request!\r\n");
    EXPECT_EQ(text(IDC_READ_DATA), "");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ShortReplyTest,
    ::testing::Values(
        ShortCase{"TwoOfThreeRegisters", IDC_READ_REGISTER, "3", "01 03 00 00 00 03 05 CB",
                  "01 03 04 12 34 56 78 00 00 21 92"},
        ShortCase{
            "EightOfTenCoils", IDC_READ_COIL, "10", "01 01 00 00 00 0A BC 0D",
            "01 01 01 A5 00 32 AC"}),
    ravelin_test::RowName());

// Bytes after the wait: the store and the Response grow, nothing else on the form changes.
TEST_F(TransactionTest, LateBytesExtendTheResponseOnly) {
    openPort();
    const Bytes request = Frame("01 03 00 00 00 01 84 0A");
    const Bytes reply = Frame("01 03 02 AB CD 06 E1");
    ASSERT_EQ(exchange(IDC_READ_REGISTER, request.size(), reply), request);
    ASSERT_EQ(text(IDC_INFO), "Correct!\r\n");
    setText(IDC_WRITE_DATA, "ABCD,EF");

    const std::string before = text(IDC_RESPONSE);
    pty().writeMaster(Frame("11 22"));
    waitForResponseChange(before);

    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply) + "11 22 ");
    EXPECT_EQ(probe().recvBuf()[0], 0x11);
    EXPECT_EQ(probe().recvBuf()[1], 0x22);
    EXPECT_EQ(probe().recvBuf()[2], 0x02);
    EXPECT_EQ(text(IDC_WRITE_DATA), "ABCD,EF");
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
    EXPECT_EQ(text(IDC_READ_DATA), "R 0000 " COLON "ABCD\t\r\n");
    EXPECT_TRUE(boxes_.empty());
}

// More than one read of Input holds: the rest waits for a receive event, and bytes that
// reach the line before it runs are taken by its Input from under Qt's read notifier. The
// port must stay open and every byte reach the Response.
TEST_F(TransactionTest, LateBytesWhileAnEventIsQueuedKeepThePortOpen) {
    openPort();
    const Bytes request = Frame("01 03 00 00 00 01 84 0A");
    const Bytes flood(1100, 0x5A);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(exchange(IDC_READ_REGISTER, request.size(), flood), request);
        pty().writeMaster(Frame("11 22 33"));
        ASSERT_TRUE(pty().waitSlaveQueued(3, 2000));
        // 1,024 bytes of the flood are held, the rest is an overrun; the late bytes follow.
        const std::string expected = SpacedHex(Bytes(1024, 0x5A)) + "\r\n11 22 33 \r\n" +
                                     "\u2026 input overrun: 76 bytes dropped";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (text(IDC_RESPONSE) != expected && boxes_.empty() &&
               std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(boxes_.empty()) << boxes_.front();
        ASSERT_EQ(text(IDC_RESPONSE), expected);
        ASSERT_TRUE(dlg_.comm().GetPortOpen());
    }
    // Bytes with no event queued are seen only through the notifier: it still works.
    const std::string before = text(IDC_RESPONSE);
    pty().writeMaster(Frame("44"));
    waitForResponseChange(before);
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(Bytes(1024, 0x5A)) + "\r\n11 22 33 44 \r\n" +
                                      "\u2026 input overrun: 76 bytes dropped");
}

TEST_F(TransactionTest, LateBytesAfterClearDisplayBringBackOnlyTheResponse) {
    openPort();
    const Bytes expected = Frame("01 06 00 00 12 34 84 BD");
    ASSERT_EQ(exchange(IDC_WRITE_REGISTER, expected.size(), expected), expected);
    click(IDC_CLEAR_DISPLAY);
    pty().writeMaster(Frame("33"));
    waitForResponseChange("");
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(expected) + "33 ");
    EXPECT_EQ(text(IDC_REQUEST), "");
    EXPECT_EQ(text(IDC_INFO), "");
}

// A read the serial control abandons leaves its flag set; the next command starts clean.
TEST_F(TransactionTest, AbandonedReadLeavesNothingStaleForTheNextCommand) {
    dlg_.dispatch([this] { dlg_.OnReadPlcAddr(); }); // port closed: the first access fails
    ASSERT_EQ(boxes_.size(), 1U);
    ASSERT_TRUE(probe().anyPending());
    openPort();
    setText(IDC_READ_ADDR, "10");
    setText(IDC_READ_COUNT, "2");
    const Bytes expected = Frame("01 03 00 10 00 02 C5 CE");
    EXPECT_EQ(exchange(IDC_READ_REGISTER, expected.size(), Frame("01 03 04 12 34 56 78 81 07")),
              expected);
    EXPECT_EQ(text(IDC_READ_DATA), "R 0010 " COLON "1234\t\r\nR 0011 " COLON "5678\t\r\n");
    EXPECT_FALSE(probe().anyPending());
}

TEST_F(TransactionTest, StaleFlagSetFromOutsideIsClearedByEveryCommand) {
    struct Row {
        int button;
        const char* request;
    };
    const Row rows[] = {
        {IDC_WRITE_REGISTER, "01 06 00 00 12 34 84 BD"},
        {IDC_READ_REGISTER, "01 03 00 00 00 01 84 0A"},
        {IDC_READ_COIL, "01 01 00 00 00 01 FD CA"},
        {IDC_READ_BAUD, "01 03 4D 01 00 01 C2 A6"},
        {IDC_WRITE_BAUD, "01 06 4D 01 56 78 F0 E4"},
    };
    openPort();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        probe().pending() = CModbusTestDlg::FindCommand(IDC_READ_PLC_ADDR);
        const Bytes expected = Frame(row.request);
        EXPECT_EQ(exchange(row.button, expected.size(), {}), expected);
        EXPECT_NE(text(IDC_READ_DATA).rfind("PLCAddr", 0), 0U);
        EXPECT_FALSE(probe().anyPending());
    }
}

// An error of the serial control goes to the dispatch: shown, and the handler ends there.
TEST_F(TransactionTest, HandlersLeaveSerialErrorsToTheDispatch) {
    EXPECT_THROW(dlg_.OnReadRegister(), SerialError);
    EXPECT_THROW(dlg_.OnWriteRegister(), SerialError);
    EXPECT_EQ(text(IDC_INFO), "");
}
