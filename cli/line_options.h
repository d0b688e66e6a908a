// The options of ravelin-cli for test lines, as the command line gives them: typed values,
// limits, polling, several stations, CSV. PlanLine (line_plan.h) checks them together.
#pragma once

#include "values/value_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct LineOptions {
    std::vector<int> stations; // -a 1,3,5:9; empty: the one station of --slave's default
    std::optional<values::Type> type;
    std::optional<values::NamedOrder> order; // its width checked against the type
    std::vector<std::string> expects; // each --expect, read once the type is known
    std::optional<std::string> find;  // --find VALUE
    std::optional<int> pollMs;
    std::optional<std::int64_t> count;
    bool csv = false;
    bool sweep = false; // scan --sweep
    bool all = false;   // go on after the first find
    std::optional<int> tryWaitMs;
};

} // namespace cli
