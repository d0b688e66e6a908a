/*
 * Walks through the received bytes one whole frame at a time until it meets the station asked,
 * bytes that form no whole frame, or the end. FindReply returns spans into `received`, so that
 * buffer must outlive the result. IsWholeFrame is the separate test by which the judging code
 * tells a foreign reply from a damaged one.
 */
#include "exchange/reply_frames.h"

#include "hex/hex_text.h"

namespace exchange {

namespace {

constexpr std::size_t kShortestFrame = 5;  // station, function, one byte, CRC
constexpr std::size_t kLongestFrame = 256; // as RTU has it

bool FromStationAsked(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> frame) {
    // Reading frame[0] needs a byte to be there; FindReply asks only inside its loop, where the
    // rest is not empty.
    return sent.empty() || sent[0] == 0 || frame[0] == sent[0];
}

} // namespace

ReplyFrames FindReply(std::span<const std::uint8_t> sent, const ExpectedReply& info,
                      std::span<const std::uint8_t> received) {
    ReplyFrames found;
    std::size_t at = 0;
    while (at < received.size()) {
        const std::span<const std::uint8_t> rest = received.subspan(at);
        const std::size_t length = WholeFrameLength(rest, info);
        // Zero means no whole frame starts here. Stopping leaves these bytes as the reply, with
        // complete still false, and also avoids looping without advancing.
        if (length == 0)
            break;
        if (FromStationAsked(sent, rest)) {
            found.reply = rest;
            found.complete = true;
            return found;
        }
        found.passedOver.push_back(rest.first(length));
        at += length;
    }
    // Also true when nothing came, which gives an empty reply. Two 7-byte frames from others bring
    // `at` to 14 and all 14 bytes become the reply; with 2 stray bytes after them, only those 2
    // do.
    if (at == received.size()) { // nothing but other stations' frames: they are judged
        found.passedOver.clear();
        found.reply = received;
        return found;
    }
    found.reply = received.subspan(at);
    return found;
}

bool IsWholeFrame(std::span<const std::uint8_t> bytes, const ExpectedReply& info) {
    if (WholeFrameLength(bytes, info) != 0)
        return true;
    // The upper limit also keeps crcAt at 254 or less, so the one-byte cast below loses nothing.
    if (bytes.size() < kShortestFrame || bytes.size() > kLongestFrame)
        return false;
    const std::size_t crcAt = bytes.size() - 2;
    const std::uint16_t crc = ModbusCrc16(bytes.data(), static_cast<std::uint8_t>(crcAt));
    return bytes[crcAt] == (crc & 0xFFU) && bytes[crcAt + 1] == (crc >> 8);
}

std::string PassedOverNote(const std::vector<std::vector<std::uint8_t>>& frames) {
    if (frames.empty())
        return {};
    std::string note = frames.size() == 1 ? "passed over, from another station: "
                                          : "passed over, from other stations: ";
    for (std::size_t k = 0; k < frames.size(); ++k)
        note += (k == 0 ? "" : "; ") + FormatHexBytes(frames[k]);
    return note;
}

} // namespace exchange
