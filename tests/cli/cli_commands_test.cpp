// Every command of ravelin-cli against plcsim, each exit status, text, quiet and JSON output;
// JSON is read back with Qt's JSON parser.
#include "tests/cli/cli_fixture.h"
#include "tests/support/named_rows.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;

// One expected entry of the JSON "values" array. Both members are compared as numbers, so a coil
// is 1 or 0 and a register is its plain value: data 10 00 at address 0 is {0, 0x1000}.
struct Value {
    int address;
    int value;
};

// One command with the frames and values it must give. Both frames go through Hex(), which appends
// the CRC, so a row must leave it out. In args a bare address is read as hex but a count as
// decimal: "write-registers 10" sends 00 10, while "read-coils 0 10" asks for 00 0A coils. Writes
// leave values empty, which demands an empty array.
struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    const char* request;  // without CRC
    const char* response; // without CRC
    std::vector<Value> values;
};

// In this order on one device: reads before the writes that would change them.
const CommandCase kCommands[] = {
    {"read-registers",
     {"read-registers", "0", "2"},
     "01 03 00 00 00 02",
     "01 03 04 10 00 10 01",
     {{0, 0x1000}, {1, 0x1001}}},
    {"read-input-registers",
     {"read-input-registers", "0x10", "2"},
     "01 04 00 10 00 02",
     "01 04 04 20 10 20 11",
     {{16, 0x2010}, {17, 0x2011}}},
    {"read-coils",
     {"read-coils", "0", "10"},
     "01 01 00 00 00 0A",
     "01 01 02 55 01",
     {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}, {6, 1}, {7, 0}, {8, 1}, {9, 0}}},
    {"read-inputs",
     {"read-inputs", "0", "6"},
     "01 02 00 00 00 06",
     "01 02 01 09",
     {{0, 1}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}}},
    {"read-plc-address",
     {"read-plc-address"},
     "00 03 4D 00 00 01",
     "00 03 02 00 01",
     {{0x4D00, 1}}},
    {"read-baud", {"read-baud"}, "01 03 4D 01 00 01", "01 03 02 00 00", {{0x4D01, 0}}},
    {"write-register",
     {"write-register", "5", "0x1234"},
     "01 06 00 05 12 34",
     "01 06 00 05 12 34",
     {}},
    {"write-registers",
     {"write-registers", "10", "1,2,ABCD"},
     "01 10 00 10 00 03 06 00 01 00 02 AB CD",
     "01 10 00 10 00 03",
     {}},
    {"write-coil on", {"write-coil", "3", "on"}, "01 05 00 03 FF 00", "01 05 00 03 FF 00", {}},
    {"write-coil off", {"write-coil", "4", "off"}, "01 05 00 04 00 00", "01 05 00 04 00 00", {}},
    {"write-baud", {"write-baud", "1"}, "01 06 4D 01 00 01", "01 06 4D 01 00 01", {}},
    {"write-plc-address",
     {"--yes", "write-plc-address", "1"},
     "00 06 4D 00 00 01",
     "00 06 4D 00 00 01",
     {}},
};

