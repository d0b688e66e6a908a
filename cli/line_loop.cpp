/*
 * Runs a step for each station of the plan in order, once or on the polling schedule, and keeps
 * the worst exit. Both ways share one lambda, which also feeds the totals and the per-station
 * statistics.
 */
#include "cli/line_loop.h"

#include "cli/poll_summary.h"
#include "cli/station_stats.h"
#include "cli/stations.h"

namespace cli {

namespace {

void SayLines(const SayLine& say, const std::string& text) {
    // Each line must end in a newline: text after the last one is not said.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        say(std::string_view(text).substr(at, end - at));
}

} // namespace

int RunLineSteps(const LinePlan& plan, const PollWorld& world, const Step& step,
                 const SayLine& say) {
    int worst = 0;
    PollSummary tally;
    StationStats stations;
    const auto everyStation = [&](std::int64_t) {
        for (const int station : plan.stations) {
            const StepResult r = step(station);
            worst = WorseExit(worst, r.exit);
            tally.add(r.status, r.roundTrip);
            stations.add(station, r.status, r.roundTrip, r.lineTime);
        }
    };
    const LineOptions& o = plan.inv.line;
    if (!o.pollMs) {
        // A single round leaves the world untouched, and prints statistics only for several
        // stations without quiet.
        everyStation(0);
        if (plan.stations.size() > 1 && !plan.inv.quiet)
            SayLines(say, stations.text());
        return worst;
    }
    const PollRun run = RunPolls(world, std::chrono::milliseconds(*o.pollMs), o.count, everyStation);
    SayLines(say, tally.text(run.polls, run.late) + stations.text());
    return worst;
}

} // namespace cli
