// What the system does to USB adapters, said at Open: an FTDI adapter's latency timer above
// 1 ms, and brltty taking an adapter away between the listing and Open. Adapters cannot be
// plugged into the test machine nor brltty installed on it: a sysfs and /usr of their own.
#include "link/make_link.h"
#include "link/ports/port_names.h"
#include "link/texts/adapter_advice.h"
#include "tests/serial/sysfs_tree.h"
#include "tests/support/scoped_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const char* const kWhere = "COM1 (/dev/ttyUSB0)";

std::string SlowText(const std::string& ms, const std::string& sys) {
    return std::string(kWhere) + ": this FTDI adapter holds back what it receives for up to " +
           ms + " (its latency timer), so each chunk of a reply can come up to " + ms +
           " late; the udev rule in Ravelin's package (60-ravelin.rules) sets it to 1 ms when "
           "the adapter is plugged in, or now: echo 1 | sudo tee " + sys +
           "/bus/usb-serial/devices/ttyUSB0/latency_timer";
}

TEST(SlowAdapter, SaidOnlyForAnFtdiAdapterWhoseTimerIsAboveOneMs) {
    struct Row {
        const char* name;
        const char* driver;
        const char* latency; // the file's text; nullptr: no such file
        const char* said;    // the cost in the note; nullptr: nothing said
    };
    const Row rows[] = {
        {"ftdi_as_the_driver_starts_it_costs_16_ms", "ftdi_sio", "16", "16 ms"},
        {"ftdi_just_above_1_ms", "ftdi_sio", "2", "2 ms"},
        {"ftdi_at_1_ms_is_as_fast_as_it_goes", "ftdi_sio", "1", nullptr},
        {"another_driver_has_no_such_timer", "ch341", "16", nullptr},
        {"ftdi_without_the_file", "ftdi_sio", nullptr, nullptr},
        {"ftdi_with_a_file_that_is_no_number", "ftdi_sio", "sixteen", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SysfsTree tree;
        tree.addUsbTty("ttyUSB0", row.driver, {"FT232R USB UART", "FTDI", "A10K1234"});
        if (row.latency != nullptr)
            tree.setLatencyTimer("ttyUSB0", row.latency);
        const ravelin_test::ScopedEnv unset("RAVELIN_COM1", std::nullopt);
        const PortTarget listed = ResolveComPort(1, tree.roots());
        ASSERT_EQ(listed.choice, PortChoice::Adapter);
        const std::string expected = row.said ? SlowText(row.said, tree.roots().sys) : "";
        EXPECT_EQ(serial_text::SlowAdapterNote(kWhere, listed, tree.roots()), expected);
        // Named by its path (-p, RAVELIN_COMn) the tty is the same.
        const PortTarget named = ResolveDevicePath(tree.roots().dev + "/ttyUSB0", tree.roots());
        EXPECT_EQ(serial_text::SlowAdapterNote(kWhere, named, tree.roots()), expected);
    }
}

// Reading fails, even for root: nothing is said rather than a guess.
TEST(SlowAdapter, TimerThatCannotBeReadSaysNothing) {
    SysfsTree tree;
    tree.addUsbTty("ttyUSB0", "ftdi_sio", {});
    std::filesystem::create_directory(tree.root() / "sys/class/tty/ttyUSB0/device/latency_timer");
    const ravelin_test::ScopedEnv unset("RAVELIN_COM1", std::nullopt);
    EXPECT_EQ(serial_text::SlowAdapterNote(kWhere, ResolveComPort(1, tree.roots()), tree.roots()),
              "");
}

TEST(SlowAdapter, UnreadableForThisUserSaysNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 0000 all the same";
    SysfsTree tree;
    tree.addUsbTty("ttyUSB0", "ftdi_sio", {});
    tree.setLatencyTimer("ttyUSB0", "16");
    std::filesystem::permissions(tree.root() / "sys/class/tty/ttyUSB0/device/latency_timer",
                                 std::filesystem::perms::none);
    const ravelin_test::ScopedEnv unset("RAVELIN_COM1", std::nullopt);
    EXPECT_EQ(serial_text::SlowAdapterNote(kWhere, ResolveComPort(1, tree.roots()), tree.roots()),
              "");
}

// The message of the SerialError that opening COM1 now raises, or "" when it opens.
std::string OpenMessage(const platform::PortRoots& roots) {
    try {
        MakeLink(ResolveComPort(1, roots))->open(LineSettings{});
    } catch (const SerialError& error) {
        return error.what();
    }
    return "";
}

std::string BrlttyText(const std::string& brltty) {
    return "brltty (" + brltty +
           ") takes USB serial adapters such as CH340 and CP210x for braille displays as soon as "
           "they are plugged in; where no braille display is used, remove it (sudo apt remove "
           "brltty) and plug the adapter in again";
}

const char* const kNoDevice = "COM1: no device (no serial port found for COM1; set RAVELIN_COM1 "
                              "to a device path such as /dev/ttyUSB0)";

TEST(GoneAdapter, OpenNamesBrlttyOnlyForAnAdapterListedThenGoneWithBrlttyInstalled) {
    struct Row {
        const char* name;
        const char* installed; // a file of brltty's, under the tree; nullptr: none
        bool listed;           // COM1 led to the adapter when the ports were listed
        bool brlttyNamed;
    };
    const Row rows[] = {
        {"listed_then_gone_with_brltty_installed", "usr/bin/brltty", true, true},
        {"found_by_its_program_in_bin", "bin/brltty", true, true},
        {"found_by_its_udev_rule_alone", "lib/udev/rules.d/85-brltty.rules", true, true},
        {"listed_then_gone_without_brltty", nullptr, true, false},
        {"never_listed_with_brltty_installed", "usr/bin/brltty", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SysfsTree tree;
        const ravelin_test::ScopedEnv unset("RAVELIN_COM1", std::nullopt);
        if (row.installed != nullptr)
            tree.addSystemFile(row.installed);
        tree.addUsbTty("ttyUSB0", "ch341", {"USB Serial", "", ""});
        if (row.listed) { // as the console's port list drops down
            ASSERT_EQ(ResolveComPorts(6, tree.roots())[0].choice, PortChoice::Adapter);
        }
        tree.removeTty("ttyUSB0");
        const std::string expected =
            row.brlttyNamed ? std::string(kNoDevice) + "; " + tree.roots().dev +
                                  "/ttyUSB0 was COM1 at the last listing and has gone since: " +
                                  BrlttyText((tree.root() / row.installed).string())
                            : kNoDevice;
        EXPECT_EQ(OpenMessage(tree.roots()), expected);
        EXPECT_EQ(OpenMessage(tree.roots()), expected) << "Open's own listing forgets nothing";
    }
}

// Listed by Open itself and gone before the device could be opened (the tree has no /dev
// node for it, as when brltty takes it between the two).
TEST(GoneAdapter, AdapterGoneBetweenItsListingAndItsOpen) {
    struct Row {
        const char* name;
        bool brltty;
    };
    const Row rows[] = {{"with_brltty_installed", true}, {"without_brltty", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SysfsTree tree;
        const ravelin_test::ScopedEnv unset("RAVELIN_COM1", std::nullopt);
        if (row.brltty)
            tree.addSystemFile("usr/bin/brltty");
        tree.addUsbTty("ttyUSB0", "cp210x", {});
        const std::string today = "COM1 (" + tree.roots().dev +
                                  "/ttyUSB0): no such device (No such file or directory)";
        EXPECT_EQ(OpenMessage(tree.roots()),
                  row.brltty ? today + "; it was listed as COM1 a moment before: " +
                                   BrlttyText((tree.root() / "usr/bin/brltty").string())
                             : today);
    }
}

// An adapter that is still there under another COM name has not gone; an on-board port is no
// business of brltty's.
TEST(GoneAdapter, NothingGoneNothingSaid) {
    const ravelin_test::ScopedEnv unset1("RAVELIN_COM1", std::nullopt);
    const ravelin_test::ScopedEnv unset2("RAVELIN_COM2", std::nullopt);
    {
        SCOPED_TRACE("renumbered");
        SysfsTree tree;
        tree.addSystemFile("usr/bin/brltty");
        tree.addUsbTty("ttyUSB1", "ch341", {});
        ASSERT_EQ(ResolveComPorts(2, tree.roots())[0].devicePath, tree.roots().dev + "/ttyUSB1");
        tree.addUsbTty("ttyUSB0", "ch341", {}); // comes first now: ttyUSB1 moves to COM2
        const std::vector<PortTarget> now = ResolveComPorts(2, tree.roots());
        EXPECT_EQ(now[1].devicePath, tree.roots().dev + "/ttyUSB1");
        EXPECT_EQ(now[0].gone, "");
        EXPECT_EQ(now[1].gone, "");
    }
    {
        SCOPED_TRACE("on_board_port_gone");
        SysfsTree tree;
        tree.addSystemFile("usr/bin/brltty");
        tree.addPlatformTty("ttyAMA0", "uart-pl011");
        ASSERT_EQ(ResolveComPort(1, tree.roots()).choice, PortChoice::OnBoard);
        tree.removeTty("ttyAMA0");
        EXPECT_EQ(OpenMessage(tree.roots()), kNoDevice);
    }
}

} // namespace
