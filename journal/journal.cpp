/*
 * Writes events as lines to a file that is opened on first use and kept open. The event methods
 * read the clock, have journal_lines build the line and pass both to append, which lets openFor
 * choose and open the file. Ids join the session tag and a counter; the caller hands such an id
 * back to late(). A failure to write is warned of once and does not reach the caller; the next
 * line tries the file again.
 */
#include "journal/journal.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace journal {
namespace {

// Zero padding keeps the tag at eight hex digits, so ids read like 0012ab34-1, then 0012ab34-2.
std::string SessionTag() {
    std::random_device random;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    return tag;
}

} // namespace

std::string UtcTimeText(Clock::time_point when) {
    using namespace std::chrono;
    // floor goes to the earlier millisecond and day even before 1970, where a cast toward zero
    // would make the time of day negative.
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    // What is left after midnight, below 24 hours, split into hours, minutes, seconds and
    // milliseconds.
    const hh_mm_ss time{ms - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

Journal::Journal() : clock_([] { return Clock::now(); }) {}

// Delegates to the default constructor so that clock_ is set before the cleanup reads it. The
// cleanup uses place_, since the parameter has been moved from by then.
Journal::Journal(Place place, std::string source) : Journal() {
    place_ = std::move(place);
    source_ = std::move(source);
    session_ = SessionTag();
    if (place_.kind == Place::Kind::DayFiles)
        RemoveOldDayFiles(place_.path, platform::LocalDay(clock_()));
}

std::string Journal::folder() const {
    switch (place_.kind) {
    case Place::Kind::DayFiles:
        return place_.path;
    case Place::Kind::File: {
        // Going through u8string makes the path read the bytes as UTF-8; from a plain string
        // Windows would take them in its own code page.
        const std::filesystem::path file(std::u8string(place_.path.begin(), place_.path.end()));
        // Made absolute first because a bare file name has an empty parent; this way it gives the
        // working directory.
        const std::u8string parent = std::filesystem::absolute(file).parent_path().u8string();
        return std::string(parent.begin(), parent.end());
    }
    case Place::Kind::Off:
        break;
    }
    return {};
}

std::string Journal::makeFolder() const {
    // Empty when the journal is off as well, so a caller cannot tell that from success without
    // enabled().
    return enabled() ? platform::MakeFolders(folder()) : std::string();
}

std::string Journal::transaction(const Transaction& transaction) {
    if (!enabled())
        return {};
    const std::string id = session_ + "-" + std::to_string(++count_);
    // One reading serves both the time in the line and the choice of day file, so the two cannot
    // fall on different sides of midnight.
    const Clock::time_point now = clock_();
    append(TransactionLine(UtcTimeText(now), source_, id, transaction), now);
    return id;
}

void Journal::late(std::string_view id, const Bytes& bytes) {
    if (!enabled())
        return;
    const Clock::time_point now = clock_();
    append(LateLine(UtcTimeText(now), id, bytes), now);
}

void Journal::error(std::string_view port, std::string_view device, std::string_view message) {
    if (!enabled())
        return;
    const Clock::time_point now = clock_();
    append(ErrorLine(UtcTimeText(now), source_, port, device, message), now);
}

void Journal::opened(std::string_view port, std::string_view device, std::string_view settings,
                     std::string_view rs485, std::string_view rs485By) {
    if (!enabled())
        return;
    const Clock::time_point now = clock_();
    append(OpenLine(UtcTimeText(now), source_, port, device, settings, rs485, rs485By), now);
}

void Journal::closed(std::string_view port, std::string_view device) {
    if (!enabled())
        return;
    const Clock::time_point now = clock_();
    append(CloseLine(UtcTimeText(now), source_, port, device), now);
}

// Day files change at local midnight. The file is opened again whenever its path no longer
// names it: deleted, or rotated away by another program.
bool Journal::openFor(Clock::time_point now) {
    const bool dayFiles = place_.kind == Place::Kind::DayFiles;
    const std::string path =
        dayFiles ? DayFilePath(place_.path, platform::LocalDay(now)) : place_.path;
    if (file_.isOpen() && path == filePath_ && file_.isAt(path))
        return true;
    file_.close();
    // Set before anything can fail; append names this path in its own warning.
    filePath_ = path;
    if (const std::string problem = makeFolder(); !problem.empty()) {
        warnOnce(path, problem);
        return false;
    }
    // Day files sit in a folder that root may share with the user: nothing planted there is
    // followed or written to.
    if (const std::string problem = file_.open(path, dayFiles); !problem.empty()) {
        warnOnce(path, problem);
        return false;
    }
    return true;
}

// Each line is one write with O_APPEND, whole even when two programs write the same file.
void Journal::append(const std::string& line, Clock::time_point now) {
    if (!openFor(now))
        return;
    // A line cut short before (a crash, another program) is ended first: ours starts its own.
    const std::string problem = file_.endsLine() ? file_.append(line) : file_.append("\n" + line);
    if (!problem.empty()) {
        warnOnce(filePath_, problem);
        file_.close(); // opened again for the next line
    }
}

void Journal::warnOnce(const std::string& path, const std::string& reason) {
    // One flag covers all paths and causes: after a first warning, trouble with the next day's
    // file stays silent too.
    if (warned_)
        return;
    warned_ = true;
    std::fprintf(stderr, "%s: the journal cannot be written to %s (%s); going on without it\n",
                 program_.c_str(), platform::NativePath(path).c_str(), reason.c_str());
}

} // namespace journal
