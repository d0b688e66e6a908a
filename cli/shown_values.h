// The values of a read as ravelin-cli shows them with --type and --expect: each typed value
// beside the raw registers it came from, and whether it keeps its limit. No Qt and no I/O.
#pragma once

#include "cli/limits.h"
#include "values/numbers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// A register or bit as the reply carries it, under its own address.
struct RawValue {
    std::uint32_t address = 0;
    unsigned value = 0;
};

struct ShownValue {
    std::uint32_t address = 0;            // of its first register
    std::vector<std::uint16_t> registers; // lower address first
    values::Value value;                  // numbers; text shows from `raw`
    std::string raw;                      // text: the characters, NULs and all
    std::optional<Limit> limit;
    bool within = true; // true without a limit
};

// Registers joined into values of `type` (whole values only; text: one value of all of
// them), each with its limit when `limits` holds one for all or one per value.
std::vector<ShownValue> ShowValues(const std::vector<RawValue>& raw, values::Type type,
                                   values::Order order, const std::vector<Limit>& limits);

// "3.25", or a text with its trailing NULs and spaces trimmed.
std::string ShownText(const ShownValue& value);

bool AnyOutside(const std::vector<ShownValue>& values);

// "R 0010 ：3.25 (4050 0000)": the console's register line with the typed value and its
// registers in hexadecimal.
std::string TypedLine(const ShownValue& value);
// " outside 1..5" for a value outside its limit, else nothing.
std::string OutsideMark(const ShownValue& value);

// The JSON array of the values: {"address":16,"value":3.25,"text":"3.25","type":"f32",
// "registers":[16464,0]} with --type (value null where a float is not finite; text's value
// the trimmed text and "raw" every character), else {"address":16,"value":4096}; with a
// limit also "expect":"1..5","within":true.
std::string ShownValuesJson(const std::vector<ShownValue>& values, bool typed);

} // namespace cli
