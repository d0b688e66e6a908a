// What a register map's points need on the line: the points a read names, the requests that
// cover them, each point's words in a reply, the registers a write sends, and limits in the
// points' units. Standard library only.
#pragma once

#include "values/read_plan.h"
#include "values/register_map.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace values {

// The points `names` name, in their order; with no names every readable point of the map, in
// its order. Else why not: "no point \"x\" in the map", "\"cmd\" is write-only".
std::variant<std::vector<const Point*>, std::string>
PointsToRead(const RegisterMap& map, std::span<const std::string> names);

// The reads that cover `points` in the fewest requests.
std::vector<PlannedRead> ReadsOf(std::span<const Point* const> points);

// The point's words among those of the read that covers it (a bit a word of 0 or 1); empty
// when the read brought too few.
std::span<const std::uint16_t> WordsIn(const Point& point, const PlannedRead& read,
                                       std::span<const std::uint16_t> readWords);

struct PlannedWrite {
    Table table = Table::HoldingRegisters;
    std::uint16_t address = 0;
    std::vector<std::uint16_t> words; // a coil: one word, 0 or 1
};

// The write that gives the point `value` in its unit, or why not: "\"temp\" is read-only",
// "\"99999\" is out of the u16 range".
std::variant<PlannedWrite, std::string> WriteOf(const Point& point, std::string_view value);

// The point's value as a number in its unit; none for text.
std::optional<double> PointNumber(const Point& point, std::span<const std::uint16_t> words);

// A limit in the point's unit: "VALUE" or "MIN..MAX", a text for a text point.
struct UnitLimit {
    double min = 0;
    double max = 0;
    std::string text; // a text point's expected text, or the limit as given
};
std::optional<UnitLimit> ParseUnitLimit(std::string_view text, const Point& point);
// Inclusive; a NaN is within no limit.
bool WithinUnit(const UnitLimit& limit, const Point& point, std::span<const std::uint16_t> words);

} // namespace values
