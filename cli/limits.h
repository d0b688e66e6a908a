// Limits that make a read a pass/fail step: a value, or MIN..MAX inclusive, in the value's
// own type. No Qt and no I/O.
#pragma once

#include "values/numbers.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The exit status of a correct read with a value outside its limit.
inline constexpr int kExitOutsideLimits = 5;

struct Limit {
    values::Value min;
    values::Value max;
    bool operator==(const Limit&) const = default;
};

// "VALUE" or "MIN..MAX" in the form values::ParseBits takes for `type`, MIN not above MAX.
std::optional<Limit> ParseLimit(std::string_view text, values::Type type);

// Inclusive, by the type's own order: signed as signed, f32 as a float. A NaN is within no
// limit (and ParseLimit takes none as a bound).
bool Within(const Limit& limit, const values::Value& value);

// "3.25" for a single value, "-5..12" for a range, as the values print.
std::string LimitText(const Limit& limit);

// The limit of the value at `index` when `limits` holds one for all or one per value;
// nothing when there are no limits.
const Limit* LimitFor(const std::vector<Limit>& limits, std::size_t index);
// Whether `limits` holds none, one for all or one per value.
bool LimitsFit(const std::vector<Limit>& limits, std::size_t valueCount);

} // namespace cli
