// The system menu's copies on a scripted line: options the console was given go along, a
// Response of two lines keeps them, and a request no ravelin-cli command sends greys the entry.
#include "tests/console_commands/console_fixture.h"

#include <QMenu>

namespace {

// What a line that echoes brings back: the request, then the reply.
Bytes EchoThen(Bytes request, const Bytes& reply) {
    request.insert(request.end(), reply.begin(), reply.end());
    return request;
}

class CopyTexts : public ConsoleTest {
protected:
    bool entryEnabled(int id) {
        for (QAction* action : dlg_.window().systemMenu()->actions())
            if (!action->isSeparator() && action->data().toInt() == id)
                return action->isEnabled();
        ADD_FAILURE() << "no entry " << id;
        return false;
    }
};

} // namespace

TEST_F(CopyTexts, AnEchoingLineGoesAlongAndTheEchoLineIsKept) {
    dlg_.setLineEchoes(true);
    openPort();
    const Bytes read = Frame("01 03 00 00 00 01 84 0A");
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), EchoThen(read, Frame("01 03 02 AB CD 06 E1"))),
              read);
    ASSERT_EQ(text(IDC_INFO), "Correct!\r\n");
    EXPECT_EQ(dlg_.cliCommandText(), "ravelin-cli -p " + pty().slavePath() +
                                         " -s 9600,N,8,1 -w 150 --echo -a 1 read-registers 0x0000 1");
    EXPECT_EQ(dlg_.requestAndResponseText(), "request:  01 03 00 00 00 01 84 0A\r\n"
                                             "response: echo: 01 03 00 00 00 01 84 0A\r\n"
                                             "          01 03 02 AB CD 06 E1\r\n");
}

// "Write words" with Register number 0 sends a frame of no registers, which ravelin-cli has no
// command for: the command line is greyed, the request and response still copy.
TEST_F(CopyTexts, ARequestNoCliCommandSendsGreysTheCommandLine) {
    openPort();
    const Bytes read = Frame("01 03 00 00 00 01 84 0A");
    ASSERT_EQ(exchange(IDC_READ_REGISTER, read.size(), Frame("01 03 02 AB CD 06 E1")), read);
    EXPECT_TRUE(entryEnabled(CModbusTestDlg::IDM_COPY_CLI));
    setText(IDC_REG_COUNT, "0");
    dlg_.setChecked(IDC_WRITE_WORDS, true);
    const Bytes none = WithTestCrc(Frame("01 10 00 00 00 00 00"));
    EXPECT_EQ(exchange(IDC_WRITE_REGISTER, none.size(), {}), none);
    takeBoxes(); // the range prompt of Register number
    EXPECT_FALSE(entryEnabled(CModbusTestDlg::IDM_COPY_CLI));
    EXPECT_EQ(dlg_.cliCommandText(), "");
    EXPECT_TRUE(entryEnabled(CModbusTestDlg::IDM_COPY_FRAMES));
    EXPECT_EQ(dlg_.requestAndResponseText(), "request:  01 10 00 00 00 00 00 09 50\r\nresponse: \r\n");
}
