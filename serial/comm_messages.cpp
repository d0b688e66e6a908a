/*
 * Turns port errors into messages that start with the COM name and, where it adds something, the
 * device behind it. For an open that failed or was refused, the platform is also asked who holds
 * the device, so the text reflects the moment it is built. These functions only build strings;
 * raising the error is left to the caller.
 */
#include "serial/comm_messages.h"

#include "platform/platform.h"
#include "serial/access_advice.h"

namespace serial_text {

std::string Where(const std::string& comName, const std::string& devicePath) {
    // Where the name is itself the device, as COM3 is on Windows, it is not repeated in brackets.
    if (devicePath.empty() || devicePath == comName)
        return comName;
    return comName + " (" + devicePath + ")";
}

std::string OpenFailure(const PortTarget& target, QSerialPort::SerialPortError error,
                        const QString& reason) {
    const std::string where = Where(target.comName, ShownPath(target));
    // The platform queries get the plain path; the shown one is meant for reading and may name an
    // alias as well.
    const std::string& devicePath = target.devicePath;
    const std::string why = reason.toStdString();
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return where + ": no such device (" + why + ")";
    case QSerialPort::PermissionError:
        // Qt reports a busy device and a held lock file as a permission error too:
        // when we may read and write the device, someone else has it.
        if (platform::MayReadWrite(devicePath)) {
            const long holder = platform::PortHolder(devicePath);
            // A holder of 0 stands for no known process, so there is no program name to look up.
            const std::string program = holder != 0 ? platform::ProgramName(holder) : "";
            return where + ": " + InUse(holder, platform::OwnProcessId(), program) + " (" + why +
                   ")";
        }
        // When the system's reason is the very same words it is left out, so that the message does
        // not say them twice.
        return where + ": Permission denied" +
               (why == "Permission denied" ? "" : " (" + why + ")") +
               PermissionAdvice(devicePath, platform::AccessOf(devicePath));
    // Listed one by one instead of under a default, so that a compiler warning about unhandled
    // values points here when the enum grows.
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

std::string HeldByAnotherOpen(const PortTarget& target) {
    const long holder = platform::PortHolder(target.devicePath);
    const std::string program = holder != 0 ? platform::ProgramName(holder) : "";
    return Where(target.comName, ShownPath(target)) + ": " +
           InUse(holder, platform::OwnProcessId(), program) +
           " (the device is locked by another open of it)";
}

std::string Vanished(const std::string& comName, const std::string& devicePath,
                     const std::string& reason) {
    return Where(comName, devicePath) + ": the device has gone away (" + reason +
           "); the port has been closed";
}

} // namespace serial_text
