// A line that echoes: the echo taken off the front, what a line of unknown kind gives away,
// and the verdicts on what follows the echo. Frames written out here, CRCs by the test.
#include "exchange/echo.h"
#include "exchange/outcome.h"
#include "exchange/outcome_text.h"
#include "exchange/status.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"

#include <gtest/gtest.h>

namespace {

using exchange::Display;
using exchange::Request;
using F = protocol::Function;
using S = exchange::Status;
using ravelin_test::PrintTo;

// The fields run name, function, station, address, count, values and display. This one asks
// station 1 for the one register at address 0, which goes out as the 8 bytes of kReadFrame.
const Request kRead{"ReadRegister", F::ReadHoldingRegisters, 1, 0, 1, {}, Display::Values};
const Request kWrite{"WriteRegister", F::WriteSingleRegister, 1, 0, 1, {0x1234}, Display::Values};
const Request kWords{"WriteRegister", F::WriteMultipleRegisters, 1, 0, 3, {0x123, 0x12, 0x1214},
                     Display::Values};
const Bytes kReadFrame = Frame("01 03 00 00 00 01 84 0A");
const Bytes kReadReply = Frame("01 03 02 AB CD 06 E1");
const Bytes kWriteFrame = Frame("01 06 00 00 12 34 84 BD");
const Bytes kWordsFrame = Frame("01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C");
// The reply to a multiple write repeats only the first six bytes before its CRC, 8 bytes against
// the request's 15, so the echo and the reply differ.
const Bytes kWordsReply = WithTestCrc(Frame("01 10 00 00 00 03"));

// The first part is taken by value and grown, so the shared frame constants stay as they are.
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct EchoRow {
    const char* name;
    Request request;
    Bytes received;
    bool lineEchoes;
    S status;
    // Its size also tells the test where the reply begins in `received`.
    Bytes echo;     // as the outcome keeps it apart
    bool showsEcho; // a line of unknown kind gives itself away
};

// A single write is answered by its own bytes, so its echo gives nothing away and showsEcho stays
// false. A read or a multiple write is answered by other bytes, so its own frame coming back whole
// can only be an echo. Five of the eight bytes are too few for that, yet a line known to echo
// still takes them as echo.
const EchoRow kRows[] = {
    {"ReadAfterItsEcho", kRead, Join(kReadFrame, kReadReply), true, S::Correct, kReadFrame, true},
    {"ReadEchoAlone", kRead, kReadFrame, true, S::NoResponse, kReadFrame, true},
    {"ReadEchoCutShortIsStillNoReply", kRead, Bytes(kReadFrame.begin(), kReadFrame.begin() + 5),
     true, S::NoResponse, Bytes(kReadFrame.begin(), kReadFrame.begin() + 5), false},
    {"ReadWithoutEchoOnAnEchoingLineIsJudgedWhole", kRead, kReadReply, true, S::Correct, {}, false},
    {"ReadAfterItsEchoOnAnUnknownLineIsACrcError",
     kRead,
     Join(kReadFrame, kReadReply),
     false,
     S::CrcError,
     {},
     true},
    {"WriteEchoAloneIsNoReply", kWrite, kWriteFrame, true, S::NoResponse, kWriteFrame, false},
    {"WriteAfterItsEcho", kWrite, Join(kWriteFrame, kWriteFrame), true, S::Correct, kWriteFrame,
     false},
    {"WriteEchoAloneOnAnUnknownLineCannotBeToldFromItsReply",
     kWrite,
     kWriteFrame,
     false,
     S::Correct,
     {},
     false},
    {"WordsAfterTheirEcho", kWords, Join(kWordsFrame, kWordsReply), true, S::Correct, kWordsFrame,
     true},
    {"WordsEchoAlone", kWords, kWordsFrame, true, S::NoResponse, kWordsFrame, true},
};

class EchoOutcome : public ::testing::TestWithParam<EchoRow> {};

TEST_P(EchoOutcome, IsJudgedAfterTheEcho) {
    const EchoRow& row = GetParam();
    // The read and the single write are both 8 bytes and share kReadFrame's size; the multiple
    // write has 7 + 6 + 2 = 15. A wrong length would make the echo rows meaningless, so the test
    // stops here.
    ASSERT_EQ(exchange::BuildFrame(row.request).sent().size(),
              row.request.function == F::WriteMultipleRegisters ? kWordsFrame.size()
                                                                : kReadFrame.size());
    const exchange::Outcome o = exchange::Judge(row.request, row.received, row.lineEchoes);
    EXPECT_EQ(o.status, row.status) << exchange::VerdictOf(o);
    EXPECT_EQ(o.echo, row.echo);
    // What follows the echo must be kept as the response: 15 bytes received less an echo of 8
    // leave the 7 of the reply. With no echo kept apart, this is all that came.
    const Bytes reply(row.received.begin() + static_cast<std::ptrdiff_t>(row.echo.size()),
                      row.received.end());
    EXPECT_EQ(o.response, reply);
    EXPECT_EQ(exchange::EchoHex(o).empty(), row.echo.empty());
    // ShowsEcho is not told whether the line echoes, so rows with the same bytes expect the same
    // answer whatever their lineEchoes says.
    EXPECT_EQ(exchange::ShowsEcho(row.request, row.received), row.showsEcho);
}

INSTANTIATE_TEST_SUITE_P(Lines, EchoOutcome, ::testing::ValuesIn(kRows), ravelin_test::RowName{});

TEST(EchoLine, StandsOnALineOfItsOwn) {
    EXPECT_EQ(exchange::EchoLine(kWriteFrame), "echo: 01 06 00 00 12 34 84 BD \r\n");
}

} // namespace
