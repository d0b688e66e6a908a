// The port the kernel writes its console to is never opened through a COM name found by
// itself; named explicitly it opens, with a warning. A sysfs and /proc of their own: the
// machine's own console is only looked at, never opened.
#include "link/ports/port_names.h"
#include "tests/serial/sysfs_tree.h"
#include "tests/support/scoped_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The on-board ttyS0 as this machine has it: a 16550A the kernel uses as its console.
void AddConsoleUart(SysfsTree& tree, bool fromProc) {
    tree.addPlatformTty("ttyS0", "serial8250", "4");
    if (fromProc)
        tree.addProcConsole("ttyS0", "4:64");
    else
        tree.addActiveConsole("ttyS0", "4:64");
}

TEST(ConsolePort, ComNameNeverLeadsToTheConsole) {
    struct Row {
        const char* name;
        bool fromProc;
    };
    // Either file alone must be enough: a container may lack /proc/consoles.
    const Row rows[] = {{"found_in_proc_consoles", true}, {"found_in_console_active", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SysfsTree tree;
        AddConsoleUart(tree, row.fromProc);
        tree.addUsbTty("ttyUSB0", "ftdi_sio", {});
        const ravelin_test::ScopedEnv unset1("RAVELIN_COM1", std::nullopt);
        const ravelin_test::ScopedEnv unset2("RAVELIN_COM2", std::nullopt);
        const std::string dev = tree.roots().dev;
        const std::vector<PortTarget> targets = ResolveComPorts(2, tree.roots());
        ASSERT_EQ(targets.size(), 2U);
        EXPECT_EQ(targets[0].devicePath, dev + "/ttyUSB0");
        EXPECT_EQ(targets[1].choice, PortChoice::Console);
        EXPECT_EQ(targets[1].devicePath, "") << "an empty path is what stops Open";
        EXPECT_EQ(PortToolTip(targets[1]),
                  "COM2: " + dev + "/ttyS0 is this machine's console, not used");
        EXPECT_EQ(NoDeviceMessage(targets[1]),
                  "COM2: " + dev + "/ttyS0 is this machine's console, not used (set RAVELIN_COM2 "
                  "to the device to use instead, or to " + dev +
                      "/ttyS0 to use the console anyway)");
        EXPECT_EQ(ResolveComPort(2, tree.roots()).choice, PortChoice::Console);
    }
}

TEST(ConsolePort, NamedExplicitlyItOpensWithAWarning) {
    SysfsTree tree;
    AddConsoleUart(tree, true);
    tree.addPlatformTty("ttyS1", "serial8250", "4");
    const std::string dev = tree.roots().dev;
    std::filesystem::create_directories(tree.root() / "dev/serial/by-path");
    const std::string link = dev + "/serial/by-path/platform-serial8250-port0";
    std::filesystem::create_symlink(dev + "/ttyS0", link);
    const std::string warning = dev + "/ttyS0 is this machine's console";
    struct Row {
        const char* name;
        std::string path;
        std::string warning;
    };
    const Row rows[] = {
        {"the_console_by_its_name", dev + "/ttyS0", warning},
        {"a_link_to_the_console", link, warning},
        {"another_port_has_no_warning", dev + "/ttyS1", ""},
        {"a_pty_has_no_warning", "/dev/pts/42", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ravelin_test::ScopedEnv named("RAVELIN_COM1", row.path);
        const PortTarget target = ResolveComPort(1, tree.roots());
        EXPECT_EQ(target.choice, PortChoice::Variable);
        EXPECT_FALSE(target.devicePath.empty()) << "named explicitly, it is opened";
        EXPECT_EQ(target.warning, row.warning);
        EXPECT_EQ(ResolveDevicePath(row.path, tree.roots()).warning, row.warning)
            << "-p names it the same way";
        if (!row.warning.empty()) {
            EXPECT_NE(OpenedNote(target).find("; warning: " + warning + ")"), std::string::npos)
                << OpenedNote(target);
        }
    }
}

// Another node of the console's device (mknod, a udev name of its own) is the console too:
// the device number decides, not the name. /dev/null stands in for it, as 1:3.
TEST(ConsolePort, AnotherNodeOfTheSameDeviceIsTheConsole) {
    SysfsTree tree;
    tree.addProcConsole("ttyS0", "1:3");
    EXPECT_EQ(platform::ConsoleOf("/dev/null", tree.roots()), tree.roots().dev + "/ttyS0");
    EXPECT_EQ(platform::ConsoleOf("/dev/zero", tree.roots()), "");
    SysfsTree noConsole;
    EXPECT_EQ(platform::ConsoleOf("/dev/null", noConsole.roots()), "");
}

// A container or chroot: sysfs and /proc/consoles are the host's, its minimal /dev has no
// node for the console. The name alone still makes it the console, and no other name does.
TEST(ConsolePort, ConsoleWithoutANodeIsKnownByItsName) {
    struct Row {
        const char* name;
        bool fromProc;
    };
    const Row rows[] = {{"named_in_proc_consoles", true}, {"named_in_console_active", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SysfsTree tree;
        AddConsoleUart(tree, row.fromProc);
        tree.removeDevNode("ttyS0");
        const std::string dev = tree.roots().dev;
        EXPECT_EQ(platform::ConsoleOf(dev + "/ttyS0", tree.roots()), dev + "/ttyS0");
        EXPECT_EQ(platform::ConsoleOf(dev + "//ttyS0", tree.roots()), dev + "/ttyS0");
        EXPECT_EQ(platform::ConsoleOf(dev + "/ttyS1", tree.roots()), "");
        const ravelin_test::ScopedEnv unset("RAVELIN_COM1", std::nullopt);
        const PortTarget listed = ResolveComPort(1, tree.roots());
        EXPECT_EQ(listed.choice, PortChoice::Console);
        EXPECT_EQ(platform::ConsoleOf(listed.port.devicePath, tree.roots()), dev + "/ttyS0");
        EXPECT_EQ(ResolveDevicePath(dev + "/ttyS0", tree.roots()).warning,
                  dev + "/ttyS0 is this machine's console");
    }
}

// This machine, looked at and not opened: no COM name found by itself leads to a tty the
// kernel uses as its console.
TEST(ConsolePort, NoComNameOnThisMachineLeadsToItsConsole) {
    std::vector<std::optional<ravelin_test::ScopedEnv>> unset(8);
    for (std::size_t n = 0; n < unset.size(); ++n)
        unset[n].emplace("RAVELIN_COM" + std::to_string(n + 1), std::nullopt);
    for (const PortTarget& target : ResolveComPorts(static_cast<int>(unset.size()))) {
        SCOPED_TRACE(target.comName);
        if (!target.devicePath.empty()) {
            EXPECT_EQ(platform::ConsoleOf(target.devicePath), "");
        }
        if (target.choice == PortChoice::Console) {
            EXPECT_FALSE(platform::ConsoleOf(target.port.devicePath).empty());
        }
    }
}

} // namespace
