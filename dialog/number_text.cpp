#include "dialog/number_text.h"

#include <limits>

namespace dlg {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Sign and digits, no blanks between them; the magnitude is capped so any length of
// digits is safe and anything beyond the int32 range still reads as too big.
std::optional<std::int64_t> ParseWhole(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    constexpr std::int64_t cap = std::int64_t{1} << 40;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > cap)
            magnitude = cap;
    }
    return negative ? -magnitude : magnitude;
}

template <typename T>
std::optional<T> ParseAs(std::string_view text) {
    const auto whole = ParseWhole(text);
    if (!whole || *whole < std::numeric_limits<T>::min() || *whole > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(*whole);
}

} // namespace

std::optional<std::uint8_t> ParseByteText(std::string_view text) {
    return ParseAs<std::uint8_t>(text);
}

std::optional<std::int32_t> ParseIntText(std::string_view text) {
    return ParseAs<std::int32_t>(text);
}

} // namespace dlg
