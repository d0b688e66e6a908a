// Read Data values of a checked reply.
#include "exchange/read_data.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Unsigned so that the sum of start and offset wraps instead of overflowing.
std::uint32_t AsAddress(std::int32_t parsed) {
    return static_cast<std::uint32_t>(parsed);
}

// `value` in hexadecimal as printf's %0Nx (pad '0') or %Nx (pad ' ') writes it, at least
// `width` characters: the lines are made for every value of every read.
void AppendHexDigits(std::string& out, unsigned value, int width, char pad, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    char* end = text + sizeof text;
    char* p = end;
    do
        *--p = digits[value & 0xFu];
    while ((value >>= 4) != 0);
    while (end - p < width)
        *--p = pad;
    out.append(p, static_cast<std::size_t>(end - p));
}

} // namespace

std::vector<ReadValue> CoilValues(std::int32_t start, unsigned count,
                                  std::span<const std::uint8_t> reply, const ExpectedReply& info,
                                  std::span<std::uint8_t> result) {
    std::vector<ReadValue> values;
    if (reply.size() < 3 || result.size() < 2)
        return values;
    // A reply carries byteCount * 8 bits; bits past them are not shown.
    const unsigned shown = std::min(count, reply[2] * 8u);
    for (unsigned k = 0; k < shown; ++k) {
        // The dispatcher's bit index is one byte, as the console's count is; a longer read
        // (ravelin-cli) takes its further bits from the data the check passed.
        if (k > 0xFF) {
            if (3 + k / 8 >= reply.size())
                break;
            values.push_back({AsAddress(start) + k, (reply[3 + k / 8] >> (k % 8)) & 1u});
            continue;
        }
        CheckBitResponse(reply, result, info, static_cast<std::uint8_t>(k));
        values.push_back({AsAddress(start) + k, result[1]});
    }
    return values;
}

std::vector<ReadValue> RegisterValues(std::int32_t start, unsigned count, std::uint8_t byteCount,
                                      std::span<const std::uint8_t> result) {
    std::vector<ReadValue> values;
    const unsigned pairs = (byteCount + 1u) / 2u;
    if (result.size() < 2u * pairs + 1u)
        return values;
    // The check stores the reply's pairs from the end, (n+1, n+2) first, so for an odd byte
    // count n the pairs straddle registers: put the data bytes back in reply order first.
    std::array<std::uint8_t, 256> data{};
    for (unsigned k = 0; k < pairs; ++k) {
        const unsigned hi = byteCount + 1u - 2u * k; // reply index of result[1 + 2k]
        if (hi >= 3)
            data[hi - 3] = result[1 + 2 * k];
        data[hi + 1 - 3] = result[2 + 2 * k];
    }
    // Only whole registers, each under its own address; half of one is not shown.
    const unsigned shown = std::min(count, byteCount / 2u);
    for (unsigned j = 0; j < shown; ++j)
        values.push_back({AsAddress(start) + j, data[2 * j] * 256u + data[2 * j + 1]});
    return values;
}

std::vector<ReadValue> DataValues(const exchange::Request& request,
                                  std::span<const std::uint8_t> data) {
    std::vector<ReadValue> values;
    if (data.empty())
        return values;
    const std::span<const std::uint8_t> carried =
        data.subspan(1, std::min<std::size_t>(data[0], data.size() - 1));
    const bool parameter = request.display != exchange::Display::Values;
    if (!parameter && exchange::ReadsBits(request.function)) {
        const auto shown =
            static_cast<unsigned>(std::min<std::size_t>(request.count, carried.size() * 8u));
        for (unsigned k = 0; k < shown; ++k)
            values.push_back({AsAddress(request.address) + k, (carried[k / 8] >> (k % 8)) & 1u});
        return values;
    }
    const auto shown = static_cast<unsigned>(
        std::min<std::size_t>(parameter ? 1 : request.count, carried.size() / 2));
    for (unsigned j = 0; j < shown; ++j)
        values.push_back(
            {AsAddress(request.address) + j, carried[2 * j] * 256u + carried[2 * j + 1]});
    return values;
}

void AppendCoilLine(std::string& out, const ReadValue& v) {
    out += 'M';
    AppendHexDigits(out, v.address, 2, '0', false);
    out += ':';
    AppendHexDigits(out, v.value, 2, ' ', false);
    out += "\r\n";
}

void AppendRegisterLine(std::string& out, const ReadValue& v) {
    out += "R ";
    AppendHexDigits(out, v.address, 4, '0', false);
    out += " \xEF\xBC\x9A";
    AppendHexDigits(out, v.value, 4, '0', true);
    out += "\t\r\n";
}

std::string CoilLines(const std::vector<ReadValue>& values) {
    std::string lines;
    lines.reserve(values.size() * 8);
    for (const ReadValue& v : values)
        AppendCoilLine(lines, v);
    return lines;
}

std::string RegisterLines(const std::vector<ReadValue>& values) {
    std::string lines;
    lines.reserve(values.size() * 17);
    for (const ReadValue& v : values)
        AppendRegisterLine(lines, v);
    return lines;
}

std::string BaudText(unsigned code) {
    return code == 1 ? "19200bps" : code == 0 ? "9600bps" : "data error!";
}

std::string PlcAddrText(unsigned address) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", address);
    return kPlcAddrLabel + std::string(digits);
}
