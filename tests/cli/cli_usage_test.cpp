// Bad usage exits 64 with one line naming the argument and its range, and the line hears
// nothing; a port that cannot be used exits 74 with the serial component's own message; help,
// version and list-ports.
#include "cli/commands.h"
#include "comm_control/ms_comm.h"
#include "link/serial_error.h"
#include "tests/cli/cli_run.h"
#include "tests/support/expect_contains.h"
#include "tests/support/pty_pair.h"
#include "tests/support/text_columns.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace cli_test {
namespace {

// One command line that must be refused. The arguments follow a valid -p, so a case needs to hold
// only what is wrong with it.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says; // part of the one-line message
};

// Builds a list of n ones joined by commas, for n of at least 1: the first is there from the start
// and the loop adds n - 1 more, so 3 gives "1,1,1".
std::string ManyValues(int n) {
    std::string list = "1";
    for (int i = 1; i < n; ++i)
        list += ",1";
    return list;
}

// The counts and list lengths sit one past their limits: 126 for 125 registers read, 2001 for 2000
// coils, 1969 for 1968 coil states and 124 for 123 values. The station ranges differ on purpose:
// --slave takes 0, the broadcast address, while write-plc-address starts at 1. An ADDR of five
// digits is taken as a reference whose first digit names the table, so 10000 is refused although
// it looks like a hexadecimal address.
const UsageCase kUsage[] = {
    {"unknown command", {"read-everything"}, "unknown command \"read-everything\""},
    {"no command", {}, "no command given"},
    {"unknown option", {"--fast", "read-baud"}, "unknown option \"--fast\""},
    {"register count above 125",
     {"read-registers", "0", "126"},
     "COUNT \"126\" is not a count (decimal 1..125)"},
    {"register count 0", {"read-input-registers", "0", "0"}, "(decimal 1..125)"},
    {"coil count above 2000",
     {"read-coils", "0", "2001"},
     "COUNT \"2001\" is not a count (decimal 1..2000)"},
    {"input count 0", {"read-inputs", "0", "0"}, "(decimal 1..2000)"},
    {"1969 coil states", {"write-coils", "0", ManyValues(1969)}, "S1,S2,... \"1,1,1,"},
    {"coil state 2 in the list",
     {"write-coils", "0", "1,2,0"},
     "state \"2\" is not a coil state (1 for on, 0 for off)"},
    {"coil state on in the list", {"write-coils", "0", "on"}, "state \"on\""},
    {"empty coil state in the list", {"write-coils", "0", "1,,0"}, "state \"\""},
    {"coil list ending in a comma", {"write-coils", "0", "1,0,"}, "a list of 1..1968 coil states"},
    {"coils without states", {"write-coils", "0"}, "write-coils takes ADDR S1,S2,... (1 given)"},
    {"address not hexadecimal",
     {"read-registers", "xyz"},
     "ADDR \"xyz\" is not an address (hexadecimal 0..FFFF, or a reference"},
    {"address wider than 16 bits", {"read-inputs", "0x10000"}, "(hexadecimal 0..FFFF"},
    {"five digits above FFFF are a reference, never an address",
     {"read-inputs", "10000"},
     "ADDR \"10000\" is no reference: discrete inputs are 10001..19999 or 100001..165536"},
    {"a digit that starts no table",
     {"read-registers", "20001"},
     "ADDR \"20001\" is neither an address (hexadecimal 0..FFFF) nor a reference"},
    {"a holding register reference for input registers",
     {"read-input-registers", "40001"},
     "read-input-registers: ADDR 40001 is a reference of holding registers, for "
     "read-registers, write-register, write-registers"},
    {"an input register reference for a write",
     {"write-register", "300001", "1"},
     "ADDR 300001 is a reference of input registers, for read-input-registers"},
    {"a coil reference for registers",
     {"read-registers", "coil:1"},
     "ADDR coil:1 is a reference of coils, for read-coils, write-coil, write-coils"},
    {"a discrete input reference for coils",
     {"write-coil", "10001", "on"},
     "ADDR 10001 is a reference of discrete inputs, for read-inputs"},
    {"coil 0", {"read-coils", "coil:0"}, "coils are coil:1..coil:65536"},
    {"count not decimal", {"read-registers", "0", "0x10"}, "COUNT \"0x10\""},
    {"register value too wide", {"write-register", "0", "12345"}, "VALUE \"12345\""},
    {"124 values", {"write-registers", "0", ManyValues(124)}, "a list of 1..123 values"},
    {"empty value in the list", {"write-registers", "0", "1,,2"}, "value \"\""},
    {"coil state", {"write-coil", "0", "1"}, "state \"1\" is not on or off"},
    {"station address 248",
     {"--yes", "write-plc-address", "248"},
     "N \"248\" is not a station address (decimal 1..247)"},
    {"station address 0", {"--yes", "write-plc-address", "0"}, "(decimal 1..247)"},
    {"slave 248",
     {"--slave", "248", "read-baud"},
     "--slave: \"248\" is not a station address (decimal 0..247)"},
    {"wait 0", {"-w", "0", "read-baud"}, "--wait: \"0\" is not a wait in milliseconds (1..60000)"},
    {"wait above a minute", {"--wait", "60001", "read-baud"}, "(1..60000)"},
    {"settings parity",
     {"-s", "9600,X,8,1", "read-baud"},
     "--settings: line settings \"9600,X,8,1\": parity \"X\""},
    {"too many arguments", {"read-baud", "1"}, "read-baud takes no arguments (1 given)"},
    {"missing argument", {"write-register", "0"}, "write-register takes ADDR VALUE (1 given)"},
    {"scan with an argument", {"scan", "9600"}, "scan takes no arguments (1 given)"},
    {"option without its value", {"read-baud", "--slave"}, "--slave needs N"},
};

