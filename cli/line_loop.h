// The steps of a run for a test line: the command for each station in order, once or on the
// --poll schedule, with the summary on stderr when polling ends. Each step is handed in, so
// the loop runs without a line in the tests.
#pragma once

#include "cli/line_plan.h"
#include "cli/poll_schedule.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

struct StepResult {
    int exit = 0;       // as the command alone exits: 0 correct ... 5 a value outside
    std::string status; // "correct", "outside", "exception", "crc_error", "no_response", ...
    std::optional<std::chrono::microseconds> roundTrip; // when anything came back
};

using Step = std::function<StepResult(int station)>;
// Says one line on stderr, as the program says its messages.
using SayLine = std::function<void(std::string_view line)>;

// The worst exit of all steps. `world` is asked only when polling.
int RunLineSteps(const LinePlan& plan, const PollWorld& world, const Step& step,
                 const SayLine& say);

} // namespace cli
