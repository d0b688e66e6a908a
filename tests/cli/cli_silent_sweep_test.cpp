// scan --sweep on a silent line: every try at every speed and parity, then exit 3. The
// whole sweep takes minutes of line time even at the shortest --try-wait, so it runs apart.
#include "tests/cli/cli_fixture.h"

namespace cli_test {
namespace {

TEST_F(CliOnPlcsim, SweepOfASilentLineTriesEverythingAndExits3) {
    Start({"--silent"}, true);
    CliInput longer;
    longer.longestMs = 360000;
    const CliResult r = Cli({"scan", "--sweep", "--try-wait", "1"}, longer);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("scan: no controller answered at any speed from 1200 to 115200 baud"),
              std::string::npos)
        << r.err;
    const std::string log = Log();
    EXPECT_NE(log.find("rx " + Hex("F7 03 4D 00 00 01")), std::string::npos)
        << "station 247 was never asked";
}

} // namespace
} // namespace cli_test
