// The open line on Windows: Qt owns the HANDLE and reads it overlapped.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

// Qt keeps an overlapped read pending on the HANDLE at all times; a read beside it would
// take bytes out of order. Qt's own waitForReadyRead does the work here.
PullResult PullQueued(Handle, std::string&, std::size_t) {
    return {false, {}};
}

// Qt reports a pulled adapter as a resource error of its own; there is no hang-up to poll.
bool HungUp(Handle) {
    return false;
}

int LastErrorCode() {
    return static_cast<int>(::GetLastError());
}

// Input never reads beside Qt here, so Qt's reads never find their bytes taken.
bool WouldBlock(int) {
    return false;
}

// Qt's write completion is taken as sent, as it is on Windows for every Qt program.
std::string DrainOutput(Handle) {
    return {};
}

bool IsPseudoTerminal(Handle) {
    return false;
}

// The DCB carries mark and space parity as values of their own: nothing sticks.
void ClearStickParity(Handle) {}

// Windows opens a COM port for one handle only.
bool LockOpenDevice(Handle) {
    return true;
}

} // namespace platform
