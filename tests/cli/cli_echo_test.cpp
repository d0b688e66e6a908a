// ravelin-cli on a line that returns what is sent (plcsim --echo): every command, with the
// echo told (--echo, RAVELIN_ECHO=1) or not, and the device behind the echo or silent. Once
// the echo is known, an echo alone is never "Correct!".
#include "tests/cli/cli_fixture.h"
#include "tests/support/expect_contains.h"
#include "tests/support/named_rows.h"

#include <string>
#include <vector>

namespace cli_test {
namespace {

using ravelin_test::PrintTo;

struct EchoCommand {
    const char* name;
    std::vector<std::string> words;
    bool echoIsAReply; // a single write: its reply is its request
};

const EchoCommand kCommands[] = {
    {"ReadRegisters", {"read-registers", "0", "2"}, false},
    {"ReadInputRegisters", {"read-input-registers", "0"}, false},
    {"ReadCoils", {"read-coils", "0", "3"}, false},
    {"ReadInputs", {"read-inputs", "0"}, false},
    {"ReadPlcAddress", {"read-plc-address"}, false},
    {"ReadBaud", {"read-baud"}, false},
    {"WriteRegister", {"write-register", "5", "1234"}, true},
    {"WriteRegisters", {"write-registers", "5", "1,2"}, false},
    {"WriteCoil", {"write-coil", "5", "on"}, true},
    {"WritePlcAddress", {"--yes", "write-plc-address", "1"}, true},
    {"WriteBaud", {"write-baud", "0"}, true},
};

enum class Told { Option, Environment, Not };

struct EchoCase {
    const char* name;
    Told told;
    bool device;
};

const EchoCase kCases[] = {
    {"OptionWithDevice", Told::Option, true},     {"OptionSilentDevice", Told::Option, false},
    {"EnvironmentWithDevice", Told::Environment, true},
    {"EnvironmentSilentDevice", Told::Environment, false},
    {"NotToldWithDevice", Told::Not, true},       {"NotToldSilentDevice", Told::Not, false},
};

class CliEcho : public CliOnPlcsim, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(CliEcho, EveryCommandIsJudgedAfterTheEcho) {
    const EchoCase& c = GetParam();
    std::vector<std::string> sim = {"--echo"};
    if (!c.device)
        sim.push_back("--silent");
    Start(sim);
    for (const EchoCommand& command : kCommands) {
        SCOPED_TRACE(command.name);
        std::vector<std::string> args = {"-w", "500"};
        if (c.told == Told::Option)
            args.push_back("--echo");
        args.insert(args.end(), command.words.begin(), command.words.end());
        CliInput input;
        if (c.told == Told::Environment)
            input.env.push_back({"RAVELIN_ECHO", "1"});
        const CliResult r = Cli(args, input);
        if (c.told != Told::Not) {
            EXPECT_EQ(r.status, c.device ? 0 : 3) << r.out << r.err;
            EXPECT_CONTAINS(r.out, c.device ? "\nCorrect!\n" : "\nError! No Respond!\n");
            EXPECT_CONTAINS(r.out, "\necho:     ");
        } else if (command.echoIsAReply) {
            // Not told, a single write cannot be told from its reply: the echo alone reads as
            // the reply it gets.
            EXPECT_EQ(r.status, 0) << r.out << r.err;
        } else { // the echo in front pushes the reply's CRC away: never "Correct!"
            EXPECT_EQ(r.status, 2) << r.out << r.err;
            EXPECT_EQ(r.out.find("Correct!"), std::string::npos) << r.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CliEcho, ::testing::ValuesIn(kCases),
                         ravelin_test::RowName{});

// The echo apart from the reply, in the text and in JSON: the response is the device's alone.
TEST_F(CliOnPlcsim, TheEchoIsShownApartFromTheReply) {
    Start({"--echo"});
    const CliResult text = Cli({"--echo", "read-registers", "0"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_CONTAINS(text.out, "request:  " + Hex("01 03 00 00 00 01") + "\necho:     " +
                                  Hex("01 03 00 00 00 01") + "\nresponse: " +
                                  Hex("01 03 02 10 00") + "\n");
    const CliResult json = Cli({"--echo", "--json", "write-register", "0", "1234"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["echo"].toString().toStdString(), Hex("01 06 00 00 12 34"));
    EXPECT_EQ(lines[0]["response"].toString().toStdString(), Hex("01 06 00 00 12 34"));
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Without --echo, a line that gives the request back is said to echo, once a run, with what
// takes it off; where nothing shows it (a single write, --echo given, a line without echo)
// nothing is said.
TEST_F(CliOnPlcsim, ALineThatSeemsToEchoIsSaidOnce) {
    const std::string note = "ravelin-cli: the line seems to echo: what came back begins with the "
                             "request itself; --echo takes the echo off each reply\n";
    Start({"--echo"});
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::size_t said;
    } rows[] = {
        {"a read", {"read-registers", "0", "2"}, 1},
        {"three polls", {"--poll", "10", "--count", "3", "read-registers", "0", "1"}, 1},
        {"a read in JSON", {"--json", "read-coils", "0", "3"}, 1},
        {"a scan", {"-w", "100", "scan"}, 1},
        {"with --echo", {"--echo", "read-registers", "0", "2"}, 0},
        {"a single write", {"write-register", "5", "1234"}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CliResult r = Cli(row.args);
        EXPECT_EQ(Count(r.err, note), row.said) << r.err;
        EXPECT_EQ(Count(r.err, "seems to echo"), row.said) << r.err;
    }
    sim_.reset();
    Start({});
    const CliResult plain = Cli({"read-registers", "0", "2"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err.find("seems to echo"), std::string::npos) << plain.err;
}

} // namespace
} // namespace cli_test
