/*
 * Finds the device behind a COM number. Where COM names are devices the name is used as it is;
 * elsewhere an environment variable comes first, then the position in the ordered list of the
 * machine's ports. That list is built only when a number needs it and is shared within one
 * ResolveComPorts call. Nothing is cached between calls, so plugging in an adapter can change what
 * a number leads to.
 */
#include "serial/port_names.h"

#include "platform/platform.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// rfind with position 0 can match only at the start, which makes it a prefix test.
bool IsAdapter(const std::string& name) {
    return name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Natural order: runs of digits compare by value, everything else by character.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t iEnd = a.find_first_not_of("0123456789", i);
            const std::size_t jEnd = b.find_first_not_of("0123456789", j);
            // Both digit runs are taken whole. For ttyUSB2 and ttyUSB10 the loop gets here with
            // "2" and "10".
            std::string x = a.substr(i, iEnd == std::string::npos ? std::string::npos : iEnd - i);
            std::string y = b.substr(j, jEnd == std::string::npos ? std::string::npos : jEnd - j);
            // Leading zeros do not count. A run of zeros alone has no other digit to find, so
            // min() turns npos into the full length and the run becomes empty, the smallest value.
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            // Without leading zeros the longer run is the larger number, so "2" comes before "10".
            // Runs of equal length compare as text. Nothing is converted to an integer, so a long
            // run cannot overflow.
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
    // One name is used up: the one with nothing left comes first, as ttyS before ttyS1. Names that
    // differ only in leading zeros count as equal.
    return a.size() - i < b.size() - j;
}

std::vector<PortCandidate> SystemPorts() {
    std::vector<PortCandidate> ports;
    // availablePorts already leaves out the 8250 ports that have no UART behind them.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        std::string description = info.manufacturer().toStdString();
        const std::string product = info.description().toStdString();
        // A product text equal to the maker's is not repeated, and without a maker the product
        // stands alone with no leading space.
        if (!product.empty() && product != description)
            description += (description.empty() ? "" : " ") + product;
        ports.push_back(
            {info.portName().toStdString(), info.systemLocation().toStdString(), description});
    }
    return ports;
}

std::string Origin(const PortCandidate& port) {
    std::string origin =
        (IsAdapter(port.name) ? "USB adapter " : "on-board port ") + port.devicePath;
    if (!port.description.empty())
        origin += " (" + port.description + ")";
    return origin;
}

} // namespace

std::vector<PortCandidate> OrderComPorts(std::vector<PortCandidate> ports) {
    // The stable sort keeps names that compare equal in the order the system listed them.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortCandidate& a, const PortCandidate& b) {
                         if (IsAdapter(a.name) != IsAdapter(b.name))
                             return IsAdapter(a.name);
                         return NaturalLess(a.name, b.name);
                     });
    return ports;
}

namespace {

// `ports` is listed only when a name has no variable of its own.
PortTarget Resolve(int number, std::optional<std::vector<PortCandidate>>& ports) {
    PortTarget target;
    target.comName = "COM" + std::to_string(number);
    if (platform::ComNamesAreDevices()) {
        target.devicePath = target.comName;
        target.origin = target.comName;
        return target;
    }
    const std::string variable = "RAVELIN_" + target.comName;
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv(variable.c_str()); path && *path) {
        target.devicePath = path;
        target.origin = variable + "=" + path;
        return target;
    }
    if (!ports)
        ports = OrderComPorts(SystemPorts());
    // The position counts in the full list, whatever the variables say: with RAVELIN_COM1 set,
    // COM2 is still the second port. Testing for 1 first keeps 0 and negative numbers from
    // becoming huge indexes in the cast.
    if (number >= 1 && static_cast<std::size_t>(number) <= ports->size()) {
        const PortCandidate& port = (*ports)[static_cast<std::size_t>(number - 1)];
        target.devicePath = port.devicePath;
        target.origin = Origin(port);
        return target;
    }
    // The path stays empty, which is how callers can tell that nothing is behind the name.
    target.origin = "no device";
    return target;
}

} // namespace

PortTarget ResolveComPort(int number) {
    std::optional<std::vector<PortCandidate>> ports;
    return Resolve(number, ports);
}

// A count of 0 or less gives an empty result.
std::vector<PortTarget> ResolveComPorts(int count) {
    std::optional<std::vector<PortCandidate>> ports;
    std::vector<PortTarget> targets;
    for (int number = 1; number <= count; ++number)
        targets.push_back(Resolve(number, ports));
    return targets;
}
