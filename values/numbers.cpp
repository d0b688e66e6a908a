/*
 * Converts between registers, bit patterns and text for the value types. A Value carries its
 * pattern in the low bits of a 64-bit integer, and its type decides how many count and what they
 * mean. Coming from the line, FromRegisters uses Join to build patterns, which ValueText,
 * ValueJson, NumberOf and Compare then interpret. Going out, ParseBits makes a pattern from text
 * and ToRegisters uses Split to cut it into words. Join and Split undo each other when given the
 * same width and order.
 */
#include "values/numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace values {

namespace {

std::uint16_t SwapBytes(std::uint16_t word) {
    // The shift is done in int, and the cast drops what rises above 16 bits: 0x1234 becomes
    // 0x123412, then 0x3412.
    return static_cast<std::uint16_t>((word << 8) | (word >> 8));
}

bool WordsReversed(Order order) {
    return order == Order::WordsReversed || order == Order::Reversed;
}

bool BytesSwapped(Order order) {
    return order == Order::BytesSwapped || order == Order::Reversed;
}

std::uint64_t Mask(unsigned width) {
    // Width 4 is apart because shifting a 64-bit value by 64 is undefined. Width 2 gives
    // 0xFFFFFFFF.
    return width >= 4 ? ~std::uint64_t{0} : (std::uint64_t{1} << (16 * width)) - 1;
}

// Unsigned digits in `base`, the whole text, no more than `max`.
std::optional<std::uint64_t> Digits(std::string_view text, int base, std::uint64_t max) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    // For an unsigned type from_chars takes no sign, space or 0x prefix, so "-5" and "+5" both
    // fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> Signed(std::string_view text, unsigned width) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::uint64_t highest = Mask(width) >> 1; // 32767, ...
    // One more than the highest positive value is let through for the sake of the lowest negative
    // one; the next test refuses it without a minus. For s16, 32768 fails, while -32768 negates to
    // 0xFFFFFFFFFFFF8000 and is masked to 0x8000.
    const auto magnitude = Digits(negative ? text.substr(1) : text, 10, highest + 1);
    if (!magnitude || (!negative && *magnitude > highest))
        return std::nullopt;
    const std::uint64_t bits = negative ? ~*magnitude + 1 : *magnitude;
    return bits & Mask(width);
}

// Parses straight into the target type, since going through double could round an f32 twice.
template <typename Float>
std::optional<Float> FloatIn(std::string_view text) {
    Float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <typename Float>
std::string FloatText(Float value) {
    // Handled first because to_chars may add a sign or other detail to a NaN.
    if (std::isnan(value))
        return "nan";
    char text[40];
    // Without a precision to_chars writes the shortest text that reads back as the same Float, so
    // an f32 must not be widened to double before this.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::uint64_t Significant(const Value& v) {
    return v.bits & Mask(Width(v.type));
}

} // namespace

std::uint64_t Join(std::span<const std::uint16_t> words, Order order) {
    std::uint64_t bits = 0;
    const std::size_t n = words.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The first word taken ends up highest. For 3.25 as f32 (0x40500000), registers 0x0000
        // 0x4050 need WordsReversed, and 0x0000 0x5040 need Reversed. More than four words would
        // push the first ones out of the 64 bits.
        std::uint16_t word = words[WordsReversed(order) ? n - 1 - i : i];
        if (BytesSwapped(order))
            word = SwapBytes(word);
        bits = (bits << 16) | word;
    }
    return bits;
}

std::vector<std::uint16_t> Split(std::uint64_t bits, unsigned width, Order order) {
    std::vector<std::uint16_t> words(width);
    for (unsigned i = 0; i < width; ++i) {
        // Takes the highest word first, mirroring Join.
        auto word = static_cast<std::uint16_t>(bits >> (16 * (width - 1 - i)));
        if (BytesSwapped(order))
            word = SwapBytes(word);
        words[WordsReversed(order) ? width - 1 - i : i] = word;
    }
    return words;
}

std::int64_t SignedOf(const Value& v) {
    const std::uint64_t bits = Significant(v);
    switch (v.type) {
    case Type::S16:
        // The narrowing cast brings the sign back: 0xFFFE becomes -2.
        return static_cast<std::int16_t>(bits);
    case Type::S32:
        return static_cast<std::int32_t>(bits);
    case Type::S64:
        return static_cast<std::int64_t>(bits);
    case Type::U16:
    case Type::U32:
    case Type::U64:
    case Type::F32:
    case Type::F64:
    case Type::Hex:
    case Type::Bits:
    case Type::Text:
        break;
    }
    return static_cast<std::int64_t>(bits);
}

