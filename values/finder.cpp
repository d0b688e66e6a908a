/*
 * Tries the registers under the numeric types and orders that fit, then as text, and sorts what
 * agrees with the wanted value. FindValue parses the wanted text once as a double for the float
 * types. Integer types go back to the text itself through NumberMatch, because a double cannot
 * hold every 64-bit integer. TextMatches compares strings, so digits can match as a number and as
 * text in the same result.
 */
#include "values/finder.h"

#include "values/text_registers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace values {

namespace {

constexpr Type kNumberTypes[] = {Type::U16, Type::S16, Type::U32, Type::S32,
                                 Type::F32, Type::U64, Type::S64, Type::F64};

// The whole text has to be a number: "12a", a leading space or a leading + gives none. from_chars
// also takes nan and inf, which FloatMatch handles apart.
std::optional<double> Decimal(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Whether a float read as `got` is the typed `wanted`: the nearest value of the type to it
// (exact), or one step of the type's precision away.
std::optional<bool> FloatMatch(Type type, double got, double wanted) {
    if (std::isnan(wanted) || std::isnan(got))
        return std::isnan(wanted) && std::isnan(got) ? std::optional<bool>(true) : std::nullopt;
    if (std::isinf(wanted) || std::isinf(got))
        return wanted == got ? std::optional<bool>(true) : std::nullopt;
    const bool single = type == Type::F32;
    // Checked before the cast below, since converting a double outside float's range is undefined.
    if (single && std::fabs(wanted) > std::numeric_limits<float>::max())
        return std::nullopt;
    const double nearest = single ? static_cast<float>(wanted) : wanted;
    if (got == nearest)
        return true;
    // The spacing of floats just above 1.0, scaled by the wanted number. For 1.0 as f32 the
    // tolerance is 2^-23, about 0.00000012, so the next float up still matches, as not exact. For
    // 0 the tolerance is 0 and only zero matches.
    const double step = single ? std::ldexp(1.0, -23) : std::ldexp(1.0, -52);
    if (std::fabs(got - wanted) <= std::fabs(wanted) * step)
        return false;
    return std::nullopt;
}

std::optional<Match> NumberMatch(std::span<const std::uint16_t> registers, Type type, Order order,
                                 std::string_view wanted, std::optional<double> number) {
    // first() needs that many registers; FindValue skips wider types before calling.
    const Value got{type, Join(registers.first(Width(type)), order)};
    Match match{type, order, ValueText(got), true};
    if (IsFloat(type)) {
        if (!number)
            return std::nullopt;
        const auto exact = FloatMatch(type, NumberOf(got), *number);
        if (!exact)
            return std::nullopt;
        match.exact = *exact;
        return match;
    }
    const auto bits = ParseBits(wanted, type);
    // ParseBits would take 0x text as a raw bit pattern, but here the wanted number is decimal, so
    // the prefix is refused. A value the type cannot hold, such as -5 for u16, fails in ParseBits.
    if (!bits || wanted.starts_with("0x") || wanted.starts_with("0X") ||
        Compare(got, Value{type, *bits}) != 0)
        return std::nullopt;
    return match;
}

void TextMatches(std::span<const std::uint16_t> registers, std::string_view wanted,
                 std::vector<Match>& matches) {
    const unsigned needed = TextRegisters(static_cast<unsigned>(wanted.size()));
    if (wanted.empty() || needed > registers.size())
        return;
    for (const Order order : OrdersOf(1)) {
        const std::string shown = ShownText(RawText(registers.first(needed), order));
        if (shown == wanted)
            matches.push_back({Type::Text, order, shown, true});
    }
}

int TypeRank(Type type) {
    return IsFloat(type) ? 2 : IsSigned(type) ? 1 : 0;
}

} // namespace

std::vector<Match> FindValue(std::span<const std::uint16_t> registers, std::string_view wanted) {
    std::vector<Match> matches;
    const std::optional<double> number = Decimal(wanted);
    for (const Type type : kNumberTypes) {
        if (Width(type) > registers.size())
            continue;
        for (const Order order : OrdersOf(Width(type)))
            if (auto m = NumberMatch(registers, type, order, wanted, number))
                matches.push_back(*m);
    }
    TextMatches(registers, wanted, matches);
    const auto key = [](const Match& m) {
        // Tuples compare from the left and false sorts before true, so exact matches and numbers
        // lead. Orders rank by their enumerator values: renumbering Order changes the ranking.
        return std::make_tuple(!m.exact, m.type == Type::Text, Width(m.type),
                               static_cast<int>(m.order), TypeRank(m.type));
    };
    std::stable_sort(matches.begin(), matches.end(),
                     [&](const Match& a, const Match& b) { return key(a) < key(b); });
    return matches;
}

std::string MatchLine(const Match& m) {
    const unsigned width = m.type == Type::Text ? 1 : Width(m.type);
    std::string line =
        std::string(TypeName(m.type)) + " " + OrderName(m.order, width) + ": " + m.shown;
    if (!m.exact)
        line += std::string(" (within ") + TypeName(m.type) + " precision)";
    return line;
}

} // namespace values
