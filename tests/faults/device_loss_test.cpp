// The device vanishes: during the wait, while the port is merely open, and a hundred
// times in a row. Each loss ends in one message, a port reported closed and the command set
// disabled; a new device and "Open the serial port" make the next command correct again.
#include "tests/faults/console_on_pty.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <filesystem>

namespace {

const Bytes kReadRequest = Frame("01 03 00 00 00 01 84 0A");
const Bytes kReadReply = Frame("01 03 02 AB CD 06 E1");

// Open descriptors, less the eventfds of Qt's painting thread pool: its workers (and
// each one's event dispatcher) come and go on their own.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        count +=
            std::filesystem::read_symlink(entry.path(), error).string() != "anon_inode:[eventfd]";
    }
    return count;
}

// A busy loop wakes thousands of times in 300 ms; an idle one a handful.
constexpr int kMaxWakeUpsWhileGone = 50;

class DeviceLoss : public ConsoleOnPty {
protected:
    // One message naming the port and the loss, the port closed; a command that found the loss
    // shows no verdict (one the event loop found leaves the last verdict where it was).
    void expectLossReported(const std::string& slavePath, bool byCommand = true) {
        const std::vector<std::string> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_CONTAINS(boxes[0], "COM1 (" + slavePath + ")");
        EXPECT_CONTAINS(boxes[0], "gone away");
        EXPECT_FALSE(dlg_.comm().GetPortOpen());
        if (byCommand) {
            EXPECT_EQ(text(IDC_INFO), "");
        }
    }

    // The command set goes with the port: nothing can be pressed that would only say the
    // port is not open.
    void expectCommandSetDisabled() {
        for (const ConsoleCommand* command : ravelin_test::CommandSet()) {
            SCOPED_TRACE(command->id);
            EXPECT_FALSE(dlg_.isItemEnabled(command->id));
        }
    }

    // Runs the event loop until the console has taken in a loss the event loop found.
    void waitForCommandSetDisabled() {
        RunEventsUntil([&] { return !dlg_.isItemEnabled(IDC_READ_REGISTER); });
    }

    // Wake-ups of the event loop over a stretch with the line hung up. Not a speed test, and
    // no load can raise the count: an idle loop wakes for the hang-up's own few events and the
    // stretch's timer, while a notifier left on the dead descriptor would wake it without pause.
    void expectNoBusyLoopWhileGone(const std::string& label) {
        int wakeUps = 0;
        const QMetaObject::Connection counting =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                             [&] { ++wakeUps; });
        RunEventsFor(300);
        QObject::disconnect(counting);
        EXPECT_LT(wakeUps, kMaxWakeUpsWhileGone);
        RecordProperty("wake_ups_while_gone_" + label, std::to_string(wakeUps));
    }

    // A new device, "Open the serial port", and a read that is correct.
    void expectBackAfterReplug() {
        plugNewDevice();
        openPort();
        EXPECT_EQ(exchange(IDC_READ_REGISTER, kReadReply), kReadRequest);
        EXPECT_EQ(text(IDC_INFO), "Correct!\r\n");
        EXPECT_EQ(text(IDC_RESPONSE), SpacedHex(kReadReply));
        EXPECT_TRUE(takeBoxes().empty());
        EXPECT_FALSE(probe().anyPending());
    }
};

TEST_F(DeviceLoss, DuringTheWaitEveryCommandEndsInOneMessage) {
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        openPort();
        const std::string path = pty().slavePath();
        // The device takes the request and is gone while the console sleeps.
        EXPECT_EQ(exchange(command.button, PeerAnswer{{}, true}), Frame(command.request));
        expectLossReported(path);
        RunEventsFor(20); // nothing more follows from the event loop
        EXPECT_TRUE(takeBoxes().empty());
        expectCommandSetDisabled();
        expectBackAfterReplug();
    }
}

// Whether the event loop noticed the hang-up first (the message comes at once) or the command
// does (its press ends in the message), one message.
TEST_F(DeviceLoss, WhileThePortIsOpenTheLossIsOneMessage) {
    for (const bool eventLoopRuns : {true, false}) {
        for (const Command& command : kCommands) {
            SCOPED_TRACE(std::string(command.name) +
                         (eventLoopRuns ? " after events" : " at once"));
            openPort();
            const std::string path = pty().slavePath();
            pty().closeMaster();
            if (eventLoopRuns) {
                waitForCommandSetDisabled();
                RunEventsFor(20);
            } else {
                click(command.button);
            }
            expectLossReported(path, !eventLoopRuns);
            expectCommandSetDisabled();
            expectBackAfterReplug();
        }
    }
}

