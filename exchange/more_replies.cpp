#include "exchange/more_replies.h"

#include "exchange/status.h"
#include "protocol/more_functions.h"

#include <algorithm>
#include <cstdio>

namespace exchange {

namespace {

using protocol::Function;

constexpr std::uint8_t Byte(Function function) {
    return protocol::Code(function);
}

constexpr std::size_t kShortestFrame = 4; // station, function, CRC
constexpr std::size_t kLongestFrame = 256;

unsigned Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] * 256u + bytes[at + 1];
}

bool CrcOverAll(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kShortestFrame || bytes.size() > kLongestFrame)
        return false;
    const std::size_t at = bytes.size() - 2;
    const std::uint16_t crc = ModbusCrc16(bytes.data(), static_cast<std::uint8_t>(at));
    return bytes[at] == (crc & 0xFFU) && bytes[at + 1] == (crc >> 8);
}

std::string Printable(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            text += static_cast<char>(b);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
        text += escaped;
    }
    return text;
}

std::vector<std::int32_t> Words(std::span<const std::uint8_t> bytes, std::size_t at,
                                std::size_t count) {
    std::vector<std::int32_t> words;
    for (std::size_t k = 0; k < count; ++k)
        words.push_back(static_cast<std::int32_t>(Word(bytes, at + 2 * k)));
    return words;
}

std::vector<std::int32_t> Bits(std::span<const std::uint8_t> bytes, std::size_t at,
                               std::size_t count) {
    std::vector<std::int32_t> bits;
    for (std::size_t k = 0; k < count; ++k)
        bits.push_back((bytes[at + k / 8] >> (k % 8)) & 1);
    return bits;
}

// The fields of a frame of the console's functions 01..06, 0F and 10 (CRC good).
void ParseStandard(std::span<const std::uint8_t> f, Request& r) {
    const std::size_t n = f.size();
    const unsigned second = n >= 6 ? Word(f, 4) : 0;
    switch (f[1]) {
    case 0x01: case 0x02: case 0x03: case 0x04:
        r.count = second;
        break;
    case 0x05:
        r.count = 1;
        r.values = {second == 0xFF00 ? 1 : 0};
        break;
    case 0x06:
        r.count = 1;
        r.values = {static_cast<std::int32_t>(second)};
        break;
    default: // 0x0F, 0x10: quantity, byte count, data
        r.count = second;
        if (n >= 9 && n == 9u + f[6])
            r.values = f[1] == 0x10 ? Words(f, 7, f[6] / 2)
                                    : Bits(f, 7, std::min<std::size_t>(second, 8u * f[6]));
        break;
    }
}

// ... and of 08, 16, 17 and 2B.
void ParseMore(std::span<const std::uint8_t> f, Request& r) {
    const std::size_t n = f.size();
    const unsigned second = n >= 6 ? Word(f, 4) : 0;
    switch (f[1]) {
    case Byte(Function::Diagnostics):
        r.data.assign(f.begin() + 4, f.end() - 2);
        break;
    case Byte(Function::MaskWriteRegister):
        r.count = 1;
        r.values = {static_cast<std::int32_t>(second),
                    static_cast<std::int32_t>(n >= 8 ? Word(f, 6) : 0)};
        break;
    case Byte(Function::ReadWriteMultipleRegisters):
        r.count = second;
        r.writeAddress = static_cast<std::int32_t>(n >= 8 ? Word(f, 6) : 0);
        if (n >= 13 && n == 13u + f[10])
            r.values = Words(f, 11, f[10] / 2);
        break;
    default: // 0x2B: MEI type, read code, object
        r.count = n >= 5 ? f[3] : 0;
        r.address = n >= 5 ? f[4] : 0;
        break;
    }
}

// The request the fields of `f` (CRC good) ask for; none for a function Ravelin builds not.
std::optional<Request> Parse(std::span<const std::uint8_t> f) {
    Request r;
    r.function = static_cast<Function>(f[1]);
    r.station = f[0];
    r.address = f.size() >= 4 ? static_cast<std::int32_t>(Word(f, 2)) : 0;
    if (IsMoreFunction(r.function))
        ParseMore(f, r);
    else if (ReadsBits(r.function) || ReadsRegisters(r.function) || protocol::IsWrite(r.function))
        ParseStandard(f, r);
    else
        return std::nullopt;
    return r;
}

// The status of a reply to a function Ravelin does not know: what any frame shows of itself.
// On a line that frames replies (`framed`: station and PDU, no CRC) an exception is three
// bytes and every reply whole.
Status UnknownStatus(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> reply,
                     bool framed) {
    if (reply.empty())
        return Status::NoResponse;
    const bool station = sent.empty() || sent[0] == 0 || reply[0] == sent[0];
    const std::uint8_t function = sent.size() >= 2 ? sent[1] : 0;
    if (reply.size() < 2)
        return framed ? Status::Mismatch : Status::CrcError;
    const bool exception = reply[1] == (function | protocol::kExceptionFlag);
    if (exception && (framed ? reply.size() == 3 : reply.size() >= 5 && CrcOverAll(reply.first(5))))
        return station ? Status::Exception : Status::Mismatch;
    if (!framed && !CrcOverAll(reply))
        return Status::CrcError;
    return station && reply[1] == function ? Status::Correct : Status::Mismatch;
}

