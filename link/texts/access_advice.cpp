/*
 * Turns facts about a refused serial device into phrases that continue a longer message.
 * PermissionAdvice weighs owner, group, mode and device name to choose which remedies to offer,
 * while InUse names the process holding the port and adds a hint for two known programs. The
 * commands in the texts are shown to the user and not run here.
 */
#include "link/texts/access_advice.h"

#include "link/ports/port_names.h"

#include <cstdio>

namespace serial_text {
namespace {

std::string Octal(unsigned mode) {
    // The mask drops the file type bits, so a character device's 020660 prints as "0660". At most
    // four digits and the terminator remain, which fit.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777U);
    return text;
}

bool IsUsbAdapter(const std::string& devicePath) {
    // "/dev/ttyUSB0" is judged as "ttyUSB0"; a name without a slash is judged whole.
    const std::size_t slash = devicePath.rfind('/');
    return IsUsbAdapterName(slash == std::string::npos ? devicePath : devicePath.substr(slash + 1));
}

// What ModemManager and brltty do with adapters they take for a modem or a Braille display.
std::string HolderHint(const std::string& program) {
    if (program == "ModemManager")
        return ". ModemManager probes new serial adapters as modems: stop it (sudo systemctl "
               "stop ModemManager) or have it ignore the adapter with a udev rule that sets "
               "ENV{ID_MM_DEVICE_IGNORE}=\"1\"";
    if (program == "brltty")
        return ". brltty takes some USB serial adapters for Braille displays: stop it (sudo "
               "systemctl stop brltty-udev.service brltty.service), or remove the brltty "
               "package where no Braille display is used";
    return {};
}

} // namespace

std::string PermissionAdvice(const std::string& devicePath, const platform::DeviceAccess& access) {
    if (!access.known)
        return "; the device's permissions cannot be read";
    // Both group bits are required: 0660 passes, 0640 does not, so nobody is told to join a group
    // that could only read.
    const bool groupMayUse = (access.mode & 0060U) == 0060U;
    const bool dialout = access.group == "dialout" && groupMayUse;
    // Decided from the device's name alone, not from the access rights now set on it.
    const bool uaccess = IsUsbAdapter(devicePath);
    std::string text = " (owner " + access.owner + ", group " + access.group + ", mode " +
                       Octal(access.mode) + ")";
    if (uaccess)
        text += "; USB adapters are given to the logged-in desktop user by Ravelin's udev rule "
                "(uaccess): with the package installed, plug the adapter in again";
    // Both remedies can apply, and then "; or" joins this one to the uaccess advice.
    if (dialout)
        text += std::string(uaccess ? "; or" : ";") +
                " join the dialout group, which may use it (sudo usermod -aG dialout $USER, "
                "then log in again)";
    // For owner root and group tty, mode 0660 names the group and root, while 0620 names root
    // alone.
    if (!uaccess && !dialout)
        text += "; neither the dialout group nor uaccess opens this device: only " +
                (groupMayUse ? "the group " + access.group + " and " : std::string()) +
                access.owner + " may use it, or the administrator changes its permissions";
    return text;
}

std::string InUse(long holder, long ownPid, const std::string& program) {
    // 0 means the holder is unknown, so it must not be compared with our own pid.
    if (holder != 0 && holder == ownPid)
        return "in use: this program has it open already (pid " + std::to_string(holder) + ")";
    if (holder == 0)
        return "in use by another program";
    const std::string pid = "(pid " + std::to_string(holder) + ")";
    // A pid can be known without a program name; the text then gives the pid alone and no hint.
    if (program.empty())
        return "in use by another program " + pid;
    return "in use by another program: " + program + " " + pid + HolderHint(program);
}

} // namespace serial_text
