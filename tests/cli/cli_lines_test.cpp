// Typed values, limits, several stations and polling, end to end against plcsim on its
// pseudo-terminal. The register words are written out by hand; polls are counted, not timed.
#include "tests/cli/cli_fixture.h"
#include "tests/support/named_rows.h"
#include "tests/support/pty_pair.h"

#include <QJsonArray>
#include <algorithm>
#include <csignal>
#include <sstream>

namespace cli_test {
namespace {

// getline takes the newline off each line, and a newline at the very end adds no empty element. So
// "a\nb\n" gives two lines and an empty text gives none, which lets the tests below use size() as
// the number of rows printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One byte order, and the raw registers that prove it was used on the wire.
struct OrderCase {
    const char* order;
    const char* registers; // what plcsim holds at 0x10 and 0x11 after writing 3.25
};

// 3.25 as an f32 is 0x40500000, so A is 40, B is 50, and C and D are 00. CDAB swaps the two words,
// BADC swaps the bytes inside each word, and DCBA does both. The four orders therefore give four
// different register pairs.
const OrderCase kOrders[] = {
    {"ABCD", "4050\n0000\n"},
    {"CDAB", "0000\n4050\n"},
    {"BADC", "5040\n0000\n"},
    {"DCBA", "0000\n5040\n"},
};

// Each order is written, read back raw, then read back typed. The raw read matters most: if
// writing and reading shared the same wrong order, the typed round trip would still give 3.25.
TEST_F(CliOnPlcsim, TypedWriteAndReadOf3Point25InEachWordOrder) {
    Start({});
    for (const OrderCase& c : kOrders) {
        SCOPED_TRACE(c.order);
        // The options stand after the command and its address here, and before the command in the
        // typed read below, so both placements are exercised.
        const CliResult w =
            Cli({"write-registers", "0x10", "--type", "f32", "--order", c.order, "3.25"});
        EXPECT_EQ(w.status, 0) << w.err;
        // Without --type the COUNT of 2 means two registers, and -q leaves just their hexadecimal
        // digits, one register to a line.
        EXPECT_EQ(Cli({"-q", "read-registers", "0x10", "2"}).out, c.registers);
        // No COUNT is given: one f32 is read, although it takes two registers.
        const CliResult r = Cli({"-q", "--type", "f32", "--order", c.order, "read-registers", "0x10"});
        EXPECT_EQ(r.out, "3.25\n") << r.err;
    }
}

TEST_F(CliOnPlcsim, TypedReadShowsEachValueBesideItsRegisters) {
    Start({});
    // Two s32 values fill registers 0 to 3 with FFFF FFFF FFFF FFFE. The rest of the test reads
    // these, so a failed write ends it here.
    ASSERT_EQ(Cli({"write-registers", "0", "--type", "s32", "-1,-2"}).status, 0);
    const CliResult r = Cli({"--type", "s32", "read-registers", "0", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    // COUNT counts values, not registers: 2 s32 values make the request ask for 00 04 registers,
    // and the reply carries 08 data bytes. The second value is labelled 0002 because the first one
    // takes registers 0 and 1.
    EXPECT_EQ(r.out, "request:  " + Hex("01 03 00 00 00 04") + "\n" +
                         "response: " + Hex("01 03 08 FF FF FF FF FF FF FF FE") + "\n" +
                         "Correct!\n"
                         "R 0000 \xEF\xBC\x9A-1 (FFFF FFFF)\n"
                         "R 0002 \xEF\xBC\x9A-2 (FFFF FFFE)\n");
    const std::vector<QJsonObject> json =
        JsonLines(Cli({"--json", "--type", "s32", "read-registers", "0", "2"}).out);
    ASSERT_EQ(json.size(), 1u);
    // Index 1 is the second value, whose address is register 2 and not its place in the list.
    const QJsonObject second = json[0]["values"].toArray()[1].toObject();
    EXPECT_EQ(second["address"].toInt(), 2);
    EXPECT_EQ(second["value"].toInt(), -2);
    EXPECT_EQ(second["type"].toString(), "s32");
    // JSON gives the registers as unsigned numbers, 65535 and 65534, even though the type is
    // signed.
    EXPECT_EQ(second["registers"].toArray(), QJsonArray({0xFFFF, 0xFFFE}));
}

TEST_F(CliOnPlcsim, TypeAndOrderAreTakenInAnyCase) {
    Start({});
    // The type is in capitals and the order in small letters, the opposite of how the other tests
    // spell them.
    const CliResult write = Cli({"--type", "F32", "--order", "cdab", "write-registers", "0", "3.25"});
    EXPECT_EQ(write.status, 0) << write.err;
    // The zero word comes first, so "cdab" really took effect; an order that was ignored in favour
    // of ABCD would leave 4050 in register 0.
    EXPECT_EQ(Cli({"-q", "read-registers", "0", "2"}).out, "0000\n4050\n");
    EXPECT_EQ(Cli({"-q", "--type", "f32", "--order", "CDAB", "read-registers", "0", "1"}).out,
              "3.25\n");
}

// Limits include both ends and are read in the notation of the values: decimal for u16,
// hexadecimal for untyped registers. Status 5 speaks of the values alone, so the output has to be
// complete and the reply still counts as correct.
TEST_F(CliOnPlcsim, AValueOutsideItsLimitExits5AfterEveryValueIsShown) {
    Start({});
    // 0x1000 and 0x1001 are 4096 and 4097.
    const CliResult text =
        Cli({"--type", "u16", "--expect", "4096", "--expect", "4000..4096", "read-registers",
             "0", "2"});
    // The two --expect options pair up with the two values in order. 4096 meets the first; 4097 is
    // one past the top of 4000..4096 and causes the 5.
    EXPECT_EQ(text.status, 5) << text.err;
    // The literal is split because a hexadecimal escape takes in every hex digit that follows it:
    // without the break, the 4096 would become part of \x9A.
    EXPECT_NE(text.out.find("R 0000 \xEF\xBC\x9A" "4096 (1000)\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("R 0001 \xEF\xBC\x9A" "4097 (1001) outside 4000..4096\n"),
              std::string::npos)
        << text.out;

    // A single --expect covers all three registers. The limits are hexadecimal here: as decimal
    // numbers, 1000..1001 would shut out the first register too, since 0x1000 is 4096.
    const CliResult quiet = Cli({"-q", "--expect", "1000..1001", "read-registers", "0", "3"});
    EXPECT_EQ(quiet.status, 5);
    EXPECT_EQ(quiet.out, "1000\n1001\n1002\n") << "every value, the one outside too";
    // The complaint goes to stderr with the register's address, so stdout stays a plain list of
    // values for a script to read.
    EXPECT_EQ(quiet.err, "ravelin-cli: 0002: 1002 outside 1000..1001\n");

    const std::vector<QJsonObject> json =
        JsonLines(Cli({"--json", "--expect", "1000..1001", "read-registers", "0", "3"}).out);
    ASSERT_EQ(json.size(), 1u);
    const QJsonArray values = json[0]["values"].toArray();
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0]["expect"].toString(), "1000..1001");
    // 1001 is the upper end of the range and still within it.
    EXPECT_TRUE(values[1]["within"].toBool());
    EXPECT_FALSE(values[2]["within"].toBool());
    EXPECT_EQ(json[0]["status"].toString(), "correct") << "the reply itself was correct";

    // A lone number is a limit as well: coil 0 reads 1, which is what is expected, so the status
    // is 0.
    const CliResult inside = Cli({"-q", "--expect", "1", "read-coils", "0"});
    EXPECT_EQ(inside.status, 0) << inside.err;
}

// The simulator answers as station 3 alone, so in the list 1, 3, 4 a good reply sits between two
// silences.
TEST_F(CliOnPlcsim, SeveralStationsRunInOrderEachMarkedAndTheWorstExits) {
    Start({"--address", "3"});
    // A comma separates entries and a colon spans a range, so "1,3:4" is stations 1, 3 and 4. The
    // short -w keeps the two silent stations from holding up the test.
    const CliResult r = Cli({"-w", "200", "-a", "1,3:4", "read-registers", "0"});
    EXPECT_EQ(r.status, 3) << "stations 1 and 4 do not answer";
    const std::size_t one = r.out.find("station 1:\n");
    const std::size_t three = r.out.find("station 3:\n");
    const std::size_t four = r.out.find("station 4:\n");
    // These must be ASSERTs: npos is the largest size_t, so a missing station 4 would pass the
    // "three before four" comparison below.
    ASSERT_NE(one, std::string::npos) << r.out;
    ASSERT_NE(three, std::string::npos) << r.out;
    ASSERT_NE(four, std::string::npos) << r.out;
    EXPECT_LT(one, three);
    EXPECT_LT(three, four);
    EXPECT_NE(r.out.find("station 3:\nrequest:  " + Hex("03 03 00 00 00 01") + "\nresponse: " +
                         Hex("03 03 02 10 00") + "\nCorrect!\n"),
              std::string::npos)
        << r.out;
    // The list is now 3,1, which shows that stations run in the order given and are not sorted.
    const std::vector<QJsonObject> json = JsonLines(Cli({"--json", "-w", "200", "-a", "3,1",
                                                          "read-registers", "0"}).out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["slave"].toInt(), 3);
    EXPECT_EQ(json[0]["status"].toString(), "correct");
    EXPECT_EQ(json[1]["slave"].toInt(), 1);
    EXPECT_EQ(json[1]["status"].toString(), "no_response");
    const CliResult quiet = Cli({"-q", "-w", "200", "-a", "3,1", "read-registers", "0"});
    // With several stations, -q puts the station before each value. The silent station leaves
    // nothing on stdout, just its line on stderr.
    EXPECT_EQ(quiet.out, "3: 1000\n");
    EXPECT_EQ(quiet.err, "ravelin-cli: 1: Error! No Respond!\n");
}

TEST_F(CliOnPlcsim, PollWithCountWritesACsvHeaderAndOneRowPerPollAndASummary) {
    Start({});
    const CliResult r =
        Cli({"--poll", "20", "--count", "3", "--csv", "--type", "s16", "read-registers", "0", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = Lines(r.out);
    // One header and three polls. The header must appear once, not once per poll.
    ASSERT_EQ(rows.size(), 4u) << r.out;
    EXPECT_EQ(rows[0], "time,station,status,0000 (s16),0001 (s16)");
    for (std::size_t k = 1; k < rows.size(); ++k) {
        // The time differs on every run, so its width is compared and not its digits: the first
        // comma has to fall right after a time of that length.
        SCOPED_TRACE(rows[k]);
        // time,1,correct,4096,4097 with the time as JSON has it
        EXPECT_EQ(rows[k].find(','), std::string("2026-12-19T01:00:00.000Z").size());
        EXPECT_EQ(rows[k].substr(rows[k].find(',')), ",1,correct,4096,4097");
    }
    // The text stops at "(late: " because how many polls start late depends on how busy the
    // machine is. The round trip figures are left open for the same reason.
    EXPECT_NE(r.err.find("polls: 3 (late: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nravelin-cli: correct: 3\nravelin-cli: round trip: min "), std::string::npos) << r.err;
}

// A spreadsheet reads CSV values as numbers: decimal unless --type asks otherwise, and the
// header says which.
struct CsvCase {
    // One read with --csv: the column names it should give and the row that goes with them.
    const char* name;
    std::vector<std::string> args;
    const char* header; // after "time,station,status,"
    const char* row;    // after the time
};

// Registers 0 and 1 hold 0x1000 and 0x1001. Untyped they print as 4096 and 4097; as one u32 they
// are 0x10001001, or 4096 * 65536 + 4097 = 268439553. Addresses in the header stay hexadecimal, so
// 0x10 is written 0010. The second field of a row is the station, which is 0 for read-plc-address
// and 1 for the others.
const CsvCase kCsvCases[] = {
    {"registers untyped are decimal", {"read-registers", "0", "2"}, "0000 (u16),0001 (u16)",
     ",1,correct,4096,4097"},
    {"input registers untyped are decimal", {"read-input-registers", "0x10", "1"}, "0010 (u16)",
     ",1,correct,8208"},
    {"--type hex keeps the digits", {"--type", "hex", "read-registers", "0", "2"},
     "0000 (hex),0001 (hex)", ",1,correct,1000,1001"},
    {"--type u32", {"--type", "u32", "read-registers", "0", "1"}, "0000 (u32)",
     ",1,correct,268439553"},
    {"coils", {"read-coils", "0", "3"}, "0000 (bit),0001 (bit),0002 (bit)", ",1,correct,1,0,1"},
    {"station address", {"read-plc-address"}, "4D00 (station)", ",0,correct,1"},
    {"baud rate", {"read-baud"}, "4D01 (baud)", ",1,correct,9600bps"},
};

TEST_F(CliOnPlcsim, CsvValuesAreDecimalUnlessTypedAndTheHeaderNamesTheirType) {
    Start({});
    for (const CsvCase& c : kCsvCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> rows = Lines(r.out);
        // Without --poll there is a single read, hence the header and one row.
        ASSERT_EQ(rows.size(), 2u) << r.out;
        EXPECT_EQ(rows[0], std::string("time,station,status,") + c.header);
        // Cutting at the first comma drops the time, the one field that changes between runs.
        EXPECT_EQ(rows[1].substr(rows[1].find(',')), c.row);
    }
    // The console-style text keeps its hexadecimal Read Data.
    EXPECT_EQ(Lines(Cli({"read-registers", "0", "1"}).out).back(), "R 0000 \xEF\xBC\x9A" "1000");
}

TEST_F(CliOnPlcsim, PollAsJsonIsOneDocumentPerLineAndWorstExitOfAllPolls) {
    // Station 2 is the one that answers. It comes last in "1:2", so the final transaction is a
    // correct one and the 3 has to be carried over from the silent station.
    Start({"--address", "2"});
    const CliResult r = Cli({"--json", "-w", "100", "-a", "1:2", "--poll", "20", "--count", "2",
                             "read-registers", "0"});
    EXPECT_EQ(r.status, 3);
    const std::vector<QJsonObject> json = JsonLines(r.out);
    // Two polls of two stations make four documents, ordered by poll and then by station.
    ASSERT_EQ(json.size(), 4u) << r.out;
    const char* statuses[] = {"no_response", "correct", "no_response", "correct"};
    for (std::size_t k = 0; k < json.size(); ++k)
        EXPECT_EQ(json[k]["status"].toString(), statuses[k]) << k;
    // The summary counts transactions, not rounds: four here for two polls.
    EXPECT_NE(r.err.find("no_response: 2, correct: 2"), std::string::npos) << r.err;
}

// A signal and its name for the failure trace.
struct StopCase {
    const char* name;
    int signal;
};

// A closed terminal and a reader of stdout gone end a poll run as Ctrl+C does.
TEST_F(CliOnPlcsim, PollStopsOnEveryStopSignalAfterThePollInFlightWithASummary) {
    Start({});
    for (const StopCase c : {StopCase{"SIGINT", SIGINT}, StopCase{"SIGTERM", SIGTERM},
                             StopCase{"SIGHUP", SIGHUP}, StopCase{"SIGPIPE", SIGPIPE}}) {
        SCOPED_TRACE(c.name);
        CliInput stop;
        stop.stopSignal = c.signal;
        // There is no --count, so the signal is what ends the run.
        const CliResult r = Cli({"--poll", "20", "read-registers", "0"}, stop);
        EXPECT_EQ(r.status, 0) << "a stop is no failure: " << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_FALSE(lines.empty());
        // How many polls fit in before the signal is not fixed, so every line is checked for a
        // complete result, and the number of lines is then held against the summary's two counts.
        for (const std::string& line : lines)
            EXPECT_NE(line.find(" station 1: Correct! 1000"), std::string::npos)
                << "a poll cut short: " << line;
        EXPECT_NE(r.err.find("polls: " + std::to_string(lines.size()) + " (late: "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("correct: " + std::to_string(lines.size()) + "\n"),
                  std::string::npos)
            << r.err;
    }
}

// A command line to be refused, and a part of the message that must explain why.
struct LineUsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

// Several rows sit just past a limit. 18446744073709551616 is 2^64, one more than a u64 holds;
// 240:248 runs one station past 247; 63 u32 values need 126 registers, where a Modbus read allows
// 125, so 62 is the most.
const LineUsageCase kLineUsage[] = {
    {"unknown type",
     {"--type", "float", "read-registers", "0"},
     "--type: \"float\" is not a type (u16, s16, u32, s32, f32, u64, s64, f64, hex, bits or "
     "text)"},
    {"unknown order",
     {"--type", "f32", "--order", "abdc", "read-registers", "0"},
     "--order: \"abdc\" is not a byte order (AB, BA; ABCD, CDAB, BADC, DCBA; ABCDEFGH, "
     "GHEFCDAB, BADCFEHG, HGFEDCBA)"},
    {"a 32-bit order for a 64-bit type",
     {"--type", "f64", "--order", "CDAB", "read-registers", "0"},
     "--order CDAB: f64 takes ABCDEFGH, GHEFCDAB, BADCFEHG or HGFEDCBA"},
    {"a u64 the type cannot hold",
     {"--type", "u64", "write-registers", "0", "18446744073709551616"},
     "write-registers: value \"18446744073709551616\" is not one of the u64 values"},
    {"--find with a type",
     {"--type", "f32", "--find", "3.25", "read-registers", "0"},
     "--find: tries every type and order itself"},
    {"--find with a COUNT",
     {"--find", "3.25", "read-registers", "0", "4"},
     "--find: reads the 4 registers a 64-bit value takes from ADDR, and takes no COUNT"},
    {"--find for coils",
     {"--find", "1", "read-coils", "0"},
     "--find: for read-registers and read-input-registers"},
    {"station list past 247",
     {"-a", "1,3,240:248", "read-baud"},
     "--slave: \"1,3,240:248\" is not a station address (decimal 0..247)"},
    {"poll 0", {"--poll", "0", "read-baud"}, "--poll: \"0\" is not a poll period"},
    {"count without poll", {"--count", "3", "read-baud"}, "--count: counts polls"},
    {"limit on a write",
     {"--expect", "1", "write-register", "0", "1"},
     "--expect: write-register reads no values"},
    {"typed count too high",
     {"--type", "u32", "read-registers", "0", "63"},
     "(decimal 1..62 u32 values)"},
    {"typed value that does not fit",
     {"--type", "s16", "write-registers", "0", "1,40000"},
     "value \"40000\" is not one of the s16 values"},
    {"scan with a type", {"--type", "u16", "scan"}, "scan takes none of --type"},
    {"sweep for another command",
     {"--sweep", "read-baud"},
     "--sweep, --all and --try-wait: for scan alone"},
    {"all without sweep", {"scan", "--all"}, "--all and --try-wait: need --sweep"},
    {"try-wait 0",
     {"scan", "--sweep", "--try-wait", "0"},
     "--try-wait: \"0\" is not a wait per try in milliseconds (1..60000)"},
};

// This is a plain TEST without the simulator: the test holds the master end of the line itself, so
// it can tell that nothing was sent.
TEST(CliLineUsage, BadTestLineOptionsExit64WithOneLineAndSendNothing) {
    for (const LineUsageCase& c : kLineUsage) {
        SCOPED_TRACE(c.name);
        ravelin_test::PtyPair line;
        std::vector<std::string> args = {"-p", line.slavePath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Counting newlines holds the refusal to one line, so a usage text printed after it would
        // fail here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        // Waits up to 100 ms for a single byte. A refusal that came after the request had gone out
        // would be caught here.
        EXPECT_TRUE(line.readMaster(1, 100).empty()) << "the line heard a byte";
    }
}

} // namespace
} // namespace cli_test
