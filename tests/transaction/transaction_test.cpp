// One transaction through the engine over a Link on a pseudo-terminal, whose other end plays
// the device: each row's peer reads the request, then sends its pieces at their times (or
// hangs up), and the row says how the wait ended and what was judged.
#include "cli/link_line.h"
#include "exchange/outcome_text.h"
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
using F = protocol::Function;
using S = exchange::Status;

// The station 1, address 0 and count 2 given here come back as 01, 00 00 and 00 02 in kRequest, so
// the two constants must change together.
const exchange::Request kRead{
    "read-registers", F::ReadHoldingRegisters, 1, 0, 2, {}, exchange::Display::Values};
// Written out by hand with its CRC, not made with BuildFrame, so that comparing it with what the
// device heard checks the engine's framing against independent bytes.
const Bytes kRequest = Frame("01 03 00 00 00 02 C4 0B");
const Bytes kReply = WithTestCrc(Frame("01 03 04 12 34 56 78"));
// A well-formed reply with a valid CRC, but from station 2 while kRead asks station 1. Only the
// station tells it from an answer.
const Bytes kOther = WithTestCrc(Frame("02 03 04 AB CD EF 01"));
// The cut falls after station, function and byte count: the head announces four data bytes and
// carries none, so it cannot pass for a whole reply.
const Bytes kHead(kReply.begin(), kReply.begin() + 3);
const Bytes kTail(kReply.begin() + 3, kReply.end());

struct Step {
    int afterMs; // after the request came, or the step before
    Bytes bytes; // sent by the device; none: it hangs up
};

// Known sets wait.lineEchoes and Learned sets wait.learnsEcho. None leaves both false, so an echo
// that does arrive is judged like any other bytes.
enum class Echo { None, Known, Learned };

struct Asked {
    Kind kind;
    int waitMs;
    Echo echo;
    int cutAfterMs; // -1: no stop
};

struct Expected {
    S status;
    End end;
    std::size_t echoed;
    // Counts frames set aside in favour of a later one. When another station's frame is all that
    // came, it is itself judged, so that row expects Mismatch and 0 here.
    std::size_t passedOver;
    bool early;    // ends before the wait is over; else only once it is
    bool echoSeen; // what came began with the request, which cannot be its reply
};

struct Row {
    const char* name;
    Asked asked;
    std::vector<Step> steps;
    Expected expected;
};

constexpr int kLong = 3000; // a wait no early row sees the end of
// Rows with this wait run it to the end, so it sets much of the suite's running time. It must stay
// well above their latest step, the tail sent at 150 ms, or a slow machine would miss the piece.
constexpr int kShort = 400;
// Eight bytes, the whole request. It is computed at start-up from kRequest and so must stay below
// it in this file.
const std::size_t kEcho = kRequest.size();
const std::vector<Step> kHangUp{{50, {}}};

// Several rows play the same steps under UntilReply and Fixed, and then differ mainly in `early`:
// a reply ends the first kind of wait but not the second. Even a hang-up leaves a fixed wait
// running its full time. The broadcast row is given kLong and still expects an early end, which
// shows that Kind::None does not use the time.
const Row kRows[] = {
    {"UntilReplyEndsAtTheReply",
     {Kind::UntilReply, kLong, Echo::None, -1},
     {{0, kReply}},
     {S::Correct, End::Waited, 0, 0, true, false}},
    {"UntilReplyPassesOverAnotherStation",
     {Kind::UntilReply, kLong, Echo::None, -1},
     {{0, kOther}, {60, kReply}},
     {S::Correct, End::Waited, 0, 1, true, false}},
    {"UntilReplyTakesAReplyInPieces",
     {Kind::UntilReply, kLong, Echo::None, -1},
     {{0, kHead}, {80, kTail}},
     {S::Correct, End::Waited, 0, 0, true, false}},
    {"UntilReplyTakesTheEchoOff",
     {Kind::UntilReply, kLong, Echo::Known, -1},
     {{0, kRequest}, {40, kReply}},
     {S::Correct, End::Waited, kEcho, 0, true, false}},
    {"UntilReplyWaitsOnAfterAnotherStationAlone",
     {Kind::UntilReply, kShort, Echo::None, -1},
     {{0, kOther}},
     {S::Mismatch, End::Waited, 0, 0, false, false}},
    {"UntilReplyWaitsOutSilence",
     {Kind::UntilReply, kShort, Echo::None, -1},
     {},
     {S::NoResponse, End::Waited, 0, 0, false, false}},
    {"UnknownEchoIsJudgedWhereNotLearned",
     {Kind::UntilReply, kShort, Echo::None, -1},
     {{0, kRequest}},
     {S::Mismatch, End::Waited, 0, 0, false, true}},
    {"FixedWaitsTheWholeTime",
     {Kind::Fixed, kShort, Echo::None, -1},
     {{0, kReply}},
     {S::Correct, End::Waited, 0, 0, false, false}},
    {"FixedJudgesThePiecesAfterIt",
     {Kind::Fixed, kShort, Echo::None, -1},
     {{0, kHead}, {150, kTail}},
     {S::Correct, End::Waited, 0, 0, false, false}},
    {"FixedPassesOverAnotherStation",
     {Kind::Fixed, kShort, Echo::None, -1},
     {{0, kOther}, {60, kReply}},
     {S::Correct, End::Waited, 0, 1, false, false}},
    {"FixedLearnsAnEcho",
     {Kind::Fixed, kShort, Echo::Learned, -1},
     {{0, kRequest}, {40, kReply}},
     {S::Correct, End::Waited, kEcho, 0, false, true}},
    {"LossDuringTheWaitEndsIt",
     {Kind::UntilReply, kLong, Echo::None, -1},
     kHangUp,
     {S::PortError, End::Lost, 0, 0, true, false}},
    {"LossDuringTheFixedWait",
     {Kind::Fixed, kShort, Echo::None, -1},
     kHangUp,
     {S::PortError, End::Lost, 0, 0, false, false}},
    {"CutShortEndsTheWait",
     {Kind::UntilReply, kLong, Echo::None, 100},
     {},
     {S::Interrupted, End::CutShort, 0, 0, true, false}},
    {"NoWaitForABroadcast",
     {Kind::None, kLong, Echo::None, -1},
     {},
     {S::NoResponse, End::Waited, 0, 0, true, false}},
};

