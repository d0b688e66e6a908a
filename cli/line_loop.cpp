#include "cli/line_loop.h"

#include "cli/poll_summary.h"
#include "cli/stations.h"

namespace cli {

int RunLineSteps(const LinePlan& plan, const PollWorld& world, const Step& step,
                 std::ostream& summary) {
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
    summary << tally.text(run.polls, run.late) << std::flush;
    return worst;
}

} // namespace cli