// The device sends its last bytes and is gone at once. Whether its bytes or its hang-up
// is seen first, the loss is reported once, with the hang-up as its reason: Qt reports a
// read of nothing with the errno of an earlier call, which must not show as the reason.
TEST_F(DeviceLoss, LastBytesThenGoneIsReportedOnceWithTheRealReason) {
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        plugNewDevice();
        openPort();
        exchange(IDC_READ_REGISTER,
                 PeerAnswer{{{Frame("01 03")}, {Frame("02 AB CD 06 E1"), 200}}, true});
        EXPECT_EQ(text(IDC_INFO), "CRC checksum error!\r\n");
        RunEventsFor(300);
        if (dlg_.isItemEnabled(IDC_READ_REGISTER)) // the event loop has not seen the loss
            click(IDC_READ_REGISTER);
        const std::vector<std::string> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_CONTAINS(boxes[0], "gone away");
        const bool realReason = boxes[0].find("(the line hung up)") != std::string::npos ||
                                boxes[0].find("(Input/output error)") != std::string::npos;
        EXPECT_TRUE(realReason) << boxes[0];
        EXPECT_FALSE(dlg_.comm().GetPortOpen());
        expectCommandSetDisabled();
    }
    expectBackAfterReplug();
}

TEST_F(DeviceLoss, OpenWhileTheDeviceIsGoneIsOneMessage) {
    const std::string path = pty().slavePath();
    pty().closeMaster();
    click(IDC_OPEN_PORT);
    const std::vector<std::string> boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_CONTAINS(boxes[0], "COM1 (" + path + ")");
    EXPECT_FALSE(dlg_.comm().GetPortOpen());
    EXPECT_FALSE(dlg_.isItemEnabled(IDC_READ_REGISTER));
    expectBackAfterReplug();
}

// A device plugged in after start shows in the port list as it drops down, without a
// restart, and opens.
TEST_F(DeviceLoss, ReplugShowsInThePortListAndOpens) {
    auto* combo = qobject_cast<QComboBox*>(dlg_.window().item(IDC_PORT));
    ASSERT_NE(combo, nullptr);
    const auto tip = [combo] {
        return combo->itemData(0, Qt::ToolTipRole).toString().toStdString();
    };
    combo->showPopup();
    EXPECT_EQ(tip(), "COM1: RAVELIN_COM1=" + pty().slavePath());
    combo->hidePopup();
    openPort();
    pty().closeMaster();
    RunEventsUntil([this] { return !dlg_.comm().GetPortOpen(); });
    takeBoxes();

    plugNewDevice(); // another pty, as a replugged adapter may get another name
    combo->showPopup();
    EXPECT_EQ(tip(), "COM1: RAVELIN_COM1=" + pty().slavePath());
    combo->hidePopup();
    expectBackAfterReplug();
}

// A hundred losses, three in four while idle and one in four during the wait: no
// descriptor is left behind, the hung-up line costs no CPU while it is gone, and every
// reopen works.
TEST_F(DeviceLoss, HundredLossesInARow) {
    constexpr int kRounds = 100;
    std::size_t descriptors = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        plugNewDevice();
        openPort();
        EXPECT_EQ(exchange(IDC_READ_REGISTER, kReadReply), kReadRequest);
        ASSERT_EQ(text(IDC_INFO), "Correct!\r\n");
        if (round % 4 != 3) {
            pty().closeMaster();
            if (round % 24 == 0) // 0, 24, 48, 72, 96
                expectNoBusyLoopWhileGone("round_" + std::to_string(round));
            waitForCommandSetDisabled();
        } else {
            exchange(IDC_READ_REGISTER, PeerAnswer{{}, true});
        }
        ASSERT_EQ(takeBoxes().size(), 1U);
        ASSERT_FALSE(dlg_.comm().GetPortOpen());
        stopPeer();
        const std::size_t now = OpenDescriptors();
        if (round == 3)
            descriptors = now; // after one loss of each kind
        if (round > 3) {
            EXPECT_EQ(now, descriptors);
        }
    }
    expectBackAfterReplug();
}

} // namespace
