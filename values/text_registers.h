// Text in registers: two characters a register, the high byte first (or swapped with BA).
// Standard library only.
#pragma once

#include "values/value_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace values {

// Registers `characters` characters take: two a register, rounded up.
unsigned TextRegisters(unsigned characters);

// The bytes of the registers as they arrive, two a register, NULs and all.
std::string RawText(std::span<const std::uint16_t> registers, Order order);
// What a user sees of raw text: trailing NULs and spaces trimmed, every byte that is not
// printable ASCII (an inner NUL too) as \xNN, a backslash as \\.
std::string ShownText(std::string_view raw);
// Raw text as a JSON string, every byte kept (\u0000 for a NUL, \u00NN for a byte above 0x7F).
std::string TextJson(std::string_view raw);

// The registers that carry `text` in `characters` characters (its own length when 0), padded
// with NULs. Nothing when a character is not printable ASCII or the text is longer.
std::optional<std::vector<std::uint16_t>> TextToRegisters(std::string_view text,
                                                          unsigned characters, Order order);

} // namespace values
