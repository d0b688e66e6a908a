// commission against plcsim on its pseudo-terminal: the controller is found, moved to a new
// station and speed and read back there; refusals send nothing; a silent line and a device
// that keeps its address end non-zero.
#include "tests/cli/cli_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace cli_test {
namespace {

using CliCommission = CliOnPlcsim;

// The transcript is compared whole, which fixes the order of steps: the address is written and
// read back before the speed changes, and both are read again after the port reopens. The
// simulator's log, two later runs and the journal then confirm the same from other sides.
TEST_F(CliCommission, MovesStation1To7From9600To19200AndReadsBack) {
    Start({"--line", "9600", "--address", "1"}, true);
    QTemporaryDir dir;
    const std::string path = dir.filePath("journal.jsonl").toStdString();
    const CliResult r =
        Cli({"--yes", "--journal", path, "commission", "--station", "7", "--baud-code", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "scan at 9600,N,8,1: Correct! (1)\n"
                     "found: station 1 at 9600,N,8,1\n"
                     "write-plc-address 7 (broadcast): Correct!\n"
                     "read-plc-address: Correct! (7)\n"
                     "write-baud 1 at station 7: Correct!\n"
                     "reopened at 19200,N,8,1\n"
                     "read-plc-address: Correct! (7)\n"
                     "read-baud: Correct! (19200bps)\n"
                     "commissioned: station 7 at 19200,N,8,1\n");
    const std::string log = Log();
    // The address write goes to station 0, the broadcast address, with the new station as its
    // value. The baud write that follows is already sent to station 7.
    EXPECT_NE(log.find("rx " + Hex("00 06 4D 00 00 07")), std::string::npos) << log;
    EXPECT_NE(log.find("rx " + Hex("07 06 4D 01 00 01")), std::string::npos) << log;

    // The device itself is at the new settings now: silent at 9600, station 7 at 19200.
    EXPECT_EQ(Cli({"-w", "200", "-a", "7", "read-baud"}).status, 3);
    // Needs the new speed in -s, since the cli otherwise opens the line at 9600.
    const CliResult after = Cli({"-q", "-s", "19200,N,8,1", "-a", "7", "read-baud"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out, "19200bps\n");

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QJsonObject> lines = JsonLines(file.readAll().toStdString());
    std::string events;
    // Port events carry "event" and transactions only "command", so either one gives the word. A
    // close entry has no settings, which leaves "close@" with nothing after it.
    for (const QJsonObject& line : lines)
        events += (line.contains("event") ? line["event"] : line["command"]).toString().toStdString() +
                  "@" + line["settings"].toString().toStdString() + " ";
    // The four transactions at 9600 are the scan, the address write, its read-back and the baud
    // write. The two at 19200 are the final reads.
    EXPECT_EQ(events, "open@9600,N,8,1 commission@9600,N,8,1 commission@9600,N,8,1 "
                      "commission@9600,N,8,1 commission@9600,N,8,1 close@ open@19200,N,8,1 "
                      "commission@19200,N,8,1 commission@19200,N,8,1 close@ ")
        << "every transaction, and the reopen, in the journal";
}

// The device starts at station 3 and no speed is asked for. The port is still reopened and both
// values read back, and the last object reports baud code 0 at the unchanged 9600.
TEST_F(CliCommission, JsonGivesOneObjectPerStepInOrder) {
    Start({"--address", "3"});
    const CliResult r = Cli({"--yes", "--json", "commission", "--station", "12"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string steps;
    for (const QJsonObject& line : JsonLines(r.out)) {
        EXPECT_EQ(line["command"].toString(), "commission");
        steps += line["step"].toString().toStdString() + " ";
    }
    EXPECT_EQ(steps, "scan found write-plc-address read-plc-address reopen read-plc-address "
                     "read-baud commissioned ")
        << "no write-baud without --baud-code";
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    // back() on an empty vector is undefined, so the test has to stop here.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["station"].toInt(), 12);
    EXPECT_EQ(lines.back()["baud_code"].toInt(), 0);
    EXPECT_EQ(lines.back()["settings"].toString(), "9600,N,8,1");
}

// Input for a run whose stdin is a terminal, with text as the answer typed at the confirmation.
CliInput OnATerminal(const char* text) {
    CliInput input;
    input.text = text;
    input.terminal = true;
    return input;
}

struct RefusalRow {
    const char* name;
    std::vector<std::string> args;
    CliInput input;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name where it would
// otherwise dump its bytes.
void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

class CliCommissionRefused : public CliOnPlcsim,
                             public ::testing::WithParamInterface<RefusalRow> {};

// The log has to be captured from the start, as it is the proof that nothing was sent. Log() waits
// a little, so a frame that arrives late is still seen.
TEST_P(CliCommissionRefused, SendsNothingAndExits64) {
    Start({}, true);
    const CliResult r = Cli(GetParam().args, GetParam().input);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Log().find("rx "), std::string::npos) << "the device heard something";
}

// Only the first two rows are about confirmation. The other commission rows give --yes, so that
// the refusal comes from their arguments and not from a missing answer. The names become part of
// the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Commission, CliCommissionRefused,
    ::testing::Values(
        RefusalRow{"AnsweredNoOnATerminal", {"commission", "--station", "7"}, OnATerminal("n\n"),
                   "commission: not confirmed, nothing sent"},
        RefusalRow{"NoTerminalAndNoYes", {"commission", "--station", "7", "--baud-code", "1"},
                   {}, "give --yes to confirm when stdin is not a terminal (nothing sent)"},
        RefusalRow{"NoStationGiven", {"--yes", "commission"}, {}, "commission needs --station N"},
        RefusalRow{"BaudCodeOutsideTheTable", {"--yes", "commission", "--station", "7",
                   "--baud-code", "2"}, {}, "--baud-code: \"2\" is not a baud-rate code"},
        RefusalRow{"StationOnAnotherCommand", {"--station", "7", "read-registers", "0"}, {},
                   "--station and --baud-code: for commission alone"},
        RefusalRow{"AnArgument", {"--yes", "commission", "7"}, {},
                   "commission takes no arguments"}),
    [](const ::testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

TEST_F(CliCommission, ASilentLineWritesNothingAndExits3) {
    Start({"--silent"}, true);
    const CliResult r = Cli({"--yes", "-w", "200", "commission", "--station", "7"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("no controller answered"), std::string::npos) << r.err;
    const std::string log = Log();
    // Shows that the scan did reach the device; without it, the absence of a write below would
    // prove little.
    EXPECT_NE(log.find("rx " + Hex("00 03 4D 00 00 01")), std::string::npos) << log;
    // Function 06 followed by 4D covers both writes, the address at 4D 00 and the speed at 4D 01.
    EXPECT_EQ(log.find(" 06 4D"), std::string::npos) << "nothing written: " << log;
}

// The simulator takes the address write but stays at station 4, so only the read-back can reveal
// it. That mismatch has its own exit status, 5, and must end the run before the baud write.
TEST_F(CliCommission, ADeviceThatKeepsItsAddressIsAMismatchBeforeItsSpeedChanges) {
    Start({"--fixed-address", "--address", "4"}, true);
    const CliResult r =
        Cli({"--yes", "-w", "300", "commission", "--station", "7", "--baud-code", "1"});
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_NE(r.err.find("read-back does not match: station 4, not 7"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("commissioned"), std::string::npos) << r.out;
    const std::string log = Log();
    EXPECT_NE(log.find("rx " + Hex("00 06 4D 00 00 07")), std::string::npos) << log;
    // The search includes the low byte 01 because the address write, 06 4D 00, is expected in this
    // log.
    EXPECT_EQ(log.find(" 06 4D 01"), std::string::npos) << "the speed was left alone: " << log;
}

} // namespace
} // namespace cli_test
