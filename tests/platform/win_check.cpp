// The Windows side of the platform seam, run under wine: no Qt and no GoogleTest there,
// so each check prints what broke and the exit code counts the failures.
#include "platform/files.h"
#include "platform/platform.h"
#include "link/access_advice.h"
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

// The journal's files: the state folder, folders made, whole lines appended, a path checked.
void CheckFiles() {
    const std::string state = platform::StateFolder();
    std::printf("StateFolder: \"%s\"\n", state.c_str());
    Check(state.size() > 8 && state.substr(state.size() - 8) == "\\Ravelin",
          "the state folder is Ravelin under LOCALAPPDATA");
    char temp[MAX_PATH];
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp, length) + "ravelin-win-check\\a\\b";
    Check(platform::MakeFolders(folder).empty(), "MakeFolders makes nested folders");
    Check(platform::MakeFolders(folder).empty(), "MakeFolders takes a folder that is there");
    const std::string path = folder + "/journal.jsonl";
    {
        platform::AppendFile file;
        Check(file.open(path, true).empty(), "a new file opens to append");
        Check(file.endsLine(), "an empty file ends its line");
        Check(file.append("{\"a\":1}\n").empty() && file.append("{\"b\"").empty(), "appends");
        Check(!file.endsLine(), "a line without its end is seen");
        Check(file.isAt(path), "the path names the open file");
    }
    ::DeleteFileA(path.c_str());
    Check(!platform::AppendFile().isAt(path), "a deleted file is no longer at its path");
    ::RemoveDirectoryA(folder.c_str());
    ::RemoveDirectoryA((std::string(temp, length) + "ravelin-win-check\\a").c_str());
    ::RemoveDirectoryA((std::string(temp, length) + "ravelin-win-check").c_str());
    std::printf("ErrorText(ERROR_DISK_FULL): \"%s\"\n", platform::ErrorText(ERROR_DISK_FULL).c_str());
    Check(platform::ErrorText(ERROR_DISK_FULL).find("isk") != std::string::npos,
          "ErrorText is the system's text");
    Check(platform::NativePath("C:/a/b") == "C:\\a\\b", "NativePath uses backslashes");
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
    CheckFiles();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
