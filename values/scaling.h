// A value as its engineering unit: raw x scale + offset, shown with as many decimals as the
// scale and the offset have, and the raw value back from one the user gives.
// Standard library only.
#pragma once

#include "values/numbers.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace values {

// A decimal number as written: "0.1", "-40", "2.5e-1".
struct Decimal {
    double value = 0;
    int decimals = 0; // digits after the point it needs
};
std::optional<Decimal> ParseDecimal(std::string_view text);

struct Scale {
    Decimal factor{1, 0};
    Decimal offset{0, 0};
    bool Plain() const { return factor.value == 1 && offset.value == 0; }
};

// The value in its unit. Without a scale exactly as the type prints; an integer type with a
// scale in fixed decimals; a float type to its own precision (7 or 15 significant digits).
std::string ScaledText(const Value& value, const Scale& scale);
// As a JSON number; null where it is not finite.
std::string ScaledJson(const Value& value, const Scale& scale);

// The bits of a value of `type` that reads as `text` in its unit: the text as the type takes
// it without a scale; with one, the raw value must be a whole step for an integer type and
// within the type's range. Else why not: "is not a whole step of 0.1", "is out of the u16
// range", "is not a number".
std::variant<std::uint64_t, std::string> Unscale(std::string_view text, Type type,
                                                 const Scale& scale);

} // namespace values
