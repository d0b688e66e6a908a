// Opening, closing, line settings and losing the device.
#include "platform/platform.h"
#include "serial/comm_messages.h"
#include "serial/ms_comm_state.h"
#include "link/port_names.h"
#include "link/serial_error.h"

#include <QMetaObject>

namespace {

QSerialPort::Parity QtParity(char letter) {
    switch (letter) {
    case 'O':
        return QSerialPort::OddParity;
    case 'E':
        return QSerialPort::EvenParity;
    case 'M':
        return QSerialPort::MarkParity;
    case 'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

// The name Qt can open and lock the device by: the target's own path, or another node of
// the same device, with the path it was given kept for the messages.
PortTarget OpenableTarget(const PortTarget& target) {
    const platform::OpenName name = platform::NameToOpen(target.devicePath);
    if (!name.problem.empty())
        throw SerialError(serial_text::Where(target.comName, ShownPath(target)) + ": " +
                          name.problem);
    PortTarget opened = target;
    if (name.path != target.devicePath) {
        if (opened.linkPath.empty())
            opened.linkPath = target.devicePath;
        opened.devicePath = name.path;
    }
    return opened;
}

} // namespace

CMSComm::State::State(CMSComm* owner) : q(owner) {
    QObject::connect(&port, &QSerialPort::readyRead, q, [this] { onReadyRead(); });
    QObject::connect(&port, &QSerialPort::errorOccurred, q,
                     [this](QSerialPort::SerialPortError error) { onError(error); });
}

PortTarget CMSComm::State::target() const {
    if (devicePathOverride.empty())
        return ResolveComPort(commPort);
    return ResolveDevicePath(devicePathOverride);
}

void CMSComm::State::open() {
    const PortTarget target = this->target();
    if (target.devicePath.empty())
        throw SerialError(NoDeviceMessage(target));
    close();
    const PortTarget opened = OpenableTarget(target);
    port.setPortName(QString::fromStdString(opened.devicePath));
    // Safe values for the open itself; the chosen ones follow, each checked on its own.
    port.setBaudRate(9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite))
        throw SerialError(serial_text::OpenFailure(opened, port.error(), port.errorString()));
    // The lock file and TIOCEXCL go by name and root passes both: one device, one owner.
    if (!platform::LockOpenDevice(platform::ToHandle(port.handle()))) {
        port.close(); // our own lock file goes first, so the holder found is the other one
        throw SerialError(serial_text::HeldByAnotherOpen(opened));
    }
    openTarget = opened;
    openName = opened.comName;
    openPath = ShownPath(opened);
    try {
        applySettings(settings);
    } catch (const SerialError&) {
        close();
        settings = LineSettings{}; // a refused setting must not block every later open
        throw;
    }
    // What the device sent before the port was ours is not ours to read, however much.
    discardInput();
}

void CMSComm::State::close() {
    if (port.isOpen())
        port.close();
    received.clear();
    dropped = 0;
    awaitingInput = false;
    lostReason.clear();
}

void CMSComm::State::applySettings(const LineSettings& wanted) {
    const auto refuse = [this](const std::string& field, const std::string& value) {
        throw SerialError(serial_text::Where(openName, openPath) + ": the port refuses " + field +
                          " \"" + value + "\" (" + port.errorString().toStdString() + ")");
    };
    if (!port.setBaudRate(wanted.baud))
        refuse("baud rate", std::to_string(wanted.baud));
    // A pseudo-terminal has no line to frame: its driver always keeps 8 data bits
    // without parity and glibc reports that as EINVAL. Take the choice there, so a
    // pty can stand in for a port; a real port that refuses is an error.
    const bool pty = platform::IsPseudoTerminal(platform::ToHandle(port.handle()));
    // Qt's even and odd parity leave CMSPAR alone, so after mark or space the line
    // would keep a stick parity bit: clear it first.
    platform::ClearStickParity(platform::ToHandle(port.handle()));
    if (!port.setParity(QtParity(wanted.parity)) && !pty)
        refuse("parity", std::string(1, wanted.parity));
    if (!port.setDataBits(static_cast<QSerialPort::DataBits>(wanted.dataBits)) && !pty)
        refuse("data bits", std::to_string(wanted.dataBits));
    if (!port.setStopBits(wanted.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
        refuse("stop bits", std::to_string(wanted.stopBits));
}

void CMSComm::State::requireOpen() {
    if (!lostReason.empty()) {
        const std::string reason = lostReason;
        close();
        emit q->PortLost({});
        throw SerialError(reason);
    }
    if (!port.isOpen())
        throw SerialError(serial_text::Where(target().comName, ShownPath(target())) +
                          ": port is not open");
}

void CMSComm::State::lose(const std::string& reason) {
    const std::string message = serial_text::Vanished(openName, openPath, reason);
    close();
    emit q->PortLost({});
    throw SerialError(message);
}

void CMSComm::State::onError(QSerialPort::SerialPortError error) {
    // A read of 0 bytes on a hung-up line comes as ReadError and the notifier would
    // fire forever: whatever the code, a hang-up closes the port.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!port.isOpen() || !lostReason.empty())
        return;
    // Qt raises the signal straight after its failed read, so the code is still the read's.
    const int code = platform::LastErrorCode();
    const bool hungUp = platform::HungUp(platform::ToHandle(port.handle()));
    if (error != QSerialPort::ResourceError && !hungUp)
        return;
    // Input takes bytes straight from the descriptor, also ones the read notifier was told
    // about in the same turn of the event loop; the notifier's read then finds nothing and
    // Qt turns it off. The line is fine: clear that and turn the notifier on again.
    if (!hungUp && platform::WouldBlock(code)) {
        QMetaObject::invokeMethod(
            q,
            [this] {
                if (!port.isOpen() || !lostReason.empty())
                    return;
                port.clearError();
                hold(port.readAll()); // a read re-arms Qt's notifier
                if (!received.isEmpty())
                    scheduleEvent();
            },
            Qt::QueuedConnection);
        return;
    }
    // Qt reports a read of nothing on a hung-up line with whatever errno an earlier call
    // left (often EAGAIN): a hang-up is the reason whenever the line shows one.
    const std::string reason = hungUp ? "the line hung up" : port.errorString().toStdString();
    lostReason = serial_text::Vanished(openName, openPath, reason);
    if (inSyncCall)
        return; // the blocking call in progress notices and throws
    // Close outside Qt's notifier callback, unless an access has found the loss first.
    QMetaObject::invokeMethod(
        q,
        [this] {
            if (lostReason.empty() || !port.isOpen())
                return;
            const std::string message = lostReason;
            close();
            emit q->PortLost(message);
        },
        Qt::QueuedConnection);
}
