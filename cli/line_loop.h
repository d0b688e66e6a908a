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
    std::optional<std::chrono::microseconds> roundTrip; // the response time, when any came
    // The line time of the request and its reply with 3.5 characters of silence.
    std::chrono::microseconds lineTime{0};
};

using Step = std::function<StepResult(int station)>;
// Says one line on stderr, as the program says its messages.
using SayLine = std::function<void(std::string_view line)>;

// The worst exit of all steps. `world` is asked only when polling. A poll run ends with its
// summary, a run for several stations with each one's statistics (station_stats.h).
int RunLineSteps(const LinePlan& plan, const PollWorld& world, const Step& step,
                 const SayLine& say);

} // namespace cli
