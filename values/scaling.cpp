/*
 * Converts between raw register values and numbers in a point's unit, as raw x factor + offset and
 * its inverse. A plain scale passes straight through to ValueText, ValueJson and ParseBits, which
 * keeps 64-bit integers exact; otherwise the arithmetic is done in double. ParseDecimal supplies
 * the factor, the offset and the decimals that ScaledText prints for integer types. Unscale
 * returns either bits or a reason that starts with its verb.
 */
#include "values/scaling.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace values {

namespace {

std::string Trimmed(std::string text) {
    // Zeros count in a whole number such as 100 and in an exponent such as 1.5e+20, so both come
    // back untouched.
    if (text.find('.') == std::string::npos || text.find('e') != std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string NonFinite(double v) {
    return std::isnan(v) ? "nan" : v < 0 ? "-inf" : "inf";
}

double Scaled(const Value& v, const Scale& s) {
    // Adding 0.0 turns a result of -0 into 0.
    return NumberOf(v) * s.factor.value + s.offset.value + 0.0;
}

std::string Shortest(double v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// A number too long for the buffer is cut to 47 characters, still far beyond 64 bits, so ParseBits
// refuses it all the same.
std::string IntegerDigits(double raw) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", raw);
    return text;
}

} // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) {
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which are no decimal numbers here.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    // The exponent shifts the count: "2.5e-1" has 1 decimal, minus -1 makes 2, as in 0.25; "2.5e3"
    // comes to -2 and is raised to 0.
    int decimals = point == std::string_view::npos ? 0 : int(mantissa.size() - point - 1);
    if (e != std::string_view::npos)
        decimals -= std::atoi(std::string(text.substr(e + 1)).c_str());
    return Decimal{value, decimals < 0 ? 0 : decimals};
}

std::string ScaledText(const Value& v, const Scale& s) {
    if (s.Plain() || v.type == Type::Hex || v.type == Type::Bits)
        return ValueText(v);
    const double scaled = Scaled(v, s);
    if (!std::isfinite(scaled))
        return NonFinite(scaled);
    char text[64];
    if (IsFloat(v.type))
        std::snprintf(text, sizeof text, "%.*g", v.type == Type::F32 ? 7 : 15, scaled);
    else
        std::snprintf(text, sizeof text, "%.*f", std::max(s.factor.decimals, s.offset.decimals),
                      scaled);
    return IsFloat(v.type) ? Trimmed(text) : text;
}

std::string ScaledJson(const Value& v, const Scale& s) {
    if (s.Plain())
        return ValueJson(v);
    const std::string text = ScaledText(v, s);
    return std::isfinite(Scaled(v, s)) ? text : "null";
}

std::variant<std::uint64_t, std::string> Unscale(std::string_view text, Type type, const Scale& s) {
    const std::string range = std::string("is out of the ") + TypeName(type) + " range";
    if (s.Plain() || type == Type::Hex || type == Type::Bits) {
        if (const auto bits = ParseBits(text, type))
            return *bits;
        // A text that reads as a number but that the type refused is reported as out of range.
        return ParseDecimal(text) || text == "nan" || text == "inf" ? range : "is not a number";
    }
    const auto given = ParseDecimal(text);
    if (!given)
        return std::string("is not a number");
    const double raw = (given->value - s.offset.value) / s.factor.value;
    if (IsFloat(type)) {
        if (type == Type::F64)
            return std::bit_cast<std::uint64_t>(raw);
        // Checked before the cast, because converting a double beyond the float range is
        // undefined.
        if (std::fabs(raw) > std::numeric_limits<float>::max())
            return range;
        return std::uint64_t{std::bit_cast<std::uint32_t>(static_cast<float>(raw))};
    }
    // Adding 0.0 clears a negative zero, whose "-0" an unsigned type would refuse for its sign.
    const double whole = std::round(raw) + 0.0;
    // Division leaves rounding noise, so a tiny relative error is allowed. With factor 0.1, "25.3"
    // gives about 253 and passes, while "25.34" gives 253.4 and is refused.
    if (std::fabs(raw - whole) > 1e-9 * std::max(1.0, std::fabs(raw)))
        return "is not a whole step of " + Shortest(s.factor.value) +
               (s.offset.value != 0 ? " from " + Shortest(s.offset.value) : "");
    if (const auto bits = ParseBits(IntegerDigits(whole), type))
        return *bits;
    return range;
}

} // namespace values
