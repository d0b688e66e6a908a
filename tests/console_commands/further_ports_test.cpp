// COM names past COM6: listed after COM1..COM6 in number order, picked or typed, opened on the
// line they name, and a command carried there.
#include "tests/console_commands/console_fixture.h"
#include "tests/support/frame_text.h"

#include <QComboBox>
#include <optional>
#include <thread>

namespace {

using ravelin_test::PtyPair;
using ravelin_test::ScopedEnv;

// RAVELIN_COM9 leads to a pty of its own, RAVELIN_COM12 to nothing that exists; both are set
// before the console starts, as a user's environment is.
class FurtherLines {
protected:
    PtyPair com9_;
    ScopedEnv env9_{"RAVELIN_COM9", com9_.slavePath()};
    ScopedEnv env12_{"RAVELIN_COM12", "/dev/ravelin-test-com12"};
};

class FurtherPortsTest : public ::testing::Test,
                         protected ravelin_test::PtyLine,
                         protected FurtherLines,
                         protected ravelin_test::ConsoleDriver {
protected:
    FurtherPortsTest() : ConsoleDriver(std::chrono::milliseconds(150)) {}

    std::vector<std::string> items() {
        dlg::ComboBox ports;
        ports.attach(dlg_, IDC_PORT);
        std::vector<std::string> names;
        for (int i = 0; i < ports.GetCount(); ++i)
            names.push_back(ports.GetLBText(i));
        return names;
    }

    // Read register of the start-up form, answered on COM9's pty; returns what COM9 carried.
    Bytes readOnCom9() {
        const Bytes request = Frame("01 03 00 00 00 01 84 0A");
        Bytes got;
        std::thread peer([&] {
            got = com9_.readMaster(request.size(), 5000);
            if (got == request)
                com9_.writeMaster(WithTestCrc(Frame("01 03 02 12 34")));
        });
        click(IDC_READ_REGISTER);
        peer.join();
        return got;
    }
};

TEST_F(FurtherPortsTest, ListHasCom1ToCom6ThenEachFurtherNameInNumberOrder) {
    const std::vector<std::string> want{"COM1", "COM2", "COM3",  "COM4",
                                        "COM5", "COM6", "COM9", "COM12"};
    EXPECT_EQ(items(), want);
}

// Picked from the list or typed (any case), COM9 is CommPort 9 and carries the command.
TEST_F(FurtherPortsTest, Com9PickedOrTypedOpensItsLineAndCarriesACommand) {
    struct Row {
        const char* name;
        int index;         // the item picked first
        const char* typed; // then typed over it; nullptr: nothing
    };
    const Row rows[] = {
        {"Picked", 6, nullptr},
        {"TypedOverCom1", 0, "COM9"},
        {"TypedLowerCase", 2, "com9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        selectItem(IDC_PORT, row.index);
        if (row.typed)
            typeComboText(IDC_PORT, row.typed);
        openPort();
        EXPECT_EQ(dlg_.comm().GetCommPort(), 9);
        EXPECT_EQ(text(IDC_INFO), "COM9 = " + com9_.slavePath() + " (set by RAVELIN_COM9)\r\n");
        EXPECT_EQ(SpacedHex(readOnCom9()), "01 03 00 00 00 01 84 0A ");
        EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
        EXPECT_EQ(text(IDC_READ_DATA), "R 0000 \xEF\xBC\x9A" "1234\t\r\n");
        EXPECT_TRUE(pty().readMaster(64, 0).empty()) << "nothing went to COM1";
        click(IDC_CLOSE_PORT);
    }
}

// A typed name is the port it names, listed or not; what is no COM name is no port (0).
TEST_F(FurtherPortsTest, TypedNameIsThePortItNames) {
    struct Row {
        const char* typed;
        const char* message;
    };
    const Row rows[] = {
        {"COM12", "COM12"},          // listed; its device is not there
        {"COM200", "COM200: no device"},
        {"COM256", "CommPort 0 is not a port number (COM1 to COM255)"},
        {"ttyUSB0", "CommPort 0 is not a port number (COM1 to COM255)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        selectItem(IDC_PORT, 0);
        typeComboText(IDC_PORT, row.typed);
        click(IDC_OPEN_PORT);
        EXPECT_FALSE(dlg_.comm().GetPortOpen());
        const std::vector<std::string> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_CONTAINS(boxes[0], row.message);
    }
}

// A name set after the start shows at the next drop-down, in number order, with its tip.
TEST_F(FurtherPortsTest, NameSetLaterShowsWhenTheListDropsDown) {
    ScopedEnv com7("RAVELIN_COM7", "/dev/ravelin-test-com7");
    auto* combo = qobject_cast<QComboBox*>(dlg_.window().item(IDC_PORT));
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    combo->hidePopup();
    const std::vector<std::string> want{"COM1", "COM2", "COM3", "COM4",  "COM5",
                                        "COM6", "COM7", "COM9", "COM12"};
    EXPECT_EQ(items(), want);
    EXPECT_EQ(combo->itemData(6, Qt::ToolTipRole).toString().toStdString(),
              "COM7: RAVELIN_COM7=/dev/ravelin-test-com7");
    EXPECT_EQ(combo->itemData(7, Qt::ToolTipRole).toString().toStdString(),
              "COM9: RAVELIN_COM9=" + com9_.slavePath());
}

} // namespace
