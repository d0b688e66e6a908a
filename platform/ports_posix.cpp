// Serial ports on POSIX: the ttys in sysfs that have a driver behind them, described from
// the USB device they hang off, with their names under /dev/serial/by-id.
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/serial.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// The files here are read with stdio, not file streams: a stream's first use builds the
// standard locale, a cost every port open would pay for a few short lines.

// The lines of a file, without their newlines; none when it cannot be read.
std::vector<std::string> Lines(const std::string& path, std::size_t most = SIZE_MAX) {
    std::vector<std::string> lines;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return lines;
    std::string line;
    bool inLine = false;
    for (int c; lines.size() < most && (c = std::getc(file)) != EOF;) {
        inLine = c != '\n';
        if (inLine) {
            line += static_cast<char>(c);
        } else {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (inLine && lines.size() < most)
        lines.push_back(std::move(line));
    std::fclose(file);
    return lines;
}

std::string FirstLine(const std::string& path) {
    std::vector<std::string> lines = Lines(path, 1);
    return lines.empty() ? std::string() : std::move(lines.front());
}

// The words of a line, split at white space.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : line + ' ') {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    return words;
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
    if (std::FILE* typeFile = std::fopen((classEntry + "/type").c_str(), "r")) {
        char text[32];
        const std::size_t n = std::fread(text, 1, sizeof text, typeFile);
        std::fclose(typeFile);
        const char* at = text;
        while (at < text + n && std::isspace(static_cast<unsigned char>(*at)) != 0)
            ++at;
        int type = PORT_UNKNOWN;
        const auto [end, error] = std::from_chars(at, text + n, type);
        return error == std::errc() && type != PORT_UNKNOWN;
    }
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == EACCES || errno == EBUSY; // there, only not ours to look at
    serial_struct info{};
    const bool answers = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return answers;
}

// A tty the kernel writes its console to: "ttyS0" and its device number "4:64".
struct ConsoleTty {
    std::string name;
    std::string number;
};

// /proc/consoles ("ttyS0  -W- (EC p a)  4:64") and /sys/class/tty/console/active
// ("tty0 ttyS0"): either may be missing (a container), so both are read.
std::vector<ConsoleTty> KernelConsoles(const PortRoots& roots) {
    std::vector<ConsoleTty> consoles;
    const auto known = [&consoles](const std::string& name) {
        for (const ConsoleTty& console : consoles)
            if (console.name == name)
                return true;
        return false;
    };
    const auto add = [&](const std::string& name, const std::string& number) {
        if (!name.empty() && !known(name))
            consoles.push_back({name, number});
    };
    for (const std::string& line : Lines(roots.proc + "/consoles")) {
        const std::vector<std::string> fields = Words(line);
        if (fields.empty())
            continue;
        const std::string& last = fields.size() > 1 ? fields.back() : std::string();
        add(fields.front(), last.find(':') != std::string::npos ? last : std::string());
    }
    // The first word of a console is kept: sysfs is asked only for one /proc did not name.
    for (const std::string& name : Words(FirstLine(roots.sys + "/class/tty/console/active")))
        if (!known(name))
            add(name, FirstLine(roots.sys + "/class/tty/" + name + "/dev"));
    return consoles;
}

// The same path written two ways ("/dev//ttyS0", "/dev/./ttyS0"): nothing is looked up.
bool SamePath(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// "4:64" for a character device, else empty.
std::string DeviceNumber(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return {};
    return std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
}

} // namespace

std::string ConsoleOf(const std::string& devicePath, const PortRoots& roots) {
    const std::vector<ConsoleTty> consoles = KernelConsoles(roots);
    if (consoles.empty())
        return {};
    const std::string number = DeviceNumber(devicePath);
    if (number == "5:1") // /dev/console: whichever of them the kernel writes to
        return devicePath;
    const std::string real = RealPath(devicePath);
    for (const ConsoleTty& console : consoles) {
        const std::string path = roots.dev + "/" + console.name;
        if ((!number.empty() && number == console.number) ||
            (!real.empty() && real == RealPath(path)))
            return path;
        // No node at all (a container's or a chroot's minimal /dev, the host's
        // /proc/consoles): the console's name is all there is to know it by.
        if (real.empty() && SamePath(devicePath, path))
            return path;
    }
    return {};
}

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
        SerialPort port{name, roots.dev + "/" + name, {}, {}, {}, {}, false, {}};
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
    for (const ConsoleTty& console : KernelConsoles(roots))
        for (SerialPort& port : ports)
            port.console = port.console || port.name == console.name;
    std::sort(ports.begin(), ports.end(),
              [](const SerialPort& a, const SerialPort& b) { return a.name < b.name; });
    return ports;
}

} // namespace platform
