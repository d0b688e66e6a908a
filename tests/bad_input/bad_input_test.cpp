// Every edit and combo box given text a user should not type, then each command pressed.
// Nothing crashes; each message is the one its rule names; every frame that goes out has
// the length its function code implies (the peer checks each one). The peer never
// answers, so every command that sends ends in "Error! No Respond!".
#include "tests/faults/console_on_pty.h"

namespace {

enum class Rule {
    Number,       // decimal field: the number message (or the range message) at the next command
    WriteAddress, // "address error!" as soon as it is longer than four characters
    ReadAddress,  // "Please enter a legitimate address!" likewise
    Free,         // any text: no message
    SettingsText, // combo read by its text: the serial component refuses it at the next open
    IndexOnly,    // combo read by its selection: the text is not looked at
};

struct Field {
    const char* name;
    int id;
    bool combo;
    Rule rule;
};

const Field kFields[] = {
    {"WriteAddress", 1004, false, Rule::WriteAddress},
    {"WriteData", 1005, false, Rule::Free},
    {"ReadAddress", 1007, false, Rule::ReadAddress},
    {"ReadNumber", 1029, false, Rule::Number},
    {"PlcAddress", 1039, false, Rule::Number},
    {"CoilAddress", 1045, false, Rule::Free},
    {"RegisterNumber", 1047, false, Rule::Number},
    {"RequestDisplay", 1013, false, Rule::Free},
    {"ResponseDisplay", 1014, false, Rule::Free},
    {"ReadDataDisplay", 1017, false, Rule::Free},
    {"InformationDisplay", 1033, false, Rule::Free},
    {"PortCombo", 1000, true, Rule::IndexOnly},
    {"BaudCombo", 1001, true, Rule::SettingsText},
    {"ParityCombo", 1002, true, Rule::IndexOnly},
    {"StopBitsCombo", 1003, true, Rule::SettingsText},
    {"DataBitsCombo", 1011, true, Rule::SettingsText},
    {"CoilTypeCombo", 1037, true, Rule::IndexOnly},
};

struct Text {
    const char* name;
    std::string text;
};

const Text kTexts[] = {
    {"Empty", ""},
    {"ThousandCharacters", std::string(1000, '7')},
    {"Chinese", "\xE6\x95\xB0\xE6\x8D\xAE"}, // 数据: four bytes in the narrow code page
    {"Accent", "\xC3\xA9"},                  // é
    {"Tab", "\t"},
    {"ControlA", "\x01"},
    {"Delete", "\x7f"},
    {"MinusOne", "-1"},
};

// The command set, then "Write register" once more with "Write words" ticked.
constexpr int kWriteWords = -1;
constexpr int kPresses[] = {1006, 1008, 1040, 1041, 1043, 1044, 1046, kWriteWords};

using Param = std::tuple<Field, Text>;

std::string Name(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class BadInput : public ConsoleOnPty, public ::testing::WithParamInterface<Param> {
protected:
    // No reply comes: the wait need not be long.
    BadInput() : ConsoleOnPty(std::chrono::milliseconds(1)) {}

    const Field& field() const { return std::get<0>(GetParam()); }
    const std::string& typed() const { return std::get<1>(GetParam()).text; }

    // What the field's rule shows while typing (and, for the text combos, at the reopen).
    std::vector<std::string> messagesOnEntry() const;
    // What every message during the commands must read; "" when none may show.
    std::string messageOnCommands() const;
    // The Register number of a words write that is refused before anything is sent.
    bool wordsWriteRefused() const { return field().id == 1047 && typed() == "-1"; }

    void press(int button, LinePeer& peer);
};

std::vector<std::string> BadInput::messagesOnEntry() const {
    // Lengths are counted in the narrow code page: two bytes for each non-ASCII character.
    std::size_t narrow = 0;
    for (const unsigned char c : typed())
        narrow += c < 0x80 ? 1 : (c & 0xC0) != 0x80 ? 2 : 0;
    switch (field().rule) {
    case Rule::WriteAddress:
        return narrow > 4 ? std::vector<std::string>{"address error!"} : std::vector<std::string>{};
    case Rule::ReadAddress:
        return narrow > 4 ? std::vector<std::string>{"Please enter a legitimate address!"}
                          : std::vector<std::string>{};
    case Rule::SettingsText: {
        const std::string baud = field().id == 1001 ? typed() : "9600";
        const std::string data = field().id == 1011 ? typed() : "8";
        const std::string stop = field().id == 1003 ? typed() : "1";
        return {"line settings \"" + baud + ",N," + data + "," + stop + "\""};
    }
    case Rule::Number:
    case Rule::Free:
    case Rule::IndexOnly:
        return {};
    }
    return {};
}

std::string BadInput::messageOnCommands() const {
    if (field().rule != Rule::Number)
        return "";
    // -1 is a whole number: out of range for the 32-bit Register number, no byte at all.
    if (field().id == 1047 && typed() == "-1")
        return "Please enter an integer between 1 and 123.";
    return "Please enter an integer.";
}

void BadInput::press(int button, LinePeer& peer) {
    SCOPED_TRACE("button " + std::to_string(button));
    const bool words = button == kWriteWords;
    dlg_.setChecked(1032, words);
    const std::size_t before = peer.requests().size();
    click(words ? 1006 : button);
    if (words && wordsWriteRefused()) {
        EXPECT_EQ(text(1033), "Register number out of range (0..123)!\r\n");
        EXPECT_FALSE(peer.waitForRequests(before + 1, 50)) << "nothing is sent";
        return;
    }
    ASSERT_TRUE(peer.waitForRequests(before + 1, 2000)) << "one frame per command";
    const Bytes frame = peer.requests().back();
    EXPECT_EQ(text(1013), SpacedHex(frame)) << "the Request shows what went out";
    EXPECT_EQ(text(1033), "Error! No Respond!\r\n");
}

TEST_P(BadInput, EveryCommandStillSendsAWellFormedFrame) {
    openPort();
    LinePeer& peer = startPeer({});
    if (field().combo) {
        typeComboText(field().id, typed());
        click(1010); // the text combos count from the next open
    } else {
        setText(field().id, typed());
    }
    const std::vector<std::string> expected = messagesOnEntry();
    const std::vector<std::string> onEntry = takeBoxes();
    ASSERT_EQ(onEntry.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_CONTAINS(onEntry[i], expected[i]);
    EXPECT_TRUE(dlg_.comm().GetPortOpen());

    for (const int button : kPresses)
        press(button, peer);

    const std::vector<std::string> onCommands = takeBoxes();
    const std::string rule = messageOnCommands();
    EXPECT_EQ(onCommands.empty(), rule.empty());
    for (const std::string& message : onCommands)
        EXPECT_EQ(message, rule);
    for (const std::string& problem : peer.problems())
        ADD_FAILURE() << "request frame: " << problem;
    EXPECT_FALSE(CModbusTestDlgProbe::anyPendingFlag(dlg_));
}

INSTANTIATE_TEST_SUITE_P(Fields, BadInput,
                         ::testing::Combine(::testing::ValuesIn(kFields),
                                            ::testing::ValuesIn(kTexts)),
                         Name);

} // namespace
