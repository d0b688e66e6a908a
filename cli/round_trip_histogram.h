// Round trips of a --poll run in constant memory, however long it runs: counts in bins, with
// the least and the greatest kept exact. A value read back from its bin is exact to the
// microsecond below 2.048 ms; above, bins are 1/1024 of their value wide and each is read as
// its middle, so a value is within 1/2048 of the truth (0.05 %: 9 µs at 18 ms, 0.49 ms at 1 s).
// Longer than 2^27 µs (134 s, more than any wait) counts in the last bin. No Qt and no I/O.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace cli {

class RoundTripHistogram {
public:
    using Duration = std::chrono::microseconds;

    void add(Duration roundTrip);

    std::int64_t count() const { return count_; }
    // The least and the greatest as they came; zero when empty.
    Duration min() const { return min_; }
    Duration max() const { return max_; }
    // The middle value (the mean of the two middle ones for an even count); zero when empty.
    Duration median() const;
    // The smallest value with at least `percent` of all at or below it (nearest rank, as p95
    // and p99 are read); 0 < percent <= 100. Zero when empty.
    Duration percentile(double percent) const;
    // How far a value near `value` read back may be from the truth, at most.
    static Duration resolution(Duration value);

private:
    Duration atRank(std::int64_t rank) const; // the rank-th smallest, from 1

    void addToBins(Duration t);

    // The first round trips as they came, in order: a single command's or a short poll's
    // figures without zeroing bins up to its round trip (tens of KiB at 9600 baud). Read
    // back as the bins would read them.
    static constexpr std::size_t kFew = 64;
    std::vector<Duration> few_;
    std::vector<std::uint64_t> bins_; // once past kFew: up to the highest bin used
    std::int64_t count_ = 0;
    Duration min_{0};
    Duration max_{0};
};

} // namespace cli
