// Sending, receiving and the receive event.
#include "serial/ms_comm_state.h"
#include "serial/serial_error.h"

#include <QMetaObject>
#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Marks a blocking Qt call, so an error raised inside it is left to the caller.
class SyncCall {
public:
    explicit SyncCall(bool& flag) : flag_(flag) { flag_ = true; }
    ~SyncCall() { flag_ = false; }
    SyncCall(const SyncCall&) = delete;
    SyncCall& operator=(const SyncCall&) = delete;

private:
    bool& flag_;
};

} // namespace

void CMSComm::State::pullFromSystem() {
    received += port.readAll();
#ifndef _WIN32
    // What arrived while the caller slept is still only in the OS buffer: Qt reads
    // it only from its event loop, so take it straight from the descriptor.
    const int fd = static_cast<int>(port.handle());
    char chunk[4096];
    while (true) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        const ssize_t n = (pfd.revents & POLLIN) ? ::read(fd, chunk, sizeof chunk) : 0;
        if (n > 0) {
            received.append(chunk, n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n < 0)
            lose(std::strerror(errno));
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
            lose("the line hung up");
        return;
    }
#else
    SyncCall guard(inSyncCall);
    while (port.waitForReadyRead(0))
        received += port.readAll();
#endif
}

void CMSComm::State::write(const QByteArray& bytes) {
    SyncCall guard(inSyncCall);
    if (port.write(bytes) != bytes.size())
        lose(port.errorString().toStdString());
    // Generous: the time the bytes take on the line at this baud, plus two seconds.
    const int timeoutMs = static_cast<int>(2000 + bytes.size() * 11LL * 1000 / settings.baud);
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(timeoutMs)) {
            if (!lostReason.empty() || port.error() == QSerialPort::ResourceError ||
                port.error() == QSerialPort::WriteError)
                lose(port.errorString().toStdString());
            throw SerialError(openName + " (" + openPath + "): could not send " +
                              std::to_string(bytes.size()) + " bytes within " +
                              std::to_string(timeoutMs) + " ms");
        }
    }
#ifndef _WIN32
    // waitForBytesWritten only hands the bytes to the driver; wait until they left it.
    if (::tcdrain(static_cast<int>(port.handle())) != 0 && errno == EIO)
        lose(std::strerror(errno));
#endif
    if (!lostReason.empty())
        lose(port.errorString().toStdString());
}

QByteArray CMSComm::State::take(qsizetype max) {
    const QByteArray out = received.left(max);
    received.remove(0, out.size());
    awaitingInput = false;
    // What is left over gets its event later, from the event loop.
    if (!received.isEmpty())
        scheduleEvent();
    return out;
}

void CMSComm::State::discardInput() {
    received.clear();
    port.clear(QSerialPort::Input); // Qt's buffer and the driver's (tcflush)
}

void CMSComm::State::onReadyRead() {
    if (!port.isOpen())
        return;
    received += port.readAll();
    scheduleEvent();
}

void CMSComm::State::scheduleEvent() {
    if (deliveryQueued || rThreshold <= 0)
        return;
    deliveryQueued = true;
    QMetaObject::invokeMethod(
        q,
        [this] {
            deliveryQueued = false;
            deliverEvent();
        },
        Qt::QueuedConnection);
}

void CMSComm::State::deliverEvent() {
    // Never while a transaction waits for its reply: the handler would take it away.
    if (awaitingInput || !isOpen() || rThreshold <= 0 || received.size() < rThreshold)
        return;
    commEvent = comEvReceive;
    emit q->OnComm();
}
