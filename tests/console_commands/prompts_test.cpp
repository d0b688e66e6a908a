// A numeric field that fails its range check prompts once at every form read of a command.
#include "tests/console_commands/console_fixture.h"
#include "tests/support/named_rows.h"

namespace {

using ravelin_test::PrintTo;

// Runs each command with one numeric field out of range and counts the message boxes against the
// number of form reads listed for that command. The port is opened while the fields still hold
// good values, then the bad text is set and the button clicked. No peer answers, so a command that
// went out despite the prompts ends in "No Respond". A separate test checks the CRC helper against
// known frames.
struct CommandReads {
    const char* name;
    int button;
    std::size_t formReads;
};

const CommandReads kCommands[] = {
    {"WriteRegister", IDC_WRITE_REGISTER, 4}, {"WritePlcAddress", IDC_WRITE_PLC_ADDR, 3},
    {"WriteBaudRate", IDC_WRITE_BAUD, 3},     {"ReadRegister", IDC_READ_REGISTER, 5},
    {"ReadCoil", IDC_READ_COIL, 5},           {"ReadPlcAddress", IDC_READ_PLC_ADDR, 4},
    {"ReadBaudRate", IDC_READ_BAUD, 4},
};

struct BadField {
    const char* name;
    int id;
    const char* text;
};

const BadField kFields[] = {
    {"ReadNumberZero", IDC_READ_COUNT, "0"},
    {"ReadNumberAboveRange", IDC_READ_COUNT, "113"},
    {"RegisterNumberAboveRange", IDC_REG_COUNT, "124"},
};

class PromptCountTest : public ConsoleTest,
                        public ::testing::WithParamInterface<std::tuple<CommandReads, BadField>> {};

} // namespace

TEST_P(PromptCountTest, OncePerFormRead) {
    const auto& [command, field] = GetParam();
    openPort();
    setText(field.id, field.text);
    // Only boxes raised by the click may count, so whatever came up before it is dropped.
    boxes_.clear();
    click(command.button);
    EXPECT_EQ(boxes_.size(), command.formReads);
    // The command ran all the same.
    EXPECT_FALSE(pty().readMaster(512, 0).empty());
    EXPECT_EQ(text(IDC_INFO), "Error! No Respond!\r\n");
}

// Seven commands with three bad fields each give 21 cases.
INSTANTIATE_TEST_SUITE_P(Commands, PromptCountTest,
                         ::testing::Combine(::testing::ValuesIn(kCommands),
                                            ::testing::ValuesIn(kFields)),
                         ravelin_test::RowName());

// The CRC used for the long generated replies agrees with the printed frames.
TEST(TestCrc, MatchesPrintedFrames) {
    const char* printed[] = {"01 03 00 00 00 0A C5 CD", "01 06 00 00 12 34 84 BD",
                             "01 01 01 05 91 8B", "00 06 4D 00 00 02 1E B6"};
    for (const char* frame : printed) {
        SCOPED_TRACE(frame);
        Bytes bytes = Frame(frame);
        // The last two bytes are the printed CRC. They are cut off and computed again: "01 06 00
        // 00 12 34" has to get 84 BD back.
        const Bytes body(bytes.begin(), bytes.end() - 2);
        EXPECT_EQ(WithTestCrc(body), bytes);
    }
}
