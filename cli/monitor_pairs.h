// What a listener makes of a line's frames: each request paired with what came after it, judged
// as the master that sent it judges its reply (exchange::Judge: other stations' whole frames
// passed over, the first whole frame from the station asked the reply). A broadcast write
// awaits nothing; a request with nothing after it before the next request is "no reply". The
// response time runs from the end of the request to the start of its reply. No I/O.
#pragma once

#include "exchange/frame_splitter.h"
#include "exchange/outcome.h"
#include "exchange/request.h"

#include <optional>
#include <variant>
#include <vector>

namespace cli {

// One transaction as the line carried it.
struct Watched {
    exchange::Request request; // as its frame asks
    exchange::Outcome outcome; // what the master made of it, as far as the line shows
    exchange::Micros requestStart{0};
    exchange::Micros requestEnd{0};
    std::optional<exchange::Micros> response; // none when nothing answered
};

// A transaction, or a frame of none: noise, a reply without its request, a frame of a
// function the front ends do not build.
using MonitorEvent = std::variant<Watched, exchange::SplitFrame>;

class MonitorPairs {
public:
    void add(const exchange::SplitFrame& frame, std::vector<MonitorEvent>& out);
    // The end of listening: the request still open is judged on what came.
    void finish(std::vector<MonitorEvent>& out);

private:
    struct Open {
        exchange::Request request;
        exchange::SplitFrame frame;
        std::vector<std::uint8_t> received;
        std::vector<std::pair<std::size_t, exchange::Micros>> starts; // each frame's offset
    };
    void close(std::vector<MonitorEvent>& out);

    std::optional<Open> open_;
};

} // namespace cli
