// The Windows side of the platform seam, run under wine: no Qt and no GoogleTest there,
// so each check prints what broke and the exit code counts the failures.
#include "platform/platform.h"
#include "serial/access_advice.h"
#include "link/port_names.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

} // namespace

int main() {
    // The executable is built as win_check.exe: the name without folder or extension.
    const std::string name = platform::ExecutableName();
    std::printf("ExecutableName: \"%s\"\n", name.c_str());
    Check(name == "win_check", "ExecutableName is the image's stem");
    Check(platform::ProgramName(platform::OwnProcessId()) == "win_check",
          "ProgramName finds this process's image");
    Check(platform::ProgramName(0).empty(), "ProgramName of no process is empty");
    Check(platform::OwnProcessId() == static_cast<long>(::GetCurrentProcessId()),
          "OwnProcessId is this process");
    Check(platform::ComNamesAreDevices(), "COMn is a device name by itself");
    Check(platform::ListSerialPorts().empty(), "COMn needs no listing");
    Check(!platform::AccessOf("COM1").known, "COM ports have no mode bits");
    std::string into;
    const platform::PullResult pulled = platform::PullQueued(0, into, 4096);
    Check(!pulled.supported && into.empty(), "Input leaves reading to Qt");
    ::SetLastError(ERROR_ACCESS_DENIED);
    Check(platform::LastErrorCode() == ERROR_ACCESS_DENIED, "LastErrorCode is GetLastError");
    // COMn is the device itself: no listing, no variable, the name as the tooltip.
    const std::vector<PortTarget> ports = ResolveComPorts(2);
    Check(ports.size() == 2 && ports[1].devicePath == "COM2", "COM2 opens COM2");
    Check(ports.size() == 2 && ports[1].choice == PortChoice::SystemName, "COM2 is a system name");
    Check(ports.size() == 2 && PortToolTip(ports[0]) == "COM1: COM1", "the tooltip names COM1");
    Check(ports.size() == 2 && OpenedNote(ports[0]) == "COM1 = COM1 (the system's own COM name)",
          "the note after Open");
    Check(serial_text::InUse(7, 8, "putty") == "in use by another program: putty (pid 7)",
          "a held port names its holder");
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
