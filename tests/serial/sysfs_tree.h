// A small sysfs, /proc and /dev of its own in a temporary folder, removed at the end, with
// /usr and /lib beside them for what is installed: USB and ACM adapters cannot be plugged
// into the test machine, their sysfs entries can be made.
#pragma once

#include "platform/platform.h"

#include <filesystem>
#include <string>

class SysfsTree {
public:
    SysfsTree();
    ~SysfsTree();
    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;

    platform::PortRoots roots() const {
        return {(root_ / "sys").string(), (root_ / "dev").string(), (root_ / "proc").string(),
                root_.string()};
    }
    std::filesystem::path root() const { return root_; }

    struct Usb {
        std::string product, manufacturer, serial; // empty: the file is not there
    };
    // A tty whose device is a USB serial port (ttyUSB: one level below the interface) or
    // an ACM interface (ttyACM: the interface itself), bound to `driver`.
    void addUsbTty(const std::string& name, const std::string& driver, const Usb& usb);
    // A tty with a device of its own (an on-board port) bound to `driver`; `uartType` is
    // what the serial core reports in its "type" file (none when empty).
    void addPlatformTty(const std::string& name, const std::string& driver,
                        const std::string& uartType = "");
    // A tty without a device (a virtual terminal).
    void addVirtualTty(const std::string& name);
    void addById(const std::string& link, const std::string& name);
    // The kernel writes its console to `name` (device number "4:64"): a line in
    // /proc/consoles, or the name in /sys/class/tty/console/active, with a node under /dev.
    void addProcConsole(const std::string& name, const std::string& number);
    void addActiveConsole(const std::string& name, const std::string& number);

    // What ftdi_sio shows of the adapter behind `name`: its latency_timer file holds `text`.
    void setLatencyTimer(const std::string& name, const std::string& text);
    // The node under /dev goes and sysfs and /proc stay, as in a container or chroot whose
    // minimal /dev has none of the host's ttys.
    void removeDevNode(const std::string& name);
    // The tty goes from sysfs, as when brltty takes its adapter away or it is pulled.
    void removeTty(const std::string& name);
    // An installed file of the system ("usr/bin/brltty", "lib/udev/rules.d/85-brltty.rules").
    void addSystemFile(const std::string& path);

private:
    void bindDriver(const std::filesystem::path& device, const std::string& driver);
    void linkClass(const std::string& name, const std::filesystem::path& ttyFolder);

    std::filesystem::path root_;
    int usbCount_ = 0;
};
