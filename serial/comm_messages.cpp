#include "serial/comm_messages.h"

#include "platform/platform.h"

namespace serial_text {

namespace {

std::string InUse(long holder) {
    if (holder == platform::OwnProcessId())
        return "in use: this program has it open already (pid " + std::to_string(holder) + ")";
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
        if (platform::MayReadWrite(devicePath))
            return where + ": " + InUse(platform::PortHolder(devicePath)) + " (" + why + ")";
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
