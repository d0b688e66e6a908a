// Sending, receiving and the receive event.
#include "comm_control/ms_comm_state.h"

#include <algorithm>
#include <chrono>

// Moves at most kTakeAtMost bytes from the link; hold then decides how many of them fit.
void CMSComm::State::pull() {
    std::vector<std::uint8_t> bytes;
    link->take(bytes, kTakeAtMost);
    hold(bytes);
}

void CMSComm::State::pullFromSystem() {
    onLine([this] { pull(); });
}

void CMSComm::State::write(const std::vector<std::uint8_t>& bytes) {
    // The time allowed depends on the message length and the baud rate, and runs from the start of
    // the write.
    const auto timeout = WriteTimeLimit(bytes.size(), settings.baud);
    try {
        onLine([&] { link->write(bytes, Link::Clock::now() + timeout); });
    } catch (const SerialError&) {
        awaitingInput = false; // not sent: no reply is awaited any more
        throw;
    }
}

void CMSComm::State::hold(const std::vector<std::uint8_t>& bytes) {
    const std::size_t size = static_cast<std::size_t>(inBufferSize);
    // With a size of 1024 and 1020 bytes held, 10 new bytes leave 4 kept and 6 counted as dropped.
    // The inner min stops the unsigned subtraction from wrapping when the size was lowered below
    // what is already held.
    const std::size_t room = size - std::min(received.size(), size);
    const std::size_t kept = std::min(room, bytes.size());
    received.insert(received.end(), bytes.begin(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    dropped += bytes.size() - kept;
}

std::vector<std::uint8_t> CMSComm::State::take(std::size_t max) {
    const std::size_t count = std::min(max, received.size());
    std::vector<std::uint8_t> out(received.begin(),
                                  received.begin() + static_cast<std::ptrdiff_t>(count));
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(count));
    // Cleared even when nothing was taken: a read that finds no reply still ends the transaction,
    // and receive events may be raised again.
    awaitingInput = false;
    // What is left over gets its event later, from the event loop.
    if (!received.empty())
        scheduleEvent();
    return out;
}

void CMSComm::State::discardInput() {
    received.clear();
    dropped = 0;
    onLine([this] { link->discardInput(); }); // the driver's buffer too
}

bool CMSComm::State::waitForInput(int timeoutMs) {
    // Bytes that are already there end the call without a wait, and a timeout of 0 or less makes
    // it a plain poll.
    pullFromSystem();
    if (received.empty() && timeoutMs > 0) {
        const auto deadline = Link::Clock::now() + std::chrono::milliseconds(timeoutMs);
        onLine([&] { link->waitReadable(deadline); });
        pullFromSystem();
    }
    return !received.empty();
}

void CMSComm::State::scheduleEvent() {
    if (deliveryQueued || rThreshold <= 0)
        return;
    // At most one delivery is queued at a time. The flag is cleared before deliverEvent runs, so
    // that a handler which leaves bytes unread can queue the next one through take.
    deliveryQueued = true;
    post([](State& self) {
        self.deliveryQueued = false;
        self.deliverEvent();
    });
}

void CMSComm::State::deliverEvent() {
    // Never while a transaction waits for its reply: the handler would take it away.
    if (awaitingInput || !isOpen() || rThreshold <= 0 ||
        received.size() < static_cast<std::size_t>(rThreshold))
        return;
    // Set before the handler runs, so that it can read the event through GetCommEvent.
    commEvent = comEvReceive;
    if (onComm)
        onComm();
}
