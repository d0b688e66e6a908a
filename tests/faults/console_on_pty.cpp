/*
 * Plays console commands against a scripted peer on a pseudo-terminal and hands back the request
 * the peer received. exchange presses through exchangeOnce, which starts a fresh peer each time,
 * and repeats a press whose immediate reply never showed, after lengthenWaitAfterMiss has raised
 * the wait. The raised wait stays for later commands.
 */
#include "tests/faults/console_on_pty.h"

#include <algorithm>

ConsoleOnPty::ConsoleOnPty(std::chrono::milliseconds wait) : ConsoleDriver(wait), wait_(wait) {}

ConsoleOnPty::~ConsoleOnPty() {
    peer_.reset();
}

void ConsoleOnPty::plugNewDevice() {
    // The peer works on the current pty, so it has to go before that pty is replaced.
    peer_.reset();
    PtyLine::plugNewDevice();
}

LinePeer& ConsoleOnPty::startPeer(PeerResponder responder) {
    peer_.reset();
    peer_ = std::make_unique<LinePeer>(pty(), std::move(responder));
    return *peer_;
}

bool ConsoleOnPty::lengthenWaitAfterMiss() {
    RunEventsFor(200);
    if (wait_ >= CModbusTestDlg::kReplyWait)
        return false;
    // A wait of 100 ms becomes 200, then 400, but never more than kReplyWait.
    wait_ = std::min(wait_ * 2, CModbusTestDlg::kReplyWait);
    dlg_.setReplyWaitForTesting(wait_);
    ++retries_;
    return true;
}

Bytes ConsoleOnPty::exchange(int button, const PeerAnswer& answer) {
    if (answer.hangUp && answer.steps.empty()) {
        // The hang-up has to land within the wait: give the peer thread room on a loaded
        // machine, as there is no reply whose absence would show a miss.
        dlg_.setReplyWaitForTesting(std::max(wait_, std::chrono::milliseconds(300)));
        const Bytes request = exchangeOnce(button, answer);
        dlg_.setReplyWaitForTesting(wait_);
        return request;
    }
    // Only bytes due without delay can count as missed; after a delayed or empty first step a
    // blank response may be the right result, so it is not retried.
    const bool answersAtOnce = !answer.steps.empty() && answer.steps.front().delayMs == 0 &&
                               !answer.steps.front().bytes.empty();
    Bytes request = exchangeOnce(button, answer);
    while (answersAtOnce && text(IDC_RESPONSE).empty() && lengthenWaitAfterMiss())
        request = exchangeOnce(button, answer);
    return request;
}

Bytes ConsoleOnPty::exchangeOnce(int button, const PeerAnswer& answer) {
    // By value: the peer may still be writing delayed steps after this returns.
    LinePeer& peer = startPeer([answer, answered = false](const Bytes&) mutable {
        // A second request gets an empty answer but still fails the count below.
        if (answered)
            return PeerAnswer{};
        answered = true;
        return answer;
    });
    click(button);
    peer.waitForRequests(1, 2000);
    const std::vector<Bytes> requests = peer.requests();
    for (const std::string& problem : peer.problems())
        ADD_FAILURE() << "request frame: " << problem;
    EXPECT_EQ(requests.size(), 1U) << "one request per command";
    return requests.empty() ? Bytes{} : requests.front();
}

void ConsoleOnPty::waitForResponseLength(std::size_t chars) {
    RunEventsUntil([&] { return text(IDC_RESPONSE).size() >= chars; });
}
