// A line that returns what is sent: every command, with the echo told (--echo), learned
// from a read, or not known, and a device behind the echo or none. Once the echo is known,
// an echo alone is never "Correct!".
#include "exchange/echo.h"
#include "tests/faults/console_on_pty.h"
#include "tests/support/named_rows.h"

#include <string>

namespace {

using ravelin_test::PrintTo;

constexpr const char* kNoRespond = "Error! No Respond!\r\n";
constexpr const char* kCorrect = "Correct!\r\n";
const std::string kNote = std::string(exchange::kEchoLearnedNote) + "\r\n";

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum class Knows { Told, LearnedFromARead, Unknown };

struct EchoCase {
    const char* name;
    Knows knows;
    bool device; // a device answers after the echo
};

const EchoCase kCases[] = {
    {"ToldWithDevice", Knows::Told, true},
    {"ToldNoDevice", Knows::Told, false},
    {"LearnedWithDevice", Knows::LearnedFromARead, true},
    {"LearnedNoDevice", Knows::LearnedFromARead, false},
    {"UnknownWithDevice", Knows::Unknown, true},
    {"UnknownNoDevice", Knows::Unknown, false},
};

const Command& CommandOf(const ConsoleCommand& row) {
    for (const Command& c : kCommands)
        if (c.button == row.id)
            return c;
    ADD_FAILURE() << "no request for " << row.name;
    return kCommands[0];
}

// What Information shows after the command: the verdict, with the note once where this very
// reply showed the echo. A write on a line not known to echo cannot be told from its reply:
// its echo alone reads as the reply a write gets.
std::string ExpectedInfo(const EchoCase& c, bool write) {
    if (c.knows != Knows::Unknown)
        return c.device ? kCorrect : kNoRespond;
    if (write)
        return kCorrect;
    return kNote + (c.device ? kCorrect : kNoRespond);
}

class EchoLine : public ConsoleOnPty, public ::testing::WithParamInterface<const ConsoleCommand*> {
protected:
    EchoLine() : ConsoleOnPty(std::chrono::milliseconds(400)) {}

    // The line gives the request back, and the device, if any, answers after it, in one go.
    void answerWithEcho(bool device) {
        startPeer([device](const Bytes& request) {
            return PeerAnswer{{{device ? Join(request, CorrectReply(request)) : request}}};
        });
    }
    void press(int button) {
        click(button);
        RunEventsUntil([&] { return peer_->requests().size() == 1; });
    }
};

TEST_P(EchoLine, AnEchoAloneIsNoReplyOnceTheEchoIsKnown) {
    const ConsoleCommand& row = *GetParam();
    const Command& command = CommandOf(row);
    const Bytes request = Frame(command.request);
    const bool write = exchange::IsWrite(static_cast<protocol::Function>(request[1]));
    for (const EchoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (dlg_.comm().GetPortOpen())
            click(IDC_CLOSE_PORT); // what was learned goes with the port
        dlg_.setLineEchoes(c.knows == Knows::Told);
        openPort();
        if (c.knows == Knows::LearnedFromARead) {
            answerWithEcho(c.device);
            press(IDC_READ_REGISTER);
            ASSERT_EQ(text(IDC_INFO), kNote + (c.device ? kCorrect : kNoRespond));
        }
        answerWithEcho(c.device);
        press(row.id);
        EXPECT_EQ(text(IDC_INFO), ExpectedInfo(c, write));
        const std::string reply = c.device ? SpacedHex(CorrectReply(request)) : "";
        if (c.knows != Knows::Unknown || !write) // the echo apart, on a line of its own
            EXPECT_EQ(text(IDC_RESPONSE), "echo: " + SpacedHex(request) + "\r\n" + reply);
        else
            EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(Join(request, c.device ? CorrectReply(request)
                                                                           : Bytes{})));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, EchoLine, ::testing::ValuesIn(ravelin_test::CommandSet()),
                         ravelin_test::RowName{});

// A write on a line the console has learned to echo is judged after the echo; the port closed,
// the line is unknown again.
TEST_F(ConsoleOnPty, TheEchoLearnedIsForgottenWhenThePortCloses) {
    openPort();
    startPeer([](const Bytes& request) { return PeerAnswer{{{request}}}; });
    click(IDC_READ_REGISTER);
    RunEventsUntil([&] { return peer_->requests().size() == 1; });
    ASSERT_EQ(text(IDC_INFO), kNote + kNoRespond);
    click(IDC_WRITE_REGISTER);
    RunEventsUntil([&] { return peer_->requests().size() == 2; });
    EXPECT_EQ(text(IDC_INFO), kNoRespond);
    click(IDC_CLOSE_PORT);
    openPort();
    click(IDC_WRITE_REGISTER);
    RunEventsUntil([&] { return peer_->requests().size() == 3; });
    EXPECT_EQ(text(IDC_INFO), kCorrect);
}

// A read's reply after its echo, on a line not known to echo: the echo shows the line for what
// it is, the reply is judged after it, and a reply without an echo is still taken whole.
TEST_F(ConsoleOnPty, AReadAfterItsEchoShowsTheEchoAndIsJudgedAfterIt) {
    const Bytes request = Frame("01 03 00 00 00 01 84 0A");
    const Bytes reply = Frame("01 03 02 AB CD 06 E1");
    openPort();
    EXPECT_EQ(exchange(IDC_READ_REGISTER, Join(request, reply)), request);
    EXPECT_EQ(text(IDC_RESPONSE), "echo: 01 03 00 00 00 01 84 0A \r\n01 03 02 AB CD 06 E1 ");
    EXPECT_EQ(text(IDC_INFO), kNote + kCorrect);
    EXPECT_EQ(text(IDC_READ_DATA), "R 0000 \xEF\xBC\x9A" "ABCD\t\r\n");
    EXPECT_EQ(exchange(IDC_READ_REGISTER, reply), request);
    EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(reply));
    EXPECT_EQ(text(IDC_INFO), kCorrect) << "said once";
}

// RAVELIN_ECHO=1 says what --echo says, before the console starts.
struct EchoEnvironment {
    ravelin_test::ScopedEnv echo_{"RAVELIN_ECHO", "1"};
};
class EchoFromEnvironment : public EchoEnvironment, public ConsoleOnPty {};

TEST_F(EchoFromEnvironment, AWriteEchoAloneIsNoResponse) {
    openPort();
    startPeer([](const Bytes& request) { return PeerAnswer{{{request}}}; });
    click(IDC_WRITE_REGISTER);
    RunEventsUntil([&] { return peer_->requests().size() == 1; });
    EXPECT_EQ(text(IDC_INFO), kNoRespond);
    EXPECT_EQ(text(IDC_RESPONSE), "echo: 01 06 00 00 12 34 84 BD \r\n");
}

} // namespace
