// What --poll says on stderr when it ends: the polls, how often each status came, and the
// round trips of the replies. Constant memory however long the run: the round trips are kept
// as a histogram (its resolution: round_trip_histogram.h). No Qt and no I/O.
#pragma once

#include "cli/round_trip_histogram.h"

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
    // (min and max exact, the median to the histogram's resolution)
    std::string text(std::int64_t polls, std::int64_t late) const;

    // The counts in the order each status first came.
    const std::vector<std::pair<std::string, std::int64_t>>& counts() const { return counts_; }
    // The round trips, for the median now and other percentiles.
    const RoundTripHistogram& roundTrips() const { return roundTrips_; }

private:
    std::vector<std::pair<std::string, std::int64_t>> counts_;
    RoundTripHistogram roundTrips_;
};

} // namespace cli
