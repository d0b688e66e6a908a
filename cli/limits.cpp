/*
 * Parses, tests and prints the bounds that values read are held against. ParseLimit turns a single
 * value into a range whose two ends are equal, so Within needs only one rule. LimitFor picks the
 * limit for a value's position, and LimitsFit tells beforehand whether the number of limits suits
 * the number of values.
 */
#include "cli/limits.h"

#include <cmath>

namespace cli {

namespace {

// a < b in the type's order; false where a NaN takes part.
bool Below(const values::Value& a, const values::Value& b) {
    return values::Compare(a, b) < 0;
}

bool IsNan(const values::Value& v) {
    return values::IsFloat(v.type) && std::isnan(values::NumberOf(v));
}

} // namespace

std::optional<Limit> ParseLimit(std::string_view text, values::Type type) {
    // Split at the first "..": a float's own point comes before it ("1.5..2").
    const std::size_t dots = text.find("..");
    const std::string_view low = dots == std::string_view::npos ? text : text.substr(0, dots);
    const std::string_view high = dots == std::string_view::npos ? text : text.substr(dots + 2);
    const auto min = values::ParseBits(low, type);
    const auto max = values::ParseBits(high, type);
    if (!min || !max)
        return std::nullopt;
    const Limit limit{{type, *min}, {type, *max}};
    // NaN needs its own test, since Below is false for it and would let it through as a bound.
    if (IsNan(limit.min) || IsNan(limit.max) || Below(limit.max, limit.min))
        return std::nullopt;
    return limit;
}

bool Within(const Limit& limit, const values::Value& value) {
    // Without this a NaN would pass, because both negated comparisons below would be true.
    if (IsNan(value))
        return false;
    return !Below(value, limit.min) && !Below(limit.max, value);
}

std::string LimitText(const Limit& limit) {
    if (limit.min == limit.max)
        return values::ValueText(limit.min);
    return values::ValueText(limit.min) + ".." + values::ValueText(limit.max);
}

const Limit* LimitFor(const std::vector<Limit>& limits, std::size_t index) {
    if (limits.empty())
        return nullptr;
    if (limits.size() == 1)
        return &limits.front();
    // With three limits, index 2 gets the last and index 3 gets none.
    return index < limits.size() ? &limits[index] : nullptr;
}

bool LimitsFit(const std::vector<Limit>& limits, std::size_t valueCount) {
    return limits.size() <= 1 || limits.size() == valueCount;
}

} // namespace cli
