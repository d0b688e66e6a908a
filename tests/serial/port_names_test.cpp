// COMn to a device path: the override variable, else the machine's ports in a stable order.
#include "link/ports/port_names.h"
#include "tests/support/scoped_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Turns bare names into port records, runs them through OrderComPorts and returns the names in COM
// order. The ordering test needs no real ports, while the ResolveComPort tests pass no roots and
// so meet the machine's own. They therefore set or unset the RAVELIN_COMn variable they depend on,
// or compare two answers from the same machine.
std::vector<std::string> NamesInComOrder(const std::vector<std::string>& names) {
    std::vector<PortCandidate> ports;
    // Apart from name and path all fields are the same for every port, so only those two can
    // decide the order.
    for (const auto& name : names)
        ports.push_back({name, "/dev/" + name, "", "", "", "", false, ""});
    std::vector<std::string> ordered;
    for (const auto& port : OrderComPorts(ports))
        ordered.push_back(port.name);
    return ordered;
}

TEST(ComPortOrder, AdaptersFirstThenOnBoardPortsEachInNaturalOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> listed;
        std::vector<std::string> expected;
    };
    // Within each group the letters go first and then the number by its value: ttyUSB2 comes
    // before ttyUSB10, though plain text order would reverse them.
    const Case cases[] = {
        {"adapters_before_on_board",
         {"ttyS0", "ttyUSB0", "ttyAMA0", "ttyACM0"},
         {"ttyACM0", "ttyUSB0", "ttyAMA0", "ttyS0"}},
        {"numbers_compare_as_numbers",
         {"ttyUSB10", "ttyUSB2", "ttyUSB1"},
         {"ttyUSB1", "ttyUSB2", "ttyUSB10"}},
        {"on_board_natural_too", {"ttyS10", "ttyS9", "ttyAMA1"}, {"ttyAMA1", "ttyS9", "ttyS10"}},
        {"no_ports", {}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NamesInComOrder(row.listed), row.expected);
    }
}

TEST(ResolveComPort, VariableLeadsToItsPathAndSaysSo) {
    ravelin_test::ScopedEnv target("RAVELIN_COM3", "/dev/pts/42");
    const PortTarget port = ResolveComPort(3);
    EXPECT_EQ(port.comName, "COM3");
    EXPECT_EQ(port.devicePath, "/dev/pts/42");
    EXPECT_EQ(port.origin, "RAVELIN_COM3=/dev/pts/42");
}

TEST(ResolveComPort, NumberBeyondTheMachinesPortsHasNoDevice) {
    // With the variable unset the number falls through to the machine's list, which is taken to
    // hold fewer than 250 ports.
    ravelin_test::ScopedEnv unset("RAVELIN_COM250", std::nullopt);
    const PortTarget port = ResolveComPort(250);
    EXPECT_EQ(port.comName, "COM250");
    EXPECT_EQ(port.devicePath, "");
    EXPECT_EQ(port.origin, "no device");
}

// RAVELIN_COMn may name a link (as /dev/serial/by-id names are): the device behind it is
// opened, and messages name both.
TEST(ResolveComPort, VariableNamingALinkOpensWhatItLeadsTo) {
    // The pid in the folder name keeps test runs going on at the same time out of each other's
    // links.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ravelin-by-id-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string link = (folder / "usb-Ravelin_Test_A1-if00-port0").string();
    const std::string dangling = (folder / "usb-Gone-if00-port0").string();
    // The target has to exist for the link to resolve, and /dev/null does on any Linux machine.
    // The second link points at nothing, for the case where there is no device to find.
    std::filesystem::create_symlink("/dev/null", link);
    std::filesystem::create_symlink(folder / "nothing-here", dangling);
    {
        ravelin_test::ScopedEnv target("RAVELIN_COM3", link);
        const PortTarget port = ResolveComPort(3);
        EXPECT_EQ(port.choice, PortChoice::Variable);
        EXPECT_EQ(port.devicePath, "/dev/null");
        EXPECT_EQ(port.linkPath, link);
        EXPECT_EQ(ShownPath(port), "/dev/null = " + link);
        EXPECT_EQ(port.origin, "RAVELIN_COM3=" + link + " = /dev/null");
        EXPECT_EQ(OpenedNote(port), "COM3 = /dev/null = " + link + " (set by RAVELIN_COM3)");
    }
    {
        ravelin_test::ScopedEnv target("RAVELIN_COM3", dangling);
        const PortTarget port = ResolveComPort(3);
        EXPECT_EQ(port.devicePath, dangling); // opening it says "no such device" by this name
        // An empty linkPath means that no second name is known, so ShownPath gives the one path
        // without an equals sign.
        EXPECT_EQ(port.linkPath, "");
        EXPECT_EQ(ShownPath(port), dangling);
    }
    // remove_all deletes the links themselves and does not follow them, so /dev/null is untouched.
    std::filesystem::remove_all(folder);
}

// The batch lists the machine once but must lead every name where the single call does.
TEST(ResolveComPorts, AgreesWithOneByOne) {
    ravelin_test::ScopedEnv second("RAVELIN_COM2", "/dev/pts/77");
    const std::vector<PortTarget> all = ResolveComPorts(6);
    // Has to stop the test on a mismatch, as the loop below indexes up to all[5].
    ASSERT_EQ(all.size(), 6U);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const PortTarget one = ResolveComPort(n);
        EXPECT_EQ(all[n - 1].comName, one.comName);
        EXPECT_EQ(all[n - 1].devicePath, one.devicePath);
        EXPECT_EQ(all[n - 1].origin, one.origin);
    }
    // Agreement alone would also hold if both calls ignored the variable; this shows that COM2, at
    // index 1, really took it.
    EXPECT_EQ(all[1].devicePath, "/dev/pts/77");
}

} // namespace
