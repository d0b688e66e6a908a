// The summary --poll writes when it ends, and the CSV rows it prints while it runs.
#include "cli/csv_rows.h"
#include "cli/poll_summary.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

using std::chrono::microseconds;

// Feeds statuses and optional round trips to a PollSummary and compares the whole text it gives,
// then checks the CSV header and rows as literal lines. add() gathers the status counts and the
// times, while the poll and late counts come in as arguments of text(). A status without a time is
// counted but leaves the round trip figures alone.
TEST(PollSummary, CountsEachStatusInTheOrderItFirstCame) {
    PollSummary s;
    s.add("correct", microseconds(12000));
    s.add("no_response", std::nullopt);
    s.add("correct", microseconds(11000));
    s.add("outside", microseconds(30500));
    s.add("correct", microseconds(13000));
    EXPECT_EQ(s.text(5, 1), "polls: 5 (late: 1)\n"
                            "correct: 3, no_response: 1, outside: 1\n"
                            "round trip: min 11.0 ms, median 12.5 ms, max 30.5 ms\n");
}

TEST(PollSummary, NoRepliesHasNoRoundTrip) {
    PollSummary s;
    s.add("no_response", std::nullopt);
    EXPECT_EQ(s.text(1, 0), "polls: 1 (late: 0)\nno_response: 1\nround trip: no replies\n");
}

// Round trips below 2.048 ms are kept to the microsecond: the figures are the exact ones.
TEST(PollSummary, ShortRoundTripsAreExact) {
    PollSummary s;
    // Sorted, the middle two are 1250 and 1351; half their sum of 2601 is 1300 in whole
    // microseconds.
    for (const int us : {1250, 950, 1649, 1351})
        s.add("correct", microseconds(us));
    EXPECT_EQ(s.text(4, 0), "polls: 4 (late: 0)\ncorrect: 4\n"
                            "round trip: min 0.9 ms, median 1.3 ms, max 1.6 ms\n");
    EXPECT_EQ(s.roundTrips().median(), microseconds(1300));
}

TEST(CsvRows, HeaderAndRowsWithEmptyFieldsForMissingValues) {
    EXPECT_EQ(CsvHeader({"0010", "0012"}), "time,station,status,0010,0012\n");
    EXPECT_EQ(CsvRow("2026-12-19T01:00:00.000Z", 3, "correct", {"3.25", "-1"}, 2),
              "2026-12-19T01:00:00.000Z,3,correct,3.25,-1\n");
    // The last argument asks for two value fields, so a row without values still has as many
    // columns as its header.
    EXPECT_EQ(CsvRow("t", 4, "no_response", {}, 2), "t,4,no_response,,\n");
}

TEST(CsvRows, FieldsWithCommasOrQuotesAreQuoted) {
    EXPECT_EQ(CsvRow("t", 1, "say \"hi\"", {"1,5"}, 1), "t,1,\"say \"\"hi\"\"\",\"1,5\"\n");
}

} // namespace
} // namespace cli
