// scan --sweep over a line that the caller opens and drives: the tries of sweep_plan.h, each
// find printed as scan prints it, and a progress line on stderr when that is a terminal.
#pragma once

#include "cli/arguments.h"
#include "cli/report.h"

#include <functional>
#include <string>

namespace cli {

struct SweepLine {
    // Opens the line at `settings` the first time, changes to them after.
    std::function<void(const std::string& settings)> settle;
    // One transaction that waits at most `waitMs` for its reply.
    std::function<Record(const Request& request, int waitMs)> transact;
    // Writes the progress line over the last one; an empty line clears it. Null: no progress.
    std::function<void(const std::string& line)> progress;
};

// 0 when a controller was found, 2 when only answers with errors came, 3 on a silent line.
int RunSweep(const Invocation& inv, const SweepLine& line);

} // namespace cli
