/*
 * Maps COM numbers to devices and words the outcome for users. Resolve fills one PortTarget: where
 * COM names are devices it looks the name up in the system's list, elsewhere a set variable wins
 * over the n-th entry of the ordered list. A Machine carries the listing through one call, so that
 * all names of a batch are judged by the same ports. Between calls only the last adapter of each
 * name is kept, in a static map under a mutex. The text functions at the end read a filled target
 * and look nothing up on the machine.
 */
#include "link/ports/port_names.h"

#include "link/texts/adapter_advice.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace {

constexpr int kLastComNumber = 255;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Natural order: runs of digits compare by value, everything else by character.
bool NaturalLess(const std::string& a, const std::string& b) {
    // Example: "ttyUSB2" and "ttyUSB10" match up to the digits, then "2" is shorter than "10" and
    // sorts first, where a plain string comparison would put "10" first.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t iEnd = a.find_first_not_of("0123456789", i);
            const std::size_t jEnd = b.find_first_not_of("0123456789", j);
            std::string x = a.substr(i, iEnd == std::string::npos ? std::string::npos : iEnd - i);
            std::string y = b.substr(j, jEnd == std::string::npos ? std::string::npos : jEnd - j);
            // Without leading zeros the longer run is the larger number, so no conversion is
            // needed and a run of any length cannot overflow. A run of zeros only has no other
            // digit to find; min() then erases it whole, and zero becomes the empty string.
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
            i = iEnd == std::string::npos ? a.size() : iEnd;
            j = jEnd == std::string::npos ? b.size() : jEnd;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name is used up here; the one with less left sorts first, "ttyS" before "ttyS0". Names
    // differing only in leading zeros, "ttyS01" and "ttyS1", count as equal.
    return a.size() - i < b.size() - j;
}

// "FTDI FT232R USB UART, serial A10K1234": what the system says of the adapter.
std::string Details(const PortCandidate& port) {
    std::string text = port.manufacturer;
    // A description that merely repeats the manufacturer is left out, so the text does not say the
    // same thing twice.
    if (!port.description.empty() && port.description != text)
        text += (text.empty() ? "" : " ") + port.description;
    if (!port.serialNumber.empty())
        text += (text.empty() ? "serial " : ", serial ") + port.serialNumber;
    return text;
}

std::string Origin(const PortCandidate& port) {
    std::string origin =
        (IsUsbAdapterName(port.name) ? "USB adapter " : "on-board port ") + port.devicePath;
    if (!port.byIdPath.empty())
        origin += " = " + port.byIdPath;
    if (const std::string details = Details(port); !details.empty())
        origin += " (" + details + ")";
    return origin;
}

// "/dev/ttyS0 is this machine's console" when the path leads to it, else empty.
std::string ConsoleWarning(const std::string& path, const platform::PortRoots& roots) {
    const std::string console = platform::ConsoleOf(path, roots);
    return console.empty() ? std::string() : console + " is this machine's console";
}

// RAVELIN_COMn may name a link (/dev/serial/by-id/...): open what it leads to, so that
// the lock and the messages name the device itself.
void FromVariable(const std::string& variable, const std::string& path,
                  const platform::PortRoots& roots, PortTarget& target) {
    target.choice = PortChoice::Variable;
    target.devicePath = path;
    target.origin = variable + "=" + path;
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        // canonical() follows the whole chain of links to the real node. The error_code form
        // reports failure in `error` instead of throwing; the target then keeps the path as the
        // variable gave it.
        const std::filesystem::path real = std::filesystem::canonical(path, error);
        if (!error) { // a dangling link: opening it says "no such device" with its name
            target.linkPath = path;
            target.devicePath = real.string();
            target.origin += " = " + target.devicePath;
        }
    }
    // Checked after the link is resolved, so the test is made on the device's own path. The port
    // is still opened: a variable is an explicit choice, and the user only gets the warning.
    target.warning = ConsoleWarning(target.devicePath, roots);
    if (!target.warning.empty())
        target.origin += " (warning: " + target.warning + ")";
}

} // namespace

