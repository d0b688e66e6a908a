/*
 * Gathers the outcome of each polled transaction and words the totals at the end. Statuses are
 * counted in first-come order, while round trips go to a histogram only when there is one, so the
 * two totals may differ.
 */
#include "cli/poll_summary.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

std::string Milliseconds(std::chrono::microseconds t) {
    char text[32];
    // One decimal place: 11900 us reads "11.9 ms".
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(t.count()) / 1000.0);
    return text;
}

} // namespace

void PollSummary::add(const std::string& status,
                      std::optional<std::chrono::microseconds> roundTrip) {
    const auto known = std::find_if(counts_.begin(), counts_.end(),
                                    [&](const auto& entry) { return entry.first == status; });
    if (known == counts_.end())
        counts_.emplace_back(status, 1);
    else
        ++known->second;
    if (roundTrip)
        roundTrips_.add(*roundTrip);
}

std::string PollSummary::text(std::int64_t polls, std::int64_t late) const {
    std::string out = "polls: " + std::to_string(polls) + " (late: " + std::to_string(late) + ")\n";
    std::string line;
    for (const auto& [status, count] : counts_)
        line += (line.empty() ? "" : ", ") + status + ": " + std::to_string(count);
    out += (line.empty() ? "no transactions" : line) + "\n";
    // Returns before the minimum, median and maximum are asked for, since without a reply there is
    // none to show.
    if (roundTrips_.count() == 0)
        return out + "round trip: no replies\n";
    return out + "round trip: min " + Milliseconds(roundTrips_.min()) + ", median " +
           Milliseconds(roundTrips_.median()) + ", max " + Milliseconds(roundTrips_.max()) + "\n";
}

} // namespace cli
