// One transaction over a line, for every front end: the frame out, the wait its front end
// asks for, the echo taken off, the reply found among what came and judged. The line is a
// seam of two calls (send, pull) that a front end gives over whatever it drives: ravelin-cli a
// Link, the console its serial control.
#pragma once

#include "exchange/outcome.h"
#include "exchange/request.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace exchange {

class Line {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Line() = default;
    // Drops what came before, then puts the frame on the line; a failure throws, and there is
    // no transaction.
    virtual void send(std::span<const std::uint8_t> frame) = 0;
    // Waits until something came or `until` passed, and appends what came; false when the
    // line was lost, which lost() then says.
    virtual bool pull(std::vector<std::uint8_t>& into, Clock::time_point until) = 0;
    virtual std::string lost() const = 0;
    // Each reply comes whole and nothing after it (Modbus TCP): once bytes came, it is there.
    virtual bool framesReplies() const { return false; }
};

struct Wait {
    enum class Kind {
        Fixed,      // the whole time, then what came is judged
        UntilReply, // until a whole frame from the station asked is in, at most the time
        None,       // nothing is awaited (a broadcast write)
    };
    Kind kind = Kind::UntilReply;
    std::chrono::milliseconds time{0};
    // The line returns what is sent: the echo is taken off the front before the reply is
    // judged. `learnsEcho`: a reply that shows an echo (ShowsEcho) has it taken off too.
    bool lineEchoes = false;
    bool learnsEcho = false;
    // Asked while a reply is awaited (UntilReply): true ends the wait at once.
    std::function<bool()> cutShort;
    // UntilReply of a frame whose reply's length nothing tells (a raw frame): above zero, the
    // wait ends once the line has been silent this long after the reply's first byte (after
    // the echo on a line that echoes), not at a whole frame.
    std::chrono::microseconds untilSilence{0};
};

struct Transaction {
    enum class End { Waited, CutShort, Lost };
    Outcome outcome;
    // What came, the echo included, at most kStoreSize bytes: a device that babbles for the
    // whole wait leaves no more.
    std::vector<std::uint8_t> received;
    std::size_t echoed = 0; // the front of `received` that is the request's echo
    // Without an echo known, what came begins with the request and cannot be its reply.
    bool echoSeen = false;
    End end = End::Waited;
    std::string lostMessage; // End::Lost: the line's own words
    Line::Clock::duration elapsed{};
    // From the end of the send to the last byte that came; none when nothing came.
    std::optional<std::chrono::microseconds> responseTime;

    // The echo, and what followed it: other stations' frames passed over, then the reply.
    std::span<const std::uint8_t> echo() const { return std::span(received).first(echoed); }
    std::span<const std::uint8_t> reply() const { return std::span(received).subspan(echoed); }
};

// `frame` is BuildFrame(request), built once by the caller. A transaction cut short or whose
// line was lost during the wait is judged by CutShort (exchange/cut_short.h).
Transaction Transact(Line& line, const Request& request, const Frame& frame, const Wait& wait);

} // namespace exchange
