/*
 * Takes a plan's stations in order through the step handed in, keeping the worst exit. Without
 * --poll that is one pass with no summary; otherwise RunPolls repeats the pass and the tally is
 * said at the end.
 */
#include "cli/line_loop.h"

#include "cli/poll_summary.h"
#include "cli/stations.h"

namespace cli {

int RunLineSteps(const LinePlan& plan, const PollWorld& world, const Step& step,
                 const SayLine& say) {
    int worst = 0;
    PollSummary tally;
    const auto everyStation = [&](std::int64_t) {
        for (const int station : plan.stations) {
            const StepResult r = step(station);
            worst = WorseExit(worst, r.exit);
            tally.add(r.status, r.roundTrip);
        }
    };
    const LineOptions& o = plan.inv.line;
    if (!o.pollMs) {
        everyStation(0);
        return worst;
    }
    const PollRun run = RunPolls(world, std::chrono::milliseconds(*o.pollMs), o.count, everyStation);
    const std::string text = tally.text(run.polls, run.late);
    // Only text closed by a newline is said, without that newline.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        say(std::string_view(text).substr(at, end - at));
    return worst;
}

} // namespace cli
