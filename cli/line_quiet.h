// The silence ravelin-cli leaves on its line before each request: a controller ends a frame
// at 3.5 characters of silence, so without it another controller on a shared line reads the
// last reply and the next request as one frame. --gap asks for more after any transaction,
// --turnaround for more after a broadcast, which every controller acts on. No I/O but sleep.
#pragma once

#include "link/line_settings.h"

#include <chrono>
#include <cstddef>
#include <optional>

namespace cli {

class LineQuiet {
public:
    using Clock = std::chrono::steady_clock;

    // The line's character time follows its settings; none (a device server) leaves only
    // the gap and the turnaround.
    void setLine(const std::optional<LineSettings>& settings);
    void setGap(std::chrono::milliseconds gap) { gap_ = gap; }
    void setTurnaround(std::chrono::milliseconds turnaround) { turnaround_ = turnaround; }

    // The silence owed after the last transaction; zero before the first.
    std::chrono::microseconds owed() const;
    // Sleeps until the owed silence has passed since the last transaction ended.
    void wait() const;
    // The line is quiet from now on: a transaction ended, a broadcast when `broadcast`. A
    // request that was `bytes` long and started at `written` is not off the line before its
    // line time, however soon the driver said it was sent (a pty, many USB adapters).
    void ended(bool broadcast);
    void sent(bool broadcast, Clock::time_point written, std::size_t bytes);

private:
    std::chrono::microseconds silence_{0};
    std::chrono::microseconds character_{0};
    std::chrono::milliseconds gap_{0};
    std::chrono::milliseconds turnaround_{100};
    std::optional<Clock::time_point> end_;
    bool broadcast_ = false;
};

// The time one character takes at `settings`: start, data, parity and stop bits.
std::chrono::microseconds CharacterTime(const LineSettings& settings);
// 3.5 characters, as the line ends a frame, rounded up to the microsecond.
std::chrono::microseconds FrameSilence(const LineSettings& settings);

} // namespace cli
