// A receive event that comes while a prompt is open inside the evaluation is held back
// until the verdict is written, then delivered: bytes arriving then cannot change the
// reply under evaluation.
#include "dialog/message_box.h"
#include "tests/faults/console_on_pty.h"
#include "tests/support/named_rows.h"

namespace {

using ravelin_test::PrintTo;

const Bytes kLate = Frame("AA BB CC");

// The verdict each command of the table gets for the device's correct reply.
struct PromptExpectation {
    const char* name;
    const char* info;
};
const PromptExpectation kExpectations[] = {
    {"WriteRegister", "Correct!\r\n"},   {"ReadCoil", "Correct!\r\n"},
    {"ReadRegister", "Correct!\r\n"},    {"ReadBaudRate", "Correct!\r\n"},
    {"ReadPlcAddress", "Correct!\r\n"},  {"WritePlcAddress", "Correct!\r\n"},
    {"WriteBaudRate", "Correct!\r\n"},
};

class PromptDuringEvaluation : public ConsoleOnPty,
                               public ::testing::WithParamInterface<const ConsoleCommand*> {
protected:
    // Room for the peer thread on a loaded machine: the reply must be in before the read.
    PromptDuringEvaluation() : ConsoleOnPty(std::chrono::milliseconds(400)) {}

    // The prompts of a failing field; the first one after the reply was shown lets the
    // late bytes in and runs the event loop, as a real message box would.
    void promptWithLateBytes() {
        dlg::SetMessageBoxHook([this](const dlg::MessageBoxRequest& request) {
            boxes_.push_back(request.text);
            if (!injected_ && !text(IDC_RESPONSE).empty()) {
                injected_ = true;
                pty().writeMaster(kLate);
                RunEventsUntil([&] { return pty().slaveQueued() == 0; });
                RunEventsFor(50); // a receive event, if one is let through, runs here
            }
            return 1;
        });
    }
    bool injected_ = false;
};

TEST_P(PromptDuringEvaluation, VerdictIsOnTheReplyAndTheLateBytesFollowIt) {
    const PromptExpectation* row = ravelin_test::ExpectationOf(*GetParam(), kExpectations);
    ASSERT_NE(row, nullptr) << "no expectation for " << GetParam()->name;
    openPort();
    setText(IDC_REG_COUNT, "0"); // out of range: every form read prompts
    promptWithLateBytes();
    Bytes reply;
    startPeer([&reply](const Bytes& request) {
        reply = CorrectReply(request);
        return PeerAnswer{{{reply}}};
    });
    click(GetParam()->id);
    ASSERT_TRUE(injected_) << "no prompt came after the reply was shown";
    EXPECT_FALSE(boxes_.empty());
    EXPECT_EQ(text(IDC_INFO), row->info);
    // Held back to here, then delivered: appended as late bytes are.
    RunEventsUntil([&] { return text(IDC_RESPONSE).size() > SpacedHex(reply).size(); });
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply) + SpacedHex(kLate));
    EXPECT_EQ(text(IDC_INFO), row->info);
}

INSTANTIATE_TEST_SUITE_P(Commands, PromptDuringEvaluation,
                         ::testing::ValuesIn(ravelin_test::CommandSet()),
                         ravelin_test::RowName());

} // namespace
