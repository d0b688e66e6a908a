// A numeric field that fails its range check prompts once at every form read of a command.
#include "tests/console_commands/console_fixture.h"

namespace {

struct CommandReads {
    const char* name;
    int button;
    std::size_t formReads;
};

// Test names and failures show the row, not its bytes.
void PrintTo(const CommandReads& c, std::ostream* os) {
    *os << c.name;
}

const CommandReads kCommands[] = {
    {"WriteRegister", 1006, 4}, {"WritePlcAddress", 1040, 3}, {"WriteBaudRate", 1044, 3},
    {"ReadRegister", 1008, 5},  {"ReadCoil", 1046, 5},        {"ReadPlcAddress", 1041, 4},
    {"ReadBaudRate", 1043, 4},
};

struct BadField {
    const char* name;
    int id;
    const char* text;
};

void PrintTo(const BadField& c, std::ostream* os) {
    *os << c.name;
}

const BadField kFields[] = {
    {"ReadNumberZero", 1029, "0"},
    {"ReadNumberAboveRange", 1029, "113"},
    {"RegisterNumberAboveRange", 1047, "124"},
};

class PromptCountTest : public ConsoleTest,
                        public ::testing::WithParamInterface<std::tuple<CommandReads, BadField>> {};

} // namespace

TEST_P(PromptCountTest, OncePerFormRead) {
    const auto& [command, field] = GetParam();
    openPort();
    setText(field.id, field.text);
    boxes_.clear();
    click(command.button);
    EXPECT_EQ(boxes_.size(), command.formReads);
    // The command ran all the same.
    EXPECT_FALSE(pty_.readMaster(512, 0).empty());
    EXPECT_EQ(text(1033), "Error! No Respond!\r\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, PromptCountTest,
                         ::testing::Combine(::testing::ValuesIn(kCommands),
                                            ::testing::ValuesIn(kFields)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

// The CRC used for the long generated replies agrees with the printed frames.
TEST(TestCrc, MatchesPrintedFrames) {
    const char* printed[] = {"01 03 00 00 00 0A C5 CD", "01 06 00 00 12 34 84 BD",
                             "01 01 01 05 91 8B", "00 06 4D 00 00 02 1E B6"};
    for (const char* frame : printed) {
        SCOPED_TRACE(frame);
        Bytes bytes = Frame(frame);
        const Bytes body(bytes.begin(), bytes.end() - 2);
        EXPECT_EQ(WithTestCrc(body), bytes);
    }
}