// One device serves all rows, so what a row writes is still there for the rows after it. A failed
// ASSERT leaves the whole test, and the remaining rows do not run.
TEST_F(CliOnPlcsim, EveryCommandAsJson) {
    Start({});
    // Anchored at both ends: exactly three fraction digits and a literal Z, so a local offset such
    // as +02:00 fails.
    const QRegularExpression rfc3339(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)");
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<QJsonObject> lines = JsonLines(r.out);
        // Must stop here on failure, as lines[0] is taken next.
        ASSERT_EQ(lines.size(), 1u) << r.out;
        const QJsonObject& o = lines[0];
        // The write-plc-address row starts with an option, so its command name is the second word.
        const std::string command = c.args.front() == "--yes" ? c.args[1] : c.args.front();
        EXPECT_EQ(o["command"].toString().toStdString(), command);
        EXPECT_EQ(o["port"].toString().toStdString(), device_);
        EXPECT_EQ(o["device"].toString().toStdString(), device_);
        EXPECT_EQ(o["settings"].toString(), "9600,N,8,1");
        EXPECT_EQ(o["request"].toString().toStdString(), Hex(c.request));
        EXPECT_EQ(o["response"].toString().toStdString(), Hex(c.response));
        // The slave is the first byte of the frame: 0 in the two plc-address rows, 1 in the
        // others.
        EXPECT_EQ(o["slave"].toInt(), Frame(c.request)[0]);
        EXPECT_EQ(o["verdict"].toString(), "Correct!");
        EXPECT_EQ(o["status"].toString(), "correct");
        // Qt gives Undefined, not Null, for an absent key, so this also requires "exception" to be
        // present with a null value.
        EXPECT_TRUE(o["exception"].isNull());
        EXPECT_TRUE(o["elapsed_ms"].isDouble());
        EXPECT_TRUE(rfc3339.match(o["time"].toString()).hasMatch())
            << o["time"].toString().toStdString();
        const QJsonArray values = o["values"].toArray();
        // Checked before the loop because reading past the end of a QJsonArray gives Undefined,
        // whose toInt() is 0: a missing entry would pass wherever 0 is expected. For read-coils,
        // data 55 01 holds 16 bits but only the 10 asked for may appear, lowest bit first: 55
        // gives 1,0,1,0,1,0,1,0 and 01 gives 1,0.
        ASSERT_EQ(values.size(), static_cast<qsizetype>(c.values.size()));
        for (std::size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_EQ(values[k]["address"].toInt(), c.values[k].address) << k;
            EXPECT_EQ(values[k]["value"].toInt(), c.values[k].value) << k;
        }
    }
}

TEST_F(CliOnPlcsim, TextShowsTheConsolesHexVerdictAndReadData) {
    Start({});
    const CliResult r = Cli({"read-registers", "0", "2"});
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so an extra line or space fails. The bytes EF BC 9A are the
    // full-width colon U+FF1A in UTF-8. The literal is split right after them because a hex escape
    // takes every hex digit that follows, and would swallow the 1000.
    EXPECT_EQ(r.out, "request:  " + Hex("01 03 00 00 00 02") +
                         "\nresponse: " + Hex("01 03 04 10 00 10 01") +
                         "\nCorrect!\nR 0000 \xEF\xBC\x9A"
                         "1000\nR 0001 \xEF\xBC\x9A"
                         "1001\n");
    EXPECT_EQ(r.err, "");
}

// Quiet output is compared whole, since a script would read it as it stands. The verbose frames
// are only searched for, which leaves room for other text on stderr.
TEST_F(CliOnPlcsim, QuietPrintsValuesOnlyAndVerboseTheFramesOnStderr) {
    Start({});
    const CliResult quiet = Cli({"-q", "read-registers", "0", "2"});
    EXPECT_EQ(quiet.out, "1000\n1001\n");
    const CliResult verbose = Cli({"-v", "read-baud"});
    EXPECT_NE(verbose.err.find("tx " + Hex("01 03 4D 01 00 01")), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("rx " + Hex("01 03 02 00 00")), std::string::npos) << verbose.err;
    // The device starts with baud code 0, which the text output shows as the speed and not as the
    // code.
    EXPECT_NE(verbose.out.find("9600bps\n"), std::string::npos) << verbose.out;
}

// One device behaviour and the outcome it must lead to: plcsim holds the options of the simulator,
// cli the words of the command, and the other members are checked against both output forms.
struct StatusCase {
    const char* name;
    std::vector<std::string> plcsim;
    std::vector<std::string> cli;
    int exitStatus;
    const char* verdict;
    const char* status;
};

class CliExitStatus : public CliOnPlcsim, public ::testing::WithParamInterface<StatusCase> {};

