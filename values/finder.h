// Which type and byte order make registers read as a value the user knows: every numeric
// type in every order it takes, and text, best first. Standard library only.
#pragma once

#include "values/numbers.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace values {

// The registers --find reads: as many as a 64-bit value takes.
inline constexpr unsigned kFindRegisters = 4;

struct Match {
    Type type = Type::U16;
    Order order = Order::Straight;
    std::string shown; // the value as the registers read under this type and order
    bool exact = true; // false: a float within its type's precision, not the nearest to it
};

// Every type and order under which the first registers of `registers` read as `wanted`
// (a decimal number, nan, inf, or text), best first: exact before within precision, fewer
// registers before more, the straight order before the swapped ones, unsigned before signed
// before float, numbers before text.
std::vector<Match> FindValue(std::span<const std::uint16_t> registers, std::string_view wanted);

// "f32 CDAB: 3.25", and "(within f32 precision)" after a match that is not exact.
std::string MatchLine(const Match& match);

} // namespace values
