// Decimal field text against a reference built from std::from_chars: both must agree on
// what is a whole number and on whether it fits the 8-bit and the 32-bit type.
#include "dialog/number_text.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// nullopt: not a whole number. A value beyond int64 is reported as INT64_MAX (too big for
// either type anyway).
std::optional<std::int64_t> Reference(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error == std::errc::result_out_of_range)
        return negative ? INT64_MIN : INT64_MAX;
    if (error != std::errc() || end != text.data() + text.size())
        std::abort(); // the digit check above guarantees a full parse
    return negative ? -magnitude : magnitude;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto expected = Reference(text);

    const auto byte = dlg::ParseByteText(text);
    const bool byteFits = expected && *expected >= 0 && *expected <= 255;
    Check(byte.has_value() == byteFits);
    if (byte)
        Check(*byte == *expected);

    const auto whole = dlg::ParseIntText(text);
    const bool intFits = expected && *expected >= INT32_MIN && *expected <= INT32_MAX;
    Check(whole.has_value() == intFits);
    if (whole)
        Check(*whole == *expected);
    return 0;
}
