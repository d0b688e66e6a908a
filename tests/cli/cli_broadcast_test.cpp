// Writes to station 0 (-a 0) against plcsim on its pseudo-terminal: the confirmation names the
// command and what it writes, and a broadcast that no device answers is done once it is sent.
#include "tests/cli/cli_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace cli_test {
namespace {

struct QuestionCase {
    const char* name;
    std::vector<std::string> args;
    const char* what; // what the question says each device does
};

// Values and addresses appear as four hexadecimal digits, and a range ends at start + count - 1:
// three values from 10 give 0010..0012. A 0 anywhere in the station list makes the write a
// broadcast, and write-plc-address is one without any -a.
const QuestionCase kQuestions[] = {
    {"write-register", {"-a", "0", "write-register", "10", "77"},
     "write-register is a broadcast: every device on DEV writes 0077 to register 0010. Go on?"},
    {"write-registers", {"-a", "0", "write-registers", "10", "1,2,ABCD"},
     "write-registers is a broadcast: every device on DEV writes 0001,0002,ABCD to registers "
     "0010..0012. Go on?"},
    {"write-coil", {"-a", "0", "write-coil", "3", "on"},
     "write-coil is a broadcast: every device on DEV sets coil 0003 on. Go on?"},
    {"write-coils", {"-a", "0", "write-coils", "10", "1,0,1"},
     "write-coils is a broadcast: every device on DEV sets coils 0010..0012 to 1,0,1. Go on?"},
    {"write-baud", {"-a", "0", "write-baud", "1"},
     "write-baud is a broadcast: every device on DEV writes 0001 to register 4D01. Go on?"},
    {"station 0 in a list", {"-a", "1,0", "write-register", "10", "77"},
     "write-register is a broadcast: every device on DEV writes 0077 to register 0010. Go on?"},
    {"write-plc-address", {"write-plc-address", "7"},
     "write-plc-address is a broadcast: every device on DEV takes station address 7. Go on?"},
};

// Takes the text by value because it edits it. Each expected question must contain DEV: without it
// find gives npos and replace throws std::out_of_range.
std::string WithDevice(std::string text, const std::string& device) {
    text.replace(text.find("DEV"), 3, device);
    return text;
}

TEST_F(CliOnPlcsim, ABroadcastWriteAsksNamingItsCommandAndWhatItWrites) {
    Start({}, true);
    for (const QuestionCase& c : kQuestions) {
        SCOPED_TRACE(c.name);
        // This run is given the answer n and must show the whole question before it refuses. The
        // second run below gets no input and must refuse by pointing to --yes; both end with
        // status 64.
        const CliResult refused = Cli(c.args, {"n\n", true, {}});
        EXPECT_EQ(refused.status, 64);
        EXPECT_NE(refused.err.find(WithDevice(c.what, device_)), std::string::npos)
            << refused.err;
        // With "-a 0" in front the command is the third word; write-plc-address 7 has only two
        // words, so its command is the first. A row with other options in front would need a
        // different rule.
        const std::string command = c.args.size() > 2 ? c.args[2] : c.args[0];
        EXPECT_NE(refused.err.find(command + ": not confirmed, nothing sent"), std::string::npos)
            << refused.err;
        const CliResult piped = Cli(c.args);
        EXPECT_EQ(piped.status, 64);
        EXPECT_NE(piped.err.find(command + ": changes every device on the line; give --yes"),
                  std::string::npos)
            << piped.err;
    }
    // Checked once after all rows, since the log covers every run: one frame sent by any refused
    // command would leave an "rx " entry.
    EXPECT_EQ(Log().find("rx "), std::string::npos) << "the device heard something";
}

TEST_F(CliOnPlcsim, ABroadcastWriteIsDoneOnceSentAndNeedsNoReply) {
    Start({}, true);
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.jsonl");
    // A wait far longer than the run: nothing is awaited.
    const CliResult json = Cli({"--json", "--yes", "-w", "30000", "--journal", path.toStdString(),
                                "-a", "0", "write-register", "10", "77"});
    EXPECT_EQ(json.status, 0) << json.err;
    const std::vector<QJsonObject> lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u) << json.out;
    EXPECT_EQ(lines[0]["status"].toString(), "broadcast");
    EXPECT_EQ(lines[0]["verdict"].toString(), "Sent as a broadcast: no reply is expected.");
    EXPECT_EQ(lines[0]["request"].toString().toStdString(), Hex("00 06 00 10 00 77"));
    EXPECT_EQ(lines[0]["response"].toString(), "");
    // A run that sat out its wait would reach 30000 ms, so a smaller figure shows that it returned
    // early.
    EXPECT_LT(lines[0]["elapsed_ms"].toInt(), 30000);
    EXPECT_NE(Log().find("rx " + Hex("00 06 00 10 00 77")), std::string::npos);
    // A broadcast brings no reply to judge, so an ordinary read of the same register is what
    // proves that the device carried it out.
    EXPECT_EQ(Cli({"-q", "read-registers", "10"}).out, "0077\n") << "the device took the write";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<QJsonObject> journal = JsonLines(file.readAll().toStdString());
    // An ASSERT, because the next check indexes the transaction, which stands between the open and
    // close entries.
    ASSERT_EQ(journal.size(), 3u) << "open, transaction, close";
    EXPECT_EQ(journal[1]["status"].toString(), "broadcast");

    const CliResult text = Cli({"--yes", "-a", "0", "write-coils", "10", "1,0,1"});
    EXPECT_EQ(text.status, 0) << text.err;
    // States 1,0,1 pack from the lowest bit up to binary 101, the data byte 05, after quantity 00
    // 03 and byte count 01. The response line is still printed, with nothing after its label.
    EXPECT_EQ(text.out, "request:  " + Hex("00 0F 00 10 00 03 01 05") +
                            "\nresponse: \nSent as a broadcast: no reply is expected.\n");
    EXPECT_EQ(text.err, "");
}

// The station address write is answered by the controllers, so it still waits and is judged.
TEST_F(CliOnPlcsim, WritePlcAddressStillAwaitsItsReplyAndTakesNoStationList) {
    Start({});
    const CliResult r = Cli({"--json", "--yes", "write-plc-address", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // at(0) throws when no line was printed, which gtest reports as a failure, whereas [0] would
    // read past an empty vector.
    EXPECT_EQ(JsonLines(r.out).at(0)["status"].toString(), "correct");
    // --yes is given so that a missing confirmation cannot be the cause of the refusal: the list
    // of stations alone ends the run with 64 and an empty stdout.
    const CliResult listed = Cli({"--yes", "-a", "1,2", "write-plc-address", "3"});
    EXPECT_EQ(listed.status, 64);
    EXPECT_EQ(listed.err, "ravelin-cli: write-plc-address: a broadcast reaches every device at "
                          "once and takes no list of stations (-a)\n");
    EXPECT_EQ(listed.out, "");
}

} // namespace
} // namespace cli_test
