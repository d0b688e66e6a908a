// The types a register's contents are read as and the orders their bytes arrive in. Bytes are
// named A (the highest) onwards: a 16-bit value AB, a 32-bit one ABCD, a 64-bit one ABCDEFGH,
// lower address first. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace values {

enum class Type { U16, S16, U32, S32, F32, U64, S64, F64, Hex, Bits, Text };

// One rule for every width: words in the order the value's bytes name them, or the other way
// round, and the two bytes of each word as named or swapped.
enum class Order { Straight, WordsReversed, BytesSwapped, Reversed };

// "u16" ... "text", any case.
std::optional<Type> ParseType(std::string_view name);
const char* TypeName(Type type);
// Every type, in the order help and messages name them.
const std::vector<Type>& AllTypes();
// "u16, s16, ..., bits or text".
std::string TypeNames();

// Registers one value of `type` takes: 4 for 64-bit types, 2 for 32-bit ones, else 1 (text:
// two characters a register).
unsigned Width(Type type);
bool IsFloat(Type type);
bool IsSigned(Type type);

// An order by its name, any case, and the width (registers) its name is for.
struct NamedOrder {
    Order order = Order::Straight;
    unsigned width = 1;
};
std::optional<NamedOrder> ParseOrder(std::string_view name);
// The name of `order` for values `width` registers wide; "" where that width has no such
// order (a 16-bit value has no words to reverse).
const char* OrderName(Order order, unsigned width);
// The orders values `width` registers wide take, the straight one first.
std::vector<Order> OrdersOf(unsigned width);
// "ABCD, CDAB, BADC or DCBA".
std::string OrderNames(unsigned width);

} // namespace values
