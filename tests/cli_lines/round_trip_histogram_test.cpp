// The round trips --poll keeps in constant memory, read back against an exact computation
// over every value: the median and the percentiles stay within the histogram's resolution
// (exact below 2.048 ms, 1/2048 of the value above), the least and the greatest exact.
#include "cli/round_trip_histogram.h"
#include "tests/support/named_rows.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace cli {
namespace {

using ravelin_test::PrintTo;
using std::chrono::microseconds;

struct Distribution {
    const char* name;
    int count;
    // One value drawn with `random`.
    long long (*draw)(std::mt19937_64& random);
};

long long Normal(std::mt19937_64& random, double mean, double spread) {
    return std::llround(std::max(0.0, std::normal_distribution<double>(mean, spread)(random)));
}

std::vector<microseconds> Draw(const Distribution& d) {
    std::mt19937_64 random(20270103);
    std::vector<microseconds> values;
    for (int k = 0; k < d.count; ++k)
        values.emplace_back(d.draw(random));
    return values;
}

// The exact figures: nearest rank, and the middle as the summary has always given it.
microseconds ExactRank(std::vector<microseconds> sorted, double percent) {
    const auto rank = static_cast<std::size_t>(
        std::max(1.0, std::ceil(percent / 100.0 * static_cast<double>(sorted.size()))));
    return sorted[rank - 1];
}

microseconds ExactMedian(const std::vector<microseconds>& sorted) {
    const std::size_t mid = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

class HistogramAgainstExact : public ::testing::TestWithParam<Distribution> {};

TEST_P(HistogramAgainstExact, EveryFigureWithinTheResolution) {
    std::vector<microseconds> values = Draw(GetParam());
    RoundTripHistogram h;
    for (const microseconds v : values)
        h.add(v);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(h.count(), static_cast<std::int64_t>(values.size()));
    EXPECT_EQ(h.min(), values.front());
    EXPECT_EQ(h.max(), values.back());

    const microseconds median = ExactMedian(values);
    const microseconds upperMiddle = values[values.size() / 2];
    EXPECT_LE(std::chrono::abs(h.median() - median), RoundTripHistogram::resolution(upperMiddle))
        << "median " << median.count() << " µs read as " << h.median().count();
    for (const double percent : {1.0, 10.0, 50.0, 90.0, 95.0, 99.0, 99.9, 100.0}) {
        SCOPED_TRACE(percent);
        const microseconds exact = ExactRank(values, percent);
        EXPECT_LE(std::chrono::abs(h.percentile(percent) - exact),
                  RoundTripHistogram::resolution(exact))
            << exact.count() << " µs read as " << h.percentile(percent).count();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distributions, HistogramAgainstExact,
    ::testing::Values(
        Distribution{"One", 1, [](std::mt19937_64&) { return 18250LL; }},
        Distribution{"Two", 2, [](std::mt19937_64& r) { return Normal(r, 12000, 3000); }},
        Distribution{"Constant", 1001, [](std::mt19937_64&) { return 18003LL; }},
        Distribution{"UnderTwoMilliseconds", 1000,
                     [](std::mt19937_64& r) {
                         return std::uniform_int_distribution<long long>(150, 2047)(r);
                     }},
        Distribution{"RtuAt9600", 5000, [](std::mt19937_64& r) { return Normal(r, 18000, 400); }},
        Distribution{"TwoDevices", 2000,
                     [](std::mt19937_64& r) {
                         return r() % 2 ? Normal(r, 11000, 200) : Normal(r, 30500, 900);
                     }},
        Distribution{"LongTail", 9999,
                     [](std::mt19937_64& r) {
                         return std::llround(std::lognormal_distribution<double>(9.9, 1.0)(r));
                     }},
        Distribution{"SomeWholeWaits", 1000,
                     [](std::mt19937_64& r) {
                         return r() % 20 == 0 ? 2000000LL + Normal(r, 900, 300)
                                              : Normal(r, 12000, 500);
                     }},
        Distribution{"UpToTheLongestWait", 3000,
                     [](std::mt19937_64& r) {
                         return std::uniform_int_distribution<long long>(1, 60000000)(r);
                     }}),
    ravelin_test::RowName());

TEST(RoundTripHistogram, ResolutionIsExactBelowTwoMillisecondsAndAFineShareAbove) {
    EXPECT_EQ(RoundTripHistogram::resolution(microseconds(0)), microseconds(0));
    EXPECT_EQ(RoundTripHistogram::resolution(microseconds(2047)), microseconds(0));
    for (const long long us : {2048LL, 18000LL, 999999LL, 60000000LL}) {
        SCOPED_TRACE(us);
        const microseconds r = RoundTripHistogram::resolution(microseconds(us));
        EXPECT_GE(r, microseconds(1));
        EXPECT_LE(r.count() * 2048, us);
    }
}

// A figure is the middle of the bin its value falls in, the least and the greatest exact:
// the same for the first round trips (kept as they came) as for many (in bins), at every
// count up to well past the first ones.
TEST(RoundTripHistogram, FiguresAreBinMiddlesAtEveryCount) {
    const auto binMiddle = [](microseconds value) {
        const long long width = 2 * RoundTripHistogram::resolution(value).count();
        return width < 2 ? value : microseconds(value.count() / width * width + width / 2);
    };
    std::mt19937_64 random(7);
    std::vector<microseconds> values;
    RoundTripHistogram h;
    for (int count = 1; count <= 200; ++count) {
        SCOPED_TRACE(count);
        values.emplace_back(Normal(random, 18000, 4000));
        h.add(values.back());
        std::vector<microseconds> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (const double percent : {1.0, 10.0, 50.0, 90.0, 95.0, 99.0, 100.0}) {
            const auto rank = static_cast<int>(std::ceil(percent / 100.0 * count));
            const microseconds expected =
                rank <= 1       ? sorted.front()
                : rank >= count ? sorted.back()
                                : std::clamp(binMiddle(sorted[rank - 1]), sorted.front(),
                                             sorted.back());
            EXPECT_EQ(h.percentile(percent), expected) << percent;
        }
    }
}

TEST(RoundTripHistogram, MedianOfOddAndEvenCountsAndOfNone) {
    const auto median = [](std::initializer_list<long long> values) {
        RoundTripHistogram h;
        for (const long long v : values)
            h.add(microseconds(v));
        return h.median();
    };
    EXPECT_EQ(median({5, 1, 3}), microseconds(3));
    EXPECT_EQ(median({4, 1, 2, 100}), microseconds(3));
    EXPECT_EQ(median({}), microseconds(0));
    EXPECT_EQ(RoundTripHistogram().percentile(99), microseconds(0));
}

// Beyond the last bin (and below zero, which no clock should give) the figures stay within
// what came: the least and the greatest are kept as they are.
TEST(RoundTripHistogram, ValuesOutsideTheBinsKeepTheirExactEnds) {
    RoundTripHistogram h;
    h.add(microseconds(-5));
    h.add(microseconds(500000000));
    h.add(microseconds(400000000));
    EXPECT_EQ(h.min(), microseconds(0));
    EXPECT_EQ(h.max(), microseconds(500000000));
    EXPECT_LE(h.percentile(50), h.max());
    EXPECT_GE(h.percentile(50), microseconds(1LL << 26));
}

} // namespace
} // namespace cli
