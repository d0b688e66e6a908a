/*
 * Sends requests over the link and gathers reply bytes, keeping the message of a loss while
 * reading for the engine.
 */
#include "cli/link_line.h"

#include "link/serial_error.h"

namespace cli {

void LinkLine::send(std::span<const std::uint8_t> frame) {
    const auto start = Clock::now();
    link_.discardInput();
    link_.write(frame, start + WriteTimeLimit(frame.size(), baud_));
}

bool LinkLine::pull(std::vector<std::uint8_t>& into, Clock::time_point until) {
    try {
        if (link_.waitReadable(until))
            link_.take(into, kTakeAtMost);
    } catch (const SerialError& error) {
        lost_ = error.what();
        return false;
    }
    // Also reached when the wait ended with nothing to take.
    return true;
}

} // namespace cli
