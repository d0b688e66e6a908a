// The journal: one JSON line appended per transaction, port event and late reply, in a day
// file of the state folder or in a file of the user's choice. Writing never stops a
// command: when lines cannot be written (a full disk, a folder that cannot be made) that is
// said on stderr as the loss starts, each later line is tried again, and the first one that
// goes in is said too and follows a "resumed" line with how many were lost.
#pragma once

#include "journal/journal_lines.h"
#include "journal/journal_place.h"
#include "platform/files.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace journal {

using Clock = std::chrono::system_clock;

// "2026-12-18T23:59:59.900Z": UTC, RFC 3339 with milliseconds.
std::string UtcTimeText(Clock::time_point when);

class Journal {
public:
    Journal(); // off: writes nothing
    // `source` names the program in every line: "console" or "cli". For day files, those
    // older than 90 days are removed here.
    Journal(Place place, std::string source);
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool enabled() const { return place_.kind != Place::Kind::Off; }
    // The folder the lines go to (the named file's folder); empty when off.
    std::string folder() const;
    // Makes folder() as the journal makes it (for this user alone); empty, or why not.
    std::string makeFolder() const;

    // Returns the transaction's id for its late bytes; empty when off.
    std::string transaction(const Transaction& transaction);
    // Bytes that came after the verdict of transaction `id` (empty: before any).
    void late(std::string_view id, const Bytes& bytes);
    void error(std::string_view port, std::string_view device, std::string_view message);
    // `rs485`, `rs485By`, `timing`: as OpenLine takes them.
    void opened(std::string_view port, std::string_view device, std::string_view settings,
                std::string_view rs485 = {}, std::string_view rs485By = {},
                const OpenTiming& timing = {});
    void closed(std::string_view port, std::string_view device);

    // The name its notices on stderr start with ("ravelin" unless told).
    void setProgramName(std::string program) { program_ = std::move(program); }
    // The last notice said on stderr (lines lost, or written again) that was not taken yet;
    // empty when none. For the console's Information.
    std::string takeNotice() { return std::exchange(notice_, {}); }

    // Test seam: the clock every line takes its time and its day file from.
    void setClockForTesting(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

private:
    void append(const std::string& line, Clock::time_point now);
    // Empty when the file for `now` is open; else why not.
    std::string openFor(Clock::time_point now);
    void lose(const std::string& reason, Clock::time_point now);
    // The local day of `now`, asked of the system once a second: the local time of a line
    // is that of its whole second, and a command writes its lines within one.
    std::chrono::year_month_day localDay(Clock::time_point now);
    void say(std::string notice);

    Place place_;
    std::string source_;
    std::string program_ = "ravelin";
    std::string session_; // ties ids to this run: two programs may share a file
    unsigned long long count_ = 0;
    platform::AppendFile file_;
    std::string filePath_;
    std::chrono::year_month_day fileDay_{}; // the day filePath_ names, for day files
    std::chrono::sys_seconds daySecond_{};    // the second localDay() last looked at
    std::chrono::year_month_day daySeen_{};   // and the day it gave; none at first
    long long lost_ = 0;                    // lines not written since the journal was last written
    std::string lostSince_;                 // the time of the first of them
    std::string notice_;
    std::function<Clock::time_point()> clock_;
};

} // namespace journal
