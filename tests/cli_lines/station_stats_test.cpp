// The per-station statistics of a run and the silence left before each request.
#include "cli/line_quiet.h"
#include "cli/station_stats.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Checks what a run learns about each station and how long the line must stay quiet before the
// next request. StationStats takes a status, an optional response time and a line time per
// transaction, and derives from them the percentiles and a suggested wait. LineQuiet is given its
// line, gap and turnaround first, and owes a silence only once a transaction has ended.
TEST(StationStats, EachStationCountsItsOwnStatusesInTheOrderTheyCame) {
    StationStats s;
    s.add(2, "correct", microseconds(1500), microseconds(14000));
    s.add(1, "no_response", std::nullopt, microseconds(9000));
    s.add(2, "exception", microseconds(1200), microseconds(10000));
    s.add(2, "correct", microseconds(1700), microseconds(14000));
    // The exception's 1200 µs counts as a reply too, so p50 is the second of 1200, 1500 and 1700.
    // Three times 1.7 ms is 5.1 ms, less than the 14 ms line time, which therefore sets the wait.
    EXPECT_EQ(s.text(), "station 2: correct: 2, exception: 1\n"
                        "station 2: response p50 1.5 ms, p95 1.7 ms, p99 1.7 ms, max 1.7 ms; "
                        "suggested --wait 14\n"
                        "station 1: no_response: 1\n"
                        "station 1: response: no replies\n");
    EXPECT_EQ(s.suggestedWaitMs(1), std::nullopt);
    EXPECT_EQ(s.summary(3), nullptr);
}

// The wait is three times p99, but never below the longest line time of the station.
TEST(StationStats, SuggestedWaitIsThreeTimesP99AndNeverBelowTheLineTime) {
    struct Case {
        const char* what;
        int p99Us;      // every reply takes this long
        int lineUs;     // the line time of request and reply with 3.5 characters
        long long want; // ms
    };
    // The wait is in whole milliseconds, rounded up: 3 × 3.334 ms is 10.002 ms and gives 11. It is
    // at least 1, even when both times are zero.
    const Case cases[] = {
        {"p99 rules", 20000, 14000, 60},
        {"line time rules", 2000, 14000, 14},
        {"rounded up", 3334, 1000, 11},
        {"never zero", 0, 0, 1},
    };
    // Only the fourth of ten replies carries the line time and the later ones pass 0, so the
    // longest must be kept, not the last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StationStats s;
        for (int k = 0; k < 10; ++k)
            s.add(7, "correct", microseconds(c.p99Us), microseconds(k == 3 ? c.lineUs : 0));
        EXPECT_EQ(s.suggestedWaitMs(7), c.want);
    }
}

// A hundred replies, one slow: p50, p95 and p99 read the ranks, max the slow one.
TEST(StationStats, PercentilesReadTheRanksInOrder) {
    StationStats s;
    for (int k = 1; k <= 100; ++k)
        s.add(1, "correct", microseconds(k == 100 ? 90000 : 1000 + k), microseconds(0));
    // With 100 replies the percentile is the rank itself: p99 reads the 99th, 1099 µs, and the
    // slow reply at rank 100 shows in max alone.
    const RoundTripHistogram& times = s.summary(1)->roundTrips();
    EXPECT_EQ(times.percentile(50), microseconds(1050));
    EXPECT_EQ(times.percentile(95), microseconds(1095));
    EXPECT_EQ(times.percentile(99), microseconds(1099));
    EXPECT_EQ(times.max(), microseconds(90000));
    EXPECT_EQ(s.suggestedWaitMs(1), 4); // 3 × 1.099 ms
}

TEST(LineQuiet, OwesThreeAndAHalfCharactersTheGapOrTheTurnaround) {
    // A character is 10 bits for 8N1 with its start and stop bit, and 11 with parity. The silence
    // is rounded up from the bits, not from the rounded character time: 35 bits at 9600 baud are
    // 3645.8 µs, so 3646, where 3.5 × 1042 would give 3647.
    const LineSettings n81{9600, 'N', 8, 1};
    const LineSettings e81{9600, 'E', 8, 1};
    EXPECT_EQ(CharacterTime(n81), microseconds(1042));
    EXPECT_EQ(FrameSilence(n81), microseconds(3646));
    EXPECT_EQ(FrameSilence(e81), microseconds(4011));
    EXPECT_EQ(FrameSilence(LineSettings{115200, 'N', 8, 1}), microseconds(304));
    struct Case {
        const char* what;
        std::optional<LineSettings> line;
        int gapMs;
        int turnaroundMs;
        bool broadcast;
        microseconds want;
    };
    // The longest of the silences that apply wins; they are not added up. The turnaround applies
    // only after a broadcast, and without line settings there is no character time to wait for.
    const Case cases[] = {
        {"3.5 characters alone", n81, 0, 100, false, microseconds(3646)},
        {"a gap below them", n81, 2, 100, false, microseconds(3646)},
        {"a gap above them", n81, 50, 100, false, microseconds(50000)},
        {"after a broadcast", n81, 0, 100, true, microseconds(100000)},
        {"a gap above the turnaround", n81, 300, 100, true, microseconds(300000)},
        {"no turnaround", e81, 0, 0, true, microseconds(4011)},
        {"a line that is not ours", std::nullopt, 0, 100, false, microseconds(0)},
        {"a line that is not ours, a gap", std::nullopt, 20, 100, false, microseconds(20000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineQuiet quiet;
        quiet.setLine(c.line);
        quiet.setGap(milliseconds(c.gapMs));
        quiet.setTurnaround(milliseconds(c.turnaroundMs));
        EXPECT_EQ(quiet.owed(), microseconds(0)); // before the first transaction
        quiet.ended(c.broadcast);
        EXPECT_EQ(quiet.owed(), c.want);
    }
}

} // namespace
} // namespace cli
