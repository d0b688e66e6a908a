// Opening and closing the port: the settings text, the command set, errors part-way, and
// what Information says after an open.
#include "console/info_lines.h"
#include "link/serial/lock_file_posix.h"
#include "tests/console_commands/console_fixture.h"
#include "tests/support/named_rows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ravelin_test::PrintTo;

void ExpectCommandSet(const CModbusTestDlg& dlg, bool enabled) {
    for (const ConsoleCommand* command : ravelin_test::CommandSet()) {
        const int id = command->id;
        SCOPED_TRACE(id);
        EXPECT_EQ(dlg.isItemEnabled(id), enabled);
    }
}

constexpr int kKeep = -2; // leave the start-up selection

struct SettingsCase {
    const char* name;
    int baudIndex;
    const char* baudTyped; // nullptr: nothing typed
    int parityIndex;
    int dataIndex;
    const char* dataTyped;
    const char* stopTyped;
    const char* expected; // the text Settings gets
    bool accepted;        // whether the serial control takes it
};

const SettingsCase kSettingsCases[] = {
    {"StartUpSelections", kKeep, nullptr, kKeep, kKeep, nullptr, nullptr, "9600,N,8,1", true},
    {"OddParity", kKeep, nullptr, 1, kKeep, nullptr, nullptr, "9600,O,8,1", true},
    {"EventParityGivesE", kKeep, nullptr, 2, kKeep, nullptr, nullptr, "9600,E,8,1", true},
    {"NoParitySelectionGivesNoLetter", kKeep, nullptr, -1, kKeep, nullptr, nullptr, "9600,,8,1",
     false},
    {"EmptyBaudItem", 6, nullptr, kKeep, kKeep, nullptr, nullptr, ",N,8,1", false},
    {"PickedBaud", 3, nullptr, kKeep, kKeep, nullptr, nullptr, "19200,N,8,1", true},
    {"TypedBaudAsTyped", kKeep, "4800", kKeep, kKeep, nullptr, nullptr, "4800,N,8,1", true},
    {"TypedDataAndStopBits", kKeep, nullptr, kKeep, kKeep, "7", "2", "9600,N,7,2", true},
    {"EmptyDataBitsItem", kKeep, nullptr, kKeep, 3, nullptr, nullptr, "9600,N,,1", false},
    {"TypedGarbageBaud", kKeep, "fast", kKeep, kKeep, nullptr, nullptr, "fast,N,8,1", false},
};

class OpenSettingsTest : public ConsoleTest, public ::testing::WithParamInterface<SettingsCase> {};

} // namespace

