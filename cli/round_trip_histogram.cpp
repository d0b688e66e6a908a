/*
 * Counts round trips in bins that widen with the value, and reads ranks back from the counts. add
 * keeps the first 64 values sorted in few_; the 65th moves them all to bins_, and few_ stays empty
 * from then on. median and percentile turn their question into a rank for atRank, which reads both
 * stores through the same bin middles.
 */
#include "cli/round_trip_histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace cli {
namespace {

// 1024 bins between each power of two and the next; below 2 × 1024 µs one bin per µs.
constexpr int kSubBits = 10;
constexpr std::uint64_t kSub = 1u << kSubBits;
constexpr std::uint64_t kLongest = (std::uint64_t{1} << 27) - 1;
// BinOf(kLongest) is 1024 * 17 + 1023 = 18431, the last index of these 18432 bins.
constexpr std::size_t kBins = kSub * (27 - kSubBits + 1);

std::size_t BinOf(std::uint64_t us) {
    us = std::min(us, kLongest);
    if (us < 2 * kSub)
        return static_cast<std::size_t>(us);
    // For 18000 µs the bit width is 15 and the shift 4; 18000 >> 4 is 1125, so the bin is 1024 * 5
    // + 101 = 5221. LowOf turns that back into 18000 with a width of 16.
    const int shift = static_cast<int>(std::bit_width(us)) - 1 - kSubBits;
    return static_cast<std::size_t>(kSub * static_cast<std::uint64_t>(shift + 1) +
                                    ((us >> shift) - kSub));
}

// The first value of bin `bin` and its width.
std::uint64_t LowOf(std::size_t bin, std::uint64_t& width) {
    if (bin < 2 * kSub) {
        width = 1;
        return bin;
    }
    const std::uint64_t shift = bin / kSub - 1;
    width = std::uint64_t{1} << shift;
    return (bin % kSub + kSub) << shift;
}

// The middle of bin `bin`, as a figure is read back.
RoundTripHistogram::Duration MiddleOf(std::size_t bin) {
    std::uint64_t width = 1;
    const std::uint64_t low = LowOf(bin, width);
    return RoundTripHistogram::Duration(
        static_cast<RoundTripHistogram::Duration::rep>(low + width / 2));
}

} // namespace

void RoundTripHistogram::add(Duration roundTrip) {
    const Duration t = std::max(roundTrip, Duration(0));
    // count_ is still the number before this value, so zero marks the first one, which sets both
    // ends.
    min_ = count_ == 0 ? t : std::min(min_, t);
    max_ = count_ == 0 ? t : std::max(max_, t);
    ++count_;
    if (bins_.empty() && few_.size() < kFew) {
        few_.insert(std::upper_bound(few_.begin(), few_.end(), t), t);
        return;
    }
    for (const Duration kept : few_)
        addToBins(kept);
    few_ = {};
    addToBins(t);
}

void RoundTripHistogram::addToBins(Duration t) {
    // Grown to the highest bin used so far; a long poll takes at most all the bins.
    const std::size_t bin = BinOf(static_cast<std::uint64_t>(t.count()));
    // Doubling keeps resizes few. BinOf stays below kBins, so the cap still leaves room for this
    // bin.
    if (bin >= bins_.size())
        bins_.resize(std::min(kBins, std::max(bin + 1, 2 * bins_.size())), 0);
    ++bins_[bin];
}

RoundTripHistogram::Duration RoundTripHistogram::atRank(std::int64_t rank) const {
    if (rank <= 1)
        return min_;
    if (rank >= count_)
        return max_;
    if (!few_.empty()) {
        const Duration value = few_[static_cast<std::size_t>(rank - 1)];
        // Read through its bin, so a figure does not shift when the values move to bins_. The
        // clamp keeps the middle within what was seen: with a greatest value of 18000, the middle
        // 18008 reads as 18000.
        return std::clamp(MiddleOf(BinOf(static_cast<std::uint64_t>(value.count()))), min_, max_);
    }
    std::uint64_t seen = 0;
    for (std::size_t bin = 0; bin < bins_.size(); ++bin) {
        seen += bins_[bin];
        if (seen >= static_cast<std::uint64_t>(rank))
            return std::clamp(MiddleOf(bin), min_, max_);
    }
    return max_;
}

RoundTripHistogram::Duration RoundTripHistogram::median() const {
    if (count_ == 0)
        return Duration(0);
    if (count_ % 2 == 1)
        return atRank(count_ / 2 + 1);
    // Four values give ranks 2 and 3; the division drops half a microsecond.
    return (atRank(count_ / 2) + atRank(count_ / 2 + 1)) / 2;
}

RoundTripHistogram::Duration RoundTripHistogram::percentile(double percent) const {
    if (count_ == 0)
        return Duration(0);
    // With 50 values, 95 percent comes to 47.5, so the 48th smallest is read.
    const double rank =
        std::ceil(std::clamp(percent, 0.0, 100.0) / 100.0 * static_cast<double>(count_));
    return atRank(static_cast<std::int64_t>(rank));
}

RoundTripHistogram::Duration RoundTripHistogram::resolution(Duration value) {
    std::uint64_t width = 1;
    LowOf(BinOf(static_cast<std::uint64_t>(std::max(value, Duration(0)).count())), width);
    // Half a bin: 8 µs at 18000 µs, and 0 below 2048 µs, where a bin is one microsecond wide.
    return Duration(static_cast<Duration::rep>(width / 2));
}

} // namespace cli
