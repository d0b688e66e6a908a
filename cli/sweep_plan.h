// scan --sweep: the tries it makes, in order, with the wait each gets, and the progress line
// it shows on a terminal. No Qt and no I/O.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The code table's speeds first, then the rest from the fastest down: a slow speed costs the
// most time and is the least likely.
inline constexpr int kSweepSpeeds[] = {9600, 19200, 115200, 57600, 38400, 4800, 2400, 1200};
inline constexpr char kSweepParities[] = {'N', 'E', 'O'};
inline constexpr int kSweepMarginMs = 50;
inline constexpr int kFirstSweepStation = 1;
inline constexpr int kLastSweepStation = 247;

struct SweepTry {
    int baud = 0;
    char parity = 'N';
    int station = 0; // 0: the broadcast Read PLC Address
    int waitMs = 0;
    std::string settings() const; // "19200,E,8,1"
};

// The longest a one-register read and its reply take at `baud` and `parity`: both frames
// (8 and 7 characters), the 3.5-character gap after each, and kSweepMarginMs, in whole
// milliseconds rounded up. A character is 10 bits, 11 with a parity bit.
int TryWaitMs(int baud, char parity);

// The least a try may take: the request on the line and the 3.5-character silence after it,
// rounded up, so that no two requests run into one frame whatever --try-wait says.
int TryFloorMs(int baud, char parity);

// The broadcast read at every speed and parity, then stations 1..247 at each; every try
// waits `tryWaitMs` when given (not below TryFloorMs), else TryWaitMs of its settings.
std::vector<SweepTry> SweepTries(std::optional<int> tryWaitMs);

// "scan:  42% 19200,E,8,1 station 37, 0:12 elapsed, 0:16 left": done and left in waits, so
// the line says the most the rest can take.
std::string ProgressLine(const SweepTry& now, long long doneMs, long long totalMs,
                         std::chrono::milliseconds elapsed);

} // namespace cli