// Accepted texts show in GetSettings; a refused one is named in the control's error, which
// ends the handler after the port was opened: open, command set enabled.
TEST_P(OpenSettingsTest, SettingsTextComesFromTheComboBoxesAsTheyStand) {
    const SettingsCase& c = GetParam();
    if (c.baudIndex != kKeep)
        selectItem(IDC_BAUD, c.baudIndex);
    if (c.baudTyped)
        typeComboText(IDC_BAUD, c.baudTyped);
    if (c.parityIndex != kKeep)
        selectItem(IDC_PARITY, c.parityIndex);
    if (c.dataIndex != kKeep)
        selectItem(IDC_DATA_BITS, c.dataIndex);
    if (c.dataTyped)
        typeComboText(IDC_DATA_BITS, c.dataTyped);
    if (c.stopTyped)
        typeComboText(IDC_STOP_BITS, c.stopTyped);
    click(IDC_OPEN_PORT);
    EXPECT_TRUE(dlg_.comm().GetPortOpen());
    ExpectCommandSet(dlg_, true);
    if (c.accepted) {
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        EXPECT_EQ(dlg_.comm().GetSettings(), c.expected);
    } else {
        ASSERT_EQ(boxes_.size(), 1U);
        EXPECT_NE(boxes_[0].find(std::string("\"") + c.expected + "\""), std::string::npos)
            << boxes_[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, OpenSettingsTest, ::testing::ValuesIn(kSettingsCases),
                         ravelin_test::RowName());

using PortConnectionTest = ConsoleTest;

TEST_F(PortConnectionTest, CommandSetIsDisabledAtStartEnabledByOpenDisabledByClose) {
    ExpectCommandSet(dlg_, false);
    openPort();
    ExpectCommandSet(dlg_, true);
    click(IDC_CLOSE_PORT);
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
    ExpectCommandSet(dlg_, false);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(PortConnectionTest, CloseOnAClosedPortChangesNothingAndShowsNothing) {
    setText(IDC_WRITE_DATA, "typed, not yet read");
    click(IDC_CLOSE_PORT);
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
    ExpectCommandSet(dlg_, false);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(text(IDC_WRITE_DATA), "typed, not yet read");
}

TEST_F(PortConnectionTest, OpenThatFailsLeavesThePortClosedAndTheCommandSetDisabled) {
    ravelin_test::ScopedEnv missing("RAVELIN_COM1", "/dev/ravelin-no-such-device");
    click(IDC_OPEN_PORT);
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
    ExpectCommandSet(dlg_, false);
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_NE(boxes_[0].find("COM1"), std::string::npos) << boxes_[0];
}

TEST_F(PortConnectionTest, NoPortSelectionGivesCommPortZeroWhichTheControlRefuses) {
    selectItem(IDC_PORT, -1);
    click(IDC_OPEN_PORT);
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
    ExpectCommandSet(dlg_, false);
    ASSERT_EQ(boxes_.size(), 1U);
    EXPECT_NE(boxes_[0].find("CommPort 0"), std::string::npos) << boxes_[0];
}

TEST_F(PortConnectionTest, PortSelectionIndexPlusOneIsTheCommPort) {
    ravelin_test::ScopedEnv com3("RAVELIN_COM3", pty().slavePath());
    selectItem(IDC_PORT, 2);
    openPort();
    EXPECT_EQ(dlg_.comm().GetCommPort(), 3);
}

// Reopening an open port on another COM name: the first port closes, the new one fails to
// open and the handler ends there; the command set goes with the closed port.
TEST_F(PortConnectionTest, FailedReopenDisablesTheCommandSet) {
    ravelin_test::ScopedEnv com2("RAVELIN_COM2", "/dev/ravelin-no-such-device");
    openPort();
    selectItem(IDC_PORT, 1);
    click(IDC_OPEN_PORT);
    EXPECT_EQ(boxes_.size(), 1U);
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
    ExpectCommandSet(dlg_, false);
}

// Typed text that is no COM name is no port (CommPort 0), a typed parity (read by index) no
// letter; neither opens anything.
TEST_F(PortConnectionTest, TypedTextInAnIndexSelectorIsNoSelection) {
    struct Row {
        const char* name;
        int combo;
        const char* typed;
        const char* message;
    };
    const Row rows[] = {
        {"PortNameTyped", IDC_PORT, "serial", "CommPort 0 is not a port number"},
        {"ParityTyped", IDC_PARITY, "E", "parity"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        selectItem(row.combo, 0);
        typeComboText(row.combo, row.typed);
        click(IDC_OPEN_PORT);
        const std::vector<std::string> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_CONTAINS(boxes[0], row.message);
        if (row.combo == IDC_PORT) {
            EXPECT_FALSE(dlg_.comm().GetPortOpen());
        }
        ExpectCommandSet(dlg_, row.combo != IDC_PORT); // a refused setting leaves the port open
        selectItem(row.combo, 0);
        click(IDC_CLOSE_PORT);
    }
}

// After an open, Information says which device the COM name leads to and how it was found;
// the next command clears it as it clears every display. A failed open says nothing there.
TEST_F(PortConnectionTest, OpenShowsWhichDeviceTheComNameLeadsTo) {
    openPort();
    EXPECT_EQ(text(IDC_INFO), "COM1 = " + pty().slavePath() + " (set by RAVELIN_COM1)\r\n");
    click(IDC_READ_REGISTER);
    EXPECT_EQ(text(IDC_INFO), "Error! No Respond!\r\n");

    ravelin_test::ScopedEnv com2("RAVELIN_COM2", "/dev/ravelin-no-such-device");
    setText(IDC_INFO, "");
    selectItem(IDC_PORT, 1);
    click(IDC_OPEN_PORT);
    EXPECT_EQ(takeBoxes().size(), 1U);
    EXPECT_EQ(text(IDC_INFO), "");
}

// A stale lock file on the port is taken over at the open, and said on a line of its own under
// the opened note; the close removes the lock that is ours now.
TEST_F(PortConnectionTest, OpenSaysAStaleLockTakenOverOnItsOwnLine) {
    if (::access(lock_file::kFolder, W_OK) != 0)
        GTEST_SKIP() << lock_file::kFolder << " is not writable by this user ("
                     << std::strerror(errno) << "): the line opens without a lock file";
    const pid_t dead = ::fork(); // a pid that no longer runs
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string lockPath = lock_file::PathFor(pty().slavePath());
    std::ofstream(lockPath, std::ios::trunc) << dead << "\n";
    openPort();
    EXPECT_EQ(text(IDC_INFO), "COM1 = " + pty().slavePath() + " (set by RAVELIN_COM1)\r\nCOM1 (" +
                                  pty().slavePath() + "): took over the lock file " + lockPath +
                                  " of pid " + std::to_string(dead) +
                                  ", which is no longer running\r\n");
    click(IDC_CLOSE_PORT);
    EXPECT_NE(::access(lockPath.c_str(), F_OK), 0) << lockPath << " stays after the close";
    std::remove(lockPath.c_str());
}

// The link's open notice joins its lines (the lock taken over, where the name led before, a
// slow adapter) with "\n": in Information each ends with "\r\n", which an edit control needs.
TEST(InfoLines, EveryLineOfANoticeEndsWithCrLf) {
    struct Row {
        const char* name;
        const char* text;
        const char* lines;
    };
    const Row rows[] = {
        {"one line", "COM1: took over the lock file", "COM1: took over the lock file\r\n"},
        {"lock and move", "COM1: took over\nCOM1 now leads to /dev/ttyUSB1",
         "COM1: took over\r\nCOM1 now leads to /dev/ttyUSB1\r\n"},
        {"three notes", "lock\nmoved\nslow", "lock\r\nmoved\r\nslow\r\n"},
        {"ended already", "lock\r\nmoved\n", "lock\r\nmoved\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(console_text::InfoLines(row.text), row.lines);
    }
}

TEST_F(PortConnectionTest, ReopenOnTheSamePortClosesAndOpensAgain) {
    openPort();
    click(IDC_OPEN_PORT);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_TRUE(dlg_.comm().GetPortOpen());
    ExpectCommandSet(dlg_, true);
}
