// The response times and statuses of a run per station, for the --poll summary and the end
// of a station list: p50/p95/p99/max of the response times (as round_trip_histogram.h reads
// them), each status's count, and a suggested --wait. Constant memory per station. No Qt and
// no I/O.
#pragma once

#include "cli/poll_summary.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

class StationStats {
public:
    using Duration = std::chrono::microseconds;

    // One transaction of `station`: its status, its response time when anything came back,
    // and the line time of its request and reply with 3.5 characters of silence.
    void add(int station, const std::string& status, std::optional<Duration> response,
             Duration lineTime);

    // Two lines per station, in the order each first came:
    // station 1: correct: 598, no_response: 2
    // station 1: response p50 11.9 ms, p95 12.4 ms, p99 13.0 ms, max 14.0 ms; --wait 40
    std::string text() const;

    // The --wait to suggest for `station`, in milliseconds: p99 × 3, never below the longest
    // line time; none when the station never replied (or never came).
    std::optional<long long> suggestedWaitMs(int station) const;
    // The station's tally; nullptr when it never came.
    const PollSummary* summary(int station) const;

private:
    struct Entry {
        int station = 0;
        PollSummary tally;
        Duration longestLine{0};
    };
    const Entry* find(int station) const;

    std::vector<Entry> entries_;
};

} // namespace cli
