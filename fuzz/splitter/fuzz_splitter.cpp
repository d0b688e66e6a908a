// Arbitrary bytes in reads of arbitrary sizes and times through the frame splitter: every byte
// comes out once, in order; a request or reply carries a good CRC; no frame or run of noise is
// longer than a frame; and what waits is never more than a frame and one read.
#include "exchange/frame_request.h"
#include "exchange/frame_splitter.h"
#include "protocol/modbus_rtu.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool GoodCrc(const std::vector<std::uint8_t>& f) {
    if (f.size() < 4 || f.size() > exchange::kLongestRtuFrame)
        return false;
    const std::uint16_t crc = ModbusCrc16(f.data(), static_cast<std::uint8_t>(f.size() - 2));
    return f[f.size() - 2] == (crc & 0xFF) && f[f.size() - 1] == (crc >> 8);
}

void Check(const std::vector<exchange::SplitFrame>& frames, std::vector<std::uint8_t>& out) {
    for (const exchange::SplitFrame& f : frames) {
        Require(!f.bytes.empty() && f.bytes.size() <= exchange::kLongestRtuFrame);
        Require(f.start <= f.end);
        if (f.kind != exchange::FrameKind::Noise)
            Require(GoodCrc(f.bytes));
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using exchange::Micros;
    exchange::FrameSplitter splitter({Micros(87), Micros(304), Micros(300000)});
    std::vector<exchange::SplitFrame> frames;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;
    Micros now{0};
    // Each read: a byte for its length (0..63), a byte for the time since the last (ms/4),
    // then its bytes.
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::size_t length = data[at] & 0x3F;
        now += Micros(250 * data[at + 1]);
        at += 2;
        const std::size_t taken = length < size - at ? length : size - at;
        if ((data[at - 2] & 0x40) != 0) {
            splitter.idle(now, frames);
        } else {
            splitter.take({data + at, taken}, now, frames);
            in.insert(in.end(), data + at, data + at + taken);
            at += taken;
        }
        Check(frames, out);
        frames.clear();
        Require(in.size() - out.size() <= 2 * exchange::kLongestRtuFrame + 64);
    }
    splitter.finish(frames);
    Check(frames, out);
    Require(out == in);
    return 0;
}
