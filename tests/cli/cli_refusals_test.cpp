// What ravelin-cli says besides its reports: every line on stderr starts with "ravelin-cli: ",
// and with --json a refusal (bad usage, a port that cannot be used) is also one JSON line on
// stdout, so that a script always has a line to read.
#include "tests/cli/cli_run.h"
#include "tests/support/expect_contains.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

namespace cli_test {
namespace {

// Runs the cli into one failure after another and checks how it reports them: the exit status, the
// wording on stderr and, with --json, the single object on stdout. The plain-text cases use a
// pseudo-terminal that nobody answers on, so usage errors, timeouts and journal trouble can share
// one table. The JSON cases compare the two streams with each other: the message in the object,
// with this prefix and a newline added, must be all that stderr holds.
constexpr const char* kPrefix = "ravelin-cli: ";

// Each line of `err` that does not start with the program's name.
std::vector<std::string> ForeignLines(const std::string& err) {
    std::vector<std::string> foreign;
    std::istringstream lines(err);
    std::string line;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // rfind a prefix test.
    while (std::getline(lines, line))
        if (line.rfind(kPrefix, 0) != 0)
            foreign.push_back(line);
    return foreign;
}

// A command line, the status it must exit with and a part of what it must say.
struct SayCase {
    const char* name;
    std::vector<std::string> args; // after -p LINE, where nothing answers
    int status;
    const char* says;
};

TEST(CliVoice, EveryMessageStartsWithTheProgramsName) {
    // Under a plain file no folder can be made, not even by root.
    QTemporaryDir dir;
    // A regular file takes the place of a directory in the journal's path, so creating the folder
    // fails whatever the user's rights; removing permissions would not stop root.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::string unwritable = dir.filePath("plain/journal.jsonl").toStdString();
    // The rows mix refusals before anything is sent (64) with runs that get no answer (3). The
    // journal row also exits 3: the silent line decides the status, and the journal failure adds
    // only a message.
    const SayCase cases[] = {
        {"unknown option", {"--fast", "read-baud"}, 64, "unknown option"},
        {"bad address", {"read-registers", "xyz"}, 64, "ADDR \"xyz\""},
        {"bad settings", {"-s", "9600,X,8,1", "read-baud"}, 64, "--settings: "},
        {"scan with an argument", {"scan", "1"}, 64, "scan takes no arguments"},
        {"broadcast without --yes", {"write-plc-address", "7"}, 64, "give --yes"},
        {"no response, quiet", {"-q", "-w", "50", "read-baud"}, 3, "No Respond!"},
        {"scan finds nothing", {"-w", "20", "scan"}, 3, "scan: no controller answered"},
        {"journal cannot be written",
         {"--journal", unwritable, "-w", "20", "read-baud"},
         3,
         "the journal cannot be written"},
    };
    for (const SayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ravelin_test::PtyPair line;
        std::vector<std::string> args = {"-p", line.slavePath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_CONTAINS(r.err, c.says);
        // Needed beside the check below, which finds no foreign lines in an empty text and would
        // pass on it.
        EXPECT_EQ(r.err.rfind(kPrefix, 0), 0u) << r.err;
        EXPECT_EQ(ForeignLines(r.err), std::vector<std::string>()) << r.err;
    }
}

TEST(CliVoice, PortErrorStartsWithTheProgramsName) {
    const CliResult r = RunCli({"-p", "/dev/ravelin-no-such-device", "read-baud"});
    EXPECT_EQ(r.status, 74);
    // The prefix is a plain C string, so one operand has to be made a std::string before the two
    // can be joined.
    EXPECT_EQ(r.err.rfind(std::string(kPrefix) + "/dev/ravelin-no-such-device: ", 0), 0u) << r.err;
}

TEST(CliVoice, AnArgumentIsRepeatedOnlyInPart) {
    // Far longer than the 300 characters allowed below, so a message that repeated the argument in
    // full could not pass.
    const std::string huge(100000, '7');
    // The first element spells out its type, from which the loop deduces the type of the bare
    // braced lists after it. The long text appears as a command, an address, a station, a setting,
    // a port and an option name, since each is reported by its own message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{huge}, {"read-registers", huge}, {"-a", huge, "read-baud"},
          {"-s", huge, "read-baud"}, {"-p", huge, "read-baud"}, {"--" + huge, "read-baud"}}) {
        // Shortened so that a failure does not print 100000 digits into the test log.
        SCOPED_TRACE(args.front().substr(0, 20));
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_LT(r.err.size(), 300u) << r.err.substr(0, 300);
        // Eight digits followed by dots show that the argument was cut but can still be
        // recognized.
        EXPECT_CONTAINS(r.err.substr(0, 300), "77777777...");
    }
}

// A refusal as a script sees it: the process status, the word in the object's "status" and a part
// of its message.
struct JsonRefusal {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* jsonStatus;
    const char* says; // part of the message
    // Defaulted, so that only the rows needing an environment of their own have to give one.
    CliInput input = {};
};
using ravelin_test::PrintTo;

class CliJsonRefusal : public ::testing::TestWithParam<JsonRefusal> {};

// Requires exactly one object with exactly two keys, so a script can parse a refusal in the same
// way as a report.
TEST_P(CliJsonRefusal, IsOneJsonLineWithStatusAndMessage) {
    const JsonRefusal& c = GetParam();
    const CliResult r = RunCli(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    const std::vector<QJsonObject> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    // QJsonObject returns its keys sorted, so this checks which keys exist and not the order in
    // which they were printed.
    EXPECT_EQ(lines[0].keys(), QStringList({"message", "status"}));
    EXPECT_EQ(lines[0]["status"].toString().toStdString(), c.jsonStatus);
    const std::string message = lines[0]["message"].toString().toStdString();
    EXPECT_CONTAINS(message, c.says);
    // The same words as on stderr, without the program's name.
    EXPECT_EQ(r.err, kPrefix + message + "\n");
}

// The rows cover both refusal kinds, usage_error with 64 and port_error with 74. In
// JsonAfterTheMistake the unknown option comes before --json, yet the refusal is still JSON: the
// format must be known even when parsing fails earlier on the line.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CliJsonRefusal,
    ::testing::Values(
        JsonRefusal{"UnknownOption", {"--json", "--fast", "read-baud"}, 64, "usage_error",
                    "unknown option \"--fast\""},
        JsonRefusal{"JsonAfterTheMistake", {"--fast", "--json", "read-baud"}, 64, "usage_error",
                    "unknown option"},
        JsonRefusal{"NoCommand", {"--json"}, 64, "usage_error", "no command given"},
        JsonRefusal{"BadCount", {"--json", "read-registers", "0", "126"}, 64, "usage_error",
                    "COUNT \"126\""},
        JsonRefusal{"BadSettings", {"--json", "-s", "9600,X,8,1", "read-baud"}, 64,
                    "usage_error", "--settings: "},
        JsonRefusal{"ScanWithAnArgument", {"--json", "scan", "1"}, 64, "usage_error",
                    "scan takes no arguments"},
        JsonRefusal{"BroadcastWithoutYes", {"--json", "write-plc-address", "7"}, 64,
                    "usage_error", "--yes"},
        JsonRefusal{"NoSuchDevice",
                    {"--json", "-p", "/dev/ravelin-no-such-device", "read-baud"},
                    74, "port_error", "/dev/ravelin-no-such-device: "},
        JsonRefusal{"ComNameWithoutDevice",
                    {"--json", "-p", "COM200", "scan"},
                    74,
                    "port_error",
                    "COM200: no device",
                    {"", false, {{"RAVELIN_COM200", ""}}}}),
    ravelin_test::RowName());

TEST(CliJsonRefusal, JsonAsTheValueOfAnOptionIsNoJsonRequest) {
    // "--journal --json": the file is named --json, the output stays text.
    const CliResult r = RunCli({"--journal", "--json", "--fast"});
    // The run fails on --fast, the first word left to be read as an option of its own.
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
}

} // namespace
} // namespace cli_test
