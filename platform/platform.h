// What differs between POSIX and Windows for the serial component and the dialog layer,
// behind one small interface. CMake compiles *_posix.cpp or *_win.cpp; nothing here
// needs Qt, so the Windows files build with the Win32 API and the standard library alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// QSerialPort::handle(): a descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;

template <typename Native>
Handle ToHandle(Native native) {
    if constexpr (std::is_pointer_v<Native>)
        return reinterpret_cast<Handle>(native);
    else
        return static_cast<Handle>(native);
}

// --- The open line (line_*.cpp) ---

struct PullResult {
    bool supported = true; // false: the platform cannot read beside Qt; ask Qt instead
    std::string lost;      // non-empty: the line is gone, and why
};
// Appends to `into` the bytes the system already holds for the line, without waiting, and
// at most `max` of them: a device that sends as fast as they are read never ends the pull.
PullResult PullQueued(Handle handle, std::string& into, std::size_t max);

// The line shows a hang-up (pty master closed, adapter pulled) right now.
bool HungUp(Handle handle);

// The system's error code of the last failed call on this thread (errno, GetLastError).
int LastErrorCode();
// The code says only that a non-blocking read found nothing: the line is fine.
bool WouldBlock(int code);

// Waits until the driver has sent what was written; the reason when the line is gone.
std::string DrainOutput(Handle handle);

bool IsPseudoTerminal(Handle handle);
// Takes the open device for this descriptor alone, by whatever name it was opened (an
// advisory flock, which root does not bypass); false when another open holds it. True where
// the system opens ports exclusively anyway.
bool LockOpenDevice(Handle handle);
// Clears a stick (mark/space) parity bit that Qt's even and odd parity leave set.
void ClearStickParity(Handle handle);

// --- Devices and who holds them (holder_*.cpp) ---

// The process holding the device (a flock, else the process table), 0 when unknown. Lock
// files are the serial line's own business (link/serial/lock_file_posix.h).
long PortHolder(const std::string& devicePath);

// The name to open a device by. Serial programs lock "/dev/x/y" as LCK..x_y, and messages and
// the journal show the name as UTF-8, so a path that is not valid UTF-8, or whose lock file
// name would pass the system's 255 bytes, is opened by another node of the same device under /dev.
// `problem` says why there is none ("no such device (...)", "... lock file name ..."); `path` is
// then empty.
struct OpenName {
    std::string path;
    std::string problem;
};
OpenName NameToOpen(const std::string& devicePath);
// We may open the device for reading and writing, as far as its permissions go.
bool MayReadWrite(const std::string& devicePath);

// A device file's owner, group and permission bits, for the permission message.
struct DeviceAccess {
    bool known = false; // false where the system has no such thing, or the file is not there
    std::string owner;  // "root"
    std::string group;  // "dialout"
    unsigned mode = 0;  // 0660
};
DeviceAccess AccessOf(const std::string& devicePath);

// --- Port names (ports_*.cpp) ---

// COMn names a device by itself (Windows); elsewhere Ravelin maps it onto the machine's ports.
bool ComNamesAreDevices();

// One serial port of the machine as the system lists it.
struct SerialPort {
    std::string name;         // "ttyUSB0"
    std::string devicePath;   // "/dev/ttyUSB0"
    std::string description;  // the adapter's product text, may be empty
    std::string manufacturer; // may be empty
    std::string serialNumber; // may be empty
    std::string byIdPath;     // "/dev/serial/by-id/usb-FTDI_...", empty when there is none
    bool console = false;     // the kernel writes its console to it: no COM name opens it
    std::string kernelName;   // Windows: the system's device behind the COM name
                              // (\Device\Serial0), else empty
};

// Where the system describes its ports; tests point these at a tree of their own.
struct PortRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
    std::string proc = "/proc";
    std::string files = ""; // what /usr, /lib and /etc are under: "" for the system's own
};

// The serial ports with hardware behind them: USB and ACM adapters, and on-board UARTs
// that answer as one. Windows: the COM names the system lists (SERIALCOMM), with the device
// manager's friendly name where it has one, in COM order.
std::vector<SerialPort> ListSerialPorts(const PortRoots& roots = {});

// When `devicePath` is (another name of) a tty the kernel uses as its console
// (/sys/class/tty/console/active, /proc/consoles), that tty as /dev names it ("/dev/ttyS0");
// else empty. Looks at the file's device number, never opens it; where the path leads to no
// node (a container's minimal /dev), at the console's name.
std::string ConsoleOf(const std::string& devicePath, const PortRoots& roots = {});

// --- What the system does to USB adapters (adapter_*.cpp) ---

// An FTDI adapter (driver ftdi_sio) holds a short chunk of what it receives for up to its
// latency timer before it passes it on.
struct LatencyTimer {
    int ms = 0;       // 0: no FTDI adapter behind the tty, or its timer cannot be read
    std::string path; // where it is set: "/sys/bus/usb-serial/devices/ttyUSB0/latency_timer"
};
LatencyTimer FtdiLatencyTimer(const std::string& ttyName, const PortRoots& roots = {});

// Where brltty is installed ("/usr/bin/brltty", else its udev rule), empty where it is not:
// it takes some USB serial adapters for braille displays as soon as they are plugged in, and
// their tty goes away.
std::string BrlttyInstalled(const PortRoots& roots = {});

// --- This process (process_*.cpp) ---

long OwnProcessId();
// 32 random bits from the system, as std::random_device gives them.
std::uint32_t RandomWord();
// A process's program name ("ModemManager"), empty when it cannot be seen.
std::string ProgramName(long pid);
// The executable's own name without folder and extension ("Ravelin"); empty if unknown.
std::string ExecutableName();

// The systems a user's text can be written for (help texts), and the one this build is for.
enum class System { Posix, Windows };
System ThisSystem();

} // namespace platform
