#include "fuzz/console/reply_case.h"

#include <algorithm>

namespace fuzz_console {

std::uint8_t ByteReader::byte() {
    if (size_ == 0)
        return 0;
    --size_;
    return *data_++;
}

std::uint16_t ByteReader::word() {
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
}

std::vector<std::uint8_t> ByteReader::rest(std::size_t max) {
    const std::size_t n = std::min(size_, max);
    std::vector<std::uint8_t> out(data_, data_ + n);
    data_ += n;
    size_ -= n;
    return out;
}

namespace {

// Address texts as a user could type them: printable ASCII, with bytes above it mapped to
// hex digits (the common case) or to one wide character.
std::string AddressText(ByteReader& in) {
    static constexpr char kDigits[] = "0123456789abcdefABCDEF";
    const std::size_t length = in.byte() % 9;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = in.byte();
        if (b == 0xFF)
            text += "\xE4\xB8\xAD"; // a CJK character, two bytes in the narrow code page
        else if (b >= 0x20 && b < 0x7F)
            text += static_cast<char>(b);
        else
            text += kDigits[b % (sizeof kDigits - 1)];
    }
    return text;
}

std::int8_t Operation(ByteReader& in) {
    const std::uint8_t pick = in.byte();
    switch (pick % 4) {
    case 0:
        return 3;
    case 1:
        return 4;
    case 2:
        return 5;
    default:
        return static_cast<std::int8_t>(in.byte());
    }
}

// Bits 0-2 of the flag byte: none, one of the four, or several at once (stale flags).
void PendingFlags(std::uint8_t flags, ReplyCase& c) {
    switch (flags & 7) {
    case 1:
        c.readCoil = true;
        break;
    case 2:
        c.readRegister = true;
        break;
    case 3:
        c.readBaud = true;
        break;
    case 4:
        c.readPlcAddr = true;
        break;
    case 5:
        c.readCoil = c.readRegister = c.readBaud = c.readPlcAddr = true;
        break;
    case 6:
        c.readBaud = c.readPlcAddr = true;
        break;
    case 7:
        c.readRegister = c.readPlcAddr = true;
        break;
    default:
        break;
    }
}

void Request(ByteReader& in, ReplyCase& c) {
    c.request = static_cast<RequestKind>(in.byte() % 5);
    c.rawInfo[0] = in.byte();
    c.rawInfo[1] = in.byte();
    c.rawInfo[2] = in.byte();
    c.requestType = in.byte();
    c.start = in.word();
    c.writeQuantity = static_cast<std::uint8_t>(in.byte() % 130); // a little past 123
    c.writeValue = static_cast<std::int32_t>(in.word());
}

} // namespace

ReplyCase DecodeReplyCase(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    ReplyCase c;
    c.operation = Operation(in);
    const std::uint8_t flags = in.byte();
    PendingFlags(flags, c);
    c.isRead = (flags & 8) != 0;
    c.readCount = in.byte();
    c.plcAddr = in.byte();
    c.readCountText = (flags & 0x80) != 0 ? AddressText(in) : std::to_string(c.readCount);
    c.coilAddrText = AddressText(in);
    c.readAddrText = AddressText(in);
    c.resultFill = in.byte();
    Request(in, c);
    const std::uint16_t split = in.word();
    std::vector<std::uint8_t> reply = in.rest(kMaxReply);
    // Flag bit 4 keeps the whole reply early; otherwise the split decides what comes late.
    const std::size_t early = (flags & 0x10) != 0 ? reply.size() : split % (reply.size() + 1);
    c.late.assign(reply.begin() + static_cast<std::ptrdiff_t>(early), reply.end());
    reply.resize(early);
    c.early = std::move(reply);
    return c;
}

} // namespace fuzz_console
