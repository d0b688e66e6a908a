/*
 * Translates between a map's points and the registers on the line, without doing any transfer
 * itself. For a read, PointsToRead picks the points, ReadsOf plans the requests, and WordsIn cuts
 * a point's words out of a reply. Those words then go to PointNumber for a value, or to WithinUnit
 * to be held against a limit from ParseUnitLimit. WriteOf goes the other way, from a value in the
 * point's unit to words. Points in bit tables are tested by table first, and their type is then
 * ignored.
 */
#include "values/map_reads.h"

#include "values/text_registers.h"

#include <algorithm>
#include <cmath>

namespace values {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::variant<std::vector<const Point*>, std::string>
PointsToRead(const RegisterMap& map, std::span<const std::string> names) {
    // With no names the pointers aim into map.points, so the map must outlive the result and its
    // points must stay in place. Named points keep repeats: a name given twice is returned twice.
    std::vector<const Point*> points;
    if (names.empty()) {
        for (const Point& p : map.points)
            if (Readable(p))
                points.push_back(&p);
        if (points.empty())
            return std::string("the map has no readable point");
        return points;
    }
    for (const std::string& name : names) {
        const Point* p = map.Find(name);
        if (p == nullptr)
            return "no point " + Quoted(name) + " in the map";
        if (!Readable(*p))
            return Quoted(name) + " is write-only (access w)";
        points.push_back(p);
    }
    return points;
}

std::vector<PlannedRead> ReadsOf(std::span<const Point* const> points) {
    std::vector<Span> spans;
    for (const Point* p : points)
        spans.push_back({p->table, p->address, PointWidth(*p)});
    return PlanReads(spans);
}

std::span<const std::uint16_t> WordsIn(const Point& p, const PlannedRead& read,
                                       std::span<const std::uint16_t> readWords) {
    // For a point before the read this difference is meaningless, and the test below rejects it
    // before use. A point of width 2 at 104 in a read from 100 has offset 4 and needs a reply of
    // at least 6 words. Tables are not compared, so the caller pairs the point with a read of its
    // own table.
    const std::size_t at = p.address - read.address;
    if (p.address < read.address || at + PointWidth(p) > readWords.size())
        return {};
    return readWords.subspan(at, PointWidth(p));
}

std::variant<PlannedWrite, std::string> WriteOf(const Point& p, std::string_view value) {
    if (!Writable(p))
        return Quoted(p.name) + " is read-only" +
               (IsWritable(p.table) ? " (access r)" : std::string(" (") + TableName(p.table) + ")");
    auto words = PointWords(p, value);
    if (const auto* why = std::get_if<std::string>(&words))
        return Quoted(value) + " " + *why;
    return PlannedWrite{p.table, p.address, std::move(std::get<std::vector<std::uint16_t>>(words))};
}

std::optional<double> PointNumber(const Point& p, std::span<const std::uint16_t> words) {
    if (words.empty() || (!IsBitTable(p.table) && p.type == Type::Text))
        return std::nullopt;
    if (IsBitTable(p.table))
        return words.front() ? 1.0 : 0.0;
    // Needs the type's full width in words; WordsIn gives either all of a point's words or none.
    const Value v{p.type, Join(words.first(Width(p.type)), p.order)};
    if (p.scale.Plain() || p.type == Type::Hex || p.type == Type::Bits)
        return NumberOf(v);
    const double scaled = NumberOf(v) * p.scale.factor.value + p.scale.offset.value;
    if (IsFloat(p.type))
        return scaled;
    // As shown: 215 x 0.1 is 21.5, not 21.500000000000004.
    const double unit = std::pow(10.0, std::max(p.scale.factor.decimals, p.scale.offset.decimals));
    // The larger count of decimals sets the unit. With one decimal it is 10, so 21.500000000000004
    // becomes 215 and then 21.5.
    return std::round(scaled * unit) / unit;
}

std::optional<UnitLimit> ParseUnitLimit(std::string_view text, const Point& p) {
    if (!IsBitTable(p.table) && p.type == Type::Text)
        return UnitLimit{0, 0, std::string(text)};
    const std::size_t dots = text.find("..");
    const auto low = ParseDecimal(dots == std::string_view::npos ? text : text.substr(0, dots));
    // Without dots both ends are the same value, so "5" means exactly 5. "10..20" splits into 10
    // and 20, and "20..10" is refused.
    const auto high = ParseDecimal(dots == std::string_view::npos ? text : text.substr(dots + 2));
    if (!low || !high || high->value < low->value)
        return std::nullopt;
    return UnitLimit{low->value, high->value, std::string(text)};
}

bool WithinUnit(const UnitLimit& limit, const Point& p, std::span<const std::uint16_t> words) {
    if (!IsBitTable(p.table) && p.type == Type::Text)
        return !words.empty() && PointText(p, words) == limit.text;
    const auto number = PointNumber(p, words);
    // An f32 holds the float nearest a limit, not the limit: compare floats with floats.
    const bool single = !IsBitTable(p.table) && p.type == Type::F32 && p.scale.Plain();
    // The f32 nearest 0.1 widens to about 0.1000000015, which would fall outside a limit of plain
    // 0.1. A scaled point is computed in double, so its limits stay double.
    const double low = single ? static_cast<float>(limit.min) : limit.min;
    const double high = single ? static_cast<float>(limit.max) : limit.max;
    return number && !std::isnan(*number) && *number >= low && *number <= high;
}

} // namespace values
