/*
 * Simulates a Modbus RTU device for tests. The peer thread collects bytes in a buffer, cuts
 * complete frames from it by their function code, records each frame with any problem found, and
 * then plays the responder's answer. The recorded lists are shared with the test under a mutex,
 * and the accessors return copies. The free functions check requests and build replies, and can be
 * used without a peer.
 */
#include "tests/support/line_peer.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

unsigned Word(const Bytes& frame, std::size_t at) {
    return frame[at] * 256U + frame[at + 1];
}

} // namespace

bool HasValidCrc(const Bytes& frame) {
    // Two CRC bytes need at least one byte before them; this also keeps the subtraction below from
    // wrapping.
    if (frame.size() < 3)
        return false;
    const unsigned crc = TestCrc(frame.data(), frame.size() - 2);
    return frame[frame.size() - 2] == (crc & 0xFFU) && frame.back() == (crc >> 8);
}

int RequestLength(const Bytes& pending) {
    if (pending.size() < 2)
        return 0;
    switch (pending[1]) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x05:
    case 0x06:
        return 8;
    case 0x10:
        // slave, 0x10, start, quantity, byte count, data, CRC
        return pending.size() < 7 ? 0 : 9 + pending[6];
    default:
        return -1;
    }
}

std::string RequestProblem(const Bytes& frame) {
    const int length = RequestLength(frame);
    // Comes first because the later checks index into the frame: a matching length guarantees 8
    // bytes, or 9 and more for function 0x10.
    if (length <= 0 || static_cast<std::size_t>(length) != frame.size())
        return "length " + std::to_string(frame.size()) + " does not fit function " +
               (frame.size() > 1 ? std::to_string(frame[1]) : "?");
    if (!HasValidCrc(frame))
        return "bad CRC";
    if (frame[1] == 0x10) {
        const unsigned quantity = Word(frame, 4);
        if (frame[6] != 2 * quantity || quantity > 123)
            return "byte count " + std::to_string(frame[6]) + " for quantity " +
                   std::to_string(quantity);
    }
    if (frame[1] == 0x05 && Word(frame, 4) != 0x0000 && Word(frame, 4) != 0xFF00)
        return "coil value neither 0000 nor FF00";
    return "";
}

Bytes CorrectReply(const Bytes& request) {
    if (request.size() < 8)
        return {};
    const std::uint8_t function = request[1];
    if (function == 0x05 || function == 0x06)
        return request;
    // The reply to a multiple write is the request's slave, function, start and quantity, without
    // the data and with a CRC of its own.
    if (function == 0x10)
        return WithTestCrc(Bytes(request.begin(), request.begin() + 6));
    const unsigned quantity = Word(request, 4);
    // The zero holds the place of the byte count, which is set once the data is in.
    Bytes reply{request[0], function, 0};
    if (function == 0x03) {
        for (unsigned k = 0; k < quantity; ++k) {
            reply.push_back(0x12);
            reply.push_back(static_cast<std::uint8_t>(0x34 + k));
        }
    } else {
        // Eight bits to a byte, rounded up: 10 coils take (10 + 7) / 8 = 2 bytes. In 0x55 the
        // lowest bit, which is the first coil, is on.
        for (unsigned k = 0; k < (quantity + 7) / 8; ++k)
            reply.push_back(0x55);
    }
    // Leaves out slave, function and the count itself: two registers make 7 bytes here, so the
    // count is 4.
    reply[2] = static_cast<std::uint8_t>(reply.size() - 3);
    return WithTestCrc(reply);
}

Bytes ExceptionReply(const Bytes& request, std::uint8_t code) {
    // The high bit of the function code marks an exception, so 0x03 comes back as 0x83. A request
    // shorter than two bytes makes at() throw.
    return WithTestCrc({request.at(0), static_cast<std::uint8_t>(request.at(1) | 0x80U), code});
}

// Only a reference to the pty is kept, so the pty must outlive the peer.
LinePeer::LinePeer(ravelin_test::PtyPair& pty, PeerResponder responder)
    : pty_(pty), responder_(std::move(responder)) {
    thread_ = std::thread([this] { run(); });
}

LinePeer::~LinePeer() {
    stop_ = true;
    thread_.join();
}

std::vector<Bytes> LinePeer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> LinePeer::problems() const {
    const std::lock_guard lock(mutex_);
    return problems_;
}

bool LinePeer::waitForRequests(std::size_t count, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The count is looked at before the clock, so requests already in give true even with a
    // timeout of 0. Each look takes the lock only briefly, which lets the peer thread go on
    // recording.
    while (requests().size() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LinePeer::run() {
    Bytes pending;
    while (!stop_ && !gone_ && pty_.masterOpen()) {
        // Short polls, so the destructor never waits long for the thread.
        pollfd pfd{pty_.masterFd(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 5);
        if (ready <= 0 || !(pfd.revents & POLLIN))
            continue;
        std::uint8_t chunk[1024];
        const ssize_t n = ::read(pty_.masterFd(), chunk, sizeof chunk);
        if (n <= 0)
            continue;
        // One read may bring part of a frame or several frames, so the rest stays in the buffer
        // for the next round.
        pending.insert(pending.end(), chunk, chunk + n);
        takeFrames(pending);
    }
}

void LinePeer::takeFrames(Bytes& pending) {
    while (!gone_) {
        const int length = RequestLength(pending);
        if (length < 0) {
            const std::lock_guard lock(mutex_);
            problems_.push_back("unknown function " + std::to_string(pending[1]));
            // Without a known function code the next frame's start cannot be found, so all that is
            // buffered goes; the negative length then ends the call below.
            pending.clear();
        }
        if (length <= 0 || pending.size() < static_cast<std::size_t>(length))
            return;
        const Bytes frame(pending.begin(), pending.begin() + length);
        pending.erase(pending.begin(), pending.begin() + length);
        {
            // The lock ends before the answer is played, so the responder and its delays do not
            // block requests(). The frame is recorded first, so a test that sees the reply also
            // finds its request.
            const std::lock_guard lock(mutex_);
            requests_.push_back(frame);
            if (const std::string problem = RequestProblem(frame); !problem.empty())
                problems_.push_back(problem);
        }
        // An empty responder gives an answer with no steps: the device stays silent.
        answer(responder_ ? responder_(frame) : PeerAnswer{});
    }
}

void LinePeer::answer(const PeerAnswer& reply) {
    for (const PeerStep& step : reply.steps) {
        // Sleeps on the peer thread, so requests arriving meanwhile wait in the pty until the
        // answer is done.
        if (step.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
        if (!step.bytes.empty())
            pty_.writeMaster(step.bytes);
    }
    if (reply.hangUp) {
        pty_.closeMaster();
        // Ends both takeFrames() and run(), so frames still in the buffer are neither recorded nor
        // answered.
        gone_ = true;
    }
}
