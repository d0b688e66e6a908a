#include "exchange/transaction.h"

#include "exchange/cut_short.h"
#include "exchange/echo.h"
#include "exchange/reply_frames.h"
#include "exchange/status.h"

#include <algorithm>
#include <thread>

namespace exchange {

namespace {

using Clock = Line::Clock;

// A stop is looked for this often while the line is quiet.
constexpr auto kStopLook = std::chrono::milliseconds(50);

// What is past the store is not kept.
void Keep(std::vector<std::uint8_t>& received, const std::vector<std::uint8_t>& input) {
    const std::size_t room = kStoreSize - std::min(received.size(), kStoreSize);
    received.insert(received.end(), input.begin(),
                    input.begin() + static_cast<std::ptrdiff_t>(std::min(room, input.size())));
}

// Takes one pull's input in, through `input`; false when the line was lost.
bool PullOnce(Line& line, Clock::time_point until, Clock::time_point written,
              std::vector<std::uint8_t>& input, Transaction& t) {
    input.clear();
    if (!line.pull(input, until)) {
        t.end = Transaction::End::Lost;
        t.lostMessage = line.lost();
        return false;
    }
    if (!input.empty())
        t.responseTime =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - written);
    Keep(t.received, input);
    return true;
}

// Ends at `wait.untilSilence` of silence after what came beyond the echo; false while the
// wait goes on. The next pull ends by then at the latest.
bool FellSilent(const Wait& wait, std::size_t echo, Clock::time_point last, const Transaction& t,
                Clock::time_point& until) {
    if (t.received.size() <= echo)
        return false;
    if (Clock::now() >= last + wait.untilSilence)
        return true;
    until = std::min(until, last + wait.untilSilence);
    return false;
}

// Ends at a whole frame from the station asked; another station's frame does not end it, the
// reply may still follow. On a line that echoes, the reply comes after the echo.
void AwaitReply(Line& line, const Frame& frame, const Wait& wait, Clock::time_point deadline,
                Clock::time_point written, Transaction& t) {
    const std::span<const std::uint8_t> sent = frame.sent();
    const bool bySilence = wait.untilSilence.count() > 0;
    std::vector<std::uint8_t> input;
    auto last = written; // when the last bytes came
    while (Clock::now() < deadline) {
        if (wait.cutShort && wait.cutShort()) {
            t.end = Transaction::End::CutShort;
            return;
        }
        auto until = wait.cutShort ? std::min(deadline, Clock::now() + kStopLook) : deadline;
        if (bySilence && FellSilent(wait, wait.lineEchoes ? sent.size() : 0, last, t, until))
            return;
        if (!PullOnce(line, until, written, input, t))
            return;
        last = input.empty() ? last : Clock::now();
        if (line.framesReplies() && !t.received.empty())
            return;
        if (bySilence)
            continue;
        const std::size_t echoed = wait.lineEchoes ? std::min(sent.size(), t.received.size()) : 0;
        if (FindReply(sent, frame.info, std::span(t.received).subspan(echoed)).complete)
            return;
    }
}

void Judged(const Line& line, const Request& request, const Frame& frame, const Wait& wait,
            Transaction& t) {
    if (t.end != Transaction::End::Waited) {
        const Status status =
            t.end == Transaction::End::Lost ? Status::PortError : Status::Interrupted;
        t.outcome = CutShort(request, frame, t.received, status);
        return;
    }
    // A reply that comes whole, as its station and PDU, is judged on its PDU: no CRC, no echo.
    if (line.framesReplies()) {
        t.outcome = JudgeFramed(request, frame, t.received);
        return;
    }
    t.echoSeen = !wait.lineEchoes && ShowsEcho(request, frame, t.received);
    const bool echoes = wait.lineEchoes || (wait.learnsEcho && t.echoSeen);
    t.outcome = Judge(request, frame, t.received, echoes);
    t.echoed = t.outcome.echo.size();
}

} // namespace

Transaction Transact(Line& line, const Request& request, const Frame& frame, const Wait& wait) {
    Transaction t;
    const auto start = Clock::now();
    line.send(frame.sent());
    const auto written = Clock::now();
    switch (wait.kind) {
    case Wait::Kind::Fixed: {
        // The console's wait: a plain sleep, then whatever the line holds.
        std::this_thread::sleep_for(wait.time);
        std::vector<std::uint8_t> input;
        PullOnce(line, Clock::now(), written, input, t);
        break;
    }
    case Wait::Kind::UntilReply:
        AwaitReply(line, frame, wait, start + wait.time, written, t);
        break;
    case Wait::Kind::None:
        break;
    }
    t.elapsed = Clock::now() - start;
    Judged(line, request, frame, wait, t);
    return t;
}

} // namespace exchange
