/*
 * Converts between typed text, 32-bit patterns and 16-bit registers, with the pattern as the
 * common form. ParsePattern makes a pattern from text and ToRegisters lays it out as registers; in
 * the other direction FromRegisters builds typed patterns and ValueText prints them. One-register
 * types use the low 16 bits of the pattern and ignore the word order. The two name tables serve
 * both the parsing and the naming of types and orders.
 */
#include "cli/typed_values.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

struct TypeRow {
    ValueType type;
    const char* name;
};

constexpr TypeRow kTypes[] = {
    {ValueType::U16, "u16"}, {ValueType::S16, "s16"}, {ValueType::U32, "u32"},
    {ValueType::S32, "s32"}, {ValueType::F32, "f32"}, {ValueType::Hex, "hex"},
    {ValueType::Bits, "bits"},
};

struct OrderRow {
    WordOrder order;
    const char* name;
};

constexpr OrderRow kOrders[] = {
    {WordOrder::ABCD, "ABCD"},
    {WordOrder::CDAB, "CDAB"},
    {WordOrder::BADC, "BADC"},
    {WordOrder::DCBA, "DCBA"},
};

// The option words in any case: "F32", "cdab".
bool SameWord(std::string_view given, std::string_view word) {
    if (given.size() != word.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(given[k])) !=
            std::tolower(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// The shift is done in int, so the cast must drop what rises above 16 bits: 0x1234 becomes
// 0x123412 and then 0x3412.
std::uint16_t SwapBytes(std::uint16_t word) {
    return static_cast<std::uint16_t>((word << 8) | (word >> 8));
}

// DCBA counts here and in BytesSwapped, because a full reversal of four bytes is a word swap plus
// a byte swap in each word.
bool WordsSwapped(WordOrder order) {
    return order == WordOrder::CDAB || order == WordOrder::DCBA;
}

bool BytesSwapped(WordOrder order) {
    return order == WordOrder::BADC || order == WordOrder::DCBA;
}

// Unsigned digits in `base`, the whole text, no more than `max`.
std::optional<std::uint64_t> Digits(std::string_view text, int base, std::uint64_t max) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "12x". It takes no sign for an unsigned value, and a number beyond 64 bits comes back as an
    // error.
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// The magnitude may reach hi + 1 so that the lowest value gets through: for s16, "-32768" has
// magnitude 32768 and passes, while "32768" is stopped by the range check below. The mask keeps
// the bits of the type's width, so "-1" becomes 0xFFFF for s16 and 0xFFFFFFFF for s32.
std::optional<std::uint32_t> Signed(std::string_view text, std::int64_t lo, std::int64_t hi,
                                    std::uint32_t mask) {
    const bool negative = !text.empty() && text.front() == '-';
    const auto magnitude =
        Digits(negative ? text.substr(1) : text, 10, static_cast<std::uint64_t>(hi) + 1);
    if (!magnitude)
        return std::nullopt;
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    if (value < lo || value > hi)
        return std::nullopt;
    return static_cast<std::uint32_t>(value) & mask;
}

std::optional<std::uint32_t> Float(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be used up, so "1.5x" is refused, and so is a number too large for a float,
    // such as "1e50". The words nan and inf are accepted by from_chars itself.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return std::bit_cast<std::uint32_t>(value);
}

std::string FloatText(float value) {
    // Handled first so that a NaN prints the same whatever its sign and payload bits.
    if (std::isnan(value))
        return "nan";
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // which fits well within the array. It adds no terminator, hence the end pointer below.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

std::optional<ValueType> ParseValueType(std::string_view name) {
    for (const TypeRow& row : kTypes)
        if (SameWord(name, row.name))
            return row.type;
    return std::nullopt;
}

std::optional<WordOrder> ParseWordOrder(std::string_view name) {
    for (const OrderRow& row : kOrders)
        if (SameWord(name, row.name))
            return row.order;
    return std::nullopt;
}

// Each enumerator has a row in the table, so the empty name is left for a value outside the
// enumeration.
const char* TypeName(ValueType type) {
    for (const TypeRow& row : kTypes)
        if (type == row.type)
            return row.name;
    return "";
}

const char* OrderName(WordOrder order) {
    for (const OrderRow& row : kOrders)
        if (order == row.order)
            return row.name;
    return "";
}

unsigned Width(ValueType type) {
    return type == ValueType::U32 || type == ValueType::S32 || type == ValueType::F32 ? 2 : 1;
}

// Brings both registers back to ABCD order before joining them. With CDAB, 0x0000 and 0x4050 are
// swapped and give 0x40500000, which is 3.25 as an f32; with DCBA the same pattern arrives as
// 0x0000 and 0x5040.
std::uint32_t JoinRegisters(std::uint16_t first, std::uint16_t second, WordOrder order) {
    if (BytesSwapped(order)) {
        first = SwapBytes(first);
        second = SwapBytes(second);
    }
    if (WordsSwapped(order))
        std::swap(first, second);
    return (std::uint32_t{first} << 16) | second;
}

// The inverse of JoinRegisters for the same order. Both words get the same byte swap, so it does
// not matter which of the two swaps comes first.
std::array<std::uint16_t, 2> SplitPattern(std::uint32_t pattern, WordOrder order) {
    std::array<std::uint16_t, 2> words = {static_cast<std::uint16_t>(pattern >> 16),
                                          static_cast<std::uint16_t>(pattern & 0xFFFFu)};
    if (WordsSwapped(order))
        std::swap(words[0], words[1]);
    if (BytesSwapped(order))
        words = {SwapBytes(words[0]), SwapBytes(words[1])};
    return words;
}

std::int64_t IntegerOf(const TypedValue& v) {
    switch (v.type) {
    case ValueType::S16:
        // The cast through 16 bits brings the sign back: 0xFFFF becomes -1 and not 65535.
        return static_cast<std::int16_t>(v.pattern & 0xFFFFu);
    case ValueType::S32:
        return static_cast<std::int32_t>(v.pattern);
    case ValueType::U32:
    case ValueType::F32:
        // For an f32 this is the raw bit pattern as a number; FloatOf gives the value it encodes.
        return v.pattern;
    case ValueType::U16:
    case ValueType::Hex:
    case ValueType::Bits:
        break;
    }
    return v.pattern & 0xFFFFu;
}

float FloatOf(const TypedValue& v) {
    return std::bit_cast<float>(v.pattern);
}

std::string ValueText(const TypedValue& v) {
    char text[24];
    switch (v.type) {
    case ValueType::F32:
        return FloatText(FloatOf(v));
    case ValueType::Hex:
        std::snprintf(text, sizeof text, "%04X", v.pattern & 0xFFFFu);
        return text;
    case ValueType::Bits:
        for (int bit = 15; bit >= 0; --bit)
            text[15 - bit] = (v.pattern >> bit) & 1u ? '1' : '0';
        // The loop fills 16 characters, highest bit first, and writes no terminator, so the length
        // must be given.
        return std::string(text, 16);
    case ValueType::U16:
    case ValueType::S16:
    case ValueType::U32:
    case ValueType::S32:
        break;
    }
    return std::to_string(IntegerOf(v));
}

std::optional<std::uint32_t> ParsePattern(std::string_view text, ValueType type) {
    const std::uint64_t widest = Width(type) == 2 ? 0xFFFFFFFFu : 0xFFFFu;
    // Raw bits are tried before the type is looked at, so "0xFFFF" for s16 gives the pattern of
    // -1, and only the width limits the value. A bare "0x" is too short for this branch and goes
    // on to the type's own parser.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const auto raw = Digits(text.substr(2), 16, widest);
        return raw ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*raw)) : std::nullopt;
    }
    std::optional<std::uint64_t> digits;
    switch (type) {
    case ValueType::S16:
        return Signed(text, -32768, 32767, 0xFFFFu);
    case ValueType::S32:
        return Signed(text, INT32_MIN, INT32_MAX, 0xFFFFFFFFu);
    case ValueType::F32:
        return Float(text);
    case ValueType::Hex:
        // The length is limited as well as the value: "00012" is refused here although it would
        // fit, as is a 17th binary digit below.
        digits = text.size() <= 4 ? Digits(text, 16, widest) : std::nullopt;
        break;
    case ValueType::Bits:
        digits = text.size() <= 16 ? Digits(text, 2, widest) : std::nullopt;
        break;
    case ValueType::U16:
    case ValueType::U32:
        digits = Digits(text, 10, widest);
        break;
    }
    return digits ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*digits))
                  : std::nullopt;
}

std::vector<TypedValue> FromRegisters(std::span<const std::uint16_t> registers, ValueType type,
                                      WordOrder order) {
    std::vector<TypedValue> values;
    if (Width(type) == 1) {
        for (const std::uint16_t r : registers)
            values.push_back({type, r});
        return values;
    }
    // Written as i + 1 < size because size() - 1 would wrap around for an empty span. Five
    // registers give two values and the fifth is left out.
    for (std::size_t i = 0; i + 1 < registers.size(); i += 2)
        values.push_back({type, JoinRegisters(registers[i], registers[i + 1], order)});
    return values;
}

std::vector<std::uint16_t> ToRegisters(std::span<const std::uint32_t> patterns, ValueType type,
                                       WordOrder order) {
    std::vector<std::uint16_t> registers;
    for (const std::uint32_t p : patterns) {
        // One-register types send the low half of the pattern and skip the split, so the order has
        // no effect on them.
        if (Width(type) == 1) {
            registers.push_back(static_cast<std::uint16_t>(p & 0xFFFFu));
            continue;
        }
        const auto words = SplitPattern(p, order);
        registers.insert(registers.end(), words.begin(), words.end());
    }
    return registers;
}

} // namespace cli