// The device: reads the request, then plays the row's steps.
void Play(ravelin_test::PtyPair& pty, const Row& row, Bytes& heard) {
    // Nothing is sent until the request has been read, so the step times count from its arrival
    // and not from the thread's start.
    heard = pty.readMaster(kRequest.size(), kLong);
    for (const Step& step : row.steps) {
        // Delays add up: steps of 0 and 80 ms send the head at once and the tail 80 ms after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(step.afterMs));
        if (step.bytes.empty()) {
            // A hang-up ends the script, since nothing can be written to a closed master; later
            // steps of the row would not be played.
            pty.closeMaster();
            return;
        }
        pty.writeMaster(step.bytes);
    }
}

class EngineOnPty : public ::testing::TestWithParam<Row> {};

TEST_P(EngineOnPty, EndsAndJudgesAsTheWaitSays) {
    const Row& row = GetParam();
    const Expected& expected = row.expected;
    // Declared before the link so that it is destroyed after it: the slave side is let go before
    // the pair goes away.
    ravelin_test::PtyPair pty;
    const std::unique_ptr<Link> link = MakeLink(ResolvePortName(pty.slavePath()));
    link->open(LineSettings{});
    cli::LinkLine line(*link, 9600);
    Wait wait;
    wait.kind = row.asked.kind;
    wait.time = std::chrono::milliseconds(row.asked.waitMs);
    wait.lineEchoes = row.asked.echo == Echo::Known;
    wait.learnsEcho = row.asked.echo == Echo::Learned;
    // Taken before the device starts and before the request is sent, so the measured time can only
    // be longer than the engine's own wait. A full wait therefore never measures as an early one.
    const auto begin = Clock::now();
    // With -1 no stop function is set at all. With 100 it turns true once more than 100 ms have
    // passed since `begin`, far inside the 3000 ms wait.
    if (row.asked.cutAfterMs >= 0)
        wait.cutShort = [&] {
            return Clock::now() - begin > std::chrono::milliseconds(row.asked.cutAfterMs);
        };

    Bytes heard;
    // std::thread copies its arguments unless they are wrapped, hence std::ref and std::cref. The
    // objects referred to are locals of this test and must outlive the thread, which the join
    // below sees to.
    std::thread device(Play, std::ref(pty), std::cref(row), std::ref(heard));
    const Transaction t = exchange::Transact(line, kRead, exchange::BuildFrame(kRead), wait);
    // `heard` is written on the device's thread, so it may be read only after this join.
    device.join();
    const auto waited = Clock::now() - begin;

    EXPECT_EQ(heard, kRequest) << "the frame on the wire";
    EXPECT_EQ(t.end, expected.end);
    EXPECT_EQ(t.outcome.status, expected.status) << exchange::VerdictOf(t.outcome);
    EXPECT_EQ(t.echoed, expected.echoed);
    EXPECT_EQ(t.echoSeen, expected.echoSeen);
    EXPECT_EQ(t.outcome.passedOver.size(), expected.passedOver);
    // The loss message must be there exactly when the port was lost: the check fails both for a
    // loss without a message and for a message without a loss.
    EXPECT_EQ(t.lostMessage.empty(), expected.end != End::Lost) << t.lostMessage;
    // In the rows with an echo or another station's frame, this shows that those bytes were kept
    // out of the response and kReply alone was judged.
    if (expected.status == S::Correct) {
        EXPECT_EQ(t.outcome.response, kReply) << "the frame judged";
    }
    // Checks both directions: an early row must finish before its time, and any other row must
    // not.
    EXPECT_EQ(waited < wait.time, expected.early)
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
}

INSTANTIATE_TEST_SUITE_P(Rows, EngineOnPty, ::testing::ValuesIn(kRows), ravelin_test::RowName{});

} // namespace
