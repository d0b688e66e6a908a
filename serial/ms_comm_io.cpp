// Sending, receiving and the receive event.
#include "platform/platform.h"
#include "serial/ms_comm_state.h"
#include "link/serial_error.h"

#include <QMetaObject>
#include <algorithm>

namespace {

// One pull takes at most this much from the system (more than its buffers hold), so that a
// device sending as fast as it is read cannot keep the caller, and the event loop, busy.
constexpr std::size_t kMaxPull = 64 * 1024;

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
    hold(port.readAll());
    std::string queued;
    const platform::PullResult pulled =
        platform::PullQueued(platform::ToHandle(port.handle()), queued, kMaxPull);
    hold(QByteArray::fromRawData(queued.data(), static_cast<qsizetype>(queued.size())));
    if (!pulled.lost.empty())
        lose(pulled.lost);
    if (pulled.supported)
        return;
    SyncCall guard(inSyncCall);
    for (qsizetype taken = 0; taken < qsizetype(kMaxPull) && port.waitForReadyRead(0);) {
        const QByteArray bytes = port.readAll();
        taken += bytes.size();
        hold(bytes);
    }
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
            // Reported as not sent, so none of it may go out later when the line moves
            // again; and no reply is awaited any more.
            port.clear(QSerialPort::Output);
            port.clearError();
            awaitingInput = false;
            throw SerialError(openName + " (" + openPath + "): could not send " +
                              std::to_string(bytes.size()) + " bytes within " +
                              std::to_string(timeoutMs) + " ms");
        }
    }
    if (const std::string drainError = platform::DrainOutput(platform::ToHandle(port.handle()));
        !drainError.empty())
        lose(drainError);
    if (!lostReason.empty())
        lose(port.errorString().toStdString());
}

void CMSComm::State::hold(const QByteArray& bytes) {
    const qsizetype room = std::max<qsizetype>(0, inBufferSize - received.size());
    const qsizetype kept = std::min(room, bytes.size());
    received.append(bytes.constData(), kept);
    dropped += static_cast<std::uint64_t>(bytes.size() - kept);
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
    dropped = 0;
    port.clear(QSerialPort::Input); // Qt's buffer and the driver's (tcflush)
}

bool CMSComm::State::waitForInput(int timeoutMs) {
    pullFromSystem();
    if (received.isEmpty() && timeoutMs > 0) {
        {
            SyncCall guard(inSyncCall);
            port.waitForReadyRead(timeoutMs); // readyRead moves the bytes into `received`
        }
        requireOpen(); // throws the loss noticed during the wait
        pullFromSystem();
    }
    return !received.isEmpty();
}

void CMSComm::State::onReadyRead() {
    if (!port.isOpen())
        return;
    hold(port.readAll());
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