std::vector<PortCandidate> OrderComPorts(std::vector<PortCandidate> ports) {
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortCandidate& a, const PortCandidate& b) {
                         // The group decides before the name does. With ttyS0, ttyUSB10 and
                         // ttyUSB2 the order is ttyUSB2, ttyUSB10, ttyS0, which become COM1, COM2
                         // and COM3.
                         if (IsUsbAdapterName(a.name) != IsUsbAdapterName(b.name))
                             return IsUsbAdapterName(a.name);
                         return NaturalLess(a.name, b.name);
                     });
    return ports;
}

namespace {

// What the machine offers, looked at once for all names: `ports` is listed only when a
// name has no variable of its own.
struct Machine {
    platform::PortRoots roots;
    std::optional<std::vector<PortCandidate>> ports;
    bool listed = false; // the ports were listed here, not handed in
    // Unset until first asked for; an empty string is already an answer, namely that brltty is not
    // installed.
    std::optional<std::string> brltty;
};

// Takes entry number - 1 of the ordered list. For names that lead nowhere devicePath stays empty,
// which is how callers tell that there is nothing to open.
void FromListing(int number, Machine& machine, PortTarget& target) {
    if (!machine.ports) {
        machine.ports = OrderComPorts(platform::ListSerialPorts(machine.roots));
        machine.listed = true;
    }
    const std::vector<PortCandidate>& ports = *machine.ports;
    // Counted before the range check, because HowChosen also reports the number of ports for a
    // name that has none.
    target.ports = ports.size();
    target.adapters = static_cast<std::size_t>(std::count_if(
        ports.begin(), ports.end(), [](const PortCandidate& p) { return IsUsbAdapterName(p.name); }));
    // `choice` keeps its default None here. The test for number < 1 comes first, so the cast to an
    // unsigned type never sees a negative value.
    if (number < 1 || static_cast<std::size_t>(number) > ports.size()) {
        target.origin = "no device";
        return;
    }
    target.port = ports[static_cast<std::size_t>(number - 1)];
    // The console keeps its place in the numbering instead of being skipped, so the ports after it
    // do not move up. `port` is already filled in, since NoDeviceMessage and HowChosen take the
    // console's path from there.
    if (target.port.console) {
        // A frame sent here lands on the kernel's console: only a variable naming it opens it.
        target.choice = PortChoice::Console;
        target.origin = target.port.devicePath + " is this machine's console, not used";
        return;
    }
    target.choice = IsUsbAdapterName(target.port.name) ? PortChoice::Adapter : PortChoice::OnBoard;
    target.devicePath = target.port.devicePath;
    target.origin = Origin(target.port);
}

// Windows: COMn opens COMn whether the system lists it or not (a driver may leave it out);
// the list says what is behind it.
void FromSystem(Machine& machine, PortTarget& target) {
    // The list is used in the system's own order, as ports are found by name here and not by
    // position. `listed` stays false and `adapters` stays 0.
    if (!machine.ports)
        machine.ports = platform::ListSerialPorts(machine.roots);
    const std::vector<PortCandidate>& ports = *machine.ports;
    target.ports = ports.size();
    target.devicePath = target.comName;
    const auto listed = std::find_if(ports.begin(), ports.end(), [&](const PortCandidate& port) {
        return port.name == target.comName;
    });
    if (listed == ports.end()) {
        target.choice = PortChoice::Unlisted;
        target.origin = "not among the system's serial ports";
        return;
    }
    target.choice = PortChoice::SystemName;
    target.port = *listed;
    target.origin = "serial port " + (listed->kernelName.empty() ? listed->name : listed->kernelName);
    if (const std::string details = Details(*listed); !details.empty())
        target.origin += " (" + details + ")";
}

// The USB adapter each COM name last led to, per sysfs: an adapter that goes between a
// listing and Open (brltty takes it) is told from one that was never there.
std::string& LastListed(const std::string& sys, const std::string& comName) {
    // Lives as long as the process. The key joins sysfs root and COM name, so different roots do
    // not mix. A name seen for the first time gets an empty entry, and the returned reference
    // stays valid when others are added. Call it only with the mutex of CompareWithLastListing
    // held.
    static std::map<std::string, std::string> devices;
    return devices[sys + '\n' + comName];
}

void CompareWithLastListing(Machine& machine, PortTarget& target) {
    // A list handed in by the caller may be older than the last one made here, so it neither
    // reports an adapter as gone nor changes what is remembered.
    if (!machine.listed)
        return;
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    std::string& last = LastListed(machine.roots.sys, target.comName);
    const std::vector<PortCandidate>& ports = *machine.ports;
    // Searches the whole list, not just this name's entry: an adapter that only moved from COM1 to
    // COM2 is still there and not gone. This must run before `last` is overwritten below.
    if (!last.empty() && std::none_of(ports.begin(), ports.end(), [&](const PortCandidate& p) {
            return p.devicePath == last;
        }))
        target.gone = last;
    // Only an adapter replaces the remembered one. If /dev/ttyUSB0 vanishes and COM1 falls to
    // /dev/ttyS0, `last` stays, and later listings go on reporting it as gone until it returns or
    // another adapter takes the name.
    if (target.choice == PortChoice::Adapter)
        last = target.devicePath;
    if (target.choice == PortChoice::Adapter || !target.gone.empty()) {
        // Looked up at most once per Machine, and not at all when no adapter is involved.
        if (!machine.brltty)
            machine.brltty = platform::BrlttyInstalled(machine.roots);
        target.brltty = *machine.brltty;
    }
}

PortTarget Resolve(int number, Machine& machine) {
    PortTarget target;
    target.comName = "COM" + std::to_string(number);
    if (platform::ComNamesAreDevices()) {
        FromSystem(machine, target);
        return target;
    }
    const std::string variable = "RAVELIN_" + target.comName;
    // A variable set to the empty string counts as unset. With a variable the listing is not
    // touched, so the counts in the target stay 0 and the remembered adapter stays as it was.
    if (const char* path = std::getenv(variable.c_str()); path && *path)
        FromVariable(variable, path, machine.roots, target);
    else {
        FromListing(number, machine, target);
        CompareWithLastListing(machine, target);
    }
    return target;
}

std::vector<PortTarget> ResolveAll(int count, Machine& machine) {
    std::vector<PortTarget> targets;
    for (int number = 1; number <= count; ++number)
        targets.push_back(Resolve(number, machine));
    return targets;
}

} // namespace