// The same command runs twice on one device, first as text and then with --json, and both must end
// with the same exit status. The rows therefore need a device that behaves alike on each request.
TEST_P(CliExitStatus, SaysTheVerdictAndExitsWithItsStatus) {
    const StatusCase& c = GetParam();
    Start(c.plcsim);
    const CliResult r = Cli(c.cli);
    EXPECT_EQ(r.status, c.exitStatus) << r.out << r.err;
    // The newlines on both sides make the verdict a line of its own, not a part of a longer one.
    EXPECT_NE(r.out.find(std::string("\n") + c.verdict + "\n"), std::string::npos) << r.out;
    std::vector<std::string> json = {"--json"};
    json.insert(json.end(), c.cli.begin(), c.cli.end());
    const CliResult j = Cli(json);
    EXPECT_EQ(j.status, c.exitStatus);
    const std::vector<QJsonObject> lines = JsonLines(j.out);
    ASSERT_EQ(lines.size(), 1u) << j.out;
    EXPECT_EQ(lines[0]["status"].toString().toStdString(), c.status);
    EXPECT_EQ(lines[0]["verdict"].toString().toStdString(), c.verdict);
}

// Exit status 0 is a correct reply, 1 an exception, 2 a reply that fails its CRC and 3 no reply.
// The silent rows use a 300 ms wait because they always last until it ends, in both runs. The
// exception row reads "40", which is hex and so meets the simulator's 0x40. Noise in front of a
// reply shifts its CRC, so it counts as a CRC error and not as silence.
INSTANTIATE_TEST_SUITE_P(
    Replies, CliExitStatus,
    ::testing::Values(StatusCase{"Correct", {}, {"read-registers", "0"}, 0, "Correct!", "correct"},
                      StatusCase{"ExceptionReply",
                                 {"--exception", "0x40"},
                                 {"read-registers", "40"},
                                 1,
                                 "Function returns an Error Code!",
                                 "exception"},
                      StatusCase{"CrcError",
                                 {"--bad-crc"},
                                 {"read-registers", "0"},
                                 2,
                                 "CRC checksum error!",
                                 "crc_error"},
                      StatusCase{"NoiseBeforeTheReplyIsMalformed",
                                 {"--noise", "3"},
                                 {"-w", "1500", "read-baud"},
                                 2,
                                 "CRC checksum error!",
                                 "crc_error"},
                      StatusCase{"SilentDevice",
                                 {"--silent"},
                                 {"-w", "300", "read-registers", "0"},
                                 3,
                                 "Error! No Respond!",
                                 "no_response"},
                      StatusCase{"OtherStation",
                                 {"--address", "9"},
                                 {"-w", "300", "write-register", "0", "1"},
                                 3,
                                 "Error! No Respond!",
                                 "no_response"}),
    ravelin_test::RowName());

// Without a code the simulator answers with exception 02, and "0x50:4" selects code 4. Two
// addresses on one device let the text form check the first and JSON the second.
TEST_F(CliOnPlcsim, ExceptionNamesItsCode) {
    Start({"--exception", "0x40", "--exception", "0x50:4"});
    const CliResult text = Cli({"read-registers", "40"});
    EXPECT_NE(
        text.out.find("Function returns an Error Code!\nexception 02: illegal data address\n"),
        std::string::npos)
        << text.out;
    const CliResult json = Cli({"--json", "write-register", "50", "1"});
    EXPECT_EQ(json.status, 1);
    const std::vector<QJsonObject> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject exception = lines[0]["exception"].toObject();
    EXPECT_EQ(exception["code"].toInt(), 4);
    EXPECT_EQ(exception["name"].toString(), "server device failure");
    EXPECT_TRUE(lines[0]["values"].toArray().isEmpty());
}

// The wait is 60 s and the limit half of it, so a slow machine still passes while a cli that sits
// out the wait cannot.
TEST_F(CliOnPlcsim, ReturnsOnTheCompleteReplyNotAtTheWait) {
    Start({});
    const CliResult r = Cli({"--json", "-w", "60000", "read-registers", "0", "10"});
    ASSERT_EQ(r.status, 0);
    // Far below the wait: the reply was complete long before it.
    EXPECT_LT(JsonLines(r.out)[0]["elapsed_ms"].toInt(), 30000);
}

