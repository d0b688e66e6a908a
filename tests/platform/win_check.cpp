// The Windows side of the platform seam, run under wine: no Qt and no GoogleTest there,
// so each check prints what broke and the exit code counts the failures.
#include "platform/platform.h"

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
    const platform::PullResult pulled = platform::PullQueued(0, into);
    Check(!pulled.supported && into.empty(), "Input leaves reading to Qt");
    ::SetLastError(ERROR_ACCESS_DENIED);
    Check(platform::LastErrorCode() == ERROR_ACCESS_DENIED, "LastErrorCode is GetLastError");
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
