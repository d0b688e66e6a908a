/*
 * Works out which settings and stations a sweep tries and how long each try may wait. SweepTries
 * builds the whole list up front, taking each wait from TryWaitMs, or from the caller's value held
 * up to TryFloorMs; ProgressLine then describes one try against the sum of those waits.
 */
#include "cli/sweep_plan.h"

#include <algorithm>
#include <cstdio>

namespace cli {

namespace {

constexpr int kRequestChars = 8; // station, function, address, count, CRC
constexpr int kReplyChars = 7;   // station, function, byte count, one register, CRC

std::string Clock(long long ms) {
    // Part seconds are dropped and minutes run on past an hour: 75900 ms gives "1:15", 3700000 ms
    // gives "61:40".
    const long long seconds = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

} // namespace

std::string SweepTry::settings() const {
    return std::to_string(baud) + "," + parity + ",8,1";
}

int TryWaitMs(int baud, char parity) {
    const int bits = parity == 'N' ? 10 : 11;
    // Two frames and two gaps of 3.5 characters: 22 characters of bits, in microseconds.
    const long long line = (kRequestChars + kReplyChars + 7) * bits * 1000000LL / baud;
    // At 9600 baud without parity 220 bits take 22916 us, rounded up to 23 ms, so the wait is 73
    // ms.
    return static_cast<int>((line + 999) / 1000) + kSweepMarginMs;
}

int TryFloorMs(int baud, char parity) {
    const int bits = parity == 'N' ? 10 : 11;
    // 11.5 characters, counted in half characters.
    const long long line = (2 * kRequestChars + 7) * bits * 1000000LL / (2LL * baud);
    return static_cast<int>((line + 999) / 1000);
}

std::vector<SweepTry> SweepTries(std::optional<int> tryWaitMs) {
    std::vector<SweepTry> tries;
    const auto add = [&](int baud, char parity, int station) {
        const int wait = tryWaitMs ? std::max(*tryWaitMs, TryFloorMs(baud, parity))
                                   : TryWaitMs(baud, parity);
        tries.push_back({baud, parity, station, wait});
    };
    // 8 speeds by 3 parities give 24 broadcast tries, ahead of 24 * 247 = 5928 addressed ones.
    for (const int baud : kSweepSpeeds)
        for (const char parity : kSweepParities)
            add(baud, parity, 0);
    for (const int baud : kSweepSpeeds)
        for (const char parity : kSweepParities)
            for (int station = kFirstSweepStation; station <= kLastSweepStation; ++station)
                add(baud, parity, station);
    return tries;
}

std::string ProgressLine(const SweepTry& now, long long doneMs, long long totalMs,
                         std::chrono::milliseconds elapsed) {
    // An empty plan counts as finished, which also avoids dividing by zero.
    const long long percent = totalMs > 0 ? doneMs * 100 / totalMs : 100;
    const std::string station =
        now.station == 0 ? "broadcast read" : "station " + std::to_string(now.station);
    char text[128];
    std::snprintf(text, sizeof text, "scan: %3lld%% %s %s, %s elapsed, %s left", percent,
                  now.settings().c_str(), station.c_str(), Clock(elapsed.count()).c_str(),
                  Clock(totalMs - doneMs).c_str());
    return text;
}

} // namespace cli
