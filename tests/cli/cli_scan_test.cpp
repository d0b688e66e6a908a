// scan finds a lone controller at another line speed and station address; write-plc-address
// asks before it changes every device on the line.
#include "tests/cli/cli_fixture.h"

namespace cli_test {
namespace {

// The speeds are tried in turn, each with parity N, E and O; the fourth try is answered and ends
// the scan, so 19200,E and 19200,O are not asked.
TEST_F(CliOnPlcsim, ScanFindsAControllerAt19200AndStation7) {
    // A pty keeps no parity: the speed alone tells the settings apart.
    Start({"--line", "19200,E,8,1", "--address", "7"});
    const CliResult r = Cli({"-w", "1000", "scan"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "9600,N,8,1: Error! No Respond!\n"
                     "9600,E,8,1: Error! No Respond!\n"
                     "9600,O,8,1: Error! No Respond!\n"
                     "19200,N,8,1: Correct!\n"
                     "found: station 7 at 19200,N,8,1\n");
}

TEST_F(CliOnPlcsim, ScanAsJsonIsOneObjectPerTry) {
    Start({"--line", "19200", "--address", "7"});
    const CliResult r = Cli({"--json", "-w", "1000", "scan"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    // Three tries without an answer and the one that got through; the closing "found" line of the
    // text form has no object of its own.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0]["status"].toString(), "no_response");
    EXPECT_EQ(lines[0]["settings"].toString(), "9600,N,8,1");
    EXPECT_EQ(lines[3]["status"].toString(), "correct");
    EXPECT_EQ(lines[3]["settings"].toString(), "19200,N,8,1");
    // The request names station 0, yet the device at 7 answers it and gives its own address as the
    // value.
    EXPECT_EQ(lines[3]["request"].toString().toStdString(), Hex("00 03 4D 00 00 01"));
    // toInt gives 0 for a JSON string, so this also shows that the value is a number.
    EXPECT_EQ(lines[3]["values"][0]["value"].toInt(), 7);
}

TEST_F(CliOnPlcsim, ScanOfASilentLineTriesAllSixAndExits3) {
    Start({"--silent"});
    // All six tries wait in full on a silent line, so the wait is kept short.
    const CliResult r = Cli({"-w", "100", "scan"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "9600,N,8,1: Error! No Respond!\n"
                     "9600,E,8,1: Error! No Respond!\n"
                     "9600,O,8,1: Error! No Respond!\n"
                     "19200,N,8,1: Error! No Respond!\n"
                     "19200,E,8,1: Error! No Respond!\n"
                     "19200,O,8,1: Error! No Respond!\n");
    EXPECT_EQ(r.err, "ravelin-cli: scan: no controller answered Read PLC Address at 9600 or "
                     "19200 baud with parity N, E or O; try scan --sweep, which asks every "
                     "station at 1200 to 115200 baud\n");
}

TEST_F(CliOnPlcsim, BroadcastWithoutATerminalNeedsYesAndSendsNothing) {
    Start({}, true);
    const CliResult r = Cli({"write-plc-address", "7"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
    // The exit status alone would not show this; a frame that arrives leaves an rx entry in the
    // log.
    EXPECT_EQ(Log().find("rx "), std::string::npos) << "the device heard something";
}

TEST_F(CliOnPlcsim, BroadcastRefusedAtTheTerminalSendsNothing) {
    Start({}, true);
    // The braces are CliInput's text, terminal and environment: the answer n, typed at a
    // pseudo-terminal.
    const CliResult r = Cli({"write-plc-address", "7"}, {"n\n", true, {}});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("every device on " + device_ + " takes station address 7"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Log().find("rx "), std::string::npos) << "the device heard something";
}

TEST_F(CliOnPlcsim, BroadcastConfirmedAtTheTerminalGoesOut) {
    Start({}, true);
    const CliResult r = Cli({"write-plc-address", "7"}, {"y\n", true, {}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Log().find("rx " + Hex("00 06 4D 00 00 07")), std::string::npos);
    // A second run asks the simulator for its address, so the 7 shows that the write took effect,
    // not only that it was sent.
    EXPECT_EQ(Cli({"-q", "read-plc-address"}).out, "7\n");
}

} // namespace
} // namespace cli_test
