// A line's bytes, as a listener reads them, split into its frames: by the protocol first (a
// request's length from its function code and byte count, a reply's from the request it
// answers or its own byte count, a good CRC at that length), silence second. A frame split
// across reads, or two frames in one read, come out as the frames they are; bytes that fit
// no frame come out as noise, and the split resynchronises at the next frame with a good CRC.
// Silence ends what the protocol cannot tell: a run of noise, a frame of a function without a
// length rule. A frame the protocol says is not yet whole waits for its rest through shorter
// silences (an adapter that delivers in pieces), up to `patience`. Memory is bounded: at most
// a longest frame and one read are held. No I/O, no clock: the caller gives the times.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace exchange {

using Micros = std::chrono::microseconds;

enum class FrameKind {
    Request, // a request of its function's length with a good CRC
    Reply,   // a reply: to the request before it, or of its own shape from another station
    Unsized, // a good CRC over what a silence ended, of a function without a length rule
    Noise,   // no frame: a bad CRC, a frame cut short, garbage, a collision
};

struct SplitFrame {
    FrameKind kind = FrameKind::Noise;
    std::vector<std::uint8_t> bytes;
    Micros start{0}; // the first byte's start, as far as the read times tell
    Micros end{0};   // the last byte's end

    friend bool operator==(const SplitFrame&, const SplitFrame&) = default;
};

struct LineTiming {
    Micros character{0}; // one character on the line
    Micros silence{0};   // what ends a frame: 3.5 characters, or more for adapters that batch
    Micros patience{0};  // the longest silence inside a frame the protocol says is unfinished
};

class FrameSplitter {
public:
    explicit FrameSplitter(LineTiming timing) : timing_(timing) {}

    // What one read took, at `at` (when the read returned). Each byte is taken to have ended
    // one character after the one before it, the last at `at`, none before the previous read.
    void take(std::span<const std::uint8_t> bytes, Micros at, std::vector<SplitFrame>& out);
    // Nothing came until `now`: what the silence since the last byte ends comes out.
    void idle(Micros now, std::vector<SplitFrame>& out);
    // When idle() next has something to end; none while nothing waits.
    std::optional<Micros> due() const;
    // The end of listening: everything held comes out.
    void finish(std::vector<SplitFrame>& out);

private:
    enum class Look { Whole, Unfinished, NoFrame, Unsized };
    struct Found {
        Look look = Look::NoFrame;
        std::size_t length = 0; // Whole: the frame's; Unfinished: the bytes needed
        FrameKind kind = FrameKind::Noise;
    };

    Found lookAt(std::span<const std::uint8_t> rest) const;
    FrameKind classify(std::span<const std::uint8_t> frame, std::size_t answerLength) const;
    std::size_t answerLength(std::span<const std::uint8_t> rest) const;
    void advance(std::vector<SplitFrame>& out);
    std::size_t badReplyLength(std::span<const std::uint8_t> rest) const;
    bool laterFrame(std::size_t from, std::size_t to, std::size_t& at);
    void emit(FrameKind kind, std::size_t from, std::size_t length, std::vector<SplitFrame>& out);
    void toNoise(std::size_t from, std::size_t length, std::vector<SplitFrame>& out);
    void flushNoise(std::vector<SplitFrame>& out);
    void drop(std::size_t count);
    void silence(Micros silentFor, std::vector<SplitFrame>& out);

    LineTiming timing_;
    std::vector<std::uint8_t> pending_;
    std::vector<Micros> ends_;         // each pending byte's end
    std::vector<std::size_t> needed_;  // per offset: the pending size at which to look again
    std::vector<std::uint8_t> noise_;  // the run of noise so far
    Micros noiseStart_{0};
    Micros noiseEnd_{0};
    std::optional<Micros> lastEnd_;    // the last byte's end
    bool shortSilenceSeen_ = true;     // the silence after the last byte was dealt with
    bool longSilenceSeen_ = true;
    bool frontAtBoundary_ = true;      // the held bytes start after a frame or a silence
    std::vector<std::uint8_t> awaited_; // the request whose reply may come next
    std::size_t awaitedLength_ = 0;     // its normal reply's length; 0 unknown
};

} // namespace exchange
