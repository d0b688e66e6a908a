// The console end to end against the simulated controller, at the program's own wait.
// Register map of plcsim: holding register a = 0x1000 + a, coil a ON when a is even,
// discrete input a ON when a is a multiple of 3, 0x4D00 station address, 0x4D01 baud code.
#include "tests/support/console_driver.h"
#include "tests/support/console_e2e_cases.h"
#include "tests/support/named_rows.h"
#include "tests/support/plcsim_process.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#define COLON "\xEF\xBC\x9A"

namespace {

using ravelin_test::PrintTo;

// plcsim behind COM1; a base before the console, so that the line is there when it starts.
// A plcsim that did not start leaves COM1 on a path that cannot open, never unset.
struct PlcsimLine {
    plcsim_test::PlcsimProcess sim_{{}, false, false};
    ravelin_test::ScopedEnv env_{"RAVELIN_COM1", sim_.devicePath().empty() ? "/dev/null/no-plcsim"
                                                                           : sim_.devicePath()};
};

class ConsoleE2eTest : public ::testing::Test,
                       protected PlcsimLine,
                       protected ravelin_test::ConsoleDriver {
protected:
    ConsoleE2eTest() { click(IDC_OPEN_PORT); }
    void SetUp() override { ASSERT_TRUE(sim_.Started()) << sim_.Error(); }
};

using ravelin_test::CommandCase;
using ravelin_test::Field;
constexpr auto& kExpectations = ravelin_test::kPlcsimCommandCases;

class ConsoleE2eCommandTest : public ConsoleE2eTest,
                              public ::testing::WithParamInterface<const ConsoleCommand*> {};

} // namespace

TEST_P(ConsoleE2eCommandTest, AnsweredCorrectly) {
    const ConsoleCommand& row = *GetParam();
    ASSERT_TRUE(dlg_.comm().GetPortOpen()) << (boxes_.empty() ? "" : boxes_.front());
    const auto cases = ravelin_test::ExpectationsOf(row, kExpectations);
    ASSERT_FALSE(cases.empty()) << "no expectation for " << row.name;
    for (const CommandCase* c : cases) {
        SCOPED_TRACE(c->request);
        for (const Field& field : c->fields)
            setText(field.id, field.text);
        dlg_.setChecked(IDC_WRITE_WORDS, c->words);
        click(row.id);
        EXPECT_EQ(text(IDC_REQUEST), c->request);
        EXPECT_EQ(text(IDC_INFO), "Correct!\r\n") << "Response: " << text(IDC_RESPONSE);
        EXPECT_EQ(text(IDC_READ_DATA), c->readData);
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Plcsim, ConsoleE2eCommandTest,
                         ::testing::ValuesIn(ravelin_test::CommandSet()),
                         ravelin_test::RowName());

// 112 registers: a 229-byte reply, taken whole, checked and shown line by line.
TEST_F(ConsoleE2eTest, OneHundredTwelveRegisters) {
    ASSERT_TRUE(dlg_.comm().GetPortOpen());
    setText(IDC_READ_ADDR, "100");
    setText(IDC_READ_COUNT, "112");
    click(IDC_READ_REGISTER);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
    EXPECT_EQ(text(IDC_RESPONSE).size(), 229U * 3U);
    std::string lines;
    char line[64];
    for (unsigned k = 0; k < 112; ++k) {
        std::snprintf(line, sizeof line, "R %04x " COLON "%04X\t\r\n", 0x100 + k, 0x1100 + k);
        lines += line;
    }
    EXPECT_EQ(text(IDC_READ_DATA), lines);
}

// What the writes stored comes back through the reads.
TEST_F(ConsoleE2eTest, WritesAreReadBack) {
    ASSERT_TRUE(dlg_.comm().GetPortOpen());
    dlg_.setChecked(IDC_WRITE_WORDS, true);
    setText(IDC_WRITE_ADDR, "2");
    setText(IDC_WRITE_DATA, "123,12,1214");
    setText(IDC_REG_COUNT, "3");
    click(IDC_WRITE_REGISTER);
    ASSERT_EQ(text(IDC_INFO), "Correct!\r\n");
    setText(IDC_READ_ADDR, "2");
    setText(IDC_READ_COUNT, "3");
    click(IDC_READ_REGISTER);
    EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
    EXPECT_EQ(text(IDC_READ_DATA),
              "R 0002 " COLON "0123\t\r\nR 0003 " COLON "0012\t\r\nR 0004 " COLON "1214\t\r\n");

    setText(IDC_WRITE_DATA, "1");
    click(IDC_WRITE_BAUD);
    ASSERT_EQ(text(IDC_INFO), "Correct!\r\n");
    click(IDC_READ_BAUD);
    EXPECT_EQ(text(IDC_READ_DATA), "19200bps");
}
