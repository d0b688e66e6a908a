/*
 * Tries each entry of the sweep plan in order: settles the line when the settings change, sends
 * one address read, and prints the station that the reply reveals. Found turns a reply into a
 * station number, and a set of station and settings keeps a repeated find from being printed
 * again. The first find ends the run unless all finds were asked for. When nothing is found, the
 * exit status tells answers with errors from silence.
 */
#include "cli/sweep_run.h"

#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/sweep_plan.h"
#include "cli/text_out.h"
#include "exchange/status.h"

#include <chrono>
#include <set>
#include <utility>

namespace cli {

namespace {

// The station a try finds: the one a correct broadcast read names, or the station addressed
// when it answers at all (an exception says as much as a value).
std::optional<int> Found(const SweepTry& t, const Record& r) {
    const exchange::Status status = r.outcome.status;
    if (t.station != 0)
        return status == exchange::Status::Correct || status == exchange::Status::Exception
                   ? std::optional(t.station)
                   : std::nullopt;
    if (status != exchange::Status::Correct || r.outcome.values.empty())
        return std::nullopt;
    // Only the low byte of the first value names the station: 0x0125 gives 0x25, station 37, while
    // a low byte of 0 or 248 finds nothing.
    const int station = static_cast<int>(r.outcome.values.front().value & 0xFFu);
    return station >= kFirstSweepStation && station <= kLastSweepStation ? std::optional(station)
                                                                         : std::nullopt;
}

void Print(const Invocation& inv, const Record& r, int station, const std::string& settings) {
    if (inv.json)
        Out() << JsonReport(r);
    else if (inv.quiet)
        Out() << station << "\n" << settings << "\n";
    else
        Out() << "found: station " << station << " at " << settings << "\n";
    // With all finds asked for, the sweep goes on after this, so each find is pushed out at once.
    Out().flush();
}

} // namespace

int RunSweep(const Invocation& inv, const SweepLine& line) {
    const std::vector<SweepTry> tries = SweepTries(inv.line.tryWaitMs);
    long long totalMs = 0;
    for (const SweepTry& t : tries)
        totalMs += t.waitMs;
    const auto start = std::chrono::steady_clock::now();
    std::set<std::pair<int, std::string>> found; // station and settings, each said once
    std::string settled;
    bool answered = false;
    long long doneMs = 0;
    for (const SweepTry& t : tries) {
        const std::string settings = t.settings();
        // Consecutive tries share their settings, so the line is changed only between groups; the
        // empty start value makes the first try settle it.
        if (settings != settled) {
            line.settle(settings);
            settled = settings;
        }
        if (line.progress)
            line.progress(ProgressLine(t, doneMs, totalMs,
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)));
        Request request = PlcAddrRead();
        request.station = static_cast<std::uint8_t>(t.station);
        const Record r = line.transact(request, t.waitMs);
        // Counts the whole wait even when the reply came sooner, so that doneMs and totalMs stay
        // in the same measure.
        doneMs += t.waitMs;
        answered = answered || r.outcome.status != exchange::Status::NoResponse;
        const std::optional<int> station = Found(t, r);
        // A station named by the broadcast read answers again when addressed directly at the same
        // settings; insert then reports a duplicate and nothing is printed.
        if (!station || !found.insert({*station, settings}).second)
            continue;
        if (line.progress)
            line.progress("");
        Print(inv, r, *station, settings);
        if (!inv.line.all)
            return 0;
    }
    if (line.progress)
        line.progress("");
    if (!found.empty())
        return 0;
    if (answered) {
        Say("scan: no station found; only answers with errors");
        return exchange::ExitStatus(exchange::Status::Mismatch);
    }
    Say("scan: no controller answered at any speed from 1200 to 115200 baud, parity N, E or O, "
        "station 1..247");
    return exchange::ExitStatus(exchange::Status::NoResponse);
}

} // namespace cli
