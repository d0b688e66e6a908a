// Hexadecimal text conversions of the console.
#include "hex/hex_text.h"

#include <cstdio>

// Converts between text and bytes in both directions. Both parsers rely on HexDigitValue and its
// 0xFF marker but treat a bad character differently: ParseHex passes over it, while HexTextToBytes
// stops and keeps the bytes before it. The formatters write upper-case digits, which the parsers
// read back.
std::int32_t ParseHex(std::string_view text) {
    // Unsigned accumulation: overflow wraps at 32 bits instead of being undefined.
    std::uint32_t value = 0;
    for (const char ch : text) {
        const std::uint8_t digit = HexDigitValue(ch);
        if (digit != 0xFF) {
            // "1G2" gives 0x12; a ninth digit pushes the first one out.
            value = value * 16U + digit;
        }
    }
    return static_cast<std::int32_t>(value);
}

std::uint8_t HexDigitValue(char ch) {
    if (ch >= '0' && ch <= '9') {
        return static_cast<std::uint8_t>(ch - '0');
    }
    if (ch >= 'A' && ch <= 'F') {
        return static_cast<std::uint8_t>(ch - 'A' + 10);
    }
    if (ch >= 'a' && ch <= 'f') {
        return static_cast<std::uint8_t>(ch - 'a' + 10);
    }
    return 0xFF;
}

void HexTextToBytes(std::string_view text, std::vector<std::uint8_t>& bytes) {
    const std::size_t length = text.size();
    // Each byte needs two characters, so this is the upper bound; the final resize cuts it to what
    // was produced.
    bytes.resize(length / 2);
    std::size_t produced = 0;
    std::size_t i = 0;
    while (i < length) {
        // Only a blank where a pair would begin is skipped.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= length) {
            // A last digit without a partner is dropped.
            break;
        }
        const std::uint8_t hi = HexDigitValue(text[i]);
        const std::uint8_t lo = HexDigitValue(text[i + 1]);
        if (hi == 0xFF || lo == 0xFF) {
            break;
        }
        bytes[produced++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    bytes.resize(produced);
}

std::string FormatHexByte(std::uint8_t byte) {
    // Two digits and the terminating zero.
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(byte));
    return text;
}

std::string FormatHexByteSpaced(std::uint8_t byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned>(byte));
    return text;
}

// Made whole at once and filled through a pointer: every request and reply is shown.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (bytes.empty())
        return {};
    // Four bytes need 4 * 3 - 1 = 11 characters. The early return keeps the subtraction from
    // wrapping at zero.
    std::string text(bytes.size() * 3 - 1, ' ');
    char* at = text.data();
    for (const std::uint8_t byte : bytes) {
        at[0] = kDigits[byte >> 4];
        at[1] = kDigits[byte & 0x0F];
        at += 3;
    }
    return text;
}
