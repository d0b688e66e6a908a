// Settings the line cannot take. Typed into the baud, data-bit and stop-bit boxes, each
// is refused with one message naming the field, and the line keeps its last good settings;
// whatever is accepted is what the driver really holds (read back from the pty slave).
// The Linux pty driver keeps 8 data bits and drops the parity bit, so data bits cannot be
// read back there, and parity only as the kind asked for (odd, mark, space).
#include "link/serial_error.h"
#include "tests/faults/console_on_pty.h"
#include "tests/support/line_state.h"
#include "tests/support/named_rows.h"

namespace {

using ravelin_test::PrintTo;

struct TypedRow {
    const char* name;
    int combo;
    const char* text;
    const char* refusal; // part of the message; nullptr: accepted
    int baud;            // the line's rate after the open (accepted rows)
    int stopBits;
};

// The form starts each row at 4800 baud, 2 stop bits, so a refusal shows the line
// keeping what it had rather than falling back to a default.
const TypedRow kTypedRows[] = {
    {"BaudZero", IDC_BAUD, "0", "baud rate \"0\" must be greater than 0", 0, 0},
    {"BaudNegative", IDC_BAUD, "-1", "baud rate \"-1\" is not a whole number", 0, 0},
    {"BaudJunk", IDC_BAUD, "junk", "baud rate \"junk\" is not a whole number", 0, 0},
    {"BaudEmpty", IDC_BAUD, "", "baud rate is empty", 0, 0},
    {"BaudFraction", IDC_BAUD, "9600.5", "baud rate \"9600.5\"", 0, 0},
    {"BaudBlankInside", IDC_BAUD, "96 00", "baud rate \"96 00\"", 0, 0},
    {"BaudBeyondInt", IDC_BAUD, "2147483648", "baud rate \"2147483648\"", 0, 0},
    // A pty takes any rate the termios2 field holds: no rate it refuses can be made here.
    {"BaudTopOfTheRange", IDC_BAUD, "2147483647", nullptr, 2147483647, 2},
    {"BaudStandardLow", IDC_BAUD, "110", nullptr, 110, 2},
    {"BaudStandardHigh", IDC_BAUD, "115200", nullptr, 115200, 2},
    {"BaudCustom", IDC_BAUD, "250000", nullptr, 250000, 2},
    {"BaudOdd", IDC_BAUD, "12345", nullptr, 12345, 2},
    {"DataBitsFour", IDC_DATA_BITS, "4", "data bits \"4\" are not one of 5, 6, 7, 8", 0, 0},
    {"DataBitsNine", IDC_DATA_BITS, "9", "data bits \"9\" are not one of 5, 6, 7, 8", 0, 0},
    {"DataBitsEmpty", IDC_DATA_BITS, "", "data bits are empty", 0, 0},
    {"DataBitsSeven", IDC_DATA_BITS, "7", nullptr, 4800, 2},
    {"DataBitsFive", IDC_DATA_BITS, "5", nullptr, 4800, 2},
    {"StopBitsOneAndAHalf", IDC_STOP_BITS, "1.5", "stop bits \"1.5\" are not supported here", 0, 0},
    {"StopBitsThree", IDC_STOP_BITS, "3", "stop bits \"3\" are not one of 1, 2", 0, 0},
    {"StopBitsZero", IDC_STOP_BITS, "0", "stop bits \"0\" are not one of 1, 2", 0, 0},
    {"StopBitsEmpty", IDC_STOP_BITS, "", "stop bits are empty", 0, 0},
    {"StopBitsOne", IDC_STOP_BITS, "1", nullptr, 4800, 1},
    {"StopBitsTwo", IDC_STOP_BITS, "2", nullptr, 4800, 2},
};

class TypedSettings : public ConsoleOnPty, public ::testing::WithParamInterface<TypedRow> {
protected:
    void openAt4800TwoStop() {
        typeComboText(IDC_BAUD, "4800");
        typeComboText(IDC_STOP_BITS, "2");
        openPort();
        const LineState line = ReadLineState(pty().slaveFd());
        ASSERT_EQ(line.baud, 4800);
        ASSERT_EQ(line.stopBits, 2);
    }
    void expectNextCommandCorrect() {
        const Bytes request = Frame("01 03 00 00 00 01 84 0A");
        EXPECT_EQ(exchange(IDC_READ_REGISTER, Frame("01 03 02 AB CD 06 E1")), request);
        EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
        EXPECT_TRUE(takeBoxes().empty());
    }
};

TEST_P(TypedSettings, RefusedWithOneMessageOrTakenAsAsked) {
    const TypedRow& row = GetParam();
    openAt4800TwoStop();
    typeComboText(row.combo, row.text);
    click(IDC_OPEN_PORT);
    const std::vector<std::string> boxes = takeBoxes();
    const LineState line = ReadLineState(pty().slaveFd());
    EXPECT_TRUE(dlg_.comm().GetPortOpen());
    if (row.refusal) {
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_CONTAINS(boxes[0], "COM1");
        EXPECT_CONTAINS(boxes[0], row.refusal);
        EXPECT_EQ(line.baud, 4800) << "the line keeps its last good settings";
        EXPECT_EQ(line.stopBits, 2);
        EXPECT_EQ(dlg_.comm().GetSettings(), "4800,N,8,2");
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(line.baud, row.baud);
        EXPECT_EQ(line.stopBits, row.stopBits);
        const std::string asked =
            text(IDC_BAUD) + ",N," + text(IDC_DATA_BITS) + "," + text(IDC_STOP_BITS);
        EXPECT_EQ(dlg_.comm().GetSettings(), asked);
    }
    expectNextCommandCorrect();
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedSettings, ::testing::ValuesIn(kTypedRows),
                         ravelin_test::RowName());

// The parity list is read by index and gives only N, O, E or nothing: other letters
// reach the serial component through its Settings property directly.
struct ParityRow {
    const char* settings;
    const char* refusal;    // nullptr: accepted
    const char* parityKind; // what the pty keeps of it; nullptr: nothing to see
};

TEST(ParitySettings, LettersBeyondTheFiveAreRefusedTheFiveTaken) {
    const ParityRow rows[] = {
        {"9600,X,8,1", "parity \"X\" is not one of N, O, E, M, S", nullptr},
        {"9600,A,8,1", "parity \"A\" is not one of N, O, E, M, S", nullptr},
        {"9600,NN,8,1", "parity \"NN\" is not one of N, O, E, M, S", nullptr},
        {"9600,1,8,1", "parity \"1\" is not one of N, O, E, M, S", nullptr},
        {"9600,\xC3\xA9,8,1", "is not one of N, O, E, M, S", nullptr},
        {"9600,,8,1", "parity is empty", nullptr},
        {"9600,O,8,1", nullptr, "odd"},
        {"9600,M,8,1", nullptr, "mark"},
        {"9600,s,8,1", nullptr, "space"},
        {"9600,E,8,1", nullptr, "none/even"},
        // No parity only clears the parity-enable bit, which a pty never shows: unseen here.
        {"9600,N,8,1", nullptr, nullptr},
    };
    ravelin_test::PtyPair line;
    ravelin_test::ScopedEnv target("RAVELIN_COM1", line.slavePath());
    CMSComm comm;
    comm.SetCommPort(1);
    comm.SetPortOpen(true);
    for (const ParityRow& row : rows) {
        SCOPED_TRACE(row.settings);
        comm.SetSettings("19200,O,8,2");
        std::string message;
        try {
            comm.SetSettings(row.settings);
        } catch (const SerialError& error) {
            message = error.what();
        }
        const LineState state = ReadLineState(line.slaveFd());
        if (row.refusal) {
            EXPECT_CONTAINS(message, row.refusal);
            EXPECT_EQ(comm.GetSettings(), "19200,O,8,2");
            EXPECT_EQ(state.parityKind, "odd");
            EXPECT_EQ(state.baud, 19200);
        } else {
            EXPECT_EQ(message, "");
            if (row.parityKind) {
                EXPECT_EQ(state.parityKind, row.parityKind);
            }
            EXPECT_EQ(state.baud, 9600);
            EXPECT_EQ(state.stopBits, 1);
        }
        EXPECT_TRUE(comm.GetPortOpen());
    }
}

} // namespace
