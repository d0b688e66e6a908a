// commission: finds the lone controller as scan does, gives it a station address (broadcast)
// and a baud-rate code, reopens the line at its new settings and reads both back. Each step
// is printed as it happens; the caller owns the line and its journal.
#pragma once

#include "cli/arguments.h"
#include "cli/report.h"

#include <functional>
#include <optional>
#include <string>

namespace cli {

struct CommissionLine {
    // Opens the line at `settings` the first time, changes to them after.
    std::function<void(const std::string& settings)> settle;
    // Closes the line and opens it again at `settings`.
    std::function<void(const std::string& settings)> reopen;
    // One transaction, written to the journal.
    std::function<Record(const Request& request)> transact;
};

// Why the options do not make a commission; none when they do.
std::optional<UsageError> CheckCommission(const Invocation& inv);

// The question before the broadcast goes out.
std::string CommissionQuestion(const Invocation& inv);

// 0 when the read-back matches; 3 or 2 when no controller is found (as scan); a failed
// step's own status (1..3); 5 when a value read back is not the one written.
int RunCommission(const Invocation& inv, const CommissionLine& line);

} // namespace cli
