// Decimal text to numbers for data exchange; pure, needs no display.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dlg {

// A whole decimal number, optionally signed and surrounded by blanks; nullopt otherwise
// (empty text included) or when it does not fit the type.
std::optional<std::uint8_t> ParseByteText(std::string_view text);
std::optional<std::int32_t> ParseIntText(std::string_view text);

} // namespace dlg
