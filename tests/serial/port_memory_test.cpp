// A COM name that now leads to another port than at its last open says so at Open: an
// adapter pulled, and the next one taking its number, must not take a request unwarned.
#include "link/make_link.h"
#include "link/ports/port_memory.h"
#include "tests/serial/sysfs_tree.h"
#include "tests/support/expect_contains.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scoped_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

PortTarget Mapped(const char* com, PortChoice choice, const std::string& device,
                  const std::string& byId = "") {
    PortTarget target;
    target.comName = com;
    target.choice = choice;
    target.devicePath = device;
    target.port.devicePath = device;
    target.port.byIdPath = byId;
    return target;
}

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One state folder over a run of opens, in order: what each open says.
TEST(PortMemory, EachOpenComparedWithTheLastOpenOfItsName) {
    SysfsTree tree; // a folder removed at the end
    const std::string folder = (tree.root() / "state/ravelin").string();
    const std::string byId0 = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
    struct Step {
        const char* name;
        PortTarget target;
        const char* says;
    };
    const Step steps[] = {
        {"first_open_of_com1", Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB0", byId0), ""},
        {"the_same_again", Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB0", byId0), ""},
        {"com2_apart", Mapped("COM2", PortChoice::Adapter, "/dev/ttyUSB1"), ""},
        {"adapter_gone_the_next_in_its_place", Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB1"),
         "COM1 now leads to /dev/ttyUSB1, not /dev/ttyUSB0"},
        {"said_once", Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB1"), ""},
        {"com2_still_its_own", Mapped("COM2", PortChoice::Adapter, "/dev/ttyUSB1"), ""},
        {"back_to_the_first", Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB0", byId0),
         "COM1 now leads to /dev/ttyUSB0, not /dev/ttyUSB1"},
        {"same_adapter_numbered_anew", Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB3", byId0),
         ""},
        {"on_board_port_in_its_place", Mapped("COM1", PortChoice::OnBoard, "/dev/ttyS1"),
         "COM1 now leads to /dev/ttyS1, not /dev/ttyUSB3"},
        {"a_variable_leads_where_it_says", Mapped("COM1", PortChoice::Variable, "/dev/pts/7"), ""},
        {"a_path_is_its_own_name", Mapped("/dev/ttyUSB9", PortChoice::SystemName, "/dev/ttyUSB9"),
         ""},
        {"after_the_variable_the_mapping_still_known",
         Mapped("COM1", PortChoice::OnBoard, "/dev/ttyS1"), ""},
    };
    for (const Step& step : steps)
        EXPECT_EQ(RememberOpened(step.target, folder), step.says) << step.name;
    EXPECT_EQ(FileText(folder + "/ports"), "COM1\t/dev/ttyS1\t\nCOM2\t/dev/ttyUSB1\t\n")
        << "a variable or a path is never kept";
    EXPECT_FALSE(std::filesystem::exists(folder + "/ports.new"));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << "the folder made for this user alone";
}

// A state folder that cannot be made (a file stands where a folder of its path would go, as
// root too) keeps nothing and says nothing.
TEST(PortMemory, FolderThatCannotBeMadeKeepsAndSaysNothing) {
    SysfsTree tree;
    const std::filesystem::path blocker = tree.root() / "state";
    std::ofstream(blocker) << "a file, not a folder";
    const std::string folder = (blocker / "ravelin").string();
    EXPECT_EQ(RememberOpened(Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB0"), folder), "");
    EXPECT_EQ(RememberOpened(Mapped("COM1", PortChoice::Adapter, "/dev/ttyUSB1"), folder), "");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// The whole way: COM1 is the first of two USB adapters, each a pty behind its node; the first
// is pulled, and COM1's next Open, on the second, says so in the open's notice (stderr for
// ravelin-cli, Information for the console).
TEST(PortMemory, OpenOnTheNextAdapterSaysWhereComNameLedBefore) {
    SysfsTree tree;
    ravelin_test::PtyPair first;
    ravelin_test::PtyPair second;
    const ravelin_test::ScopedEnv unset("RAVELIN_COM1", std::nullopt);
    const ravelin_test::ScopedEnv state("XDG_STATE_HOME", (tree.root() / "state").string());
    tree.addUsbTty("ttyUSB0", "ftdi_sio", {"FT232R USB UART", "FTDI", "A10K1234"});
    tree.addUsbTty("ttyUSB1", "ch341", {"USB Serial", "", ""});
    const std::string dev = tree.roots().dev;
    std::filesystem::create_symlink(first.slavePath(), dev + "/ttyUSB0");
    std::filesystem::create_symlink(second.slavePath(), dev + "/ttyUSB1");
    const LineSettings settings = std::get<LineSettings>(ParseLineSettings("9600,N,8,1"));

    const auto openCom1 = [&] {
        const PortTarget target = ResolveComPort(1, tree.roots());
        std::unique_ptr<Link> line = MakeLink(target);
        line->open(settings);
        const std::string notice = line->notice();
        line->close();
        return std::make_pair(target.devicePath, notice);
    };
    const auto [before, quiet] = openCom1();
    EXPECT_EQ(before, dev + "/ttyUSB0");
    EXPECT_EQ(quiet.find("now leads"), std::string::npos) << quiet;
    tree.removeTty("ttyUSB0");
    const auto [after, notice] = openCom1();
    EXPECT_EQ(after, dev + "/ttyUSB1");
    EXPECT_CONTAINS(notice, "COM1 now leads to " + dev + "/ttyUSB1, not " + dev + "/ttyUSB0");
    EXPECT_EQ(openCom1().second.find("now leads"), std::string::npos) << "said once";
}

} // namespace
