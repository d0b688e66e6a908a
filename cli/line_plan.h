// What a run for a test line does, checked before anything is sent: the command with its
// COUNT and typed values turned into registers, how its values show, their limits and the
// stations it goes to.
#pragma once

#include "cli/arguments.h"
#include "cli/limits.h"
#include "values/numbers.h"

#include <optional>
#include <variant>
#include <vector>

namespace cli {

struct LinePlan {
    Invocation inv;   // COUNT in registers and typed values as register words, for BuildRequest
    values::Type type; // how values show: --type, else the command's own form
    values::Order order = values::Order::Straight;
    bool typed = false; // --type was given
    std::vector<Limit> limits;
    std::vector<int> stations; // one at least, in order
};

using PlanResult = std::variant<LinePlan, UsageError>;

// For the commands that send one request; scan and list-ports take none of these options.
PlanResult PlanLine(const Invocation& inv);

// Whether any of the test-line options is given (one station is not a list).
bool UsesLineOptions(const LineOptions& options);

// --sweep, --all and --try-wait: for scan alone, the last two with --sweep.
std::optional<UsageError> CheckScanOptions(const Invocation& inv);

// A read of registers (function 03 or 04): the commands --type reads.
bool ReadsRegisters(const std::string& command);

} // namespace cli
