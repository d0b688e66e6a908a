// The device on the master end of a pseudo-terminal, on a thread of its own: it cuts
// what the console sends into request frames, checks each one, and answers as told.
#pragma once

#include "tests/support/frame_text.h"
#include "tests/support/pty_pair.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the device does with one request: the steps in order, then maybe vanish.
struct PeerStep {
    Bytes bytes;
    int delayMs = 0; // slept before the bytes are written
};
struct PeerAnswer {
    std::vector<PeerStep> steps;
    bool hangUp = false; // close the master after the steps: the device is gone
};
using PeerResponder = std::function<PeerAnswer(const Bytes& request)>;

bool HasValidCrc(const Bytes& frame);

// Length of the request frame that `pending` begins with, from its function code (and the
// byte count of function 0x10); 0 while too few bytes are in to tell, -1 for an unknown code.
int RequestLength(const Bytes& pending);
// Empty when `frame` is a well-formed request: its CRC, and for 0x10 a byte count equal to
// twice the quantity, which is at most 123; otherwise what is wrong with it.
std::string RequestProblem(const Bytes& frame);

// The normal reply a well-behaved device gives to `request`: the echo of a write, or the
// values of a read (registers 0x1234, 0x1235, ...; bits alternating 1, 0, ...).
Bytes CorrectReply(const Bytes& request);
// The standard exception reply to `request` with exception code `code`.
Bytes ExceptionReply(const Bytes& request, std::uint8_t code);

class LinePeer {
public:
    LinePeer(ravelin_test::PtyPair& pty, PeerResponder responder);
    ~LinePeer(); // stops the thread
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;

    std::vector<Bytes> requests() const;
    std::vector<std::string> problems() const;
    // Waits until `count` requests are in (false after `timeoutMs`).
    bool waitForRequests(std::size_t count, int timeoutMs) const;

private:
    void run();
    void takeFrames(Bytes& pending);
    void answer(const PeerAnswer& reply);

    ravelin_test::PtyPair& pty_;
    PeerResponder responder_;
    mutable std::mutex mutex_;
    std::vector<Bytes> requests_;
    std::vector<std::string> problems_;
    std::atomic<bool> stop_{false};
    bool gone_ = false; // peer thread only
    std::thread thread_;
};
