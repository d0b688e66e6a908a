// The Windows side of the platform seam, run under wine: no Qt and no GoogleTest there,
// so each check prints what broke and the exit code counts the failures.
#include "platform/config_files.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "link/texts/access_advice.h"
#include "link/ports/port_names.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

// Check adds to this count, and main turns it into the last printed line and the exit code.
int failures = 0;

// A failed check is only counted and the run goes on, so a caller must itself guard any later step
// that relies on the condition.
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
    // The suffix is 8 characters long. The size test comes first because size() - 8 would wrap
    // around on a shorter string and make substr throw.
    Check(state.size() > 8 && state.substr(state.size() - 8) == "\\Ravelin",
          "the state folder is Ravelin under LOCALAPPDATA");
    char temp[MAX_PATH];
    // GetTempPathA returns the length without the NUL, and the path ends in a backslash, so the
    // folder name can follow directly. Two nested levels are made below it, and the cleanup
    // removes them innermost first, since RemoveDirectoryA takes only empty folders.
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp, length) + "ravelin-win-check\\a\\b";
    Check(platform::MakeFolders(folder).empty(), "MakeFolders makes nested folders");
    Check(platform::MakeFolders(folder).empty(), "MakeFolders takes a folder that is there");
    const std::string path = folder + "/journal.jsonl";
    {
        // The block ends this object's life before the file is read back and deleted.
        platform::AppendFile file;
        Check(file.open(path, platform::Guard::OwnFolder).empty(), "a new file opens to append");
        Check(file.endsLine(), "an empty file ends its line");
        // The second append deliberately leaves its line without a newline. The checks that follow
        // depend on it: endsLine must turn false, and appendLine must supply the missing newline
        // before its own text.
        Check(file.append("{\"a\":1}\n").empty() && file.append("{\"b\"").empty(), "appends");
        Check(!file.endsLine(), "a line without its end is seen");
        Check(file.isAt(path), "the path names the open file");
        Check(file.appendLine("{\"c\":3}\n").empty() && file.endsLine(), "a line is appended");
    }
    {
        // Read back: the line left unended was ended before the next one.
        std::FILE* in = std::fopen(path.c_str(), "rb");
        char text[64] = {};
        // If the file can't be opened, got stays 0 and the comparison below fails as an ordinary
        // check. The expected text is 21 bytes, well within the 63 read at most; binary mode would
        // let a stray carriage return show up.
        const std::size_t got = in != nullptr ? std::fread(text, 1, sizeof text - 1, in) : 0;
        if (in != nullptr)
            std::fclose(in);
        Check(std::string(text, got) == "{\"a\":1}\n{\"b\"\n{\"c\":3}\n",
              "appendLine ends a line left unended, under its lock");
    }
    // Three shapes of device name: a bare reserved one, one with an extension like the journal's,
    // and a pipe path.
    for (const char* device : {"NUL", "nul.jsonl", "\\\\.\\pipe\\ravelin-check"}) {
        platform::AppendFile file;
        Check(!file.open(device, platform::Guard::OwnFile).empty(),
              (std::string("a device is refused: ") + device).c_str());
    }
    ::DeleteFileA(path.c_str());
    Check(!platform::AppendFile().isAt(path), "a deleted file is no longer at its path");
    ::RemoveDirectoryA(folder.c_str());
    ::RemoveDirectoryA((std::string(temp, length) + "ravelin-win-check\\a").c_str());
    ::RemoveDirectoryA((std::string(temp, length) + "ravelin-win-check").c_str());
    std::printf("ErrorText(ERROR_DISK_FULL): \"%s\"\n", platform::ErrorText(ERROR_DISK_FULL).c_str());
    // Leaving out the first letter accepts both "Disk" and "disk".
    Check(platform::ErrorText(ERROR_DISK_FULL).find("isk") != std::string::npos,
          "ErrorText is the system's text");
    Check(platform::NativePath("C:/a/b") == "C:\\a\\b", "NativePath uses backslashes");
}

