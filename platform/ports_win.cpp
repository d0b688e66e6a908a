// Serial ports on Windows: COMn is the system's own name for the device. The system lists its
// ports under HARDWARE\DEVICEMAP\SERIALCOMM (the kernel's device name = "COMn"); the device
// manager knows a friendly name for those that belong to a device it installed.
#include "platform/platform.h"
#include "platform/wide_text_win.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <windows.h>
#include <setupapi.h>

namespace platform {
namespace {

// The Ports device class, and the interface every COM port driver registers.
const GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
const GUID kComPortInterface = {
    0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};

using win::Narrow;

// Registry text may or may not end in its terminator, and may hold several.
std::wstring RegistryText(const wchar_t* data, std::size_t bytes) {
    std::wstring text(data, bytes / sizeof(wchar_t));
    text.resize(std::min(text.find(L'\0'), text.size()));
    return text;
}

// "com3" and "COM3" are one name: the system ignores case, the lists do not.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Kernel device name ("\Device\Serial0") by COM name ("COM1").
std::map<std::wstring, std::wstring> SerialComm() {
    std::map<std::wstring, std::wstring> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                        &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        wchar_t data[256];
        DWORD nameSize = 256;
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        const LONG status = ::RegEnumValueW(key, index, name, &nameSize, nullptr, &type,
                                            reinterpret_cast<BYTE*>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue; // a value too long or not text names no port
        const std::wstring com = Upper(RegistryText(data, dataSize));
        if (!com.empty())
            ports.emplace(com, std::wstring(name, nameSize));
    }
    ::RegCloseKey(key);
    return ports;
}

std::wstring DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[512];
    DWORD type = 0;
    DWORD size = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                             reinterpret_cast<BYTE*>(text), sizeof text, &size) ||
        type != REG_SZ)
        return {};
    return RegistryText(text, size);
}

// The COM name the device's driver gave it: PortName in its hardware key.
std::wstring PortName(HDEVINFO set, SP_DEVINFO_DATA& device) {
    HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t text[256];
    DWORD type = 0;
    DWORD size = sizeof text;
    const bool read = ::RegQueryValueExW(key, L"PortName", nullptr, &type,
                                         reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
                      type == REG_SZ;
    ::RegCloseKey(key);
    return read ? Upper(RegistryText(text, size)) : std::wstring();
}

struct Described {
    std::wstring friendlyName;
    std::wstring manufacturer;
};

// What the device manager says of the devices behind COM names, by COM name: the Ports class
// and whatever registered the COM port interface (modems, some adapters).
void DescribeDevices(HDEVINFO set, std::map<std::wstring, Described>& into) {
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        const std::wstring com = PortName(set, device);
        if (com.empty() || into.count(com) != 0)
            continue;
        Described described{DeviceProperty(set, device, SPDRP_FRIENDLYNAME),
                            DeviceProperty(set, device, SPDRP_MFG)};
        if (described.friendlyName.empty())
            described.friendlyName = DeviceProperty(set, device, SPDRP_DEVICEDESC);
        // "(Standard port types)" is the class's placeholder, not a maker.
        if (!described.manufacturer.empty() && described.manufacturer.front() == L'(')
            described.manufacturer.clear();
        into.emplace(com, std::move(described));
    }
    ::SetupDiDestroyDeviceInfoList(set);
}

// COM2 before COM10.
int Number(const std::string& com) {
    int number = 0;
    for (std::size_t i = 3; i < com.size() && com[i] >= '0' && com[i] <= '9'; ++i)
        number = number * 10 + (com[i] - '0');
    return number;
}

} // namespace

bool ComNamesAreDevices() {
    return true;
}

std::vector<SerialPort> ListSerialPorts(const PortRoots&) {
    const std::map<std::wstring, std::wstring> listed = SerialComm();
    std::map<std::wstring, Described> described;
    if (!listed.empty()) {
        DescribeDevices(::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT),
                        described);
        DescribeDevices(::SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr,
                                               DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
                        described);
    }
    std::vector<SerialPort> ports;
    for (const auto& [com, kernelName] : listed) {
        SerialPort port;
        port.name = Narrow(com);
        port.devicePath = port.name;
        port.kernelName = Narrow(kernelName);
        if (const auto found = described.find(com); found != described.end()) {
            port.description = Narrow(found->second.friendlyName);
            port.manufacturer = Narrow(found->second.manufacturer);
        }
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(), [](const SerialPort& a, const SerialPort& b) {
        return Number(a.name) != Number(b.name) ? Number(a.name) < Number(b.name) : a.name < b.name;
    });
    return ports;
}

// The kernel console is a POSIX matter: COMn is never one.
std::string ConsoleOf(const std::string&, const PortRoots&) {
    return {};
}

} // namespace platform
