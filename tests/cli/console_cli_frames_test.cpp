// The console and ravelin-cli over the same cases: the frame each puts on the line for the same
// inputs is the same, byte for byte, and is the one printed here (CRC computed by the test).
#include "tests/cli/cli_run.h"
#include "tests/support/console_driver.h"
#include "tests/support/frame_text.h"

#include <functional>

namespace cli_test {
namespace {

using ravelin_test::ConsoleDriver;
using ravelin_test::PtyLine;
using ravelin_test::PtyPair;

// Drives the dialog and the command line through the same table of cases and compares the bytes
// that reach the master end of a pseudo-terminal. Each row holds a function that fills in the form
// and presses a button, the matching arguments and the expected bytes. ConsoleFrame and CliFrame
// each open a line of their own for the row, send once and read back what was sent. No device
// answers, so both sides run into their timeout.
class Console : public PtyLine, public ConsoleDriver {
public:
    // The same 50 ms that CliFrame passes as -w 50.
    Console() : ConsoleDriver(std::chrono::milliseconds(50)) {}
    void check(int id, bool on) { dlg_.setChecked(id, on); }
};

struct FrameCase {
    const char* name;
    std::function<void(Console&)> form; // fills the form and presses the button
    std::vector<std::string> cli;
    const char* frame; // without CRC
};

// Address boxes and arguments are read as hexadecimal, counts and stations as decimal: coil
// address "10" goes out as 00 10, while count "20" goes out as 00 14.
const FrameCase kCases[] = {
    {"read ten registers",
     [](Console& c) {
         c.setText(IDC_READ_ADDR, "0");
         c.setText(IDC_READ_COUNT, "10");
         c.click(IDC_READ_REGISTER);
     },
     {"read-registers", "0", "10"},
     "01 03 00 00 00 0A"},
    {"read the most registers the console reads, at a high address and station",
     [](Console& c) {
         c.setText(IDC_PLC_ADDR, "247");
         c.setText(IDC_READ_ADDR, "FF00");
         c.setText(IDC_READ_COUNT, "112");
         c.click(IDC_READ_REGISTER);
     },
     {"-a", "247", "read-registers", "0xFF00", "112"},
     "F7 03 FF 00 00 70"},
    {"read coils",
     [](Console& c) {
         c.setText(IDC_COIL_ADDR, "10");
         c.setText(IDC_READ_COUNT, "20");
         // The list entry picks the function code: item 0 sends 01, item 1 in the next row sends
         // 02.
         c.selectItem(IDC_COIL_TYPE, 0);
         c.click(IDC_READ_COIL);
     },
     {"read-coils", "10", "20"},
     "01 01 00 10 00 14"},
    {"read discrete inputs",
     [](Console& c) {
         c.setText(IDC_COIL_ADDR, "5");
         c.setText(IDC_READ_COUNT, "3");
         c.selectItem(IDC_COIL_TYPE, 1);
         c.click(IDC_READ_COIL);
     },
     {"read-inputs", "5", "3"},
     "01 02 00 05 00 03"},
    {"write one register",
     [](Console& c) {
         c.setText(IDC_WRITE_ADDR, "5");
         c.setText(IDC_WRITE_DATA, "ABCD");
         c.check(IDC_WRITE_WORDS, false);
         c.click(IDC_WRITE_REGISTER);
     },
     {"write-register", "5", "ABCD"},
     "01 06 00 05 AB CD"},
    {"write three registers",
     [](Console& c) {
         c.setText(IDC_WRITE_ADDR, "10");
         c.setText(IDC_WRITE_DATA, "1,2,3");
         c.setText(IDC_REG_COUNT, "3");
         // With the box checked the list goes out as function 10, with byte count 06 for three
         // registers; unchecked, the row above sends function 06.
         c.check(IDC_WRITE_WORDS, true);
         c.click(IDC_WRITE_REGISTER);
     },
     {"write-registers", "10", "1,2,3"},
     "01 10 00 10 00 03 06 00 01 00 02 00 03"},
    {"read the station address",
     [](Console& c) { c.click(IDC_READ_PLC_ADDR); },
     {"read-plc-address"},
     "00 03 4D 00 00 01"},
    {"write the station address",
     [](Console& c) {
         // Here the station box holds the value to write: 7 ends up in the data, and the frame
         // itself goes to station 00.
         c.setText(IDC_PLC_ADDR, "7");
         c.click(IDC_WRITE_PLC_ADDR);
     },
     {"--yes", "write-plc-address", "7"},
     "00 06 4D 00 00 07"},
    {"read the baud code of station 7",
     [](Console& c) {
         c.setText(IDC_PLC_ADDR, "7");
         c.click(IDC_READ_BAUD);
     },
     {"-a", "7", "read-baud"},
     "07 03 4D 01 00 01"},
    {"write the baud code",
     [](Console& c) {
         c.setText(IDC_WRITE_DATA, "1");
         c.click(IDC_WRITE_BAUD);
     },
     {"write-baud", "1"},
     "01 06 4D 01 00 01"},
};

Bytes ConsoleFrame(const FrameCase& c, std::size_t length) {
    // A fresh dialog for each case, so no text or check box carries over from the row before.
    Console console;
    console.openPort();
    c.form(console);
    EXPECT_TRUE(console.takeBoxes().empty());
    return console.pty().readMaster(length, 300);
}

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
        // The CRC adds two bytes: 01 03 00 00 00 0A becomes 8, and 9 are asked for.
        const Bytes expected = WithTestCrc(Frame(c.frame));
        // One byte more than the frame is asked for: a byte too many would show.
        const Bytes console = ConsoleFrame(c, expected.size() + 1);
        const Bytes cli = CliFrame(c, expected.size() + 1);
        EXPECT_EQ(SpacedHex(console), SpacedHex(cli));
        // Agreement alone would let two equal but wrong frames pass, so the cli's is also held
        // against the table.
        EXPECT_EQ(SpacedHex(cli), SpacedHex(expected));
    }
}

} // namespace
} // namespace cli_test
