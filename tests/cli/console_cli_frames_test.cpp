// The console and ravelin-cli over the same cases: the frame each puts on the line for the same
// inputs is the same, byte for byte, and is the one printed here (CRC computed by the test).
#include "tests/cli/cli_run.h"
#include "tests/cli/console_beside_cli.h"
#include "tests/support/frame_text.h"

namespace cli_test {
namespace {

using ravelin_test::PtyPair;

// One command in both its forms, with the single frame that both have to send.
struct FrameCase {
    const char* name;
    ConsoleForm form;
    std::vector<std::string> cli;
    const char* frame; // without CRC
};

// Addresses are read as hex and counts as decimal, on both sides: "10" as an address goes out as
// 00 10, but as a count as 00 0A. Rows that name no station expect station 1, except the two for
// the station address, which go to station 0. In the write of three registers, the 06 before the
// data is the byte count, two for each register.
const FrameCase kCases[] = {
    {"read ten registers",
     {.texts = {{IDC_READ_ADDR, "0"}, {IDC_READ_COUNT, "10"}}, .button = IDC_READ_REGISTER},
     {"read-registers", "0", "10"},
     "01 03 00 00 00 0A"},
    {"read the most registers the console reads, at a high address and station",
     {.texts = {{IDC_PLC_ADDR, "247"}, {IDC_READ_ADDR, "FF00"}, {IDC_READ_COUNT, "112"}},
      .button = IDC_READ_REGISTER},
     {"-a", "247", "read-registers", "0xFF00", "112"},
     "F7 03 FF 00 00 70"},
    {"read coils",
     {.texts = {{IDC_COIL_ADDR, "10"}, {IDC_READ_COUNT, "20"}},
      .coilType = 0,
      .button = IDC_READ_COIL},
     {"read-coils", "10", "20"},
     "01 01 00 10 00 14"},
    {"read discrete inputs",
     {.texts = {{IDC_COIL_ADDR, "5"}, {IDC_READ_COUNT, "3"}},
      .coilType = 1,
      .button = IDC_READ_COIL},
     {"read-inputs", "5", "3"},
     "01 02 00 05 00 03"},
    {"write one register",
     {.texts = {{IDC_WRITE_ADDR, "5"}, {IDC_WRITE_DATA, "ABCD"}},
      .writeWords = 0,
      .button = IDC_WRITE_REGISTER},
     {"write-register", "5", "ABCD"},
     "01 06 00 05 AB CD"},
    {"write three registers",
     {.texts = {{IDC_WRITE_ADDR, "10"}, {IDC_WRITE_DATA, "1,2,3"}, {IDC_REG_COUNT, "3"}},
      .writeWords = 1,
      .button = IDC_WRITE_REGISTER},
     {"write-registers", "10", "1,2,3"},
     "01 10 00 10 00 03 06 00 01 00 02 00 03"},
    {"read the station address",
     {.button = IDC_READ_PLC_ADDR},
     {"read-plc-address"},
     "00 03 4D 00 00 01"},
    {"write the station address",
     {.texts = {{IDC_PLC_ADDR, "7"}}, .button = IDC_WRITE_PLC_ADDR},
     {"--yes", "write-plc-address", "7"},
     "00 06 4D 00 00 07"},
    {"read the baud code of station 7",
     {.texts = {{IDC_PLC_ADDR, "7"}}, .button = IDC_READ_BAUD},
     {"-a", "7", "read-baud"},
     "07 03 4D 01 00 01"},
    {"write the baud code",
     {.texts = {{IDC_WRITE_DATA, "1"}}, .button = IDC_WRITE_BAUD},
     {"write-baud", "1"},
     "01 06 4D 01 00 01"},
};

// Nobody answers on this line, so the short wait of 50 ms only keeps the test quick. The frame
// stays in the pseudo-terminal until it is read after the click. A message box would mean that the
// console objected to the form, so none may be left.
Bytes ConsoleFrame(const FrameCase& c, std::size_t length) {
    PairedConsole console(std::chrono::milliseconds(50));
    console.openPort();
    FillAndPress(console, c.form);
    EXPECT_TRUE(console.takeBoxes().empty());
    return console.pty().readMaster(length, 300);
}

// The cli gets a pseudo-terminal of its own, so no byte of the console's frame can mix with its
// own. The line is read after the run has ended. The status is checked with EXPECT, so the frame
// is still read and compared when the status is wrong.
Bytes CliFrame(const FrameCase& c, std::size_t length) {
    PtyPair line;
    std::vector<std::string> args = {"-p", line.slavePath(), "-w", "50"};
    args.insert(args.end(), c.cli.begin(), c.cli.end());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.status, 3) << r.err; // nobody answers on this line
    return line.readMaster(length, 300);
}

TEST(ConsoleAndCli, SendTheSameFrameForTheSameInputs) {
    for (const FrameCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The six bytes 01 03 00 00 00 0A become eight with the CRC, and nine are then asked for.
        const Bytes expected = WithTestCrc(Frame(c.frame));
        // One byte more than the frame is asked for: a byte too many would show.
        const Bytes console = ConsoleFrame(c, expected.size() + 1);
        const Bytes cli = CliFrame(c, expected.size() + 1);
        // Console against cli, then cli against the table: the first shows whether the two
        // programs differ, the second whether they agree on a wrong frame. Hex text makes a
        // failure readable.
        EXPECT_EQ(SpacedHex(console), SpacedHex(cli));
        EXPECT_EQ(SpacedHex(cli), SpacedHex(expected));
    }
}

} // namespace
} // namespace cli_test
