#include "wire.h"

#include <algorithm>

namespace bus {

namespace {

constexpr Ns kSecond = 1000000000;

int BitsPerCharacter(const LineSettings& line) {
    return 1 + line.dataBits + (line.parity == 'N' ? 0 : 1) + line.stopBits;
}

// The parity bit of a data byte as the line sends it.
bool ParityBit(const LineSettings& line, std::uint8_t value) {
    const unsigned mask = (1u << line.dataBits) - 1u;
    const bool odd = (__builtin_popcount(value & mask) & 1) != 0;
    switch (line.parity) {
    case 'E':
        return odd;
    case 'O':
        return !odd;
    case 'M':
        return true;
    default: // 'S'
        return false;
    }
}

} // namespace

Ns CharacterNs(const LineSettings& line) {
    // Rounded up: a byte is never delivered before its last stop bit has passed.
    const Ns bits = BitsPerCharacter(line);
    return (bits * kSecond + line.baud - 1) / line.baud;
}

Wire::Wire(const LineSettings& line, int ports)
    : line_(line), charNs_(CharacterNs(line)), bitNs_(kSecond / line.baud),
      txFree_(ports, 0), pending_(ports, 0) {}

void Wire::Send(int port, const std::vector<std::uint8_t>& bytes, Ns now) {
    for (const std::uint8_t b : bytes) {
        OnWire c{std::max(now, txFree_[port]), port, b};
        txFree_[port] = c.start + charNs_;
        ++pending_[port];
        auto at = std::upper_bound(chars_.begin(), chars_.end(), c.start,
                                   [](Ns s, const OnWire& o) { return s < o.start; });
        at = chars_.insert(at, c);
        // Every character lasts one character time: the ones it overlaps start within one.
        auto from = std::lower_bound(chars_.begin(), chars_.end(), c.start - charNs_ + 1,
                                     [](const OnWire& o, Ns s) { return o.start < s; });
        for (; from != chars_.end() && from->start < c.start + charNs_; ++from) {
            if (from->port != port) {
                from->collided = true;
                at->collided = true;
            }
        }
    }
}

bool Wire::Level(const OnWire& c, Ns t) const {
    if (t < c.start || t >= c.start + charNs_)
        return true; // the idle line is a mark
    const Ns bit = (t - c.start) / bitNs_;
    if (bit == 0)
        return false; // start bit
    if (bit <= line_.dataBits)
        return ((c.value >> (bit - 1)) & 1) != 0;
    if (bit == line_.dataBits + 1 && line_.parity != 'N')
        return ParityBit(line_, c.value);
    return true; // stop bits
}

// Several drivers at once: a low level on any wins (as a wired AND), read at the middle of
// each data bit of the character the receiver locked on.
std::uint8_t Wire::Sample(const OnWire& locked) const {
    std::uint8_t value = 0;
    for (int bit = 0; bit < line_.dataBits; ++bit) {
        const Ns t = locked.start + (bit + 1) * bitNs_ + bitNs_ / 2;
        bool level = true;
        for (const OnWire& c : chars_)
            level = level && Level(c, t);
        if (level)
            value = static_cast<std::uint8_t>(value | (1u << bit));
    }
    return value;
}

std::vector<int> Wire::SourcesOver(const OnWire& locked) const {
    std::vector<int> ports;
    for (const OnWire& c : chars_)
        if (c.start < locked.start + charNs_ && locked.start < c.start + charNs_)
            ports.push_back(c.port);
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

std::vector<Received> Wire::Take(Ns now) {
    std::vector<Received> out;
    for (OnWire& c : chars_) {
        const Ns end = c.start + charNs_;
        if (end > now)
            break; // by start, so by end too: all last one character time
        if (c.taken)
            continue;
        c.taken = true;
        --pending_[c.port];
        if (c.start < lockFree_)
            continue; // began inside the character being received: only garbles it
        lockFree_ = end;
        out.push_back(Received{c.collided ? Sample(c) : c.value, end, SourcesOver(c)});
    }
    Prune(now);
    return out;
}

// A taken character that ended a character time ago overlaps nothing still to come.
void Wire::Prune(Ns now) {
    while (!chars_.empty() && chars_.front().taken &&
           chars_.front().start + 2 * charNs_ <= now)
        chars_.pop_front();
}

Ns Wire::NextEnd() const {
    for (const OnWire& c : chars_)
        if (!c.taken)
            return c.start + charNs_;
    return -1;
}

} // namespace bus
