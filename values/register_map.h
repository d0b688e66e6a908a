// A register map: named points of a device, one a CSV row
//   name,table,address,type,order,scale,offset,unit,access,description[,value]
// under a header row that names the columns (in any order; name, table and address needed).
// Standard library only.
#pragma once

#include "values/references.h"
#include "values/scaling.h"
#include "values/value_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace values {

enum class Access { Read, Write, ReadWrite };

struct Point {
    std::string name;
    Table table = Table::HoldingRegisters;
    std::uint16_t address = 0;
    Type type = Type::U16; // registers only
    Order order = Order::Straight;
    unsigned characters = 0; // text only: text:N
    Scale scale;
    std::string unit;
    Access access = Access::ReadWrite;
    std::string description;
    std::optional<std::string> value; // a simulated device's value, in the unit
    int line = 0;
};

// Registers (or bits) the point takes.
unsigned PointWidth(const Point& point);
bool Readable(const Point& point);
bool Writable(const Point& point);
// "u16", "f32 CDAB", "text:16", "bit".
std::string PointTypeText(const Point& point);

struct RegisterMap {
    std::vector<Point> points;
    const Point* Find(std::string_view name) const;
};

struct MapError {
    int line = 0;
    int column = 0;         // from 1
    std::string columnName; // empty where the fault is the row's, not one field's
    std::string what;
};
// "line 7, column 4 (type): \"f31\" is no type: expected u16, ..."
std::string MapErrorText(const MapError& error);

std::variant<RegisterMap, MapError> ParseMap(std::string_view csv);

// The point's value in its unit from its registers, lower address first (a bit: words[0]).
std::string PointText(const Point& point, std::span<const std::uint16_t> words);
// As JSON: a number, a string for text, null for a float that is not finite.
std::string PointJson(const Point& point, std::span<const std::uint16_t> words);
// The registers (a bit: one word, 0 or 1) that give the point `value` in its unit, or why
// it cannot hold it.
std::variant<std::vector<std::uint16_t>, std::string> PointWords(const Point& point,
                                                                 std::string_view value);

} // namespace values
