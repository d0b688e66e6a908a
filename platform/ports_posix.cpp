// Serial ports on POSIX: the ttys in sysfs that have a driver behind them, described from
// the USB device they hang off, with their names under /dev/serial/by-id.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Basename(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return {};
    std::string out(real);
    ::free(real);
    return out;
}

std::string FirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Where a link points, as written ("../../bus/usb-serial/drivers/ftdi_sio"); empty if none.
std::string LinkTarget(const std::string& path) {
    char target[512];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// Device name ("ttyUSB0") to its stable name under /dev/serial/by-id.
std::map<std::string, std::string> ByIdNames(const std::string& dev) {
    std::map<std::string, std::string> names;
    const std::string folder = dev + "/serial/by-id";
    std::vector<std::string> links = Entries(folder);
    std::sort(links.begin(), links.end());
    for (const std::string& link : links) {
        const std::string target = LinkTarget(folder + "/" + link);
        if (!target.empty())
            names.emplace(Basename(target), folder + "/" + link);
    }
    return names;
}

// The USB device above a tty's device: the first folder upwards that has an idVendor.
void DescribeUsb(const std::string& deviceFolder, SerialPort& port) {
    for (std::string folder = deviceFolder; !folder.empty(); folder = Parent(folder)) {
        if (::access((folder + "/idVendor").c_str(), F_OK) != 0)
            continue;
        port.description = FirstLine(folder + "/product");
        port.manufacturer = FirstLine(folder + "/manufacturer");
        port.serialNumber = FirstLine(folder + "/serial");
        return;
    }
}

// 8250-type drivers register every possible port; only those whose UART answers are real.
bool IsEightTwoFiftyDriver(const std::string& driver, const std::string& name) {
    return driver == "serial8250" || (driver == "port" && name.rfind("ttyS", 0) == 0);
}

// The serial core says in sysfs which UART it found (0 is none): no need to open the
// device, which would raise its modem lines. Kernels without the attribute get the ioctl.
bool UartAnswers(const std::string& classEntry, const std::string& devicePath) {
    if (std::ifstream typeFile(classEntry + "/type"); typeFile) {
        int type = PORT_UNKNOWN;
        return typeFile >> type && type != PORT_UNKNOWN;
    }
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == EACCES || errno == EBUSY; // there, only not ours to look at
    serial_struct info{};
    const bool answers = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return answers;
}

} // namespace

bool ComNamesAreDevices() {
    return false;
}

std::vector<SerialPort> ListSerialPorts(const PortRoots& roots) {
    std::vector<SerialPort> ports;
    const std::string classFolder = roots.sys + "/class/tty";
    std::map<std::string, std::string> byId;
    bool byIdRead = false;
    for (const std::string& name : Entries(classFolder)) {
        const std::string device = classFolder + "/" + name + "/device";
        // Virtual terminals and ptys have no device, so no driver.
        const std::string driver = Basename(LinkTarget(device + "/driver"));
        if (driver.empty())
            continue;
        SerialPort port{name, roots.dev + "/" + name, {}, {}, {}, {}};
        if (IsEightTwoFiftyDriver(driver, name) &&
            !UartAnswers(classFolder + "/" + name, port.devicePath))
            continue;
        DescribeUsb(RealPath(device), port);
        if (!byIdRead) {
            byId = ByIdNames(roots.dev);
            byIdRead = true;
        }
        if (const auto link = byId.find(name); link != byId.end())
            port.byIdPath = link->second;
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(),
              [](const SerialPort& a, const SerialPort& b) { return a.name < b.name; });
    return ports;
}

} // namespace platform