int ComNumber(const std::string& name) {
    // Three letters and one to three digits; the limit also keeps the number below 1000, so the
    // sum cannot overflow.
    if (name.size() < 4 || name.size() > 6)
        return 0;
    // The cast matters: toupper() and isdigit() are undefined for negative values, which a plain
    // char above 127 may have.
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    // A leading zero is refused so that each port has one spelling: "COM7" gives 7, "COM07" gives
    // 0.
    return number >= 1 && number <= kLastComNumber && name[3] != '0' ? number : 0;
}

std::vector<std::string> FurtherComNames(int after) {
    std::vector<std::string> names;
    if (platform::ComNamesAreDevices()) {
        // Names that are not COMn give 0 and drop out. The name is rebuilt from its number, so
        // "com7" is listed as "COM7".
        for (const PortCandidate& port : platform::ListSerialPorts()) // in number order
            if (ComNumber(port.name) > after)
                names.push_back("COM" + std::to_string(ComNumber(port.name)));
        return names;
    }
    for (int number = after + 1; number <= kLastComNumber; ++number) {
        const std::string name = "COM" + std::to_string(number);
        if (const char* path = std::getenv(("RAVELIN_" + name).c_str()); path && *path)
            names.push_back(name);
    }
    return names;
}

PortTarget ResolveComPort(int number, const platform::PortRoots& roots) {
    // A new Machine for each call means a new listing, so an adapter plugged in since the last
    // call is found.
    Machine machine{roots, std::nullopt, false, std::nullopt};
    return Resolve(number, machine);
}

