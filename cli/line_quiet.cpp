/*
 * Works out how long the line must stay silent before the next request and sleeps until then. The
 * setters hold the durations, ended and sent record when the last transaction finished, and wait
 * combines the two.
 */
#include "cli/line_quiet.h"

#include <algorithm>
#include <thread>

namespace cli {

namespace {

long long BitsPerCharacter(const LineSettings& s) {
    return 1 + s.dataBits + (s.parity == 'N' ? 0 : 1) + s.stopBits;
}

} // namespace

std::chrono::microseconds CharacterTime(const LineSettings& settings) {
    // At least 1, so that the division below cannot be by zero. Adding baud - 1 rounds up: 10 bits
    // at 9600 baud give 1042 microseconds, not 1041.
    const long long baud = std::max(settings.baud, 1);
    return std::chrono::microseconds((BitsPerCharacter(settings) * 1000000 + baud - 1) / baud);
}

std::chrono::microseconds FrameSilence(const LineSettings& settings) {
    const long long baud = std::max(settings.baud, 1);
    return std::chrono::microseconds((BitsPerCharacter(settings) * 3500000 + baud - 1) / baud);
}

void LineQuiet::setLine(const std::optional<LineSettings>& settings) {
    silence_ = settings ? FrameSilence(*settings) : std::chrono::microseconds(0);
    character_ = settings ? CharacterTime(*settings) : std::chrono::microseconds(0);
}

std::chrono::microseconds LineQuiet::owed() const {
    if (!end_)
        return std::chrono::microseconds(0);
    // The longest demand wins; they are not added up. A silence of 3646 microseconds with a gap of
    // 10 ms owes 10 ms.
    std::chrono::microseconds owed = std::max<std::chrono::microseconds>(silence_, gap_);
    if (broadcast_)
        owed = std::max<std::chrono::microseconds>(owed, turnaround_);
    return owed;
}

void LineQuiet::wait() const {
    if (end_)
        std::this_thread::sleep_until(*end_ + owed());
}

void LineQuiet::ended(bool broadcast) {
    end_ = Clock::now();
    broadcast_ = broadcast;
}

void LineQuiet::sent(bool broadcast, Clock::time_point written, std::size_t bytes) {
    ended(broadcast);
    const Clock::time_point onLine =
        written + std::chrono::duration_cast<Clock::duration>(
                      character_ * static_cast<std::chrono::microseconds::rep>(bytes));
    // Eight characters of 1042 microseconds end 8336 after `written`; the later of that and now
    // counts.
    end_ = std::max(*end_, onLine);
}

} // namespace cli
