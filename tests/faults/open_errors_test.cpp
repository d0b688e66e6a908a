// Ports that cannot be had: missing or no terminal, without permission, held by another program.
// Each "Open the serial port" ends in one message that says why, with the port closed and the
// command set still disabled. Root opens anything and ignores exclusive mode, so the last
// two run the real console (console_probe) as the unprivileged user nobody.
#include "tests/faults/child_process.h"
#include "tests/faults/console_on_pty.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using OpenErrors = ConsoleOnPty;

// What the probe printed: its message boxes and what it saw afterwards.
struct ProbeResult {
    std::vector<std::string> boxes;
    bool open = false;
    bool commands = false;
};

ProbeResult ParseProbe(const std::string& out) {
    ProbeResult result;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end == std::string::npos ? end : end - start);
        if (line.rfind("box: ", 0) == 0)
            result.boxes.push_back(line.substr(5));
        else if (line == "open: 1")
            result.open = true;
        else if (line == "commands: 1")
            result.commands = true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return result;
}

ProbeResult RunProbeAsNobody() {
    ChildProcess probe({CONSOLE_PROBE_PATH}, true);
    return ParseProbe(probe.finish(20000));
}

#define SKIP_WITHOUT_SETPRIV()                                                                     \
    do {                                                                                           \
        if (!ChildProcess::CanDropPrivileges()) {                                                  \
            GTEST_SKIP() << "setpriv is needed to run the probe as nobody";                        \
        }                                                                                          \
    } while (false)

TEST_F(OpenErrors, PortThatIsNoSerialPortIsOneMessageNamingIt) {
    struct Row {
        const char* path;
        const char* reason;
    };
    const Row rows[] = {
        {"/dev/ravelin-no-such-device", "No such file or directory"},
        {"/dev/ttyS-ravelin-missing", "No such file or directory"},
        {"/dev/null", "Inappropriate ioctl for device"}, // there, but no terminal
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        ravelin_test::ScopedEnv missing("RAVELIN_COM1", row.path);
        click(IDC_OPEN_PORT);
        const std::vector<std::string> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_CONTAINS(boxes[0], std::string("COM1 (") + row.path + ")");
        EXPECT_CONTAINS(boxes[0], row.reason);
        EXPECT_FALSE(dlg_.comm().GetPortOpen());
        EXPECT_FALSE(dlg_.isItemEnabled(IDC_READ_REGISTER));
    }
    openPort(); // the pty behind COM1 again
    EXPECT_TRUE(dlg_.isItemEnabled(IDC_READ_REGISTER));
}

TEST_F(OpenErrors, PortWithoutPermissionNamesTheDialoutGroup) {
    // The pty belongs to whoever runs the test, and its owner may always open it: only root
    // can run the probe as someone the mode shuts out.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the console as a user without permission on the pty";
    SKIP_WITHOUT_SETPRIV();
    ASSERT_EQ(::fchmod(pty().slaveFd(), 0600), 0); // owner only: nobody may not touch it
    const ProbeResult result = RunProbeAsNobody();
    ASSERT_EQ(result.boxes.size(), 1U);
    EXPECT_CONTAINS(result.boxes[0], "COM1 (" + pty().slavePath() + "): Permission denied");
    EXPECT_CONTAINS(result.boxes[0], "dialout group");
    EXPECT_FALSE(result.open);
    EXPECT_FALSE(result.commands);
}

// Another console (as nobody) holds the port: the message names its pid.
TEST_F(OpenErrors, PortHeldByAnotherConsoleNamesItsPid) {
    SKIP_WITHOUT_SETPRIV();
    ASSERT_EQ(::fchmod(pty().slaveFd(), 0666), 0);
    ChildProcess holder({CONSOLE_PROBE_PATH, "--hold"}, true);
    const ProbeResult held = ParseProbe(holder.readUntil("commands:", 20000));
    ASSERT_TRUE(held.open) << (held.boxes.empty() ? "" : held.boxes[0]);

    const ProbeResult result = RunProbeAsNobody();
    ASSERT_EQ(result.boxes.size(), 1U);
    EXPECT_CONTAINS(result.boxes[0], "COM1 (" + pty().slavePath() + "): in use by another program");
    EXPECT_CONTAINS(result.boxes[0], "(pid " + std::to_string(holder.pid()) + ")");
    EXPECT_FALSE(result.open);
    EXPECT_FALSE(result.commands);

    holder.finish(10000); // the holder lets go: now it opens
    EXPECT_TRUE(RunProbeAsNobody().open);
}

// Exclusive mode set by a process nobody cannot look into: busy, without a pid.
TEST_F(OpenErrors, PortInExclusiveModeIsInUse) {
    SKIP_WITHOUT_SETPRIV();
    ASSERT_EQ(::fchmod(pty().slaveFd(), 0666), 0);
    ASSERT_EQ(::ioctl(pty().slaveFd(), TIOCEXCL), 0);
    const ProbeResult result = RunProbeAsNobody();
    ::ioctl(pty().slaveFd(), TIOCNXCL);
    ASSERT_EQ(result.boxes.size(), 1U);
    EXPECT_CONTAINS(result.boxes[0], "COM1 (" + pty().slavePath() + "): in use by another program");
    EXPECT_CONTAINS(result.boxes[0], "Device or resource busy");
    EXPECT_FALSE(result.open);
    EXPECT_TRUE(RunProbeAsNobody().open);
}

} // namespace
