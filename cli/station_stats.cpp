/*
 * Keeps one tally per station and turns it into summary lines and a suggested wait. add() finds
 * the station's entry or appends one, then feeds it; the other methods only read. Entries stay in
 * order of first appearance. Pointers from find() and summary() point into the vector, so an add()
 * for a new station can leave them dangling.
 */
#include "cli/station_stats.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

std::string Milliseconds(std::chrono::microseconds t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(t.count()) / 1000.0);
    return text;
}

std::string Counts(const PollSummary& tally) {
    std::string line;
    for (const auto& [status, count] : tally.counts())
        line += (line.empty() ? "" : ", ") + status + ": " + std::to_string(count);
    return line;
}

} // namespace

void StationStats::add(int station, const std::string& status, std::optional<Duration> response,
                       Duration lineTime) {
    const Entry* known = find(station);
    if (known == nullptr) {
        entries_.push_back({});
        entries_.back().station = station;
        // Taken again after the append, which may have moved the entries.
        known = &entries_.back();
    }
    // find() gives a const pointer; its offset leads to the same entry, writable.
    Entry& entry = entries_[static_cast<std::size_t>(known - entries_.data())];
    entry.tally.add(status, response);
    // Counts transactions without a reply too.
    entry.longestLine = std::max(entry.longestLine, lineTime);
}

const StationStats::Entry* StationStats::find(int station) const {
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.station == station; });
    return at == entries_.end() ? nullptr : &*at;
}

const PollSummary* StationStats::summary(int station) const {
    const Entry* entry = find(station);
    return entry == nullptr ? nullptr : &entry->tally;
}

std::optional<long long> StationStats::suggestedWaitMs(int station) const {
    const Entry* entry = find(station);
    if (entry == nullptr || entry->tally.roundTrips().count() == 0)
        return std::nullopt;
    const Duration wait =
        std::max(entry->tally.roundTrips().percentile(99) * 3, entry->longestLine);
    // Rounds up to whole milliseconds: a p99 of 13,020 µs gives 39,060 µs, so 40. The floor of 1
    // covers times of 0 µs.
    return std::max<long long>(1, (wait.count() + 999) / 1000);
}

std::string StationStats::text() const {
    std::string out;
    for (const Entry& e : entries_) {
        const std::string name = "station " + std::to_string(e.station) + ": ";
        out += name + Counts(e.tally) + "\n";
        const RoundTripHistogram& times = e.tally.roundTrips();
        if (times.count() == 0) {
            out += name + "response: no replies\n";
            continue;
        }
        // The dereference below holds: the station is known and has replies, the two cases where
        // suggestedWaitMs() gives nothing.
        out += name + "response p50 " + Milliseconds(times.percentile(50)) + ", p95 " +
               Milliseconds(times.percentile(95)) + ", p99 " + Milliseconds(times.percentile(99)) +
               ", max " + Milliseconds(times.max()) + "; suggested --wait " +
               std::to_string(*suggestedWaitMs(e.station)) + "\n";
    }
    return out;
}

} // namespace cli
