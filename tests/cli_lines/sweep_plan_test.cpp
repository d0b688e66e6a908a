// The tries of scan --sweep, their waits worked out by hand from the line time, and the
// progress line.
#include "cli/sweep_plan.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Checks the wait of a single try, then the whole list of tries with and without a wait chosen by
// the user, then the progress line for one try. The expected waits are written out as numbers, so
// a change to the formula shows up here and not on a serial line.
struct WaitCase {
    const char* name;
    int baud;
    char parity;
    int waitMs;
};

// 22 characters (8 + 7 + 2 x 3.5) of 10 or 11 bits, rounded up, plus 50 ms.
const WaitCase kWaits[] = {
    {"9600 without parity: 220 bits are 22.9 ms", 9600, 'N', 73},
    {"9600 with parity: 242 bits are 25.2 ms", 9600, 'E', 76},
    {"1200 with parity: 242 bits are 201.7 ms", 1200, 'O', 252},
    {"115200 without parity: 220 bits are 1.9 ms", 115200, 'N', 52},
    {"19200 without parity: 220 bits are 11.5 ms", 19200, 'N', 62},
};

TEST(SweepPlan, EachTryWaitsTheLineTimeOfBothFramesAndTheirGapsPlusAMargin) {
    for (const WaitCase& c : kWaits) {
        SCOPED_TRACE(c.name);
        // For 9600,N: 220 bits / 9600 is 22.9 ms, rounded up to 23, plus 50 makes 73.
        EXPECT_EQ(TryWaitMs(c.baud, c.parity), c.waitMs);
    }
}

TEST(SweepPlan, TheBroadcastReadAtEverySettingsThenStationByStation) {
    const std::vector<SweepTry> tries = SweepTries(std::nullopt);
    // The first 24 tries send the broadcast read once at each setting. After them, each setting
    // has a block of 247 tries in the same order of settings, so index 24 + 247 is the first
    // station of the second setting.
    ASSERT_EQ(tries.size(), 24u + 24u * 247u) << "8 speeds x 3 parities, then 247 stations at each";
    for (std::size_t k = 0; k < 24; ++k)
        EXPECT_EQ(tries[k].station, 0) << k;
    EXPECT_EQ(tries[0].settings(), "9600,N,8,1") << "the code table's speeds first";
    EXPECT_EQ(tries[3].settings(), "19200,N,8,1");
    EXPECT_EQ(tries[6].settings(), "115200,N,8,1") << "then the fastest";
    EXPECT_EQ(tries[23].settings(), "1200,O,8,1") << "and the slowest last";
    EXPECT_EQ(tries[24].station, 1);
    EXPECT_EQ(tries[24].settings(), "9600,N,8,1");
    EXPECT_EQ(tries[24 + 246].station, 247);
    EXPECT_EQ(tries[24 + 247].settings(), "9600,E,8,1");
    EXPECT_EQ(tries[24].waitMs, 73);
    EXPECT_EQ(tries.back().settings(), "1200,O,8,1");
    EXPECT_EQ(tries.back().waitMs, 252);
    for (const SweepTry& t : SweepTries(120))
        ASSERT_EQ(t.waitMs, 120) << "--try-wait holds for every try";
    // A wait given by the user is raised where it is shorter than 11.5 characters take on the
    // line. At 9600,N that is 115 bits or 11.98 ms, so 1 becomes 12; at 115200 it is under 1 ms
    // and 1 stands.
    const std::vector<SweepTry> short1 = SweepTries(1);
    EXPECT_EQ(short1[0].waitMs, 12) << "9600,N: 115 bits are 12.0 ms, not 1";
    EXPECT_EQ(short1[6].waitMs, 1) << "115200,N: 115 bits are 1.0 ms";
    EXPECT_EQ(short1[23].waitMs, 106) << "1200,O: 126.5 bits are 105.4 ms";
}

TEST(SweepPlan, ProgressSaysPercentSettingsStationElapsedAndLeft) {
    const SweepTry t{19200, 'E', 37, 62};
    // The time left is the total less the part done, 100000 - 42000 = 58000 ms; it is not
    // projected from the time elapsed. The 12.5 s elapsed are cut to 0:12.
    EXPECT_EQ(ProgressLine(t, 42000, 100000, std::chrono::milliseconds(12500)),
              "scan:  42% 19200,E,8,1 station 37, 0:12 elapsed, 0:58 left");
    const SweepTry broadcast{9600, 'N', 0, 73};
    EXPECT_EQ(ProgressLine(broadcast, 0, 600000, std::chrono::milliseconds(0)),
              "scan:   0% 9600,N,8,1 broadcast read, 0:00 elapsed, 10:00 left");
}

} // namespace
} // namespace cli
