#include "exchange/frame_request.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace exchange {

namespace {

constexpr std::size_t kExceptionLength = 5;
constexpr std::size_t kFixedLength = 8; // station, function, two words, CRC

// `base` + the byte count at `at`, once that byte is there.
std::size_t Counted(std::span<const std::uint8_t> frame, std::size_t at, std::size_t base) {
    if (frame.size() <= at)
        return kNeedMoreBytes;
    return base + frame[at];
}

unsigned Word(std::span<const std::uint8_t> frame, std::size_t at) {
    return static_cast<unsigned>(frame[at] << 8 | frame[at + 1]);
}

// The bits a write of coils carries, first coil in the lowest bit of the first byte.
std::vector<std::int32_t> Bits(std::span<const std::uint8_t> data, unsigned count) {
    std::vector<std::int32_t> bits;
    for (unsigned k = 0; k < count && k / 8 < data.size(); ++k)
        bits.push_back((data[k / 8] >> (k % 8)) & 1);
    return bits;
}

std::vector<std::int32_t> Words(std::span<const std::uint8_t> data, unsigned count) {
    std::vector<std::int32_t> words;
    for (unsigned k = 0; k < count && 2 * k + 1 < data.size(); ++k)
        words.push_back(static_cast<std::int32_t>(Word(data, 2 * k)));
    return words;
}

// The request value as the frame's fields give it, before it is built again.
Request Fields(std::span<const std::uint8_t> frame) {
    using protocol::Function;
    Request r;
    r.function = static_cast<Function>(frame[1]);
    r.station = frame[0];
    r.address = static_cast<std::int32_t>(Word(frame, 2));
    r.command = FunctionCommand(frame[1]);
    const unsigned fourth = Word(frame, 4);
    const std::span<const std::uint8_t> data =
        frame.size() > 9 ? frame.subspan(7, frame.size() - 9) : std::span<const std::uint8_t>{};
    if (r.function == Function::WriteSingleCoil) {
        r.values = {fourth == 0xFF00 ? 1 : 0};
    } else if (r.function == Function::WriteSingleRegister) {
        r.values = {static_cast<std::int32_t>(fourth)};
    } else if (r.function == Function::WriteMultipleCoils) {
        r.count = fourth;
        r.values = Bits(data, fourth);
    } else if (r.function == Function::WriteMultipleRegisters) {
        r.count = fourth;
        r.values = Words(data, fourth);
    } else {
        r.count = fourth;
    }
    if (r.function == Function::ReadHoldingRegisters && r.station == 0 &&
        r.address == kPlcAddrRegister && r.count == 1) {
        r.command = "read-plc-address";
        r.display = Display::PlcAddr;
    }
    return r;
}

} // namespace

std::size_t RequestFrameLength(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2)
        return kNeedMoreBytes;
    switch (frame[1]) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x08:
        return kFixedLength;
    case 0x0F:
    case 0x10:
        return Counted(frame, 6, 9);
    case 0x16:
        return 10;
    case 0x17:
        return Counted(frame, 10, 13);
    default:
        return kNoLengthRule;
    }
}

std::size_t ReplyFrameLength(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2)
        return kNeedMoreBytes;
    const std::uint8_t function = frame[1] & 0x7FU;
    if ((frame[1] & 0x80U) != 0)
        return RequestFrameLength(std::array<std::uint8_t, 2>{frame[0], function}) ==
                       kNoLengthRule
                   ? kNoLengthRule
                   : kExceptionLength;
    switch (function) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x17:
        return Counted(frame, 2, 5);
    case 0x05:
    case 0x06:
    case 0x08:
    case 0x0F:
    case 0x10:
        return kFixedLength;
    case 0x16:
        return 10;
    default:
        return kNoLengthRule;
    }
}

std::optional<Request> RequestOfFrame(std::span<const std::uint8_t> frame) {
    const std::size_t length = RequestFrameLength(frame);
    if (length == kNoLengthRule || length == kNeedMoreBytes || frame.size() != length)
        return std::nullopt;
    const Request request = Fields(frame);
    const Frame built = BuildFrame(request);
    const std::span<const std::uint8_t> sent = built.sent();
    if (!std::equal(sent.begin(), sent.end(), frame.begin(), frame.end()))
        return std::nullopt;
    return request;
}

bool ExpectsNoReply(const Request& r) {
    const bool stationAddress =
        r.function == protocol::Function::WriteSingleRegister && r.address == kPlcAddrRegister;
    return r.station == 0 && exchange::IsWrite(r.function) && !stationAddress;
}

std::string FunctionCommand(std::uint8_t function) {
    switch (function) {
    case 0x01:
        return "read-coils";
    case 0x02:
        return "read-inputs";
    case 0x03:
        return "read-registers";
    case 0x04:
        return "read-input-registers";
    case 0x05:
        return "write-coil";
    case 0x06:
        return "write-register";
    case 0x0F:
        return "write-coils";
    case 0x10:
        return "write-registers";
    default:
        break;
    }
    char text[24];
    std::snprintf(text, sizeof text, "function 0x%02X", function);
    return text;
}

} // namespace exchange
