// Numbers in registers: the bits one value carries in its registers and byte order, the text
// it prints as and the text a user types for it. Standard library only.
#pragma once

#include "values/value_types.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace values {

// One value of a numeric type (every type but text): its 16, 32 or 64 bits.
struct Value {
    Type type = Type::U16;
    std::uint64_t bits = 0;
    bool operator==(const Value&) const = default;
};

// The bits carried by `words` (1, 2 or 4 registers, lower address first) in `order`.
std::uint64_t Join(std::span<const std::uint16_t> words, Order order);
// The `width` registers, lower address first, that carry the low 16 x width bits of `bits`.
std::vector<std::uint16_t> Split(std::uint64_t bits, unsigned width, Order order);

// As the value prints: "3.25", "-1", "nan", "-inf", "-0", "4050" (hex), "0100000001010000".
std::string ValueText(const Value& value);
// As a JSON number; "null" for a float that is not finite.
std::string ValueJson(const Value& value);
// The number a value stands for (a 64-bit integer beyond 2^53 rounded).
double NumberOf(const Value& value);
// The integer of an integer type, hex or bits, sign-extended for the signed types.
std::int64_t SignedOf(const Value& value);
// By the type's own order: signed as signed, unsigned as unsigned, floats as floats
// (unordered where a NaN takes part). Both of one type.
std::partial_ordering Compare(const Value& a, const Value& b);

// What a user types for one value of `type`: decimal for the integer types (a sign only for
// the signed ones), a decimal float, nan or inf for floats, four hexadecimal digits at most
// for hex, sixteen binary digits at most for bits; "0x..." gives the raw bits of any numeric
// type. Nothing when the type cannot hold it (a float out of the type's range included).
std::optional<std::uint64_t> ParseBits(std::string_view text, Type type);

// Values from registers as they arrive, lower address first: whole values only, so a reply a
// register short of a value shows none for it.
std::vector<Value> FromRegisters(std::span<const std::uint16_t> registers, Type type, Order order);
// The registers, lower address first, that carry values of `type` with these bits.
std::vector<std::uint16_t> ToRegisters(std::span<const std::uint64_t> bits, Type type, Order order);

} // namespace values
