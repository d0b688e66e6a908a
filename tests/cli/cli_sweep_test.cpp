// scan --sweep against plcsim at a speed and station the test chooses: found by the
// broadcast read at a speed the code table lacks, or station by station when the broadcast
// read is refused.
#include "tests/cli/cli_fixture.h"

namespace cli_test {
namespace {

TEST_F(CliOnPlcsim, SweepFindsAControllerAt115200ByTheBroadcastRead) {
    // A pty keeps no parity: the speed alone tells the settings apart.
    Start({"--line", "115200", "--address", "23"});
    const CliResult r = Cli({"scan", "--sweep", "--try-wait", "20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "found: station 23 at 115200,N,8,1\n");
    EXPECT_EQ(r.err, "") << "no progress line where stderr is no terminal";
}

TEST_F(CliOnPlcsim, SweepGoesStationByStationWhenTheBroadcastReadIsRefused) {
    // Every read of 0x4D00 gets exception 02, the broadcast read too: only station 12's own
    // answer gives it away.
    Start({"--address", "12", "--exception", "0x4D00"});
    const CliResult r = Cli({"-q", "scan", "--sweep", "--try-wait", "50"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "12\n9600,N,8,1\n");
    const CliResult json = Cli({"--json", "scan", "--sweep", "--try-wait", "50"});
    const std::vector<QJsonObject> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u) << "one object per find";
    EXPECT_EQ(lines[0]["slave"].toInt(), 12);
    EXPECT_EQ(lines[0]["status"].toString(), "exception");
    EXPECT_EQ(lines[0]["request"].toString().toStdString(), Hex("0C 03 4D 00 00 01"));
}

} // namespace
} // namespace cli_test
