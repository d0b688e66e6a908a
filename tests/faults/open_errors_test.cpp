// Ports that cannot be had: missing or no terminal, without permission, held by another program.
// Each "Open the serial port" ends in one message that says why, with the port closed and the
// command set still disabled. Root opens anything and ignores exclusive mode, so the last
// three run the real console (console_probe) as the unprivileged user nobody, from a copy
// nobody can reach wherever the build tree is.
#include "tests/faults/child_process.h"
#include "tests/faults/console_on_pty.h"

#include <filesystem>
#include <grp.h>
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

#define SKIP_WITHOUT_NOBODY()                                                                      \
    do {                                                                                           \
        if (const std::string why = ChildProcess::WhyNotAsNobody(); !why.empty()) {                \
            GTEST_SKIP() << why;                                                                   \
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

// RAVELIN_COM1 may name a link, as /dev/serial/by-id names are: the device behind it opens
// and answers, and a message names the link and the device.
TEST_F(OpenErrors, LinkedDeviceOpensAndMessagesNameBoth) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ravelin-by-id-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string link = (folder / "usb-Ravelin_Pty_0001-if00-port0").string();
    std::filesystem::create_symlink(pty().slavePath(), link);
    const std::string toNull = (folder / "usb-Ravelin_Null-if00-port0").string();
    std::filesystem::create_symlink("/dev/null", toNull);
    {
        ravelin_test::ScopedEnv linked("RAVELIN_COM1", link);
        openPort();
        EXPECT_EQ(dlg_.comm().devicePath(), pty().slavePath());
        EXPECT_EQ(dlg_.comm().portTarget().linkPath, link);
        dlg_.comm().SetPortOpen(false);
    }
    {
        ravelin_test::ScopedEnv linked("RAVELIN_COM1", toNull);
        click(IDC_OPEN_PORT);
        const std::vector<std::string> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_CONTAINS(boxes[0], "COM1 (/dev/null = " + toNull + "): ");
    }
    std::filesystem::remove_all(folder);
}

// The message names the device's real group and mode, and suggests the dialout group only
// where the device belongs to it with rights for the group.
TEST_F(OpenErrors, PortWithoutPermissionNamesItsGroupAndMode) {
    // The pty belongs to whoever runs the test, and its owner may always open it: only root
    // can give it away and run the probe as someone the mode shuts out.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the console as a user without permission on the pty";
    SKIP_WITHOUT_NOBODY();
    struct Row {
        const char* name;
        gid_t group;
        mode_t mode;
        std::vector<std::string> says;
        std::vector<std::string> never;
    };
    const group* dialout = ::getgrnam("dialout");
    if (dialout == nullptr)
        GTEST_SKIP() << "this machine has no dialout group";
    const Row rows[] = {
        {"owner_only_gets_neither",
         0,
         0600,
         {"group root, mode 0600", "neither the dialout group nor uaccess"},
         {"usermod"}},
        {"dialout_device_gets_the_group",
         dialout->gr_gid,
         0660,
         {"group dialout, mode 0660", "join the dialout group", "usermod -aG dialout"},
         {"neither"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(::fchown(pty().slaveFd(), 0, row.group), 0);
        ASSERT_EQ(::fchmod(pty().slaveFd(), row.mode), 0); // nobody is in no group
        const ProbeResult result = RunProbeAsNobody();
        ASSERT_EQ(result.boxes.size(), 1U);
        EXPECT_CONTAINS(result.boxes[0], "COM1 (" + pty().slavePath() + "): Permission denied");
        for (const std::string& part : row.says)
            EXPECT_CONTAINS(result.boxes[0], part);
        for (const std::string& part : row.never)
            EXPECT_EQ(result.boxes[0].find(part), std::string::npos) << "in: " << result.boxes[0];
        EXPECT_FALSE(result.open);
        EXPECT_FALSE(result.commands);
    }
}

// Another console (as nobody) holds the port: the message names its pid.
TEST_F(OpenErrors, PortHeldByAnotherConsoleNamesItsPid) {
    SKIP_WITHOUT_NOBODY();
    ASSERT_EQ(::fchmod(pty().slaveFd(), 0666), 0);
    ChildProcess holder({CONSOLE_PROBE_PATH, "--hold"}, true);
    const ProbeResult held = ParseProbe(holder.readUntil("commands:", 20000));
    ASSERT_TRUE(held.open) << (held.boxes.empty() ? "" : held.boxes[0]);

    const ProbeResult result = RunProbeAsNobody();
    ASSERT_EQ(result.boxes.size(), 1U);
    EXPECT_CONTAINS(result.boxes[0], "COM1 (" + pty().slavePath() + "): in use by another program");
    EXPECT_CONTAINS(result.boxes[0],
                    ": console_probe (pid " + std::to_string(holder.pid()) + ")"); // its program

    EXPECT_FALSE(result.open);
    EXPECT_FALSE(result.commands);

    holder.finish(10000); // the holder lets go: now it opens
    EXPECT_TRUE(RunProbeAsNobody().open);
}

// Exclusive mode set by a process nobody cannot look into: busy, without a pid.
TEST_F(OpenErrors, PortInExclusiveModeIsInUse) {
    SKIP_WITHOUT_NOBODY();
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
