// Every exception code, 1 to 255, in the standard exception reply (slave, function + 0x80,
// code, CRC) to each of the seven commands: each one is classified as an exception.
#include "tests/faults/console_on_pty.h"
#include "tests/support/named_rows.h"

#include <atomic>

namespace {

class ExceptionCodes : public ConsoleOnPty, public ::testing::WithParamInterface<Command> {
protected:
    // Short, yet long enough for a peer thread to answer on an idle machine.
    ExceptionCodes() : ConsoleOnPty(std::chrono::milliseconds(25)) {}

    void clickUntilAnswered(int button) {
        click(button);
        while (text(IDC_RESPONSE).empty() && lengthenWaitAfterMiss())
            click(button);
    }
};

TEST_P(ExceptionCodes, EveryCodeIsAnException) {
    const Command& command = GetParam();
    const Bytes request = Frame(command.request);
    std::atomic<int> code{0};
    openPort();
    LinePeer& peer = startPeer([&code](const Bytes& got) {
        return PeerAnswer{{{ExceptionReply(got, static_cast<std::uint8_t>(code.load()))}}};
    });
    int exceptions = 0;
    for (int c = 1; c <= 255; ++c) {
        SCOPED_TRACE("exception code " + std::to_string(c));
        code = c;
        clickUntilAnswered(command.button);
        const Bytes reply = ExceptionReply(request, static_cast<std::uint8_t>(c));
        EXPECT_EQ(text(IDC_REQUEST), SpacedHex(request));
        EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply));
        exceptions += text(IDC_INFO) == "Function returns an Error Code!\r\n";
        EXPECT_EQ(text(IDC_INFO), "Function returns an Error Code!\r\n");
        EXPECT_TRUE(text(IDC_READ_DATA).empty() || text(IDC_READ_DATA) == "PLCAddr: ")
            << text(IDC_READ_DATA);
    }
    EXPECT_EQ(exceptions, 255);
    EXPECT_EQ(peer.requests().size(), 255U + static_cast<unsigned>(retries_));
    RecordProperty("retries", retries_);
    EXPECT_TRUE(peer.problems().empty());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(probe().anyPending());
}

INSTANTIATE_TEST_SUITE_P(Commands, ExceptionCodes, ::testing::ValuesIn(kCommands),
                         ravelin_test::RowName());

} // namespace
