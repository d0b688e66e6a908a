/*
 * Builds a throwaway directory tree laid out like the kernel's view of serial ports, so that code
 * given its roots sees made-up ttys. Each tty gets a folder under sys/devices and a symlink to it
 * in sys/class/tty; one with hardware behind it also gets links to its driver and its device.
 * setLatencyTimer and the device number in addActiveConsole are written through the class entry,
 * so the tty has to be added before them. The destructor deletes the whole tree.
 */
#include "tests/serial/sysfs_tree.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text << "\n";
}

} // namespace

SysfsTree::SysfsTree() {
    // mkdtemp replaces the X's in this string in place, so root_ can be taken from it only after
    // the call.
    std::string pattern = (fs::temp_directory_path() / "ravelin-sysfs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(root_ / "sys/class/tty");
    fs::create_directories(root_ / "dev");
    fs::create_directories(root_ / "proc");
}

SysfsTree::~SysfsTree() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void SysfsTree::bindDriver(const fs::path& device, const std::string& driver) {
    const fs::path target = root_ / "sys/bus/serial/drivers" / driver;
    fs::create_directories(target);
    fs::create_symlink(target, device / "driver");
}

void SysfsTree::linkClass(const std::string& name, const fs::path& ttyFolder) {
    fs::create_directories(ttyFolder);
    fs::create_directory_symlink(ttyFolder, root_ / "sys/class/tty" / name);
}

void SysfsTree::addUsbTty(const std::string& name, const std::string& driver, const Usb& usb) {
    // The counter goes up first, so the first adapter is 1-1 and its interface 1-1:1.0. The tty
    // folder is then 1-1:1.0/ttyUSB0/tty/ttyUSB0 for ttyUSB0, but 1-1:1.0/tty/ttyACM0 for ttyACM0.
    const fs::path usbDevice =
        root_ / "sys/devices/pci0000:00/usb1" / ("1-" + std::to_string(++usbCount_));
    fs::create_directories(usbDevice);
    Write(usbDevice / "idVendor", "0403");
    if (!usb.product.empty())
        Write(usbDevice / "product", usb.product);
    if (!usb.manufacturer.empty())
        Write(usbDevice / "manufacturer", usb.manufacturer);
    if (!usb.serial.empty())
        Write(usbDevice / "serial", usb.serial);
    const fs::path interface = usbDevice / (usbDevice.filename().string() + ":1.0");
    const fs::path device = name.rfind("ttyACM", 0) == 0 ? interface : interface / name;
    fs::create_directories(device);
    bindDriver(device, driver);
    const fs::path tty = device / "tty" / name;
    linkClass(name, tty);
    // Has to follow linkClass, which creates the tty folder this link is placed in.
    fs::create_directory_symlink(device, tty / "device");
}

void SysfsTree::addPlatformTty(const std::string& name, const std::string& driver,
                               const std::string& uartType) {
    const fs::path device = root_ / "sys/devices/platform" / (name + "-port");
    fs::create_directories(device);
    bindDriver(device, driver);
    const fs::path tty = device / "tty" / name;
    linkClass(name, tty);
    if (!uartType.empty())
        Write(tty / "type", uartType);
    fs::create_directory_symlink(device, tty / "device");
}

void SysfsTree::addVirtualTty(const std::string& name) {
    linkClass(name, root_ / "sys/devices/virtual/tty" / name);
}

void SysfsTree::addById(const std::string& link, const std::string& name) {
    fs::create_directories(root_ / "dev/serial/by-id");
    // The target counts from the link's own folder: two levels up from dev/serial/by-id is dev.
    // The node need not exist yet.
    fs::create_symlink("../../" + name, root_ / "dev/serial/by-id" / link);
}

void SysfsTree::addProcConsole(const std::string& name, const std::string& number) {
    // Opened for appending, so each further console adds a line.
    std::ofstream(root_ / "proc/consoles", std::ios::app)
        << name << "                -W- (EC  p a)    " << number << "\n";
    Write(root_ / "dev" / name, "");
}

void SysfsTree::addActiveConsole(const std::string& name, const std::string& number) {
    fs::create_directories(root_ / "sys/class/tty/console");
    Write(root_ / "sys/class/tty/console/active", name);
    if (fs::exists(root_ / "sys/class/tty" / name))
        Write(root_ / "sys/class/tty" / name / "dev", number);
    Write(root_ / "dev" / name, "");
}

void SysfsTree::removeDevNode(const std::string& name) {
    fs::remove(root_ / "dev" / name);
}

void SysfsTree::setLatencyTimer(const std::string& name, const std::string& text) {
    Write(root_ / "sys/class/tty" / name / "device/latency_timer", text);
}

void SysfsTree::removeTty(const std::string& name) {
    // Removes the class symlink alone; the device folder it points to stays.
    fs::remove(root_ / "sys/class/tty" / name);
}

void SysfsTree::addSystemFile(const std::string& path) {
    fs::create_directories((root_ / path).parent_path());
    Write(root_ / path, "");
}
