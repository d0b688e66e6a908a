// The console end to end against the simulated controller, at the program's own wait.
// Register map of plcsim: holding register a = 0x1000 + a, coil a ON when a is even,
// discrete input a ON when a is a multiple of 3, 0x4D00 station address, 0x4D01 baud code.
#include "console/modbus_test_dlg.h"
#include "dialog/message_box.h"
#include "tests/console_e2e/plcsim_runner.h"
#include "tests/support/scoped_env.h"

#include <QAbstractButton>
#include <QComboBox>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#define COLON "\xEF\xBC\x9A"

namespace {

class ConsoleE2eTest : public ::testing::Test {
protected:
    ConsoleE2eTest() : env_("RAVELIN_COM1", sim_.devicePath()) {
        dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
            boxes_.push_back(request.text);
            return 1;
        });
        dlg_.Create();
        click(1010);
    }
    ~ConsoleE2eTest() override { dlg::SetMessageBoxHook({}); }

    void click(int id) {
        auto* button = qobject_cast<QAbstractButton*>(dlg_.item(id));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    void setText(int id, const std::string& text) { dlg_.setItemText(id, text); }
    std::string text(int id) const { return dlg_.itemText(id); }

    ravelin_test::PlcsimRunner sim_;
    ravelin_test::ScopedEnv env_;
    CModbusTestDlg dlg_;
    std::vector<std::string> boxes_;
};

struct Field {
    int id;
    const char* text;
};

struct CommandCase {
    const char* name;
    std::vector<Field> fields;
    bool words; // "Write words" ticked
    int button;
    const char* request; // as the Request field shows it
    const char* readData;
};

// Test names and failures show the row, not its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

const CommandCase kCommands[] = {
    {"WriteRegister", {}, false, 1006, "01 06 00 00 12 34 84 BD ", ""},
    {"WriteWords",
     {{1005, "123,12,1214"}, {1047, "3"}},
     true,
     1006,
     "01 10 00 00 00 03 06 01 23 00 12 12 14 8E 3C ",
     ""},
    {"ReadRegister",
     {{1007, "10"}, {1029, "2"}},
     false,
     1008,
     "01 03 00 10 00 02 C5 CE ",
     "R 0010 " COLON "1010\t\r\nR 0011 " COLON "1011\t\r\n"},
    {"ReadCoil",
     {{1045, "A"}, {1029, "3"}},
     false,
     1046,
     "01 01 00 0A 00 03 5C 09 ",
     "M0a: 1\r\nM0b: 0\r\nM0c: 1\r\n"},
    {"ReadPlcAddress", {}, false, 1041, "00 03 4D 00 00 01 92 B7 ", "PLCAddr: 1"},
    {"ReadBaudRate", {}, false, 1043, "01 03 4D 01 00 01 C2 A6 ", "9600bps"},
    {"WritePlcAddress", {}, false, 1040, "00 06 4D 00 00 01 5E B7 ", ""},
    {"WriteBaudRate", {{1005, "1"}}, false, 1044, "01 06 4D 01 00 01 0E A6 ", ""},
};

class ConsoleE2eCommandTest : public ConsoleE2eTest,
                              public ::testing::WithParamInterface<CommandCase> {};

} // namespace

TEST_P(ConsoleE2eCommandTest, AnsweredCorrectly) {
    const CommandCase& c = GetParam();
    ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.front());
    for (const Field& field : c.fields)
        setText(field.id, field.text);
    dlg_.setChecked(1032, c.words);
    click(c.button);
    EXPECT_EQ(text(1013), c.request);
    EXPECT_EQ(text(1033), "Correct!\r\n") << "Response: " << text(1014);
    EXPECT_EQ(text(1017), c.readData);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

INSTANTIATE_TEST_SUITE_P(Plcsim, ConsoleE2eCommandTest, ::testing::ValuesIn(kCommands),
                         [](const auto& row) { return std::string(row.param.name); });

// 112 registers: a 229-byte reply, taken whole, checked and shown line by line.
TEST_F(ConsoleE2eTest, OneHundredTwelveRegisters) {
    ASSERT_TRUE(dlg_.comm().GetPortOpen());
    setText(1007, "100");
    setText(1029, "112");
    click(1008);
    EXPECT_EQ(text(1033), "Correct!\r\n");
    EXPECT_EQ(text(1014).size(), 229U * 3U);
    std::string lines;
    char line[64];
    for (unsigned k = 0; k < 112; ++k) {
        std::snprintf(line, sizeof line, "R %04x " COLON "%04X\t\r\n", 0x100 + k, 0x1100 + k);
        lines += line;
    }
    EXPECT_EQ(text(1017), lines);
}

// What the writes stored comes back through the reads.
TEST_F(ConsoleE2eTest, WritesAreReadBack) {
    ASSERT_TRUE(dlg_.comm().GetPortOpen());
    dlg_.setChecked(1032, true);
    setText(1004, "2");
    setText(1005, "123,12,1214");
    setText(1047, "3");
    click(1006);
    ASSERT_EQ(text(1033), "Correct!\r\n");
    setText(1007, "2");
    setText(1029, "3");
    click(1008);
    EXPECT_EQ(text(1033), "Correct!\r\n");
    EXPECT_EQ(text(1017),
              "R 0002 " COLON "0123\t\r\nR 0003 " COLON "0012\t\r\nR 0004 " COLON "1214\t\r\n");

    setText(1005, "1");
    click(1044);
    ASSERT_EQ(text(1033), "Correct!\r\n");
    click(1043);
    EXPECT_EQ(text(1017), "19200bps");
}