std::vector<PortTarget> ResolveComPorts(int count, const platform::PortRoots& roots) {
    Machine machine{roots, std::nullopt, false, std::nullopt};
    return ResolveAll(count, machine);
}

std::vector<PortTarget> ResolveComPorts(int count, const std::vector<PortCandidate>& listed) {
    // `ports` is already set, so FromListing takes the order as given and does not sort again. The
    // default roots serve the console check on variables.
    Machine machine{{}, listed, false, std::nullopt};
    return ResolveAll(count, machine);
}

PortTarget ResolveDevicePath(const std::string& path, const platform::PortRoots& roots) {
    // The path is neither checked for existence nor followed if it is a link; comName and
    // devicePath both keep it as typed.
    PortTarget target;
    target.comName = path;
    target.devicePath = path;
    target.origin = "given by path";
    target.choice = PortChoice::SystemName; // the name is the device
    if (!platform::ComNamesAreDevices())
        target.warning = ConsoleWarning(path, roots);
    return target;
}

std::string NoDeviceMessage(const PortTarget& target) {
    const std::string variable = "RAVELIN_" + target.comName;
    // devicePath is empty for a console, hence port.devicePath. Naming the console in the variable
    // works because FromVariable warns but does not refuse.
    if (target.choice == PortChoice::Console)
        return target.comName + ": " + target.origin + " (set " + variable +
               " to the device to use instead, or to " + target.port.devicePath +
               " to use the console anyway)" + serial_text::GoneAdapterAdvice(target);
    return target.comName + ": no device (no serial port found for " + target.comName + "; set " +
           variable + " to a device path such as /dev/ttyUSB0)" +
           serial_text::GoneAdapterAdvice(target);
}

bool IsUsbAdapterName(const std::string& name) {
    // rfind() from position 0 can match only at the start, which makes it a prefix test: "ttyUSB0"
    // passes, "myttyUSB0" does not.
    return name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
}

std::string PortToolTip(const PortTarget& target) {
    return target.comName + ": " + target.origin;
}

std::string ShownPath(const PortTarget& target) {
    if (target.linkPath.empty())
        return target.devicePath;
    return target.devicePath + " = " + target.linkPath;
}

std::string HowChosen(const PortTarget& target) {
    // Adds the plural: 1 gives "1 serial port", 0 gives "0 serial ports".
    const auto count = [](std::size_t n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    switch (target.choice) {
    case PortChoice::Variable:
        return "set by RAVELIN_" + target.comName;
    case PortChoice::Adapter:
        return "USB adapter" + (target.adapters > 1 ? "; " + count(target.adapters, "USB adapter") +
                                                          " found, in name order"
                                                    : std::string("; the only one found"));
    case PortChoice::OnBoard:
        return "on-board port; " +
               (target.adapters == 0
                    ? std::string("no USB adapter found")
                    : "USB adapters come first (" + std::to_string(target.adapters) + " found)");
    case PortChoice::None:
        return "no device: " + count(target.ports, "serial port") + " found";
    case PortChoice::Console:
        return target.port.devicePath + " is this machine's console, not used";
    case PortChoice::SystemName:
        return "the system's own COM name";
    case PortChoice::Unlisted:
        return "the system's own COM name; the system lists no such port";
    }
    return {};
}

std::string OpenedNote(const PortTarget& target) {
    // Example: RAVELIN_COM1 set to the console gives "COM1 = /dev/ttyS0 (set by RAVELIN_COM1;
    // warning: /dev/ttyS0 is this machine's console)".
    const std::string warning = target.warning.empty() ? "" : "; warning: " + target.warning;
    return target.comName + " = " + ShownPath(target) + " (" + HowChosen(target) + warning + ")";
}