// A raw frame's outcome by what any frame shows: the frame sent, the reply as it came.
Outcome Unknown(const Request& request, std::span<const std::uint8_t> received, bool framed) {
    const std::span<const std::uint8_t> sent = request.data;
    const std::span<const std::uint8_t> reply =
        received.first(std::min(received.size(), kStoreSize));
    Outcome o;
    o.status = UnknownStatus(sent, reply, framed);
    o.framed = framed && !reply.empty();
    if (o.status == Status::Exception)
        o.exception = static_cast<protocol::ExceptionCode>(reply[2]);
    o.slave = sent.empty() ? request.station : sent[0];
    o.request.assign(sent.begin(), sent.end());
    o.response.assign(reply.begin(), reply.end());
    return o;
}

} // namespace

std::string DeviceObjectName(std::uint8_t id) {
    static const char* const kNames[] = {"vendor name", "product code", "revision",
                                         "vendor URL",  "product name", "model name",
                                         "user application name"};
    if (id < std::size(kNames))
        return kNames[id];
    char text[16];
    std::snprintf(text, sizeof text, "object %02X", id);
    return text;
}

std::vector<DeviceObject> DeviceObjects(std::span<const std::uint8_t> reply) {
    std::vector<DeviceObject> objects;
    std::uint8_t id = 0;
    std::span<const std::uint8_t> value;
    for (unsigned k = 0; DeviceIdObjectAt(reply, k, id, value); ++k)
        objects.push_back({id, DeviceObjectName(id), Printable(value)});
    return objects;
}

bool IsMoreFunction(Function function) {
    return function == Function::Diagnostics || function == Function::MaskWriteRegister ||
           function == Function::ReadWriteMultipleRegisters ||
           function == Function::EncapsulatedInterface;
}

void BuildMoreFrame(const Request& r, Frame& f) {
    const std::int32_t first = r.values.empty() ? 0 : r.values.front();
    const std::int32_t second = r.values.size() < 2 ? 0 : r.values[1];
    if (r.display == Display::Raw) {
        if (r.data.empty() || r.data.size() > f.bytes.size())
            return;
        std::copy(r.data.begin(), r.data.end(), f.bytes.begin());
        f.info.expectedLength = 0;
        f.info.exceptionCode = static_cast<std::uint8_t>(r.data.size() > 1 ? r.data[1] | 0x80U : 0);
        f.info.requestLength = static_cast<std::uint8_t>(r.data.size());
        return;
    }
    if (r.function == Function::Diagnostics)
        BuildDiagnostic(r.station, static_cast<std::uint16_t>(r.address), r.data, f.bytes, f.info);
    else if (r.function == Function::MaskWriteRegister)
        BuildMaskWrite(r.station, r.address, static_cast<std::uint16_t>(first),
                       static_cast<std::uint16_t>(second), f.bytes, f.info);
    else if (r.function == Function::ReadWriteMultipleRegisters)
        BuildReadWriteRegisters(r.station, r.address, r.count, r.writeAddress, r.values, f.bytes,
                                f.info);
    else if (r.function == Function::EncapsulatedInterface)
        BuildReadDeviceId(r.station, static_cast<std::uint8_t>(r.count),
                          static_cast<std::uint8_t>(r.address), f.bytes, f.info);
}

std::optional<Request> KnownRequestOf(std::span<const std::uint8_t> frame) {
    if (!CrcOverAll(frame))
        return std::nullopt;
    const std::optional<Request> r = Parse(frame);
    if (!r)
        return std::nullopt;
    const Frame built = BuildFrame(*r);
    if (!std::equal(built.sent().begin(), built.sent().end(), frame.begin(), frame.end()))
        return std::nullopt;
    return r;
}

Outcome JudgeRaw(const Request& request, std::span<const std::uint8_t> received) {
    if (const std::optional<Request> known = KnownRequestOf(request.data))
        return Judge(*known, received);
    return Unknown(request, received, false);
}

Outcome JudgeRawFramed(const Request& request, std::span<const std::uint8_t> received) {
    if (const std::optional<Request> known = KnownRequestOf(request.data))
        return JudgeFramed(*known, received);
    return Unknown(request, received, true);
}

std::string RawReadDataText(const Request& request, const Outcome& outcome) {
    if (outcome.status != Status::Correct || request.data.size() < 2)
        return "";
    // A framed reply came without a CRC to be good.
    char line[96];
    std::snprintf(line, sizeof line, "not decoded: function %02X is not one Ravelin knows%s\t\r\n",
                  request.data[1], outcome.framed ? "" : "; its CRC is good");
    return line;
}

} // namespace exchange
