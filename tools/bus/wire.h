// The line itself: characters on the wire in time, each port's transmitter sending its own
// bytes one after the other, and what a receiver's UART makes of them, collisions included.
// No I/O here: times are given, so the model can be tested on its own.
#pragma once

#include "link/line_settings.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace bus {

using Ns = std::int64_t; // nanoseconds on the monotonic clock

// One character time: start bit, data bits, parity bit (if any) and stop bits at the baud.
Ns CharacterNs(const LineSettings& line);

// What a receiver got: the byte, from which ports the signal came (one port: a clean byte).
struct Received {
    std::uint8_t value = 0;
    Ns end = 0;
    std::vector<int> sources; // sorted; more than one: garbled by a collision
};

class Wire {
public:
    Wire(const LineSettings& line, int ports);

    // Port `port` handed its transmitter `bytes` at `now`: each goes out when the one before
    // it has left, none before `now`.
    void Send(int port, const std::vector<std::uint8_t>& bytes, Ns now);

    // The characters whose last stop bit has passed by `now`, in the order a receiver's UART
    // takes them: a character that starts inside one it already takes is no character of its
    // own but garbles that one.
    std::vector<Received> Take(Ns now);

    // Bytes still queued or on the wire for `port`.
    std::size_t Pending(int port) const { return pending_[port]; }
    // When the next character ends, or -1 when nothing is on its way.
    Ns NextEnd() const;
    Ns Character() const { return charNs_; }

private:
    struct OnWire {
        Ns start = 0;
        int port = 0;
        std::uint8_t value = 0;
        bool taken = false;
        bool collided = false;
    };
    bool Level(const OnWire& c, Ns t) const;
    std::uint8_t Sample(const OnWire& locked) const;
    std::vector<int> SourcesOver(const OnWire& locked) const;
    void Prune(Ns now);

    LineSettings line_;
    Ns charNs_;
    Ns bitNs_;
    std::deque<OnWire> chars_; // by start time
    std::vector<Ns> txFree_;   // per port: when its transmitter is free again
    std::vector<std::size_t> pending_;
    Ns lockFree_ = 0; // the receivers' UART is free from here on
};

} // namespace bus
