/*
 * Sorts the spans by table and address through an array of indices, then sweeps over them once,
 * either growing the last read or starting a new one.
 */
#include "values/read_plan.h"

#include <algorithm>
#include <numeric>

namespace values {

unsigned ReadLimit(Table table) {
    return IsBitTable(table) ? 2000 : 125;
}

std::vector<PlannedRead> PlanReads(std::span<const Span> spans) {
    std::vector<std::size_t> byAddress(spans.size());
    std::iota(byAddress.begin(), byAddress.end(), std::size_t{0});
    std::stable_sort(byAddress.begin(), byAddress.end(), [&](std::size_t a, std::size_t b) {
        return std::make_pair(spans[a].table, spans[a].address) <
               std::make_pair(spans[b].table, spans[b].address);
    });
    std::vector<PlannedRead> reads;
    for (const std::size_t i : byAddress) {
        const Span& s = spans[i];
        // Ends are exclusive and can reach 65536, which 16 bits cannot hold.
        const std::uint32_t end = std::uint32_t{s.address} + s.count;
        if (!reads.empty()) {
            PlannedRead& last = reads.back();
            const std::uint32_t lastEnd = std::uint32_t{last.address} + last.count;
            // A span lying wholly inside the last read must not shrink it, hence the larger end.
            const std::uint32_t joinedEnd = std::max(lastEnd, end);
            // Touching is enough: after registers 0..9 lastEnd is 10, so a span at 10 with 5
            // registers makes one read of 15.
            if (last.table == s.table && s.address <= lastEnd &&
                joinedEnd - last.address <= ReadLimit(s.table)) {
                last.count = joinedEnd - last.address;
                last.spans.push_back(i);
                continue;
            }
        }
        reads.push_back({s.table, s.address, s.count, {i}});
    }
    return reads;
}

} // namespace values