TEST(CliUsage, BadArgumentsExit64WithOneLineAndSendNothing) {
    for (const UsageCase& c : kUsage) {
        SCOPED_TRACE(c.name);
        // A new line for each case, so a byte sent by one cannot be blamed on another. It is a
        // port that opens, which leaves the argument as the only reason to refuse.
        ravelin_test::PtyPair line;
        std::vector<std::string> args = {"-p", line.slavePath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_CONTAINS(r.err, c.says);
        // One newline means one line: no usage text is added, and no second message follows the
        // first.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        // Reads at the far end of the pty, where anything sent before the refusal would show up.
        // The status alone would not reveal a request that went out first.
        EXPECT_TRUE(line.readMaster(1, 100).empty()) << "the line heard a byte";
    }
}

// What the environment and the port name say, refused before anything is sent; an argument
// with a control character is shown escaped, so the message stays one line.
struct EnvironmentCase {
    const char* name;
    std::vector<std::string> args;
    // Variables set for this run, as name and value; empty where the arguments alone are at fault.
    std::vector<std::pair<std::string, std::string>> env;
    const char* says;
};

// The expected texts hold a backslash and a letter, not the control character itself. The escape
// depends on the message: a line break is shown as \n in most rows but as \x0A for RAVELIN_RS485,
// and the escape character in the settings as \x1B. The rows for tcp: and modbus-tcp: are refused
// by the form of the name, so no server is needed for them.
const EnvironmentCase kRefusedBeforeSending[] = {
    {"RAVELIN_ECHO=yes", {"read-baud"}, {{"RAVELIN_ECHO", "yes"}},
     "RAVELIN_ECHO: \"yes\" is not 1 (the line echoes) or 0 (it does not)"},
    {"RAVELIN_ECHO with a blank", {"read-baud"}, {{"RAVELIN_ECHO", "1 "}},
     "RAVELIN_ECHO: \"1 \" is not 1"},
    {"RAVELIN_ECHO with a line break", {"read-baud"}, {{"RAVELIN_ECHO", "1\n"}},
     "RAVELIN_ECHO: \"1\\n\" is not 1"},
    {"--rs485= without a mode", {"--rs485=", "read-baud"}, {},
     "--rs485= with nothing after \"=\": give --rs485 alone or --rs485=MODE"},
    {"RAVELIN_RS485 with a line break", {"read-baud"}, {{"RAVELIN_RS485", "rts\nx"}},
     "RAVELIN_RS485: \"rts\\x0Ax\" is not"},
    {"tcp port 0", {"-p", "tcp:127.0.0.1:0", "read-baud"}, {},
     "--port: tcp:127.0.0.1:0: not the address of a serial device server"},
    {"tcp port 70000", {"-p", "tcp:127.0.0.1:70000", "read-baud"}, {},
     "not the address of a serial device server"},
    {"tcp port as text", {"-p", "tcp:127.0.0.1:http", "read-baud"}, {},
     "not the address of a serial device server"},
    {"tcp without an address", {"-p", "tcp:", "read-baud"}, {},
     "--port: tcp:: not the address of a serial device server"},
    {"tcp without a port", {"-p", "tcp:127.0.0.1", "read-baud"}, {},
     "tcp:127.0.0.1: not the address of a serial device server"},
    {"modbus-tcp port 0", {"-p", "modbus-tcp:127.0.0.1:0", "read-baud"}, {},
     "--port: modbus-tcp:127.0.0.1:0: not the address of a Modbus TCP server"},
    {"modbus-tcp port 70000", {"-p", "modbus-tcp:127.0.0.1:70000", "read-baud"}, {},
     "not the address of a Modbus TCP server"},
    {"modbus-tcp port as text", {"-p", "modbus-tcp:127.0.0.1:x", "read-baud"}, {},
     "not the address of a Modbus TCP server"},
    {"modbus-tcp without an address", {"-p", "modbus-tcp:", "read-baud"}, {},
     "--port: modbus-tcp:: not the address of a Modbus TCP server"},
    {"address with a line break", {"read-registers", "1\n0"}, {},
     "ADDR \"1\\n0\" is not an address"},
    {"command with a line break", {"read\nall"}, {}, "unknown command \"read\\nall\""},
    {"port with a line break", {"-p", "/dev/x\ny", "read-baud"}, {},
     "--port: \"/dev/x\\ny\" is not a port name"},
    {"settings with an escape", {"-s", "9600,N,8,1\x1b", "read-baud"}, {},
     "--settings: \"9600,N,8,1\\x1B\" is not line settings"},
    {"limit with a tab", {"--expect", "1\t2", "read-registers", "0"}, {}, "\"1\\t2\""},
    {"journal file with a line break", {"--journal", "a\nb", "read-baud"}, {},
     "--journal: \"a\\nb\" is not a file name"},
};

TEST(CliUsage, TheEnvironmentAndNamesAreRefusedBeforeSendingOnOneLine) {
    for (const EnvironmentCase& c : kRefusedBeforeSending) {
        SCOPED_TRACE(c.name);
        ravelin_test::PtyPair line;
        // Rows that test a port name bring a second -p; the later one counts, as their messages
        // show. The other rows use the pty, so that a byte sent too early would be heard.
        std::vector<std::string> args = {"-p", line.slavePath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args, {"", false, c.env});
        EXPECT_EQ(r.status, 64);
        EXPECT_CONTAINS(r.err, c.says);
        // This is what the escaping is for: a raw line break out of an argument or a variable
        // would make it two.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(line.readMaster(1, 100).empty()) << "the line heard a byte";
    }
}

// list-ports opens no line: the line's environment does not stop it. --echo wins over a bad
// RAVELIN_ECHO, and RAVELIN_ECHO=0 is off.
TEST(CliUsage, WhatTheLineDoesNotNeedIsNotRefused) {
    // Status 3 is the proof in the last two rows: the cli got past its checks, sent the request
    // and waited in vain, since nothing answers on a bare pty. A refused variable would have given
    // 64 instead. The wait of 50 ms keeps that silence short.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        int status;
    } rows[] = {
        {"list-ports, bad RAVELIN_RS485", {"list-ports"}, {{"RAVELIN_RS485", "sideways"}}, 0},
        {"list-ports, bad RAVELIN_ECHO", {"list-ports"}, {{"RAVELIN_ECHO", "yes"}}, 0},
        {"--echo over a bad RAVELIN_ECHO", {"--echo", "-w", "50", "read-baud"},
         {{"RAVELIN_ECHO", "yes"}}, 3},
        {"RAVELIN_ECHO=0", {"-w", "50", "read-baud"}, {{"RAVELIN_ECHO", "0"}}, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ravelin_test::PtyPair line;
        std::vector<std::string> args = {"-p", line.slavePath()};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliResult r = RunCli(args, {"", false, row.env});
        EXPECT_EQ(r.status, row.status) << r.err;
    }
}

TEST(CliUsage, PortErrorExits74WithTheSerialComponentsMessage) {
    const std::string path = "/dev/ravelin-no-such-device";
    std::string expected;
    // Opens the same path with the serial component itself to learn its message, so the test need
    // not repeat a text that belongs to that component and depends on the system's error.
    try {
        CMSComm comm;
        comm.SetDevicePath(path);
        comm.SetPortOpen(true);
    } catch (const SerialError& error) {
        expected = error.what();
    }
    // Stays empty when the open did not throw; comparing with it would then test nothing useful.
    ASSERT_FALSE(expected.empty());
    const CliResult r = RunCli({"-p", path, "read-registers", "0"});
    EXPECT_EQ(r.status, 74);
    // Compared whole, not searched for: the cli may add its name in front and a line end, and
    // nothing else.
    EXPECT_EQ(r.err, "ravelin-cli: " + expected + "\n");
    EXPECT_EQ(r.out, "");
}

TEST(CliUsage, ComNameWithoutADeviceExits74) {
    const CliResult r =
        RunCli({"-p", "COM200", "read-baud"}, {"", false, {{"RAVELIN_COM200", ""}}});
    // COM200 is well formed but leads to no device, so it counts as a failed port (74) and not as
    // bad usage (64).
    EXPECT_EQ(r.status, 74);
    EXPECT_CONTAINS(r.err, "COM200: no device");
}

TEST(CliUsage, HelpListsEveryCommandAndOption) {
    const CliResult r = RunCli({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: ravelin-cli [OPTIONS] COMMAND [ARGUMENTS]\n", 0), 0u) << r.out;
    // Walks the program's own command table, so a command added there without a line in the help
    // fails here.
    for (const cli::CommandRow& row : cli::Commands()) {
        SCOPED_TRACE(row.name);
        // The blanks on both sides make the name match whole: without the one behind it,
        // "write-coil" would be found in "write-coils" and its own missing line would go
        // unnoticed.
        EXPECT_CONTAINS(r.out, std::string("  ") + row.name + " ");
    }
    for (const char* word :
         {"  scan ", "  list-ports ", "-p, --port NAME", "-s, --settings TEXT", "-a, --slave N",
          "-w, --wait MS", "--json", "-q, --quiet", "-v, --verbose", "-h, --help, --version"})
        EXPECT_CONTAINS(r.out, word);
    // The short form must print the same text, not merely a similar one.
    EXPECT_EQ(RunCli({"-h"}).out, r.out);
}

// The help of each system's build, as that build prints it: an 80-column terminal (the
// Start menu's window on Windows) shows every line whole, and each text names its own
// system's ports, stops and journal folder, none of the other's.
TEST(CliUsage, HelpOfEachSystemFitsEightyColumnsAndNamesItsOwnSystem) {
    // One system's help: the words it must contain and those that belong to the other system and
    // must not appear.
    struct SystemCase {
        const char* name;
        platform::System system;
        const char* program;
        std::vector<const char*> says;
        std::vector<const char*> never;
    };
    // HelpText takes the system as an argument, so both texts are checked whatever system the test
    // was built on. The forbidden words include short pieces such as "/dev/" and ".local", which
    // catch any path of the wrong kind.
    const SystemCase cases[] = {
        {"posix", platform::System::Posix, "ravelin-cli",
         {"RAVELIN_COMn", "SIGTERM", "$XDG_STATE_HOME/ravelin/journal-YYYY-MM-DD.jsonl",
          "~/.local/state/ravelin"},
         {"LOCALAPPDATA", "Ctrl+Break", "Device Manager"}},
        {"windows", platform::System::Windows, "ravelin-cli.exe",
         {"the system's COMn", "Ctrl+C", "%LOCALAPPDATA%\\Ravelin\\journal-YYYY-MM-DD.jsonl"},
         {"XDG_STATE_HOME", "SIGTERM", "RAVELIN_COMn", "mapped", "/dev/", ".local"}},
    };
    for (const SystemCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string help = cli::HelpText(c.program, c.system);
        // Compared with an empty list instead of testing a flag, so a failure prints the lines
        // that are too wide.
        EXPECT_EQ(ravelin_test::LinesWiderThan(help, 80), std::vector<std::string>{});
        for (const char* word : c.says)
            EXPECT_CONTAINS(help, word);
        for (const char* word : c.never)
            EXPECT_EQ(help.find(word), std::string::npos) << word << " in:\n" << help;
        for (const char* port : {"tcp:HOST:PORT", "modbus-tcp:HOST[:PORT]"})
            EXPECT_CONTAINS(help, port);
        // The line break is part of the text looked for: wrapping this paragraph elsewhere fails
        // the test even when the words stay the same.
        EXPECT_CONTAINS(help, "2 CRC error, a malformed reply or\n\"Reply does not match the request!\"");
    }
    // Ties the function tested above to the program: what a run prints is the Posix text,
    // character for character.
    EXPECT_EQ(RunCli({"--help"}).out, cli::HelpText("ravelin-cli", platform::System::Posix))
        << "the program prints its own system's text";
}

TEST(CliUsage, VersionIsTheProjects) {
    const CliResult r = RunCli({"--version"});
    EXPECT_EQ(r.status, 0);
    // RAVELIN_VERSION comes from outside this code as a macro, so the expected text follows the
    // version and needs no edit when that changes.
    EXPECT_EQ(r.out, std::string("ravelin-cli ") + RAVELIN_VERSION + "\n");
}

TEST(CliUsage, ListPortsSaysWhereEachComNameLeadsAndWhy) {
    ravelin_test::PtyPair line;
    // Two names lead to the same pty: COM2 lies among the names that are listed anyway, while COM9
    // is past COM6 and can be listed only because its variable is set.
    const CliInput env{
        "", false, {{"RAVELIN_COM2", line.slavePath()}, {"RAVELIN_COM9", line.slavePath()}}};
    const CliResult r = RunCli({"list-ports"}, env);
    EXPECT_EQ(r.status, 0);
    const std::string why = "RAVELIN_COM2=" + line.slavePath();
    // Checks the whole line with its tabs: name, device, and the reason, which repeats the name
    // and quotes the variable that decided it. Scripts that split at tabs depend on this layout.
    EXPECT_NE(r.out.find("COM2\t" + line.slavePath() + "\tCOM2: " + why + "\n"), std::string::npos)
        << r.out;
    // COM1, COM3 and COM6 have no variable in this test and must be listed all the same; COM9
    // appears through its variable. The tab behind each name keeps COM1 from matching a name such
    // as COM10.
    for (const char* name : {"COM1\t", "COM3\t", "COM6\t", "COM9\t"})
        EXPECT_CONTAINS(r.out, name);
    EXPECT_EQ(r.out.find("COM7\t"), std::string::npos) << "COM7 leads nowhere and is past COM6";
    const CliResult json = RunCli({"--json", "list-ports"}, env);
    // The checks below run only for the COM2 object. Without this flag an output that lacks COM2,
    // or has no lines at all, would pass unnoticed.
    bool found = false;
    for (const QJsonObject& o : JsonLines(json.out))
        if (o["port"].toString() == "COM2") {
            found = true;
            EXPECT_EQ(o["device"].toString().toStdString(), line.slavePath());
            // The reason is the same text as in the third column of the plain output.
            EXPECT_EQ(o["why"].toString().toStdString(), "COM2: " + why);
        }
    EXPECT_TRUE(found) << json.out;
}

} // namespace
} // namespace cli_test
