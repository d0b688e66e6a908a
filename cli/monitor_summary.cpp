/*
 * Tallies a monitoring run and words it at the end. Each watched transaction goes into the total,
 * its station's request and reply counts and the station statistics; frames of no transaction
 * touch only the noise or lone-frame counters, so they give a station no line in the text.
 */
#include "cli/monitor_report.h"

#include "exchange/status.h"

#include <algorithm>

namespace cli {

void MonitorSummary::add(const Watched& w) {
    ++transactions_;
    const int station = w.outcome.slave;
    auto at = std::find_if(counts_.begin(), counts_.end(),
                           [&](const Count& c) { return c.station == station; });
    if (at == counts_.end())
        at = counts_.insert(counts_.end(), Count{station, 0, 0});
    ++at->requests;
    // Whatever bytes came back count as a reply, whatever the verdict.
    at->replies += w.outcome.response.empty() ? 0 : 1;
    // Signed, so that the product of microseconds stays signed. With 1000 us a character, 3500 us
    // of silence, 8 bytes asked and 7 answered, line time is 18500 us.
    const auto bytes =
        static_cast<long long>(w.outcome.request.size() + w.outcome.response.size());
    stats_.add(station, std::string(exchange::StatusName(w.outcome.status)), w.response,
               line_.character * bytes + line_.silence);
}

void MonitorSummary::add(const exchange::SplitFrame& frame) {
    if (frame.kind == exchange::FrameKind::Noise) {
        ++noiseRuns_;
        noiseBytes_ += static_cast<std::int64_t>(frame.bytes.size());
    } else {
        ++loneFrames_;
    }
}

std::string MonitorSummary::text() const {
    std::string out = "monitor: " + std::to_string(transactions_) + " transactions; noise: " +
                      std::to_string(noiseRuns_) + " runs, " + std::to_string(noiseBytes_) +
                      " bytes; frames of no transaction: " + std::to_string(loneFrames_) + "\n";
    for (const Count& c : counts_)
        out += "station " + std::to_string(c.station) + ": requests " +
               std::to_string(c.requests) + ", replies " + std::to_string(c.replies) + "\n";
    return out + stats_.text();
}

} // namespace cli
