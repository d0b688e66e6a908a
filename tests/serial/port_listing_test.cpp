// The machine's serial ports from sysfs: a tree of its own for adapters this machine does
// not have, and the real machine against Qt's own port listing.
#include "link/ports/port_names.h"
#include "tests/serial/sysfs_tree.h"
#include "tests/support/scoped_env.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Flattens a port record into one line of text, so that whole listings compare as lists of strings
// and a mismatch prints readably. Most tests plant ttys in a SysfsTree, pass its roots to
// ListSerialPorts and check which ttys come back, in what order and with which texts. One carries
// that list on through OrderComPorts and ResolveComPorts to the texts shown to the user. The last
// uses the default roots, so its result depends on the machine it runs on.
std::string Describe(const PortCandidate& p) {
    return p.name + " | " + p.devicePath + " | " + p.description + " | " + p.manufacturer + " | " +
           p.serialNumber + " | " + p.byIdPath;
}

// Keeps the order ListSerialPorts returns and does not sort, so a comparison with the result
// checks the order too.
std::vector<std::string> Listed(const platform::PortRoots& roots) {
    std::vector<std::string> out;
    for (const PortCandidate& port : platform::ListSerialPorts(roots))
        out.push_back(Describe(port));
    return out;
}

TEST(PortListing, AdaptersComeWithTheirDescriptionsAndStableNames) {
    SysfsTree tree;
    tree.addUsbTty("ttyUSB0", "ftdi_sio", {"FT232R USB UART", "FTDI", "A10K1234"});
    tree.addUsbTty("ttyACM0", "cdc_acm", {"Uno", "Arduino", ""});
    tree.addById("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "ttyUSB0");
    const std::string dev = tree.roots().dev;
    // ttyACM0 was added second but is expected first: the listing goes by name, not by the order
    // of adding. Its empty serial number leaves two blanks between the bars, and having no by-id
    // link leaves the line ending in a bar and a blank.
    const std::vector<std::string> expected = {
        "ttyACM0 | " + dev + "/ttyACM0 | Uno | Arduino |  | ",
        "ttyUSB0 | " + dev + "/ttyUSB0 | FT232R USB UART | FTDI | A10K1234 | " + dev +
            "/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
    };
    EXPECT_EQ(Listed(tree.roots()), expected);
}

TEST(PortListing, OnlyTtysWithHardwareBehindThemAreListed) {
    struct Row {
        const char* name;
        void (*add)(SysfsTree&);
        bool listed;
    };
    // For the ttyS rows the third argument decides: "0" or none at all keeps the port out, "4"
    // lets it in, under either driver name. ttyAMA0 has no third argument either and is still
    // listed, so a missing type must not rule out other drivers.
    const Row rows[] = {
        {"virtual_terminal_has_no_device", [](SysfsTree& t) { t.addVirtualTty("tty1"); }, false},
        {"eight_two_fifty_without_a_uart_is_no_port",
         [](SysfsTree& t) { t.addPlatformTty("ttyS3", "serial8250", "0"); }, false},
        {"serial_base_ttyS_without_a_uart_is_no_port",
         [](SysfsTree& t) { t.addPlatformTty("ttyS2", "port", "0"); }, false},
        {"serial_base_ttyS_with_a_16550A_is_listed",
         [](SysfsTree& t) { t.addPlatformTty("ttyS1", "port", "4"); }, true},
        {"no_type_file_and_no_device_to_ask_is_no_port",
         [](SysfsTree& t) { t.addPlatformTty("ttyS4", "serial8250"); }, false},
        {"other_on_board_uart_is_listed",
         [](SysfsTree& t) { t.addPlatformTty("ttyAMA0", "uart-pl011"); }, true},
        {"usb_adapter_without_strings_is_listed",
         [](SysfsTree& t) { t.addUsbTty("ttyUSB4", "pl2303", {}); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh tree for each row holds a single tty, so the count alone tells whether that tty
        // was listed.
        SysfsTree tree;
        row.add(tree);
        EXPECT_EQ(platform::ListSerialPorts(tree.roots()).size(), row.listed ? 1U : 0U);
    }
}

TEST(PortListing, ToolTipsAndHowEachNameWasChosen) {
    SysfsTree tree;
    tree.addUsbTty("ttyUSB0", "ftdi_sio", {"FT232R USB UART", "FTDI", "A10K1234"});
    tree.addPlatformTty("ttyAMA0", "uart-pl011");
    tree.addById("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "ttyUSB0");
    const std::string dev = tree.roots().dev;
    std::vector<PortCandidate> ports = OrderComPorts(platform::ListSerialPorts(tree.roots()));
    ASSERT_EQ(ports.size(), 2U);
    // A variable set in the caller's environment would win over the ports of the tree. These
    // objects live to the end of the test, so they cover the second resolving below as well.
    const ravelin_test::ScopedEnv unset1("RAVELIN_COM1", std::nullopt);
    const ravelin_test::ScopedEnv unset2("RAVELIN_COM2", std::nullopt);
    const ravelin_test::ScopedEnv unset3("RAVELIN_COM3", std::nullopt);
    const std::vector<PortTarget> targets = ResolveComPorts(3, ports);
    EXPECT_EQ(PortToolTip(targets[0]),
              "COM1: USB adapter " + dev + "/ttyUSB0 = " + dev +
                  "/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0 (FTDI FT232R USB "
                  "UART, serial A10K1234)");
    EXPECT_EQ(PortToolTip(targets[1]), "COM2: on-board port " + dev + "/ttyAMA0");
    EXPECT_EQ(PortToolTip(targets[2]), "COM3: no device");
    EXPECT_EQ(OpenedNote(targets[0]),
              "COM1 = " + dev + "/ttyUSB0 (USB adapter; the only one found)");
    EXPECT_EQ(OpenedNote(targets[1]),
              "COM2 = " + dev + "/ttyAMA0 (on-board port; USB adapters come first (1 found))");
    // Three names are resolved over two ports, so the third has nothing left to lead to, and the
    // reason gives the count of ports found.
    EXPECT_EQ(HowChosen(targets[2]), "no device: 2 serial ports found");

    // OrderComPorts put the adapter first, so erasing the front leaves only ttyAMA0. COM1 moves on
    // to it, and the reason changes with it.
    ports.erase(ports.begin()); // the adapter pulled
    EXPECT_EQ(OpenedNote(ResolveComPorts(1, ports)[0]),
              "COM1 = " + dev + "/ttyAMA0 (on-board port; no USB adapter found)");
}

// The same ports, names and texts as Qt's own listing on this machine.
TEST(PortListing, AgreesWithQtOnThisMachine) {
    std::vector<std::string> qt;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        qt.push_back(info.portName().toStdString() + " | " + info.systemLocation().toStdString() +
                     " | " + info.description().toStdString() + " | " +
                     info.manufacturer().toStdString() + " | " + info.serialNumber().toStdString());
    // The by-id path is left out here because QSerialPortInfo has no such field to compare with.
    std::vector<std::string> ours;
    for (const PortCandidate& p : platform::ListSerialPorts())
        ours.push_back(p.name + " | " + p.devicePath + " | " + p.description + " | " +
                       p.manufacturer + " | " + p.serialNumber);
    // Only Qt's list is sorted: ours has to come out of ListSerialPorts in that order already.
    std::sort(qt.begin(), qt.end());
    EXPECT_EQ(ours, qt);
    // The skip comes after the comparison, so a port that only we list still fails the test
    // instead of being skipped.
    if (qt.empty())
        GTEST_SKIP() << "neither lists a serial port on this machine: nothing to compare";
    RecordProperty("ports_compared", static_cast<int>(qt.size()));
}

} // namespace