// Noise keeps the reply from being recognised as complete, so the cli has to go on listening until
// the wait ends. The size is 2 noise bytes plus the 7 of a one-register reply: station, function,
// byte count, two data bytes and two CRC bytes.
TEST_F(CliOnPlcsim, AnIncompleteReplyIsJudgedAtTheWait) {
    Start({"--noise", "2"});
    const CliResult r = Cli({"--json", "-w", "1500", "read-registers", "0"});
    EXPECT_EQ(r.status, 2);
    const QJsonObject o = JsonLines(r.out).at(0);
    EXPECT_GE(o["elapsed_ms"].toInt(), 1500);
    // What arrived, noise included, is what was judged.
    EXPECT_EQ(o["response"].toString().split(' ').size(), 2 + 7);
}

// The order matters, as each step relies on the one before. Once the station is 7, the baud
// commands need -a 7, while read-plc-address goes to station 0 and needs no address. The last
// reads still use the default line settings although the baud code is now 1.
TEST_F(CliOnPlcsim, SetsStationAddressAndBaudCodeOfANewController) {
    Start({});
    EXPECT_EQ(Cli({"--yes", "write-plc-address", "7"}).status, 0);
    EXPECT_EQ(Cli({"-q", "read-plc-address"}).out, "7\n");
    EXPECT_EQ(Cli({"-a", "7", "write-baud", "1"}).status, 0);
    EXPECT_EQ(Cli({"-a", "7", "-q", "read-baud"}).out, "19200bps\n");
    const CliResult text = Cli({"read-plc-address"});
    EXPECT_NE(text.out.find("\nPLCAddr: 7\n"), std::string::npos) << text.out;
}

// The exit status stays 0 because the frame itself is correct; only the code in it has no speed to
// show.
TEST_F(CliOnPlcsim, AnyStoredBaudCodeReadsAsDataError) {
    Start({"--baud-code", "5"});
    const CliResult r = Cli({"read-baud"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\ndata error!\n"), std::string::npos) << r.out;
}

TEST_F(CliOnPlcsim, ComNameLeadsWhereTheConsolesDoes) {
    Start({});
    // RunCli directly, because Cli() would put its own -p with the device path in front. The
    // variable maps the name to the path: "port" keeps the name as given and "device" holds what
    // was opened.
    const CliResult r = RunCli({"--json", "-p", "COM4", "read-registers", "0"},
                               {"", false, {{"RAVELIN_COM4", device_}}});
    EXPECT_EQ(r.status, 0) << r.err;
    const QJsonObject o = JsonLines(r.out).at(0);
    EXPECT_EQ(o["port"].toString(), "COM4");
    EXPECT_EQ(o["device"].toString().toStdString(), device_);
}

} // namespace
} // namespace cli_test

namespace cli_test {
namespace {

TEST_F(CliOnPlcsim, EachTransactionGoesToTheJournalAsTheCli) {
    Start({});
    // The pid keeps test processes that run at the same time off each other's file.
    const std::string file =
        ::testing::TempDir() + "cli-journal-" + std::to_string(getpid()) + ".jsonl";
    // A file left by an earlier process with the same pid could otherwise supply the line looked
    // for.
    std::remove(file.c_str());
    // --journal wins over RAVELIN_JOURNAL=off, which every run here has.
    const CliResult r = RunCli({"--journal", file, "-p", device_, "read-registers", "0", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(file);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The content is already in text, so the file goes before the checks below can fail.
    std::remove(file.c_str());
    // The checks sit inside a condition, so without this flag a journal lacking the request would
    // pass unnoticed.
    bool found = false;
    for (const QJsonObject& line : JsonLines(text))
        if (line["request"].toString().toStdString() == Hex("01 03 00 00 00 02")) {
            found = true;
            EXPECT_EQ(line["source"].toString(), "cli");
            EXPECT_EQ(line["command"].toString(), "read-registers");
            EXPECT_EQ(line["status"].toString(), "correct");
        }
    EXPECT_TRUE(found) << text;
}

} // namespace
} // namespace cli_test
