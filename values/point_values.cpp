// A map point's value from its registers and back: the point's type, order and scale.
#include "values/numbers.h"
#include "values/register_map.h"
#include "values/text_registers.h"

namespace values {

namespace {

// The caller must have ruled out bit tables and text and must pass at least Width(p.type) words,
// since first() requires that many; surplus words are ignored.
Value ValueOf(const Point& p, std::span<const std::uint16_t> words) {
    return {p.type, Join(words.first(Width(p.type)), p.order)};
}

} // namespace

std::string PointText(const Point& p, std::span<const std::uint16_t> words) {
    // The table is asked before the type, because p.type carries no meaning for a bit; a non-zero
    // word reads as 1.
    if (IsBitTable(p.table))
        return words.front() ? "1" : "0";
    if (p.type == Type::Text)
        return ShownText(RawText(words.first(PointWidth(p)), p.order));
    return ScaledText(ValueOf(p, words), p.scale);
}

std::string PointJson(const Point& p, std::span<const std::uint16_t> words) {
    if (IsBitTable(p.table))
        return words.front() ? "1" : "0";
    if (p.type == Type::Text)
        return TextJson(ShownText(RawText(words.first(PointWidth(p)), p.order)));
    return ScaledJson(ValueOf(p, words), p.scale);
}

// A refusal starts with its verb ("is no bit: ..."), so that the caller can put the quoted value
// in front of it.
std::variant<std::vector<std::uint16_t>, std::string> PointWords(const Point& p,
                                                                 std::string_view value) {
    if (IsBitTable(p.table)) {
        if (value == "0" || value == "1")
            return std::vector<std::uint16_t>{static_cast<std::uint16_t>(value == "1")};
        return std::string("is no bit: expected 0 or 1");
    }
    if (p.type == Type::Text) {
        if (auto registers = TextToRegisters(value, p.characters, p.order))
            return *registers;
        return "is no text of " + PointTypeText(p) + ": expected printable ASCII, " +
               std::to_string(p.characters) + " characters at most";
    }
    // Unscale takes factor and offset out again: "25.3" with a factor of 0.1 gives the u16 bits
    // 253, which Split then lays into one register.
    const auto bits = Unscale(value, p.type, p.scale);
    if (const auto* why = std::get_if<std::string>(&bits))
        return *why;
    return Split(std::get<std::uint64_t>(bits), Width(p.type), p.order);
}

} // namespace values
