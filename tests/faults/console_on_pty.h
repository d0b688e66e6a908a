// The real console dialog on a pseudo-terminal that can be pulled out and plugged in
// again, message boxes counted, the wait shortened, a scripted peer on the line.
#pragma once

#include "tests/support/line_peer.h"
#include "tests/support/console_driver.h"

#include <chrono>
#include <memory>
#include <vector>

using ravelin_test::Command;
using ravelin_test::kCommands;
using ravelin_test::RunEventsFor;
using ravelin_test::RunEventsUntil;

class ConsoleOnPty : public ::testing::Test,
                     protected ravelin_test::PtyLine,
                     protected ravelin_test::ConsoleDriver {
protected:
    explicit ConsoleOnPty(std::chrono::milliseconds wait = std::chrono::milliseconds(100));
    ~ConsoleOnPty() override;

    // A new device behind COM1: the old pty (and its peer) goes first.
    void plugNewDevice();
    // Starts a peer on the current pty; it stops when replaced or at the end.
    LinePeer& startPeer(PeerResponder responder);
    void stopPeer() { peer_.reset(); }

    // A loaded machine may leave the peer thread unscheduled for a whole short wait. After
    // such a miss (no reply byte where one was sent at once) this lets the late reply land,
    // doubles the wait and says whether to press again; false once the wait is the real one.
    bool lengthenWaitAfterMiss();

    // One command against a peer that answers its one request with `answer` (pressed
    // again after a miss, see above).
    Bytes exchange(int button, const PeerAnswer& answer);
    Bytes exchange(int button, const Bytes& reply) {
        return exchange(button, PeerAnswer{{{reply}}});
    }
    void waitForResponseLength(std::size_t chars);

    std::unique_ptr<LinePeer> peer_;
    std::chrono::milliseconds wait_;
    int retries_ = 0; // presses repeated after a miss

private:
    Bytes exchangeOnce(int button, const PeerAnswer& answer);
};
