// Register contents read as typed values: 16-bit and 32-bit integers, IEEE 754 single floats,
// hexadecimal and bits, with the word and byte order of a 32-bit value on the wire. No Qt and
// no I/O, so the bit patterns are tested on their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class ValueType { U16, S16, U32, S32, F32, Hex, Bits };

// The order of the four bytes A B C D of a 32-bit value (A the highest) in the two registers
// as they arrive, the lower address first: ABCD is high word first, high byte first.
enum class WordOrder { ABCD, CDAB, BADC, DCBA };

// The option words in any case ("f32", "F32"; "CDAB", "cdab").
std::optional<ValueType> ParseValueType(std::string_view name);
std::optional<WordOrder> ParseWordOrder(std::string_view name);
const char* TypeName(ValueType type);
const char* OrderName(WordOrder order);

// Registers one value takes: 2 for u32, s32 and f32, else 1.
unsigned Width(ValueType type);

// The 32-bit pattern carried by two registers, `first` at the lower address.
std::uint32_t JoinRegisters(std::uint16_t first, std::uint16_t second, WordOrder order);
// The two registers, lower address first, that carry `pattern`.
std::array<std::uint16_t, 2> SplitPattern(std::uint32_t pattern, WordOrder order);

// One value: its bits (16 or 32 of them) and how they are read.
struct TypedValue {
    ValueType type = ValueType::U16;
    std::uint32_t pattern = 0;
    bool operator==(const TypedValue&) const = default;
};

// As the value prints: "3.25", "-1", "nan", "inf", "4050" (hex), "0100000001010000" (bits).
std::string ValueText(const TypedValue& value);
// The integer a value of an integer type, hex or bits stands for.
std::int64_t IntegerOf(const TypedValue& value);
// The float an f32 stands for.
float FloatOf(const TypedValue& value);

// What the user typed for one value of `type`: decimal for the integer types (a sign for s16
// and s32), a decimal float, nan or inf for f32, hexadecimal digits for hex, binary digits for
// bits; "0x..." gives the raw bits of any type. Nothing when it does not fit the type.
std::optional<std::uint32_t> ParsePattern(std::string_view text, ValueType type);

// Values from registers as they arrive, lower address first: whole values only, so a reply
// that is a register short of a 32-bit value shows no value for it.
std::vector<TypedValue> FromRegisters(std::span<const std::uint16_t> registers, ValueType type,
                                      WordOrder order);
// The registers, lower address first, that carry `patterns`.
std::vector<std::uint16_t> ToRegisters(std::span<const std::uint32_t> patterns, ValueType type,
                                       WordOrder order);

} // namespace cli
