// Hexadecimal text conversions of the console; no window needed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Lenient parse: hex digits accumulate (wrapping at 32 bits), every other character is skipped.
std::int32_t ParseHex(std::string_view text);
// 0..15 for a hex digit, 0xFF for anything else.
std::uint8_t HexDigitValue(char ch);
// Pairs of digits to bytes; blanks where a pair would begin are skipped; stops at the first bad
// pair.
void HexTextToBytes(std::string_view text, std::vector<std::uint8_t>& bytes);

// The two rendering formats, "%02X" and "%02X ".
std::string FormatHexByte(std::uint8_t byte);
std::string FormatHexByteSpaced(std::uint8_t byte);
// Bytes as logs and shells show them: "01 03 00 00", a blank between bytes; empty for none.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes);