double NumberOf(const Value& v) {
    if (v.type == Type::F32)
        return std::bit_cast<float>(static_cast<std::uint32_t>(v.bits));
    if (v.type == Type::F64)
        return std::bit_cast<double>(v.bits);
    if (IsSigned(v.type))
        return static_cast<double>(SignedOf(v));
    // A double is exact for integers only up to 2^53, so larger 64-bit values may be rounded here.
    // Compare stays in integers for that reason.
    return static_cast<double>(Significant(v));
}

// The type of `a` picks the comparison, so both values should have the same type. A NaN compares
// as unordered: tests for less, equal and greater are all false.
std::partial_ordering Compare(const Value& a, const Value& b) {
    if (IsFloat(a.type))
        return NumberOf(a) <=> NumberOf(b);
    if (IsSigned(a.type))
        return SignedOf(a) <=> SignedOf(b);
    return Significant(a) <=> Significant(b);
}

std::string ValueText(const Value& v) {
    char text[24];
    switch (v.type) {
    case Type::F32:
        return FloatText(std::bit_cast<float>(static_cast<std::uint32_t>(v.bits)));
    case Type::F64:
        return FloatText(std::bit_cast<double>(v.bits));
    case Type::Hex:
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(v.bits & 0xFFFFu));
        return text;
    case Type::Bits:
        for (int bit = 15; bit >= 0; --bit)
            text[15 - bit] = (v.bits >> bit) & 1u ? '1' : '0';
        // The digits have no terminator, hence the explicit length.
        return std::string(text, 16);
    case Type::S16:
    case Type::S32:
    case Type::S64:
        return std::to_string(SignedOf(v));
    case Type::U16:
    case Type::U32:
    case Type::U64:
    case Type::Text:
        break;
    }
    return std::to_string(Significant(v));
}

std::string ValueJson(const Value& v) {
    if (IsFloat(v.type) && !std::isfinite(NumberOf(v)))
        return "null";
    // Their display text is not a JSON number in general (00FF, or leading zeros), so the pattern
    // is given as a decimal integer.
    if (v.type == Type::Hex || v.type == Type::Bits)
        return std::to_string(Significant(v));
    return ValueText(v);
}

std::optional<std::uint64_t> ParseBits(std::string_view text, Type type) {
    const unsigned width = Width(type);
    // After 0x the digits are the raw pattern, not a value: "0xFFFE" as s16 is -2 and "0x40500000"
    // as f32 is 3.25. A bare "0x" goes on to the type's own parser, which refuses it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return type == Type::Text ? std::nullopt : Digits(text.substr(2), 16, Mask(width));
    switch (type) {
    case Type::S16:
    case Type::S32:
    case Type::S64:
        return Signed(text, width);
    case Type::F32: {
        const auto f = FloatIn<float>(text);
        return f ? std::optional<std::uint64_t>(std::bit_cast<std::uint32_t>(*f)) : std::nullopt;
    }
    case Type::F64: {
        const auto d = FloatIn<double>(text);
        return d ? std::optional<std::uint64_t>(std::bit_cast<std::uint64_t>(*d)) : std::nullopt;
    }
    case Type::Hex:
        // The length is limited as well as the value, so "00001" is refused although it would fit.
        return text.size() <= 4 ? Digits(text, 16, 0xFFFF) : std::nullopt;
    case Type::Bits:
        return text.size() <= 16 ? Digits(text, 2, 0xFFFF) : std::nullopt;
    case Type::U16:
    case Type::U32:
    case Type::U64:
        return Digits(text, 10, Mask(width));
    case Type::Text:
        break;
    }
    return std::nullopt;
}

std::vector<Value> FromRegisters(std::span<const std::uint16_t> registers, Type type, Order order) {
    std::vector<Value> out;
    const unsigned width = Width(type);
    // Registers left over at the end are dropped: five of them read as u32 give two values.
    for (std::size_t i = 0; i + width <= registers.size(); i += width)
        out.push_back({type, Join(registers.subspan(i, width), order)});
    return out;
}

std::vector<std::uint16_t> ToRegisters(std::span<const std::uint64_t> bits, Type type,
                                       Order order) {
    std::vector<std::uint16_t> registers;
    for (const std::uint64_t b : bits) {
        const auto words = Split(b, Width(type), order);
        registers.insert(registers.end(), words.begin(), words.end());
    }
    return registers;
}

} // namespace values
