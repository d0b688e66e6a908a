// Every edit and combo box given text a user should not type, then each command pressed.
// Nothing crashes; each message is the one its rule names; every frame that goes out has
// the length its function code implies (the peer checks each one). The peer never
// answers, so every command that sends ends in "Error! No Respond!".
#include "tests/faults/console_on_pty.h"
#include "tests/support/named_rows.h"

namespace {

using ravelin_test::PrintTo;

enum class Rule {
    Number,       // decimal field: the number message (or the range message) at the next command
    WriteAddress, // "address error!" as soon as it is longer than four characters
    ReadAddress,  // "Please enter a legitimate address!" likewise
    Free,         // any text: no message
    SettingsText, // combo read by its text: the serial component refuses it at the next open
    IndexOnly,    // combo read by its selection: typed text is not looked at, and leaves none
};

struct Field {
    const char* name;
    int id;
    bool combo;
    Rule rule;
};

const Field kFields[] = {
    {"WriteAddress", IDC_WRITE_ADDR, false, Rule::WriteAddress},
    {"WriteData", IDC_WRITE_DATA, false, Rule::Free},
    {"ReadAddress", IDC_READ_ADDR, false, Rule::ReadAddress},
    {"ReadNumber", IDC_READ_COUNT, false, Rule::Number},
    {"PlcAddress", IDC_PLC_ADDR, false, Rule::Number},
    {"CoilAddress", IDC_COIL_ADDR, false, Rule::Free},
    {"RegisterNumber", IDC_REG_COUNT, false, Rule::Number},
    {"RequestDisplay", IDC_REQUEST, false, Rule::Free},
    {"ResponseDisplay", IDC_RESPONSE, false, Rule::Free},
    {"ReadDataDisplay", IDC_READ_DATA, false, Rule::Free},
    {"InformationDisplay", IDC_INFO, false, Rule::Free},
    {"PortCombo", IDC_PORT, true, Rule::IndexOnly},
    {"BaudCombo", IDC_BAUD, true, Rule::SettingsText},
    {"ParityCombo", IDC_PARITY, true, Rule::IndexOnly},
    {"StopBitsCombo", IDC_STOP_BITS, true, Rule::SettingsText},
    {"DataBitsCombo", IDC_DATA_BITS, true, Rule::SettingsText},
    {"CoilTypeCombo", IDC_COIL_TYPE, true, Rule::IndexOnly},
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

// The command set of the console's table, then "Write register" once more with "Write words"
// ticked.
constexpr int kWriteWords = -1;
std::vector<int> Presses() {
    std::vector<int> presses;
    for (const ConsoleCommand* row : ravelin_test::CommandSet())
        presses.push_back(row->id);
    presses.push_back(kWriteWords);
    return presses;
}

using Param = std::tuple<Field, Text>;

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
    bool wordsWriteRefused() const { return field().id == IDC_REG_COUNT && typed() == "-1"; }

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
        const std::string baud = field().id == IDC_BAUD ? typed() : "9600";
        const std::string data = field().id == IDC_DATA_BITS ? typed() : "8";
        const std::string stop = field().id == IDC_STOP_BITS ? typed() : "1";
        return {"line settings \"" + baud + ",N," + data + "," + stop + "\""};
    }
    case Rule::IndexOnly:
        // No selection: no port (CommPort 0), no parity letter; Coil Type reads inputs.
        if (field().id == IDC_PORT)
            return {"CommPort 0 is not a port number"};
        if (field().id == IDC_PARITY)
            return {"line settings \"9600,,8,1\""};
        return {};
    case Rule::Number:
    case Rule::Free:
        return {};
    }
    return {};
}

std::string BadInput::messageOnCommands() const {
    if (field().rule != Rule::Number)
        return "";
    // -1 is a whole number: out of range for the 32-bit Register number, no byte at all.
    if (field().id == IDC_REG_COUNT && typed() == "-1")
        return "Please enter an integer between 1 and 123.";
    return "Please enter an integer.";
}

void BadInput::press(int button, LinePeer& peer) {
    SCOPED_TRACE("button " + std::to_string(button));
    const bool words = button == kWriteWords;
    dlg_.setChecked(IDC_WRITE_WORDS, words);
    const std::size_t before = peer.requests().size();
    click(words ? IDC_WRITE_REGISTER : button);
    if (words && wordsWriteRefused()) {
        EXPECT_EQ(text(IDC_INFO), "Register number out of range (0..123)!\r\n");
        EXPECT_FALSE(peer.waitForRequests(before + 1, 50)) << "nothing is sent";
        return;
    }
    ASSERT_TRUE(peer.waitForRequests(before + 1, 2000)) << "one frame per command";
    const Bytes frame = peer.requests().back();
    EXPECT_EQ(text(IDC_REQUEST), SpacedHex(frame)) << "the Request shows what went out";
    EXPECT_EQ(text(IDC_INFO), "Error! No Respond!\r\n");
}

TEST_P(BadInput, EveryCommandStillSendsAWellFormedFrame) {
    openPort();
    LinePeer& peer = startPeer({});
    if (field().combo) {
        typeComboText(field().id, typed());
        click(IDC_OPEN_PORT); // the text combos count from the next open
    } else {
        setText(field().id, typed());
    }
    const std::vector<std::string> expected = messagesOnEntry();
    const std::vector<std::string> onEntry = takeBoxes();
    ASSERT_EQ(onEntry.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_CONTAINS(onEntry[i], expected[i]);
    EXPECT_TRUE(dlg_.comm().GetPortOpen());

    for (const int button : Presses())
        press(button, peer);

    const std::vector<std::string> onCommands = takeBoxes();
    const std::string rule = messageOnCommands();
    EXPECT_EQ(onCommands.empty(), rule.empty());
    for (const std::string& message : onCommands)
        EXPECT_EQ(message, rule);
    for (const std::string& problem : peer.problems())
        ADD_FAILURE() << "request frame: " << problem;
    EXPECT_FALSE(probe().anyPending());
}

INSTANTIATE_TEST_SUITE_P(Fields, BadInput,
                         ::testing::Combine(::testing::ValuesIn(kFields),
                                            ::testing::ValuesIn(kTexts)),
                         ravelin_test::RowName());

} // namespace
