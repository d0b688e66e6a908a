// scan --sweep on a silent line: every try at every speed and parity, then exit 3. The
// whole sweep takes minutes of line time even at the shortest --try-wait, so it runs apart.
#include "tests/cli/cli_fixture.h"

namespace cli_test {
namespace {

TEST_F(CliOnPlcsim, SweepOfASilentLineTriesEverythingAndExits3) {
    Start({"--silent"});
    CliInput longer;
    longer.longestMs = 360000;
    const CliResult r = Cli({"-v", "scan", "--sweep", "--try-wait", "1"}, longer);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("scan: no controller answered at any speed from 1200 to 115200 baud"),
              std::string::npos)
        << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    // -v shows every request: the broadcast read at 24 settings, then 247 stations at each.
    std::size_t sent = 0;
    for (std::size_t at = r.err.find("tx "); at != std::string::npos; at = r.err.find("tx ", at + 1))
        ++sent;
    EXPECT_EQ(sent, 24u + 24u * 247u);
    const std::size_t last = r.err.rfind("tx ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(r.err.substr(last, 3 + Hex("F7 03 4D 00 00 01").size()),
              "tx " + Hex("F7 03 4D 00 00 01"))
        << "the last try is not station 247";
}

} // namespace
} // namespace cli_test
