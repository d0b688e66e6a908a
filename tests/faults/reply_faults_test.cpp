// Replies that break the rules, each with the verdict the checks give. The checks look
// at two things only: the CRC where the normal reply's CRC sits (or where a standard
// exception reply's sits) and the function code; the slave address is not compared.
#include "tests/faults/console_on_pty.h"
#include "tests/support/named_rows.h"

#define COLON "\xEF\xBC\x9A" // full-width colon of the register lines

namespace {

using ravelin_test::PrintTo;

const Bytes kReadRequest = Frame("01 03 00 00 00 01 84 0A");
const Bytes kReadReply = Frame("01 03 02 AB CD 06 E1");
const Bytes kWriteRequest = Frame("01 06 00 00 12 34 84 BD");

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Head(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + n);
}
Bytes Tail(const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin() + n, bytes.end());
}

constexpr int kWaitMs = 100;
constexpr int kLateMs = kWaitMs + 200; // surely after the console has read the reply

struct ReplyRow {
    const char* name;
    int button;
    Bytes request;
    Bytes inTime; // arrives during the wait
    Bytes late;   // arrives after it
    const char* info;
    const char* readData;
};

const ReplyRow kRows[] = {
    // Bytes before the reply push its CRC past the place where the check looks.
    {"NoiseBeforeARead",
     IDC_READ_REGISTER,
     kReadRequest,
     Join(Frame("00 FF 55"), kReadReply),
     {},
     "CRC checksum error!\r\n",
     ""},
    {"NoiseBeforeAWriteEcho",
     IDC_WRITE_REGISTER,
     kWriteRequest,
     Join(Frame("FF"), kWriteRequest),
     {},
     "CRC checksum error!\r\n",
     ""},
    // The missing CRC bytes are the store's CC fill.
    {"ReadCutShort",
     IDC_READ_REGISTER,
     kReadRequest,
     Head(kReadReply, 5),
     {},
     "CRC checksum error!\r\n",
     ""},
    {"WriteEchoCutShort",
     IDC_WRITE_REGISTER,
     kWriteRequest,
     Head(kWriteRequest, 6),
     {},
     "CRC checksum error!\r\n",
     ""},
    {"NothingButTheSlaveAddress",
     IDC_READ_REGISTER,
     kReadRequest,
     Frame("01"),
     {},
     "CRC checksum error!\r\n",
     ""},
    // Judged on what had come when the wait ended; the rest only extends the Response.
    {"ReadSplitAcrossTheEndOfTheWait", IDC_READ_REGISTER, kReadRequest, Head(kReadReply, 4),
     Tail(kReadReply, 4), "CRC checksum error!\r\n", ""},
    {"WriteSplitAcrossTheEndOfTheWait", IDC_WRITE_REGISTER, kWriteRequest, Head(kWriteRequest, 3),
     Tail(kWriteRequest, 3), "CRC checksum error!\r\n", ""},
    // An RS-485 adapter that echoes: for a write on a line not known to echo, the echo of the
    // request IS a correct echo reply (a read after its echo: echo_line_test.cpp).
    {"EchoBeforeAWriteReply",
     IDC_WRITE_REGISTER,
     kWriteRequest,
     Join(kWriteRequest, kWriteRequest),
     {},
     "Correct!\r\n",
     ""},
    // The address byte is compared: another slave's well-formed reply does not match.
    {"ReadReplyFromSlave2",
     IDC_READ_REGISTER,
     kReadRequest,
     WithTestCrc(Frame("02 03 02 AB CD")),
     {},
     "Reply does not match the request!\r\n",
     ""},
    {"WriteEchoFromSlave2",
     IDC_WRITE_REGISTER,
     kWriteRequest,
     WithTestCrc(Frame("02 06 00 00 12 34")),
     {},
     "Reply does not match the request!\r\n",
     ""},
    {"ExceptionFromSlave9",
     IDC_READ_REGISTER,
     kReadRequest,
     WithTestCrc(Frame("09 83 02")),
     {},
     "Reply does not match the request!\r\n",
     ""},
};

class ReplyFaults : public ConsoleOnPty, public ::testing::WithParamInterface<ReplyRow> {
protected:
    ReplyFaults() : ConsoleOnPty(std::chrono::milliseconds(kWaitMs)) {}

    void expectNextCommandCorrect() {
        EXPECT_EQ(exchange(IDC_READ_REGISTER, kReadReply), kReadRequest);
        EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(kReadReply)) << "leftovers were discarded";
        EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
        EXPECT_FALSE(probe().anyPending());
    }
};

TEST_P(ReplyFaults, GetTheVerdictTheChecksGive) {
    const ReplyRow& row = GetParam();
    openPort();
    PeerAnswer answer{{{row.inTime}}};
    if (!row.late.empty())
        answer.steps.push_back({row.late, kLateMs});
    EXPECT_EQ(exchange(row.button, answer), row.request);
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(row.inTime));
    EXPECT_EQ(text(IDC_INFO), row.info);
    EXPECT_EQ(text(IDC_READ_DATA), row.readData);
    if (!row.late.empty()) {
        const Bytes whole = Join(row.inTime, row.late);
        waitForResponseLength(SpacedHex(whole).size());
        EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(whole));
        EXPECT_EQ(text(IDC_INFO), row.info) << "late bytes bring no new verdict";
    }
    EXPECT_TRUE(takeBoxes().empty());
    EXPECT_FALSE(probe().anyPending());
    expectNextCommandCorrect();
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyFaults, ::testing::ValuesIn(kRows), ravelin_test::RowName());

// 5,000 bytes during the wait: the transaction takes one read of Input (1024 bytes, the
// input buffer size) and judges those; the rest follows as late bytes.
TEST_F(ReplyFaults, FloodDuringTheWait) {
    Bytes flood(5000);
    for (std::size_t i = 0; i < flood.size(); ++i)
        flood[i] = static_cast<std::uint8_t>(i * 7 + 3);
    ASSERT_FALSE(HasValidCrc(Head(flood, 7))) << "the flood must not look like a reply";
    openPort();
    EXPECT_EQ(exchange(IDC_READ_REGISTER, flood), kReadRequest);
    // One read of Input holds 1,024 bytes; what came beyond was dropped, and said so.
    const std::string shown =
        SpacedHex(Head(flood, 1024)) + "\r\n\u2026 input overrun: 3976 bytes dropped";
    EXPECT_EQ(text(IDC_RESPONSE), shown);
    EXPECT_EQ(text(IDC_INFO), "CRC checksum error!\r\n");
    RunEventsFor(100);
    EXPECT_EQ(text(IDC_RESPONSE), shown) << "nothing of the flood comes later";
    EXPECT_TRUE(takeBoxes().empty());
    expectNextCommandCorrect();
}

} // namespace
