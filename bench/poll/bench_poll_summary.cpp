// What --poll's summary holds over a long run: 10^6 round trips added as the poll loop adds
// them, VmRSS read from /proc/self/status every 10^5, beside the anchor of keeping every round
// trip (a vector of them, as the summary once did) in the same run. Then the time per add and
// the summary's text.
// Usage: bench_poll_summary [COUNT]   (default 1000000)
#include "cli/poll_summary.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

long RssKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Round trips of an RTU line at 9600 baud with a few whole waits, drawn the same every run.
std::chrono::microseconds Draw(std::mt19937_64& random) {
    std::normal_distribution<double> rtu(18000.0, 400.0);
    const double us = random() % 100 == 0 ? 2000000.0 : rtu(random);
    return std::chrono::microseconds(static_cast<long long>(us > 0 ? us : 0));
}

} // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const long step = count / 10 > 0 ? count / 10 : 1;
    std::mt19937_64 random(1);
    cli::PollSummary summary;
    std::printf("%10s %12s\n", "added", "VmRSS KiB");
    const long start = RssKib();
    std::printf("%10d %12ld\n", 0, start);
    long first = -1;
    double addNs = 0;
    for (long done = 0; done < count; done += step) {
        const long until = done + step < count ? done + step : count;
        const auto t0 = std::chrono::steady_clock::now();
        for (long k = done; k < until; ++k)
            summary.add(k % 50 == 0 ? "no_response" : "correct", Draw(random));
        addNs +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        const long rss = RssKib();
        first = first < 0 ? rss : first;
        std::printf("%10ld %12ld\n", until, rss);
    }
    const long end = RssKib();
    std::printf("summary: %ld KiB more after the first %ld adds, %ld KiB after all %ld; "
                "%.1f ns per add\n",
                first - start, step, end - first, count, addNs / static_cast<double>(count));
    std::fputs(summary.text(count, 0).c_str(), stdout);

    // The anchor, after the summary's figures: every round trip kept.
    std::vector<std::chrono::microseconds> every;
    std::mt19937_64 again(1);
    for (long k = 0; k < count; ++k)
        every.push_back(Draw(again));
    std::printf("anchor, every round trip kept: %ld KiB more (%zu kept)\n", RssKib() - end,
                every.size());
    return 0;
}
