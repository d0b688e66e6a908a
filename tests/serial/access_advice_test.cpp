// What the open message tells a user who may not open a port, or finds it held.
#include "link/texts/access_advice.h"

#include <gtest/gtest.h>

namespace {

using serial_text::InUse;
using serial_text::PermissionAdvice;

// Each row gives PermissionAdvice a device path and its permissions, then lists fragments the text
// must contain and fragments it must not. The second list matters as much as the first: advice to
// join a group that has no rights on the device would send the user the wrong way.
TEST(PermissionAdvice, NamesTheRealGroupAndModeAndOnlyWhatWouldHelp) {
    struct Row {
        const char* name;
        const char* device;
        platform::DeviceAccess access;
        std::vector<std::string> says;
        std::vector<std::string> never;
    };
    // The fragments are chosen so that none contains another: the "neither" sentence mentions both
    // dialout and uaccess, yet matches neither of the two recommendations, so a row can require
    // one and forbid the others.
    const std::string join = "join the dialout group";
    const std::string uaccess = "udev rule (uaccess)";
    const std::string neither = "neither the dialout group nor uaccess";
    // Group and mode alone do not decide. With the same root, dialout and 0660, ttyUSB0 is offered
    // the udev rule or the group, while ttyS0 is offered the group only. With mode 0600 the
    // dialout group no longer helps, so it is not recommended.
    const Row rows[] = {
        {"adapter_in_dialout_gets_both",
         "/dev/ttyUSB0",
         {true, "root", "dialout", 0660},
         {" (owner root, group dialout, mode 0660)", uaccess, "; or " + join},
         {neither}},
        {"on_board_port_in_dialout_gets_the_group",
         "/dev/ttyS0",
         {true, "root", "dialout", 0660},
         {" (owner root, group dialout, mode 0660)", join, "usermod -aG dialout"},
         {uaccess, neither}},
        {"root_only_device_gets_neither",
         "/dev/ttyS0",
         {true, "root", "root", 0600},
         {" (owner root, group root, mode 0600)", neither, "only root may use it"},
         {join, uaccess, "usermod"}},
        {"dialout_without_group_rights_is_no_dialout_advice",
         "/dev/ttyS1",
         {true, "root", "dialout", 0600},
         {"mode 0600", neither},
         {join}},
        {"other_group_names_that_group",
         "/dev/ttyS0",
         {true, "root", "uucp", 0660},
         {"group uucp", "only the group uucp and root may use it"},
         {join}},
        {"acm_adapter_of_another_group_gets_uaccess_only",
         "/dev/ttyACM0",
         {true, "root", "plugdev", 0660},
         {"group plugdev", uaccess},
         {join, neither}},
        {"unknown_permissions_suggest_nothing", "/dev/ttyS0", {}, {"cannot be read"}, {join}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = PermissionAdvice(row.device, row.access);
        for (const std::string& part : row.says)
            EXPECT_NE(text.find(part), std::string::npos) << part << "\nin: " << text;
        for (const std::string& part : row.never)
            EXPECT_EQ(text.find(part), std::string::npos) << part << "\nin: " << text;
    }
}

// The arguments are the holder's pid, our own pid (42 throughout) and the holder's program name.
TEST(InUse, NamesTheHolderAndAdvisesOnTheKnownGrabbers) {
    struct Row {
        const char* name;
        long holder;
        const char* program;
        std::string expected;
    };
    // Pid 0 stands for no holder found, so no pid is printed. Pid 42 equals our own, and the text
    // then says "this program" and drops the name.
    const Row rows[] = {
        {"no_holder_found", 0, "", "in use by another program"},
        {"holder_without_name", 812, "", "in use by another program (pid 812)"},
        {"holder_named", 812, "minicom", "in use by another program: minicom (pid 812)"},
        {"ourselves", 42, "Ravelin", "in use: this program has it open already (pid 42)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InUse(row.holder, 42, row.program), row.expected);
    }
    const std::string modemManager = InUse(700, 42, "ModemManager");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the advice after the full stop is checked by fragments.
    EXPECT_EQ(modemManager.rfind("in use by another program: ModemManager (pid 700). ", 0), 0U)
        << modemManager;
    EXPECT_NE(modemManager.find("ID_MM_DEVICE_IGNORE"), std::string::npos);
    EXPECT_NE(modemManager.find("systemctl stop ModemManager"), std::string::npos);
    const std::string brltty = InUse(701, 42, "brltty");
    EXPECT_EQ(brltty.rfind("in use by another program: brltty (pid 701). ", 0), 0U) << brltty;
    EXPECT_NE(brltty.find("systemctl stop brltty"), std::string::npos);
}

} // namespace
