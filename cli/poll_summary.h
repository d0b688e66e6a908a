// What --poll says on stderr when it ends: the polls, how often each status came, and the
// round trips of the replies. No Qt and no I/O.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

class PollSummary {
public:
    // One transaction: its status name ("correct", "outside", "no_response", ...) and, when
    // anything came back, the time from sending to the verdict.
    void add(const std::string& status, std::optional<std::chrono::microseconds> roundTrip);

    // polls: 600 (late: 0)
    // correct: 598, no_response: 2
    // round trip: min 11.2 ms, median 11.9 ms, max 14.0 ms
    std::string text(std::int64_t polls, std::int64_t late) const;

    // The counts in the order each status first came.
    const std::vector<std::pair<std::string, std::int64_t>>& counts() const { return counts_; }

private:
    std::vector<std::pair<std::string, std::int64_t>> counts_;
    std::vector<std::chrono::microseconds> roundTrips_;
};

// The middle of `values` (the mean of the two middle ones for an even count); zero when empty.
std::chrono::microseconds Median(std::vector<std::chrono::microseconds> values);

} // namespace cli
