#include "serial/comm_messages.h"

#include <filesystem>
#include <fstream>
#include <sys/types.h>
#include <unistd.h>

namespace serial_text {

namespace {

#ifndef _WIN32
// Qt's QSerialPort locks "/dev/pts/3" as LCK..pts_3 in the first usable lock folder.
long PidFromLockFile(const std::string& devicePath) {
    std::string name = devicePath.rfind("/dev/", 0) == 0 ? devicePath.substr(5) : devicePath;
    for (char& c : name)
        if (c == '/')
            c = '_';
    for (const char* dir :
         {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
        std::ifstream lock(std::string(dir) + "/LCK.." + name);
        long pid = 0;
        if (lock >> pid && pid > 0)
            return pid;
    }
    return 0;
}

// Processes of our own user (all, for root) with the device among their open files.
long PidFromProcFs(const std::string& devicePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const long self = static_cast<long>(::getpid());
    for (const auto& proc : fs::directory_iterator("/proc", ec)) {
        const std::string pidText = proc.path().filename().string();
        if (pidText.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(pidText) == self)
            continue;
        std::error_code fdError;
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd.path(), linkError).string() == devicePath)
                return std::stol(pidText);
        }
    }
    return 0;
}
#endif

bool Accessible(const std::string& devicePath) {
#ifdef _WIN32
    (void)devicePath;
    return false;
#else
    return ::access(devicePath.c_str(), R_OK | W_OK) == 0;
#endif
}

std::string InUse(long holder) {
#ifndef _WIN32
    if (holder == static_cast<long>(::getpid()))
        return "in use: this program has it open already (pid " + std::to_string(holder) + ")";
#endif
    if (holder != 0)
        return "in use by another program (pid " + std::to_string(holder) + ")";
    return "in use by another program";
}

} // namespace

std::string Where(const std::string& comName, const std::string& devicePath) {
    if (devicePath.empty() || devicePath == comName)
        return comName;
    return comName + " (" + devicePath + ")";
}

long HolderPid(const std::string& devicePath) {
#ifdef _WIN32
    (void)devicePath;
    return 0;
#else
    const long pid = PidFromLockFile(devicePath);
    return pid != 0 ? pid : PidFromProcFs(devicePath);
#endif
}

std::string OpenFailure(const std::string& comName, const std::string& devicePath,
                        QSerialPort::SerialPortError error, const QString& reason) {
    const std::string where = Where(comName, devicePath);
    const std::string why = reason.toStdString();
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return where + ": no such device (" + why + ")";
    case QSerialPort::PermissionError:
        // Qt reports a busy device and a held lock file as a permission error too:
        // when we may read and write the device, someone else has it.
        if (Accessible(devicePath))
            return where + ": " + InUse(HolderPid(devicePath)) + " (" + why + ")";
        return where + ": Permission denied" +
               (why == "Permission denied" ? "" : " (" + why + ")") +
               "; the user must be in the dialout group to use serial ports"
               " (sudo usermod -aG dialout $USER, then log in again)";
    case QSerialPort::NoError:
    case QSerialPort::OpenError:
    case QSerialPort::NotOpenError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::UnknownError:
    case QSerialPort::TimeoutError:
        break;
    }
    return where + ": cannot open the port (" + why + ")";
}

std::string Vanished(const std::string& comName, const std::string& devicePath,
                     const std::string& reason) {
    return Where(comName, devicePath) + ": the device has gone away (" + reason +
           "); the port has been closed";
}

} // namespace serial_text
