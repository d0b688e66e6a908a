// One transaction through the engine over a Link on a pseudo-terminal, whose other end plays
// the device: each row's peer reads the request, then sends its pieces at their times (or
// hangs up), and the row says how the wait ended and what was judged.
#include "cli/link_line.h"
#include "exchange/status.h"
#include "exchange/transaction.h"
#include "link/make_link.h"
#include "tests/support/frame_text.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using exchange::Transaction;
using exchange::Wait;
using ravelin_test::PrintTo;
using Clock = std::chrono::steady_clock;
using End = Transaction::End;
using Kind = Wait::Kind;

const exchange::Request kRead{"read-registers", 0x03, 1, 0, 2, {}, exchange::Display::Values};
const Bytes kRequest = Frame("01 03 00 00 00 02 C4 0B");
const Bytes kReply = WithTestCrc(Frame("01 03 04 12 34 56 78"));
const Bytes kOther = WithTestCrc(Frame("02 03 04 AB CD EF 01"));
const Bytes kHead(kReply.begin(), kReply.begin() + 3);
const Bytes kTail(kReply.begin() + 3, kReply.end());

struct Step {
    int afterMs;   // after the request came, or the step before
    Bytes bytes;   // sent by the device; none: it hangs up
};

struct Row {
    const char* name;
    Kind kind;
    int waitMs;
    bool lineEchoes;
    bool learnsEcho;
    std::vector<Step> steps;
    int cutAfterMs; // -1: no stop
    std::uint8_t status;
    End end;
    std::size_t echoed;
    std::size_t passedOver;
    bool endsEarly; // before the wait is over; else only once it is
};

constexpr int kLong = 3000; // a wait no early row sees the end of
constexpr int kShort = 400;
const std::vector<Step> kHangUp{{50, {}}};

const Row kRows[] = {
    {"UntilReplyEndsAtTheReply", Kind::UntilReply, kLong, false, false, {{0, kReply}}, -1,
     STATUS_CORRECT, End::Waited, 0, 0, true},
    {"UntilReplyPassesOverAnotherStation", Kind::UntilReply, kLong, false, false,
     {{0, kOther}, {60, kReply}}, -1, STATUS_CORRECT, End::Waited, 0, 1, true},
    {"UntilReplyTakesAReplyInPieces", Kind::UntilReply, kLong, false, false,
     {{0, kHead}, {80, kTail}}, -1, STATUS_CORRECT, End::Waited, 0, 0, true},
    {"UntilReplyTakesTheEchoOff", Kind::UntilReply, kLong, true, false,
     {{0, kRequest}, {40, kReply}}, -1, STATUS_CORRECT, End::Waited, kRequest.size(), 0, true},
    {"UntilReplyWaitsOnAfterAnotherStationAlone", Kind::UntilReply, kShort, false, false,
     {{0, kOther}}, -1, STATUS_MISMATCH, End::Waited, 0, 0, false},
    {"UntilReplyWaitsOutSilence", Kind::UntilReply, kShort, false, false, {}, -1,
     STATUS_NO_RESPONSE, End::Waited, 0, 0, false},
    {"FixedWaitsTheWholeTime", Kind::Fixed, kShort, false, false, {{0, kReply}}, -1,
     STATUS_CORRECT, End::Waited, 0, 0, false},
    {"FixedJudgesThePiecesAfterIt", Kind::Fixed, kShort, false, false, {{0, kHead}, {150, kTail}},
     -1, STATUS_CORRECT, End::Waited, 0, 0, false},
    {"FixedPassesOverAnotherStation", Kind::Fixed, kShort, false, false,
     {{0, kOther}, {60, kReply}}, -1, STATUS_CORRECT, End::Waited, 0, 1, false},
    {"FixedLearnsAnEcho", Kind::Fixed, kShort, false, true, {{0, kRequest}, {40, kReply}}, -1,
     STATUS_CORRECT, End::Waited, kRequest.size(), 0, false},
    {"UnknownEchoIsJudgedWhereNotLearned", Kind::UntilReply, kShort, false, false,
     {{0, kRequest}}, -1, STATUS_MISMATCH, End::Waited, 0, 0, false},
    {"LossDuringTheWaitEndsIt", Kind::UntilReply, kLong, false, false, kHangUp, -1,
     STATUS_PORT_ERROR, End::Lost, 0, 0, true},
    {"LossDuringTheFixedWait", Kind::Fixed, kShort, false, false, kHangUp, -1, STATUS_PORT_ERROR,
     End::Lost, 0, 0, false},
    {"CutShortEndsTheWait", Kind::UntilReply, kLong, false, false, {}, 100, STATUS_INTERRUPTED,
     End::CutShort, 0, 0, true},
    {"NoWaitForABroadcast", Kind::None, kLong, false, false, {}, -1, STATUS_NO_RESPONSE,
     End::Waited, 0, 0, true},
};

// The device: reads the request, then plays the row's steps.
void Play(ravelin_test::PtyPair& pty, const Row& row, Bytes& heard) {
    heard = pty.readMaster(kRequest.size(), kLong);
    for (const Step& step : row.steps) {
        std::this_thread::sleep_for(std::chrono::milliseconds(step.afterMs));
        if (step.bytes.empty()) {
            pty.closeMaster();
            return;
        }
        pty.writeMaster(step.bytes);
    }
}

class EngineOnPty : public ::testing::TestWithParam<Row> {};

TEST_P(EngineOnPty, EndsAndJudgesAsTheWaitSays) {
    const Row& row = GetParam();
    ravelin_test::PtyPair pty;
    const std::unique_ptr<Link> link = MakeLink(ResolvePortName(pty.slavePath()));
    link->open(LineSettings{});
    cli::LinkLine line(*link, 9600);
    Wait wait;
    wait.kind = row.kind;
    wait.time = std::chrono::milliseconds(row.waitMs);
    wait.lineEchoes = row.lineEchoes;
    wait.learnsEcho = row.learnsEcho;
    const auto begin = Clock::now();
    if (row.cutAfterMs >= 0)
        wait.cutShort = [&] { return Clock::now() - begin > std::chrono::milliseconds(row.cutAfterMs); };

    Bytes heard;
    std::thread device(Play, std::ref(pty), std::cref(row), std::ref(heard));
    const Transaction t = exchange::Transact(line, kRead, exchange::BuildFrame(kRead), wait);
    device.join();

    EXPECT_EQ(heard, kRequest) << "the frame on the wire";
    EXPECT_EQ(t.end, row.end);
    EXPECT_EQ(int{t.outcome.status}, int{row.status}) << t.outcome.verdict;
    EXPECT_EQ(t.echoed, row.echoed);
    EXPECT_EQ(t.outcome.record.passedOver.size(), row.passedOver);
    EXPECT_EQ(t.lostMessage.empty(), row.end != End::Lost) << t.lostMessage;
    if (row.status == STATUS_CORRECT) {
        EXPECT_EQ(t.outcome.record.response, kReply) << "the frame judged";
    }
    const auto waited = Clock::now() - begin;
    EXPECT_EQ(waited < std::chrono::milliseconds(row.waitMs), row.endsEarly)
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Rows, EngineOnPty, ::testing::ValuesIn(kRows), ravelin_test::RowName{});

} // namespace
