#include "journal/journal.h"

#include "platform/platform.h"

#include <cstdio>
#include <filesystem>

namespace journal {
namespace {

std::string SessionTag() {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(platform::RandomWord()));
    return tag;
}

} // namespace

std::string UtcTimeText(Clock::time_point when) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss time{ms - day};
    // Written digit by digit: the line's stamp is made for every line.
    char text[] = "0000-00-00T00:00:00.000Z";
    const auto put = [&text](std::size_t at, int width, long long value) {
        for (std::size_t k = at + static_cast<std::size_t>(width); k-- > at; value /= 10)
            text[k] = static_cast<char>('0' + value % 10);
    };
    const int year = static_cast<int>(date.year());
    if (year < 0 || year > 9999) { // outside four digits: as printf would write it
        char wide[48];
        std::snprintf(
            wide, sizeof wide, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", year,
            static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
            static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
        return wide;
    }
    put(0, 4, year);
    put(5, 2, static_cast<unsigned>(date.month()));
    put(8, 2, static_cast<unsigned>(date.day()));
    put(11, 2, time.hours().count());
    put(14, 2, time.minutes().count());
    put(17, 2, time.seconds().count());
    put(20, 3, time.subseconds().count());
    return std::string(text, sizeof text - 1);
}

Journal::Journal() : clock_([] { return Clock::now(); }) {}

Journal::Journal(Place place, std::string source) : Journal() {
    place_ = std::move(place);
    source_ = std::move(source);
    if (enabled()) // no id is made for a journal that is off
        session_ = SessionTag();
    if (place_.kind == Place::Kind::DayFiles)
        RemoveOldDayFiles(place_.path, localDay(clock_()));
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
                     std::string_view rs485, std::string_view rs485By, const OpenTiming& timing) {
    if (!enabled())
        return;
    const Clock::time_point now = clock_();
    append(OpenLine(UtcTimeText(now), source_, port, device, settings, rs485, rs485By, timing),
           now);
}

void Journal::closed(std::string_view port, std::string_view device) {
    if (!enabled())
        return;
    const Clock::time_point now = clock_();
    append(CloseLine(UtcTimeText(now), source_, port, device), now);
}

// Day files change at local midnight. The file is opened again whenever its path no longer
// names it: deleted, or rotated away by another program.
std::string Journal::openFor(Clock::time_point now) {
    const bool dayFiles = place_.kind == Place::Kind::DayFiles;
    const std::chrono::year_month_day day = dayFiles ? localDay(now) : fileDay_;
    if (file_.isOpen() && day == fileDay_ && file_.isAt(filePath_))
        return {};
    file_.close();
    fileDay_ = day;
    filePath_ = dayFiles ? DayFilePath(place_.path, day) : place_.path;
    if (std::string problem = makeFolder(); !problem.empty())
        return problem;
    // Day files sit in a folder that root may share with the user: nothing planted there is
    // followed or written to. A named file is the user's own too, and never a FIFO or device.
    return file_.open(filePath_, dayFiles ? platform::Guard::OwnFolder : platform::Guard::OwnFile);
}

std::chrono::year_month_day Journal::localDay(Clock::time_point now) {
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    if (!daySeen_.ok() || second != daySecond_) {
        daySeen_ = platform::LocalDay(now);
        daySecond_ = second;
    }
    return daySeen_;
}

// Each line is one write with O_APPEND, whole even when two programs write the same file. The
// first line written after a loss follows the line that marks the gap, in the same write.
void Journal::append(const std::string& line, Clock::time_point now) {
    std::string problem = openFor(now);
    if (problem.empty()) {
        problem =
            lost_ > 0
                ? file_.appendLine(ResumedLine(UtcTimeText(now), source_, lost_, lostSince_) + line)
                : file_.appendLine(line);
        if (!problem.empty())
            file_.close(); // opened again for the next line
    }
    if (!problem.empty())
        return lose(problem, now);
    if (lost_ == 0)
        return;
    say("the journal is written to " + platform::NativePath(filePath_) + " again; " +
        std::to_string(lost_) + (lost_ == 1 ? " line was" : " lines were") + " lost");
    lost_ = 0;
}

// Said when the loss starts; the lines after it are counted until one is written again.
void Journal::lose(const std::string& reason, Clock::time_point now) {
    if (lost_++ > 0)
        return;
    lostSince_ = UtcTimeText(now);
    say("the journal cannot be written to " + platform::NativePath(filePath_) + " (" + reason +
        "); its lines are lost until it can be written again");
}

void Journal::say(std::string notice) {
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), notice.c_str());
    notice_ = std::move(notice);
}

} // namespace journal