// What the system says of its ports, as mingw_check.sh wrote it into the prefix: SERIALCOMM
// lists \Device\Serial0=COM1, \Device\VCP0=com10 and \Device\VCP1=COM3; the device
// manager knows COM1 ("(Standard port types)"), COM3 (FTDI) and COM4, which is not listed,
// in the Ports class, and COM10 as a modem with the COM port interface.
void CheckListing() {
    const std::vector<platform::SerialPort> listed = platform::ListSerialPorts();
    std::string names;
    for (const platform::SerialPort& port : listed)
        names += port.name + "=" + port.kernelName + "|" + port.description + "|" +
                 port.manufacturer + " ";
    std::printf("ListSerialPorts: %s\n", names.c_str());
    // COM10 follows COM3, so the order is by number, not by text. COM4 is absent because
    // SERIALCOMM does not list it, and COM1's generic maker comes out as an empty field.
    Check(names == "COM1=\\Device\\Serial0|Communications Port (COM1)| "
                   "COM3=\\Device\\VCP1|USB Serial Port (COM3)|FTDI "
                   "COM10=\\Device\\VCP0|USB Modem (COM10)|Acme ",
          "SERIALCOMM's ports in COM order, in capitals, with the device manager's names");
    Check(listed.size() == 3 && listed[1].devicePath == "COM3", "a listed port opens by its name");
    // COMn opens COMn, listed or not; the list says what is behind it.
    const std::vector<PortTarget> ports = ResolveComPorts(4);
    Check(ports.size() == 4, "COM1..COM4");
    // The loop below indexes rows by port, so any count other than four must stop here; more ports
    // would read past the table. Only this function ends, and main carries on.
    if (ports.size() != 4)
        return;
    struct Row {
        PortChoice choice;
        const char* toolTip;
        const char* note;
    };
    // Row i belongs to COM(i + 1). COM4 is expected as Unlisted although the device manager knows
    // it: the SERIALCOMM list decides. A maker's name, where there is one, precedes the
    // description, as in COM3's tooltip.
    const Row rows[] = {
        {PortChoice::SystemName,
         "COM1: serial port \\Device\\Serial0 (Communications Port (COM1))",
         "COM1 = COM1 (the system's own COM name)"},
        {PortChoice::Unlisted, "COM2: not among the system's serial ports",
         "COM2 = COM2 (the system's own COM name; the system lists no such port)"},
        {PortChoice::SystemName, "COM3: serial port \\Device\\VCP1 (FTDI USB Serial Port (COM3))",
         "COM3 = COM3 (the system's own COM name)"},
        {PortChoice::Unlisted, "COM4: not among the system's serial ports",
         "COM4 = COM4 (the system's own COM name; the system lists no such port)"},
    };
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const std::string com = "COM" + std::to_string(i + 1);
        std::printf("%s: \"%s\"\n", com.c_str(), PortToolTip(ports[i]).c_str());
        Check(ports[i].devicePath == com, (com + " opens " + com).c_str());
        Check(ports[i].choice == rows[i].choice, (com + ": listed or not").c_str());
        Check(PortToolTip(ports[i]) == rows[i].toolTip, (com + ": the tooltip").c_str());
        Check(OpenedNote(ports[i]) == rows[i].note, (com + ": the note after Open").c_str());
        // The count covers COM1, COM3 and COM10, so it is 3 on the unlisted rows too, and includes
        // a port beyond the four resolved.
        Check(ports[i].ports == 3, (com + ": the system's three ports counted").c_str());
    }
}

} // namespace

// The configuration folder and its files: one replaced whole, read back, and what is refused.
void CheckConfigFiles() {
    const std::string config = platform::ConfigFolder();
    std::printf("ConfigFolder: \"%s\"\n", config.c_str());
    Check(config.size() > 8 && config.substr(config.size() - 8) == "\\Ravelin",
          "the configuration folder is Ravelin under APPDATA");
    char temp[MAX_PATH];
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp, length) + "ravelin-config-check";
    Check(platform::MakeFolders(folder).empty(), "the folder is made");
    const std::string path = folder + "\\profiles.ini";
    Check(platform::ReadOwnFile(path, 64).missing, "a file not there is missing");
    Check(platform::ReplaceOwnFile(path, "[a]\r\nport = COM1\r\n").empty(), "a new file is written");
    // The new text is 4 bytes against the 18 before it, so any remainder of the old contents would
    // show when the file is read back.
    Check(platform::ReplaceOwnFile(path, "[b]\n").empty(), "a file is replaced");
    const platform::ReadFile read = platform::ReadOwnFile(path, 64);
    Check(read.refused.empty() && !read.missing && read.text == "[b]\n", "it reads back");
    // The file holds 4 bytes, so a limit of 2 must give a refusal with its reason rather than a
    // shortened text.
    Check(platform::ReadOwnFile(path, 2).refused == "it is larger than 2 bytes",
          "a file larger than asked is refused");
    Check(platform::ReadOwnFile(folder, 64).refused == "it is not a plain file",
          "a folder is refused");
    WIN32_FIND_DATAA found{};
    int files = 0;
    const HANDLE search = ::FindFirstFileA((folder + "\\*.*").c_str(), &found);
    // The pattern also matches the "." and ".." entries, which are directories and add nothing. A
    // temporary file left by ReplaceOwnFile would raise the count to 2, and a failed search leaves
    // it at 0, so either fails the check.
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(search, &found))
        files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    if (search != INVALID_HANDLE_VALUE)
        ::FindClose(search);
    Check(files == 1, "nothing is left beside the file");
    ::DeleteFileA(path.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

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
    Check(!platform::AccessOf("COM1").known, "COM ports have no mode bits");
    std::string into;
    // Here the call must report itself unsupported and leave the buffer empty.
    const platform::PullResult pulled = platform::PullQueued(0, into, 4096);
    Check(!pulled.supported && into.empty(), "Input leaves reading to Qt");
    ::SetLastError(ERROR_ACCESS_DENIED);
    // The code is read while the arguments are evaluated, before Check can print anything that
    // might overwrite the thread's last error.
    Check(platform::LastErrorCode() == ERROR_ACCESS_DENIED, "LastErrorCode is GetLastError");
    // Of the two numbers, only the first appears in the text, as the pid.
    Check(serial_text::InUse(7, 8, "putty") == "in use by another program: putty (pid 7)",
          "a held port names its holder");
    CheckListing();
    CheckFiles();
    CheckConfigFiles();
    std::printf("%d failure(s)\n", failures);
    // The exit code is 0 or 1 however many checks failed; the number itself is only in the line
    // printed above.
    return failures == 0 ? 0 : 1;
}
